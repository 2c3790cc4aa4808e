#pragma once
// A file whose whole content is one block of memory: a file of the virtual file system read in at once, a
// caller's block, or the growing buffer of a saved game. The block is owned, or borrowed from the caller
// (mode bit 0x20).
#include "core/File.h"

class VFSFile : public File {
public:
    VFSFile();
    ~VFSFile() override;  // closes

    // Reads the path through the virtual file system into an owned block.
    int Open(const char* name, uint32_t mode) override;
    // Takes up to size bytes of source (capped at its size): borrowed from another VFSFile when mode holds
    // 0x20, otherwise read into an owned block (the source's position is restored). Fails when this file is
    // open, the source is closed, or a seek or read of the source fails.
    int FillFromFile(int32_t size, File& source, uint32_t mode);
    // Opens over a caller's block: borrowed when the mode bits already hold 0x20, otherwise copied. Mode
    // 0x21.
    int AttachMemory(const void* data, int32_t count);

    int Close() override;  // frees an owned block
    // Origin 0: to the offset; 1: current + offset; 2: size - offset - 1 (offset 0 names the last byte).
    // A position before the start is refused; one past the end is allowed (a later write grows the block).
    int Seek(int32_t offset, int origin) override;
    // Fails, copying nothing, when fewer than count bytes remain.
    int Read(void* buffer, int32_t count, int32_t* outCount) override;
    // Grows the block by at least 512 bytes when the data does not fit; the size is then the block's size.
    int Write(const void* buffer, int32_t count, int32_t* outCount) override;
    int32_t GetSize() const override { return m_size; }
    int Flush() override { return 1; }

    // The block (null when there is none).
    const uint8_t* GetData() const { return m_data; }

private:
    void FreeBlock();

    uint8_t* m_data = nullptr;
    bool m_ownsData = false;
};
