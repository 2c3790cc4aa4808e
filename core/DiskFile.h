#pragma once
// Files and folders of the real disk, outside the virtual file system. Paths are the program's own, relative
// to the disk folder the program runs in (PathResolver::DiskRoot), resolved without regard to case; paths
// that would leave that folder are refused, and symbolic links are never followed.
#include "core/Arrays.h"
#include "core/File.h"

class DiskFile : public File {
public:
    DiskFile();
    ~DiskFile() override;  // closes

    // Mode bits 1 (read) and 2 (write) choose the access; 4 deletes an existing file and creates it anew;
    // 8 creates the file (empty) when the first try fails. Fails when already open or neither 1 nor 2 is set.
    int Open(const char* name, uint32_t mode) override;
    int Close() override;  // size and position become -1
    // Origin 2 counts from the end forwards (end + offset).
    int Seek(int32_t offset, int origin) override;
    // Needs bit 1; succeeds with fewer bytes than asked (outCount tells); fails only on a read error.
    int Read(void* buffer, int32_t count, int32_t* outCount) override;
    // Needs bit 2; with bit 0x10 the result is that of Flush.
    int Write(const void* buffer, int32_t count, int32_t* outCount) override;
    // -1 when closed.
    int32_t GetSize() const override;
    // Commits the file's buffers to disk.
    int Flush() override;

private:
    int m_handle = -1;
};

// Empties out, then lists the entries of a disk folder matching a Windows wildcard pattern (case ignored):
// files when listFiles is set, folders (but "." and "..") when listFolders is set, in the order the system
// gives them, names only. 0 when the folder text is empty, both switches are off or the path is refused;
// otherwise 1, also when nothing matched.
int ListFolder(const char* folder, const char* pattern, int listFiles, int listFolders, StringArray& out);
// Deletes a disk folder with all it contains; 1 on success. Links inside are removed, never followed; the
// disk folder itself and a folder that is a link are refused.
int DeleteFolderTree(const char* folder);
// 1 when a disk file can be opened for reading.
int FileExists(const char* path);
// 1 when a file can be created in the disk folder (a test file is created and deleted again).
int PathExists(const char* folder);
