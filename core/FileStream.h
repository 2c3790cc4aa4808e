#pragma once
// Streams over files of the virtual file system, for Save and Load. Each owns the file it opened; deleting
// the stream closes the file. Without a file every operation returns 0.
#include <string>

#include "core/Stream.h"

class VFSStream;

class FileInputStream : public InputStream {
public:
    FileInputStream() = default;
    ~FileInputStream() override;
    FileInputStream(const FileInputStream&) = delete;
    FileInputStream& operator=(const FileInputStream&) = delete;

    // Drops the file held, then opens the path for reading; 1 when it opened.
    int Open(const char* path);
    // 1 only when all count bytes were read.
    int Read(void* buffer, int count) override;
    int GetPosition() const override;
    int GetSize() override;

private:
    VFSStream* m_file = nullptr;
};

class FileOutputStream : public OutputStream {
public:
    FileOutputStream() = default;
    // Drops a file that was not closed: its target stays as it was.
    ~FileOutputStream() override;
    FileOutputStream(const FileOutputStream&) = delete;
    FileOutputStream& operator=(const FileOutputStream&) = delete;

    // Drops the file held (unclosed: its target stays), then creates the path empty in the write folder; 1
    // when it opened.
    int Open(const char* path);
    int Write(const void* buffer, int count) override;
    // Closes the file; 1 when every write succeeded and the file took its target's place.
    int Close();
    // Keeps the target as it was: what was written is dropped when the file closes.
    void Discard();
    // 1 once a write to the open file failed (a full disk, a file grown too large).
    int WriteFailed() const;
    // Why that write failed, in the system's words; empty when none failed.
    std::string WriteErrorText() const;

private:
    void DropUnclosed();

    VFSStream* m_file = nullptr;
};
