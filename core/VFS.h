#pragma once
// The virtual file system over PhysicsFS. Its search path is the program's folder, then every ZIP archive
// named
// "*.DAT" in the disk folder "DATA" (in descending byte order of its path, so loose files beat archives and a
// later-sorting archive beats an earlier one); its write folder is the program's folder.
//
// Paths are the program's own ("DATA\GUI\Version.INI"): '\' or '/' separated, resolved without regard to case
// in every folder on disk and in archives, and refused with a logged error when they would leave the tree
// ("..", a drive, a network path). See PathResolver.
//
// The entry owns the one VFS object; Root only refers to it. Every operation but construction is static.
// Failures are reported by the result (0, -1 or null) and are not logged, except refused paths.
//
// Threads: the music thread opens its tracks (OpenRead) while the main thread works; reading and the queries
// are safe from any thread, mounting and the search path's changes are the main thread's.
#include <cstdint>
#include <memory>
#include <string>

#include "core/Arrays.h"

class VFSStream;

// A caller-owned block of bytes (VFS::ReadWholeFile).
struct ByteBuffer {
    std::unique_ptr<uint8_t[]> data;
    int32_t size = 0;
};

class VFS {
public:
    VFS();
    // Shuts the library down when this object started it (a log still open on it is stopped first).
    virtual ~VFS();
    VFS(const VFS&) = delete;
    VFS& operator=(const VFS&) = delete;

    // The one instance, null when none exists.
    static VFS* Instance();

    // Starts the library unless it already runs (argv0: the program's argv[0], which the library needs on
    // some systems); 1 when it runs.
    int Init(const char* argv0);
    // Sets the write folder and the search path: the program's folder (baseFolder in tests; null means the
    // folder of the executable), then the archives of "DATA" in the disk folder (PathResolver::DiskRoot).
    // 1 when every step succeeded.
    static int Mount(const char* baseFolder = nullptr);

    // 1 when the path names a file or folder anywhere in the search path.
    static int Exists(const char* path);
    // 1 when the path is a folder (the root counts as one).
    static int IsDirectory(const char* path);
    // Seconds since the epoch of the first match; -1 on failure.
    static int64_t GetLastModTime(const char* path);
    // The same in nanoseconds: to the file system's own precision for a file on disk, whole seconds for one
    // inside an archive or behind a link; -1 on failure.
    static int64_t GetLastModTimeNs(const char* path);
    // The first match in the search path, for reading (mode 1), named with the path as passed; null on
    // failure.
    static VFSStream* OpenRead(const char* path);
    // Creates or truncates a file in the write folder (mode 2). With replace (the default), the writes go to
    // a temporary file that takes the target's place when the stream closes after every write succeeded;
    // without it, the target itself is truncated at once and written directly (the log).
    static VFSStream* OpenWrite(const char* path, bool replace = true);
    // Opens a file of the write folder for appending (created when missing).
    static VFSStream* OpenAppend(const char* path);
    // Creates the folder with every missing folder above it in the write folder; 1 on success.
    static int MakeDir(const char* path);
    // Deletes a file or an empty folder in the write folder; 1 on success.
    static int Delete(const char* path);
    // Appends "folder/entry" for the folder's entries whose joined path contains "." + extension (every entry
    // when the extension begins with '*'); returns the array's count. The array is not emptied first.
    static int Enumerate(const char* folder, StringArray& out, const char* extension);
    // Reads a whole file into the buffer (kept when it already has the file's size); 1 when all was read.
    static int ReadWholeFile(ByteBuffer& buffer, const char* path);
    // The disk folder's files matching "*.DAT", each as folder + "/" + name; returns the count.
    static int FindArchives(const char* folder, StringArray& out);
    // Appends each archive to the search path, logging each result; 1 when all were attached.
    static int AttachArchives(const StringArray& archives);
    // Appends a disk folder of the program's folder to the end of the search path (the language's folder);
    // 1 when it was attached, 0 for a refused path or a folder that is not on disk.
    static int AppendSearchFolder(const char* path);

    // The real path a program path has in the write folder; false when it is refused or nothing is mounted.
    static bool GetRealWritePath(const char* path, std::string& out);
    // The text of the library's last error on this thread ("no error" when none), for messages.
    static const char* LastErrorText();

private:
    bool m_initialised = false;
};

// VFS::OpenRead and VFS::OpenWrite after the Root accessor's check of g_VFS.
VFSStream* OpenVFSFile(const char* path);
VFSStream* CreateVFSFile(const char* path);
