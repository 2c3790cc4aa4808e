/*
 * Implements file access on POSIX descriptors, together with helpers that list, probe and delete
 * folders. Names given by callers pass through PathResolver before they reach the system, and
 * operations that may add or remove directory entries end by dropping its cached listings. An open
 * DiskFile mirrors its size and position in 32-bit fields, which Read, Write and Seek update
 * beside the kernel's own offset. Links in the last path component are not followed when opening.
 * Most calls answer 1 for success and 0 for failure.
 */
#include "core/DiskFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <string>
#include <vector>

#include "core/Log.h"
#include "core/PathResolver.h"

DiskFile::DiskFile() : File(1) {}

DiskFile::~DiskFile() {
    Close();
}

int DiskFile::Open(const char* name, uint32_t mode) {
    // An object that is already open refuses and keeps its current file; Close must come first.
    if (m_open) return 0;
    m_name = name;
    m_mode = mode;
    int access;
    if ((mode & kFileRead) && (mode & kFileWrite)) {
        access = O_RDWR;
    } else if (mode & kFileRead) {
        access = O_RDONLY;
    } else if (mode & kFileWrite) {
        access = O_WRONLY;
    } else {
        return 0;
    }
    std::string path;
    if (!PathResolver::ResolveDiskPath(name, path)) return 0;

    int flags = access | O_CLOEXEC | O_NOFOLLOW;
    bool created = false;
    if (mode & kFileCreateNew) {
        // Removing the old file makes the open below create a new one, so a descriptor still open
        // on the old file keeps the old contents. FileExists opens for reading only, so it does
        // not come back into this branch.
        if (FileExists(name)) unlink(path.c_str());
        flags |= O_CREAT | O_TRUNC;
        created = true;
    }
    int handle = open(path.c_str(), flags, 0666);
    // The first attempt carries no O_CREAT in this mode, so a file it manages to open keeps its
    // contents.
    if (handle < 0 && (mode & kFileCreateIfMissing)) {
        handle = open(path.c_str(), flags | O_CREAT | O_TRUNC, 0666);
        created = true;
    }
    // Done even when the open failed, since the old file may already have been unlinked.
    if (created) PathResolver::ForgetListings();
    if (handle < 0) return 0;

    struct stat info;
    // Size and position are int32_t, so a file above 2147483647 bytes is refused here.
    if (fstat(handle, &info) != 0 || info.st_size > INT32_MAX) {
        close(handle);
        return 0;
    }
    m_handle = handle;
    m_size = static_cast<int32_t>(info.st_size);
    m_position = 0;
    m_open = 1;
    return 1;
}

int DiskFile::Close() {
    if (!m_open) return 0;
    close(m_handle);
    m_handle = -1;
    m_open = 0;
    m_size = -1;
    m_position = -1;
    return 1;
}

int DiskFile::Seek(int32_t offset, int origin) {
    if (!m_open) return 0;
    // Any origin other than current or end counts from the start. Seeking past the end is allowed
    // and leaves m_size alone until something is written there.
    int whence = origin == kSeekCurrent ? SEEK_CUR : origin == kSeekEnd ? SEEK_END : SEEK_SET;
    off_t result = lseek(m_handle, offset, whence);
    if (result < 0 || result > INT32_MAX) return 0;
    m_position = static_cast<int32_t>(result);
    return 1;
}

// Collects short reads until count is reached or the file ends. Reaching the end is a success:
// asking for 100 bytes with 40 left returns 1 and sets *outCount to 40, so callers must check the
// count.
int DiskFile::Read(void* buffer, int32_t count, int32_t* outCount) {
    if (outCount) *outCount = 0;
    if (!m_open || !(m_mode & kFileRead) || count < 0) return 0;
    if (count == 0) return 1;
    int32_t done = 0;
    while (done < count) {
        ssize_t n = read(m_handle, static_cast<char*>(buffer) + done, static_cast<size_t>(count - done));
        if (n < 0) return 0;
        if (n == 0) break;
        done += static_cast<int32_t>(n);
    }
    if (outCount) *outCount = done;
    m_position += done;
    return 1;
}

int DiskFile::Write(const void* buffer, int32_t count, int32_t* outCount) {
    if (outCount) *outCount = 0;
    if (!m_open || !(m_mode & kFileWrite) || count < 0) return 0;
    if (count == 0) return 1;
    int32_t done = 0;
    while (done < count) {
        ssize_t n =
            write(m_handle, static_cast<const char*>(buffer) + done, static_cast<size_t>(count - done));
        if (n <= 0) break;
        done += static_cast<int32_t>(n);
    }
    if (outCount) *outCount = done;
    m_position += done;
    // Only writing past the end grows the size: 20 bytes at position 90 of a 100-byte file make it
    // 110.
    if (m_position > m_size) m_size = m_position;
    // An incomplete write is a failure, yet outCount and the position already reflect the bytes
    // that were stored.
    if (done < count) return 0;
    return (m_mode & kFileFlushEachWrite) ? Flush() : 1;
}

int32_t DiskFile::GetSize() const {
    if (!m_open) return -1;
    if (m_size >= 0) return m_size;
    struct stat info;
    if (fstat(m_handle, &info) != 0) return -1;
    return static_cast<int32_t>(info.st_size);
}

int DiskFile::Flush() {
    return m_open && fsync(m_handle) == 0 ? 1 : 0;
}

namespace {

// Opens a real folder for listing without following a link.
DIR* OpenFolder(const std::string& path) {
    int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return nullptr;
    DIR* dir = fdopendir(fd);
    // Once fdopendir succeeds, the DIR owns the descriptor and closedir releases it; only on
    // failure must it be closed here.
    if (!dir) close(fd);
    return dir;
}

bool IsRealFolder(const std::string& path) {
    struct stat info;
    // lstat looks at the link itself, so a link to a folder does not count as a folder.
    // DeleteRealTree therefore unlinks it and leaves its target untouched.
    return lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Deletes a real folder's subfolders (recursively), then its files and links, then the folder itself.
bool DeleteRealTree(const std::string& path) {
    DIR* dir = OpenFolder(path);
    if (!dir) return false;
    std::vector<std::string> folders;
    std::vector<std::string> others;
    while (dirent* entry = readdir(dir)) {
        std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        std::string full = path + "/" + name;
        (IsRealFolder(full) ? folders : others).push_back(full);
    }
    // Names are collected and the folder closed before anything is deleted, so deletions do not
    // disturb the listing and recursion does not hold a descriptor per level.
    closedir(dir);
    for (const std::string& folder : folders) {
        if (!DeleteRealTree(folder)) return false;
    }
    for (const std::string& other : others) {
        if (unlink(other.c_str()) != 0) return false;
    }
    rmdir(path.c_str());
    return true;
}

}  // namespace

int ListFolder(const char* folder, const char* pattern, int listFiles, int listFolders, StringArray& out) {
    out.Resize(0);
    if (!folder || !*folder || (!listFiles && !listFolders)) return 0;
    std::string path;
    if (!PathResolver::ResolveDiskPath(folder, path)) return 0;
    DIR* dir = OpenFolder(path);
    // A folder that resolves but cannot be opened counts as an empty listing, not as a failure.
    if (!dir) return 1;
    while (dirent* entry = readdir(dir)) {
        const char* name = entry->d_name;
        bool isFolder = IsRealFolder(path + "/" + name);
        if (isFolder && (name == std::string(".") || name == std::string(".."))) continue;
        if (isFolder ? !listFolders : !listFiles) continue;
        if (PathResolver::MatchWildcard(pattern ? pattern : "*", name)) out.Append(String(name));
    }
    closedir(dir);
    return 1;
}

int DeleteFolderTree(const char* folder) {
    std::string relative;
    if (!PathResolver::Sanitize(folder, relative)) return 0;
    // An empty path after sanitizing stands for the disk root itself, which must never be deleted.
    if (relative.empty()) {
        LogError("DeleteFolderTree: refused to delete the program's own folder\n");
        return 0;
    }
    std::string path;
    if (!PathResolver::ResolveBelow(PathResolver::DiskRoot(), relative, path) || !IsRealFolder(path))
        return 0;
    bool deleted = DeleteRealTree(path);
    // Runs after a failed deletion too, because part of the tree may already be gone.
    PathResolver::ForgetListings();
    return deleted ? 1 : 0;
}

int FileExists(const char* path) {
    DiskFile file;
    return file.Open(path, kFileRead) ? 1 : 0;
}

// Tests a folder by creating a probe file in it and removing it again, so a folder that exists but
// cannot be written to gives 0. For "saves" the probe name starts with "saves\"; a trailing
// backslash is not doubled.
int PathExists(const char* folder) {
    std::string name = folder ? folder : "";
    if (name.empty() || name.back() != '\\') name += '\\';
    name += "check_file_for_DiskFile.PathExists.TMP";
    DiskFile file;
    if (!file.Open(name.c_str(), kFileWrite | kFileCreateNew)) return 0;
    file.Close();
    std::string path;
    if (PathResolver::ResolveDiskPath(name.c_str(), path)) unlink(path.c_str());
    PathResolver::ForgetListings();
    return 1;
}
