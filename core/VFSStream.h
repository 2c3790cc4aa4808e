#pragma once
// A file of the virtual file system, as VFS::OpenRead, VFS::OpenWrite and VFS::OpenAppend return it. Deleting
// it closes it.
//
// A file opened with VFS::OpenWrite in replace mode is written to a temporary file beside its target; Close
// renames it over the target only when every write succeeded and Discard was not called, so a failed save
// never destroys the previous file.
#include <string>

#include "core/File.h"

struct PHYSFS_File;

class VFSStream : public File {
public:
    // What a file opened for reading buffers: readers take their fields a few bytes at a time, and without a
    // buffer each would be a system call.
    static constexpr int32_t kReadBuffer = 16384;

    // Made by VFS only. commitPath and temporaryPath are real paths, empty unless the file replaces its
    // target.
    VFSStream(PHYSFS_File* handle, const char* name, uint32_t mode, std::string commitPath = std::string(),
              std::string temporaryPath = std::string());
    ~VFSStream() override;

    // Always fails: streams are opened by the VFS calls.
    int Open(const char* name, uint32_t mode) override;
    // Closes the library handle; a replacing file then takes its target's place (0 when it could not).
    int Close() override;
    // Origin 0: to the offset; 1: current position + offset; 2: length - offset.
    int Seek(int32_t offset, int origin) override;
    // 1 only when every byte was transferred.
    int Read(void* buffer, int32_t count, int32_t* outCount) override;
    int Write(const void* buffer, int32_t count, int32_t* outCount) override;
    int IsAtStart() const override;
    int IsEOF() const override;
    // 0 on a closed stream.
    int32_t GetSize() const override;
    int32_t GetPosition() const override;
    int Flush() override;

    // A replacing file: keep the target as it was; Close then drops what was written.
    void Discard() { m_failed = true; }
    // A write that did not transfer every byte happened.
    bool WriteFailed() const { return m_writeFailed; }
    // Why the first failed write failed, in the system's words; empty before a write failed.
    const std::string& WriteErrorText() const { return m_writeError; }

private:
    PHYSFS_File* m_handle;
    std::string m_commitPath;
    std::string m_temporaryPath;
    bool m_failed = false;
    bool m_writeFailed = false;
    std::string m_writeError;
};
