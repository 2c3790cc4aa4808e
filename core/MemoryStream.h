#pragma once
// A byte queue in memory that is both an input and an output stream: writes append at the write position,
// reads take from the read position, and the bytes between are the unread data. The array never shrinks; a
// stream read at the pace of its writing keeps reusing its first bytes.
#include <cstdint>
#include <vector>

#include "core/Stream.h"

class MemoryStream : public InputStream, public OutputStream {
public:
    MemoryStream();  // an array of 256 zero bytes, nothing unread
    ~MemoryStream() override;

    // Fails, reading nothing, when fewer than count bytes are unread.
    int Read(void* buffer, int count) override;
    // The read position.
    int GetPosition() const override { return m_readPosition; }
    // The number of unread bytes.
    int GetSize() override { return m_writePosition - m_readPosition; }
    // Appends count bytes, first moving the unread bytes to the front when the array's end lacks room.
    int Write(const void* buffer, int count) override;

    // Writes the unread byte count (signed 32-bit), then each unread byte; the AND of all writes.
    int Save(OutputStream& out);
    // Reads a byte count and that many bytes, which become the whole content. A negative count or one that
    // the input cannot supply fails (0) and leaves the stream as it was; nothing is allocated beyond what
    // arrived.
    int Load(InputStream& in);

    // The size of the byte array (at least the write position).
    int GetArraySize() const { return static_cast<int>(m_bytes.size()); }

private:
    std::vector<uint8_t> m_bytes;
    int32_t m_readPosition = 0;
    int32_t m_writePosition = 0;
};

// The bytes not yet read from any input stream: a memory stream's size already is what is unread, the other
// streams' size is their whole length.
int32_t StreamBytesLeft(InputStream& stream);

// The output size to reserve for compressing n bytes in one call: n x 1.001 rounded up, plus 12.
uint32_t CompressBound(uint32_t n);
