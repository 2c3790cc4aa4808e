/*
 * Wraps a PhysicsFS handle as a File and, for a replacing file, puts the finished temporary file
 * in its target's place. Reads and writes go through the handle until Close, which gives it up. A
 * failed write or Discard sets m_failed, which Close checks to choose between renaming the
 * temporary file and deleting it. The destructor closes too, but only an explicit Close tells the
 * caller whether the replacement worked.
 */
#include "core/VFSStream.h"

#include <fcntl.h>
#include <physfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#include "core/PathResolver.h"
#include "core/VFS.h"

namespace {

// Translates the errno of a failed rename into the library's codes, so that a failed replacement
// is reported the same way as a failure inside the library.
PHYSFS_ErrorCode RenameError(int error) {
    switch (error) {
        case ENOSPC:
        case EDQUOT:
            return PHYSFS_ERR_NO_SPACE;
        case EACCES:
        case EPERM:
            return PHYSFS_ERR_PERMISSION;
        case EROFS:
            return PHYSFS_ERR_READ_ONLY;
        case EISDIR:
        case ENOTEMPTY:
        case EEXIST:
            return PHYSFS_ERR_NOT_A_FILE;
        default:
            return PHYSFS_ERR_OS_ERROR;
    }
}

}  // namespace

VFSStream::VFSStream(PHYSFS_File* handle, const char* name, uint32_t mode, std::string commitPath,
                     std::string temporaryPath)
    : File(0),
      m_handle(handle),
      m_commitPath(std::move(commitPath)),
      m_temporaryPath(std::move(temporaryPath)) {
    m_name = name;
    m_mode = mode;
    m_open = handle ? 1 : 0;
}

VFSStream::~VFSStream() {
    Close();
}

int VFSStream::Open(const char* name, uint32_t mode) {
    return 0;
}

int VFSStream::Close() {
    if (!m_handle) return 0;
    // Closing flushes what the library still buffers, so a failure here counts against the
    // replacement just as a failed write does.
    bool closed = PHYSFS_close(m_handle) != 0;
    m_handle = nullptr;
    m_open = 0;
    if (m_commitPath.empty()) return 1;

    bool replaced = false;
    if (closed && !m_failed) {
        // On disk before it takes the old file's place.
        int fd = open(m_temporaryPath.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (fd >= 0) {
            fsync(fd);
            close(fd);
        }
        // The rename swaps the name in one step: the target is either the old file or the complete
        // new one, never a part of it.
        replaced = std::rename(m_temporaryPath.c_str(), m_commitPath.c_str()) == 0;
        // The reason goes where the file system's own failures go (VFS::LastErrorText).
        if (!replaced) PHYSFS_setErrorCode(RenameError(errno));
    }
    if (!replaced) unlink(m_temporaryPath.c_str());
    PathResolver::ForgetListings();
    m_commitPath.clear();
    return replaced ? 1 : 0;
}

int VFSStream::Seek(int32_t offset, int origin) {
    if (!m_handle) return 0;
    int64_t base = 0;
    if (origin == kSeekCurrent) {
        base = PHYSFS_tell(m_handle);
        if (base < 0) return 0;
    } else if (origin == kSeekEnd) {
        base = PHYSFS_fileLength(m_handle);
        if (base < 0) return 0;
        // Counted back from the length: with 100 bytes, offset 10 gives position 90. Offset 0 is
        // the end itself, whereas in VFSFile it names the last byte.
        offset = -offset;
    }
    int64_t target = base + offset;
    if (target < 0) return 0;
    return PHYSFS_seek(m_handle, static_cast<PHYSFS_uint64>(target)) ? 1 : 0;
}

int VFSStream::Read(void* buffer, int32_t count, int32_t* outCount) {
    if (outCount) *outCount = 0;
    if (!m_handle || count < 0) return 0;
    if (count == 0) return 1;
    PHYSFS_sint64 done;
    if ((m_mode & kFileRead) && count >= kReadBuffer) {
        // Straight into the caller's memory (a whole file read at once), not copied out of the buffer: the
        // buffer gives back what it held first.
        PHYSFS_setBuffer(m_handle, 0);
        done = PHYSFS_readBytes(m_handle, buffer, static_cast<PHYSFS_uint64>(count));
        // The buffer is put back for the small reads that follow. A read of 16384 bytes bypasses
        // it, one of 16383 does not.
        PHYSFS_setBuffer(m_handle, kReadBuffer);
    } else {
        done = PHYSFS_readBytes(m_handle, buffer, static_cast<PHYSFS_uint64>(count));
    }
    if (done < 0) return 0;
    // A short read still reports its bytes: asking for 16 with 10 left stores 10 and returns 0.
    // VFSFile copies nothing in that case.
    if (outCount) *outCount = static_cast<int32_t>(done);
    return done == count ? 1 : 0;
}

int VFSStream::Write(const void* buffer, int32_t count, int32_t* outCount) {
    if (outCount) *outCount = 0;
    if (!m_handle || count < 0) return 0;
    if (count == 0) return 1;
    const auto* bytes = static_cast<const unsigned char*>(buffer);
    int32_t written = 0;
    // A short write does not say why: the rest is written again, which goes on or fails with the system's
    // own reason (a full disk, a file grown past its limit), kept for the caller's report.
    while (written < count) {
        // Cleared so that a value found after a failure belongs to this write; if it is still 0,
        // the library's own error text is used instead.
        errno = 0;
        const PHYSFS_sint64 done =
            PHYSFS_writeBytes(m_handle, bytes + written, static_cast<PHYSFS_uint64>(count - written));
        // Zero bytes also ends the loop, which would otherwise never advance.
        if (done <= 0) {
            const int error = errno;
            m_failed = true;
            // Kept apart from m_failed, which Discard sets as well without any write having
            // failed.
            m_writeFailed = true;
            if (m_writeError.empty()) {
                char text[128];
                // This strerror_r returns the text, which need not be in the buffer passed, so its
                // result is what gets stored.
                m_writeError = error ? strerror_r(error, text, sizeof text) : VFS::LastErrorText();
            }
            break;
        }
        written += static_cast<int32_t>(done);
    }
    if (outCount) *outCount = written;
    return written == count ? 1 : 0;
}

int VFSStream::IsAtStart() const {
    return m_handle && PHYSFS_tell(m_handle) == 0 ? 1 : 0;
}

int VFSStream::IsEOF() const {
    if (!m_handle) return 0;
    PHYSFS_sint64 position = PHYSFS_tell(m_handle);
    // Both calls return -1 on failure; without the sign test two failures would compare equal and
    // pass for the end of the file.
    return position >= 0 && position == PHYSFS_fileLength(m_handle) ? 1 : 0;
}

int32_t VFSStream::GetSize() const {
    if (!m_handle) return 0;
    return static_cast<int32_t>(PHYSFS_fileLength(m_handle));
}

int32_t VFSStream::GetPosition() const {
    if (!m_handle) return 0;
    return static_cast<int32_t>(PHYSFS_tell(m_handle));
}

int VFSStream::Flush() {
    return m_handle && PHYSFS_flush(m_handle) ? 1 : 0;
}
