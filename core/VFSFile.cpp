/*
 * Keeps a file's whole content in one memory block and serves reads, writes and seeks from it at a
 * shared position. The block comes from another File or from a caller's bytes, and a file that is
 * already open refuses a new one until Close. m_ownsData decides whether the block is deleted on
 * release, and a write that outgrows a borrowed block moves the content to an owned one.
 */
#include "core/VFSFile.h"

#include <climits>
#include <cstring>

#include "core/VFS.h"
#include "core/VFSStream.h"

VFSFile::VFSFile() : File(2) {}

VFSFile::~VFSFile() {
    Close();
}

void VFSFile::FreeBlock() {
    if (m_ownsData) delete[] m_data;
    m_data = nullptr;
    m_ownsData = false;
}

int VFSFile::Open(const char* name, uint32_t mode) {
    if (m_open) return 0;
    VFSStream* source = OpenVFSFile(name);
    if (!source) return 0;
    // The stream is of kind 0, so the content is copied even when mode holds the borrow bit, and
    // the stream can be deleted at once.
    int result = FillFromFile(source->GetSize(), *source, mode);
    delete source;
    if (result) m_name = name;
    return result;
}

int VFSFile::FillFromFile(int32_t size, File& source, uint32_t mode) {
    if (m_open || !source.IsOpen()) return 0;
    int32_t sourceSize = source.GetSize();
    if (size > sourceSize) size = sourceSize;
    if (size < 0) size = 0;
    // The kind is tested first because the cast is valid only for a VFSFile. The lender must
    // outlive this file and stay open, since closing or growing it frees the block it owns.
    if (source.GetKind() == 2 && (mode & kFileBorrowMemory)) {
        m_data = const_cast<uint8_t*>(static_cast<VFSFile&>(source).GetData());
        m_ownsData = false;
    } else {
        uint8_t* block = new uint8_t[size > 0 ? size : 1];
        int32_t remembered = source.GetPosition();
        if (!source.Seek(0, kSeekStart) || !source.Read(block, size, nullptr) ||
            !source.Seek(remembered, kSeekStart)) {
            delete[] block;
            return 0;
        }
        m_data = block;
        m_ownsData = true;
    }
    m_size = size;
    m_mode = mode;
    m_position = 0;
    m_open = 1;
    return 1;
}

int VFSFile::AttachMemory(const void* data, int32_t count) {
    if (m_open || count < 0) return 0;
    if (m_mode & kFileBorrowMemory) {
        m_data = static_cast<uint8_t*>(const_cast<void*>(data));
        m_ownsData = false;
    } else {
        m_data = new uint8_t[count > 0 ? count : 1];
        if (count > 0) std::memcpy(m_data, data, static_cast<size_t>(count));
        m_ownsData = true;
    }
    m_mode = kFileRead | kFileBorrowMemory;
    m_size = count;
    m_position = 0;
    m_open = 1;
    return 1;
}

int VFSFile::Close() {
    if (!m_open) return 0;
    FreeBlock();
    m_open = 0;
    m_size = -1;
    m_position = -1;
    return 1;
}

int VFSFile::Seek(int32_t offset, int origin) {
    return SeekWithinSize(offset, origin);
}

int VFSFile::Read(void* buffer, int32_t count, int32_t* outCount) {
    if (outCount) *outCount = 0;
    if (!m_open || count < 0) return 0;
    // Past the end the remainder is negative, so even a read of 0 bytes fails there.
    if (static_cast<int64_t>(m_size) - m_position < count) return 0;
    if (count > 0) std::memcpy(buffer, m_data + m_position, static_cast<size_t>(count));
    m_position += count;
    if (outCount) *outCount = count;
    return 1;
}

int VFSFile::Write(const void* buffer, int32_t count, int32_t* outCount) {
    if (outCount) *outCount = 0;
    if (!m_open || count < 0) return 0;
    int64_t end = static_cast<int64_t>(m_position) + count;
    if (end > m_size) {
        int64_t beyond = end - m_size;
        // Size 100, position 90 and count 20 end at 110, 10 beyond, so the block becomes 612
        // bytes; with count 1000 it becomes exactly 1090.
        int64_t grown = static_cast<int64_t>(m_size) + (beyond > 512 ? beyond : 512);
        if (grown > INT32_MAX) return 0;
        // Zero-filled, so a gap left by a seek past the end and the spare tail read as zeros.
        uint8_t* block = new uint8_t[static_cast<size_t>(grown)]();
        if (m_size > 0) std::memcpy(block, m_data, static_cast<size_t>(m_size));
        FreeBlock();
        m_data = block;
        m_ownsData = true;
        m_size = static_cast<int32_t>(grown);
    }
    if (count > 0) std::memcpy(m_data + m_position, buffer, static_cast<size_t>(count));
    m_position += count;
    if (outCount) *outCount = count;
    return 1;
}
