#pragma once
// The one file interface of the program: files of the virtual file system (VFSStream), files on the real disk
// (DiskFile), files held in memory (VFSFile) and line-oriented text files over any of them (TextFile).
// Operations report failure by returning 0 and log nothing; the caller decides what to log. A file that
// failed to open stays closed and may be opened again. Main thread only.
#include <cstdint>

#include "core/String.h"

struct Vec3;

// Mode bits of Open.
enum FileMode : uint32_t {
    kFileRead = 0x1,
    kFileWrite = 0x2,
    kFileCreateNew = 0x4,  // an existing disk file is deleted first, then created empty
    kFileCreateIfMissing = 0x8,
    kFileFlushEachWrite = 0x10,  // text files: the lines are written out after every new line
    kFileBorrowMemory = 0x20,    // memory files: use the caller's block instead of a copy
};

// Seek origins.
enum FileOrigin : int { kSeekStart = 0, kSeekCurrent = 1, kSeekEnd = 2 };

class File {
public:
    virtual ~File() = default;
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    // 1 on success; 0 when already open or on failure.
    virtual int Open(const char* name, uint32_t mode) = 0;
    // 1 when the file was open and is now closed.
    virtual int Close() { return 0; }
    // From the start, the current position or the end (each class counts the end its own way); 1 on success.
    virtual int Seek(int32_t offset, int origin) = 0;
    // count bytes; outCount (may be null) receives the bytes transferred; 1 on success.
    virtual int Read(void* buffer, int32_t count, int32_t* outCount) = 0;
    virtual int Write(const void* buffer, int32_t count, int32_t* outCount) = 0;
    // 1 when open and at position 0.
    virtual int IsAtStart() const { return m_open && m_position == 0 ? 1 : 0; }
    // 1 when open and the position equals the size.
    virtual int IsEOF() const { return m_open && m_position == m_size ? 1 : 0; }
    // Size in bytes (lines for a TextFile); -1 when not known.
    virtual int32_t GetSize() const = 0;
    virtual int32_t GetPosition() const { return m_position; }
    virtual int Flush() = 0;

    // 1 for a DiskFile, 2 for a VFSFile, 0 otherwise.
    int32_t GetKind() const { return m_kind; }
    const String& GetName() const { return m_name; }
    int IsOpen() const { return m_open; }
    uint32_t GetMode() const { return m_mode; }

protected:
    explicit File(int32_t kind) : m_kind(kind) {}

    // Seek over a position counted by the file itself (bytes or lines): origin 2 is size - offset - 1, so
    // offset 0 names the last unit. A position before the start is refused; one past the end is allowed.
    int SeekWithinSize(int32_t offset, int origin);

    int32_t m_kind;
    String m_name;
    int32_t m_open = 0;
    uint32_t m_mode = 0;
    int32_t m_size = -1;
    int32_t m_position = -1;
};

// Little-endian fields of a file as the binary formats store them: 32-bit integers as 4 bytes, floats as
// their 4 IEEE bytes, a vector as x, y, z. 1 when every byte was transferred; a read leaves its value
// untouched on failure.
int32_t ReadUInt32(File& file, uint32_t& out);
int32_t ReadInt32(File& file, int32_t& out);
int32_t ReadFloat(File& file, float& out);
// count floats in a row; 0 at the first that cannot be read.
int32_t ReadFloats(File& file, float* out, int32_t count);
int32_t ReadVec3(File& file, Vec3& out);
int32_t WriteUInt32(File& file, uint32_t value);
int32_t WriteFloat(File& file, float value);
int32_t WriteVec3(File& file, const Vec3& value);
