/*
 * Gives the program one file tree on top of PhysFS, made of a base folder and the archives in its
 * DATA folder. A VFS object is created first, then Init starts the library and Mount sets the
 * write folder and the search order. Reads go through ResolveRead, which finds the existing
 * spelling of a path in the merged tree; writes go through ResolveWrite, which resolves it on disk
 * below the write folder. Both use shared state under the ListingLock, and operations that may
 * change the tree forget the cached listings afterwards.
 */
#include "core/VFS.h"

#include <physfs.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <set>
#include <unordered_map>
#include <vector>

#include "core/DiskFile.h"
#include "core/Log.h"
#include "core/PathResolver.h"
#include "core/Root.h"
#include "core/VFSStream.h"

namespace {

VFS* g_vfsInstance = nullptr;
std::string g_writeFolder;  // real path of the write folder; empty while nothing is mounted
// The system's reason for the last write path refused on its way (a file or a link where a folder should be).
thread_local std::string t_refusedPathReason;

// A real folder, not a link to one.
bool IsDiskFolder(const std::string& path) {
    struct stat info;
    return lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Merged listings of the tree's folders (every mount that has the folder), sorted, keyed by the folder's
// path.
struct MergedListings {
    std::unordered_map<std::string, std::vector<std::string>> folders;
    unsigned generation = 0;
};

MergedListings& VfsListings() {
    static MergedListings listings;
    // A changed generation means that the listings were forgotten since the last look, so the
    // whole cache is dropped and each folder is read again when next asked for.
    if (listings.generation != PathResolver::ListingGeneration()) {
        listings.folders.clear();
        listings.generation = PathResolver::ListingGeneration();
    }
    return listings;
}

// Callers hold the ListingLock. The returned reference survives the adding of other folders,
// because an unordered_map keeps its elements in place when it grows; ExpandSpellings relies on
// this while it recurses. Clearing the cache ends it.
const std::vector<std::string>& MergedListing(const std::string& folder) {
    auto& folders = VfsListings().folders;
    auto found = folders.find(folder);
    if (found != folders.end()) return found->second;
    std::vector<std::string> names;
    // The library fails a whole listing when an entry goes between its read and its check (a file being
    // replaced by another thread): try again, and never keep a failed listing.
    char** list = nullptr;
    for (int attempt = 0; attempt < 4 && !list; ++attempt) list = PHYSFS_enumerateFiles(folder.c_str());
    if (!list) {
        // A static empty list gives the caller a valid reference without an entry in the cache, so
        // the next call tries the folder again.
        static const std::vector<std::string> kUnlisted;
        return kUnlisted;
    }
    for (char** name = list; *name; ++name) names.emplace_back(*name);
    PHYSFS_freeList(list);
    std::sort(names.begin(), names.end());
    return folders.emplace(folder, std::move(names)).first->second;
}

// Every spelling of a sanitised path that exists in the tree, the exact spelling of each component first.
constexpr size_t kMaxSpellings = 16;

void ExpandSpellings(const std::string& prefix, const std::string& relative, size_t start,
                     std::vector<std::string>& out) {
    // Handles one component per level, with prefix holding the spelling found so far. If the tree
    // has DATA/A.TXT and Data/a.txt, the path DATA/a.txt gives DATA/A.TXT first, since DATA
    // matches exactly, then Data/a.txt. A component found nowhere ends its branch without a
    // result. The cap bounds the work when many spellings combine.
    if (out.size() >= kMaxSpellings) return;
    if (start >= relative.size()) {
        out.push_back(prefix);
        return;
    }
    size_t end = relative.find('/', start);
    if (end == std::string::npos) end = relative.size();
    const std::string component = relative.substr(start, end - start);
    const std::vector<std::string>& names = MergedListing(prefix);
    auto join = [&](const std::string& name) { return prefix.empty() ? name : prefix + "/" + name; };
    // The binary search needs the byte order in which MergedListing sorts the names.
    if (std::binary_search(names.begin(), names.end(), component)) {
        ExpandSpellings(join(component), relative, end + 1, out);
    }
    for (const std::string& name : names) {
        if (name != component && PathResolver::SameNameIgnoringCase(name.c_str(), component.c_str())) {
            ExpandSpellings(join(name), relative, end + 1, out);
        }
    }
}

// Position of a mount in the search order, where a lower number is searched earlier; -1 for null
// or a mount not in the list.
int SearchPathIndex(const char* realDir) {
    if (!realDir) return -1;
    int index = -1;
    if (char** list = PHYSFS_getSearchPath()) {
        for (int i = 0; list[i]; ++i) {
            if (std::strcmp(list[i], realDir) == 0) {
                index = i;
                break;
            }
        }
        PHYSFS_freeList(list);
    }
    return index;
}

// The library's path for reading a program path: of the spellings that exist, the one found earliest in the
// search path, so a loose file beats an archive whatever the case of either. A path that exists nowhere keeps
// its own spelling. False when the path is refused.
bool ResolveRead(const char* path, std::string& out) {
    // Before the library starts nothing is mounted, and listing a folder would reach its missing state.
    if (!PHYSFS_isInit()) return false;
    std::string relative;
    if (!PathResolver::Sanitize(path, relative)) return false;
    out = relative;
    // The empty path is the root of the tree; callers test for it before or instead of asking the
    // library.
    if (relative.empty()) return true;
    PathResolver::ListingLock lock;
    std::vector<std::string> spellings;
    ExpandSpellings(std::string(), relative, 0, spellings);
    if (spellings.empty()) return true;
    out = spellings[0];
    if (spellings.size() == 1) return true;
    int best = SearchPathIndex(PHYSFS_getRealDir(spellings[0].c_str()));
    for (size_t i = 1; i < spellings.size(); ++i) {
        int index = SearchPathIndex(PHYSFS_getRealDir(spellings[i].c_str()));
        // Say the exact spelling lies in an archive at index 1 and another spelling in the base
        // folder at index 0: the second wins. On equal indexes the earlier spelling stays, and an
        // index of -1 never replaces anything.
        if (index >= 0 && (best < 0 || index < best)) {
            best = index;
            out = spellings[i];
        }
    }
    return true;
}

// The library's path for writing a program path (resolved on disk in the write folder) and its real path.
bool ResolveWrite(const char* path, std::string& relative, std::string& real) {
    PathResolver::ListingLock lock;  // the write folder too
    if (g_writeFolder.empty()) return false;
    std::string sanitised;
    if (!PathResolver::Sanitize(path, sanitised)) return false;
    if (!PathResolver::ResolveBelow(g_writeFolder, sanitised, real)) {
        // The library never saw the path, so its own last error would be an older one: the system's reason
        // stands in for it.
        t_refusedPathReason = std::strerror(errno);
        // This code tells LastErrorText that the stored reason belongs to the latest failure.
        PHYSFS_setErrorCode(PHYSFS_ERR_OTHER_ERROR);
        LogError("VFS: path refused (a link or a file on the way): %s\n", path ? path : "");
        return false;
    }
    // Cuts off the write folder and the '/' after it: with "/game", the real path
    // "/game/save/a.sav" gives "save/a.sav". The write folder itself gives an empty path, which
    // the callers that open, create or delete refuse.
    relative = real.size() > g_writeFolder.size() ? real.substr(g_writeFolder.size() + 1) : std::string();
    return true;
}

std::string TrimSeparators(const char* text) {
    std::string result = text ? text : "";
    std::replace(result.begin(), result.end(), '\\', '/');
    size_t first = result.find_first_not_of('/');
    if (first == std::string::npos) return std::string();
    size_t last = result.find_last_not_of('/');
    return result.substr(first, last - first + 1);
}

}  // namespace

VFS::VFS() {
    g_vfsInstance = this;
}

VFS::~VFS() {
    // The log file is a file of this file system.
    if (LogIsOpen()) LogStop();
    // Just the object whose Init started the library stops it. The log is closed before this
    // because its file needs the library.
    if (m_initialised) {
        PHYSFS_deinit();
        m_initialised = false;
    }
    {
        PathResolver::ListingLock lock;
        g_writeFolder.clear();
    }
    PathResolver::ForgetListings();
    // A VFS created later has taken over the pointer and keeps it.
    if (g_vfsInstance == this) g_vfsInstance = nullptr;
}

VFS* VFS::Instance() {
    return g_vfsInstance;
}

int VFS::Init(const char* argv0) {
    // A repeated call does nothing. If the library was already running, the result is still 1, but
    // this object does not become responsible for stopping it.
    if (!m_initialised && !PHYSFS_isInit() && PHYSFS_init(argv0)) m_initialised = true;
    return PHYSFS_isInit() ? 1 : 0;
}

int VFS::Mount(const char* baseFolder) {
    int result = 1;
    std::string base;
    if (baseFolder) {
        base = baseFolder;
    } else if (const char* libraryBase = PHYSFS_getBaseDir()) {
        base = libraryBase;
    }
    while (base.size() > 1 && base.back() == '/') base.pop_back();

    if (!base.empty() && PHYSFS_setWriteDir(base.c_str())) {
        PathResolver::ListingLock lock;
        // Stored without a trailing '/', which ResolveWrite counts on when it cuts the folder's
        // length plus one from a real path.
        g_writeFolder = base;
    } else {
        result = 0;
    }
    // The last argument appends to the search path. The base folder goes in before the archives,
    // so a loose file hides an archived one. A failure here sets the result to 0 but does not stop
    // the remaining steps.
    if (base.empty() || !PHYSFS_mount(base.c_str(), nullptr, 1)) result = 0;
    PathResolver::ForgetListings();

    StringArray archives;
    if (FindArchives("DATA", archives) > 0) {
        // The sorted order becomes the search order: when two archives hold the same path, the one
        // attached first wins.
        std::sort(archives.Data(), archives.Data() + archives.Count(),
                  [](const String& a, const String& b) { return String::CompareDescending(a, b) < 0; });
        if (!AttachArchives(archives)) result = 0;
    }
    return result;
}

int VFS::Exists(const char* path) {
    std::string relative;
    if (!ResolveRead(path, relative)) return 0;
    return relative.empty() || PHYSFS_exists(relative.c_str()) ? 1 : 0;
}

int VFS::IsDirectory(const char* path) {
    std::string relative;
    if (!ResolveRead(path, relative)) return 0;
    if (relative.empty()) return 1;
    PHYSFS_Stat stat;
    return PHYSFS_stat(relative.c_str(), &stat) && stat.filetype == PHYSFS_FILETYPE_DIRECTORY ? 1 : 0;
}

int64_t VFS::GetLastModTime(const char* path) {
    std::string relative;
    if (!ResolveRead(path, relative)) return -1;
    PHYSFS_Stat stat;
    if (!PHYSFS_stat(relative.c_str(), &stat)) return -1;
    return stat.modtime;
}

int64_t VFS::GetLastModTimeNs(const char* path) {
    std::string relative;
    if (!ResolveRead(path, relative)) return -1;
    PHYSFS_Stat stat;
    if (!PHYSFS_stat(relative.c_str(), &stat)) return -1;
    constexpr int64_t kPerSecond = 1000000000;
    // The library's times are whole seconds; two saves in one second differ only below that.
    const char* folder = PHYSFS_getRealDir(relative.c_str());
    struct stat info;
    // For a file in a mounted folder the disk gives the nanoseconds: 12 s and 5 ns become
    // 12000000005. For an archived file the mount is the archive itself, not a folder, so the
    // library's whole seconds are used below.
    if (folder && IsDiskFolder(folder) && lstat((std::string(folder) + "/" + relative).c_str(), &info) == 0 &&
        S_ISREG(info.st_mode))
        return static_cast<int64_t>(info.st_mtim.tv_sec) * kPerSecond + info.st_mtim.tv_nsec;
    // Unknown stays -1; multiplied, it would look like a time one second before the epoch.
    return stat.modtime == -1 ? -1 : stat.modtime * kPerSecond;
}

VFSStream* VFS::OpenRead(const char* path) {
    std::string relative;
    if (!ResolveRead(path, relative)) return nullptr;
    PHYSFS_File* handle = PHYSFS_openRead(relative.c_str());
    if (!handle) return nullptr;
    PHYSFS_setBuffer(handle, VFSStream::kReadBuffer);
    // The stream keeps the program's own spelling of the path, not the resolved one. The caller
    // owns it and deletes it, as ReadWholeFile does.
    return new VFSStream(handle, path, kFileRead);
}

VFSStream* VFS::OpenWrite(const char* path, bool replace) {
    std::string relative;
    std::string real;
    if (!ResolveWrite(path, relative, real) || relative.empty()) return nullptr;
    VFSStream* stream = nullptr;
    if (replace) {
        // With replace, "save/a.sav" is written as "save/a.sav.~tmp" beside the target, so opening
        // does not truncate the existing file. The stream receives the real paths of both.
        const char* suffix = ".~tmp";
        if (PHYSFS_File* handle = PHYSFS_openWrite((relative + suffix).c_str())) {
            stream = new VFSStream(handle, path, kFileWrite, real, real + suffix);
        }
    } else if (PHYSFS_File* handle = PHYSFS_openWrite(relative.c_str())) {
        stream = new VFSStream(handle, path, kFileWrite);
    }
    // Opening may have created a file, and a listing cached earlier would hide it from
    // ResolveRead.
    PathResolver::ForgetListings();
    return stream;
}

VFSStream* VFS::OpenAppend(const char* path) {
    std::string relative;
    std::string real;
    if (!ResolveWrite(path, relative, real) || relative.empty()) return nullptr;
    PHYSFS_File* handle = PHYSFS_openAppend(relative.c_str());
    // Appending creates a missing file, so the listings are forgotten here too.
    PathResolver::ForgetListings();
    return handle ? new VFSStream(handle, path, kFileWrite) : nullptr;
}

int VFS::MakeDir(const char* path) {
    std::string relative;
    std::string real;
    if (!ResolveWrite(path, relative, real) || relative.empty()) return 0;
    int result = PHYSFS_mkdir(relative.c_str()) ? 1 : 0;
    PathResolver::ForgetListings();
    return result;
}

int VFS::Delete(const char* path) {
    std::string relative;
    std::string real;
    if (!ResolveWrite(path, relative, real) || relative.empty()) return 0;
    // Removes the entry from the write folder only; if an archive holds the same path, reads find
    // that copy from now on.
    int result = PHYSFS_delete(relative.c_str()) ? 1 : 0;
    PathResolver::ForgetListings();
    return result;
}

int VFS::Enumerate(const char* folder, StringArray& out, const char* extension) {
    // Entries are appended to out, which is not emptied first, and the result is the total count,
    // earlier entries included. A refused folder leaves both unchanged.
    if (!PHYSFS_isInit()) return out.Count();
    const std::string text = TrimSeparators(folder);
    std::string relative;
    if (!PathResolver::Sanitize(text.c_str(), relative)) return out.Count();

    PathResolver::ListingLock lock;
    std::vector<std::string> spellings;
    if (relative.empty()) {
        spellings.emplace_back();
    } else {
        ExpandSpellings(std::string(), relative, 0, spellings);
    }
    // The set merges the folder's spellings into one sorted list in which equal names appear once;
    // names that differ in case stay separate.
    std::set<std::string> entries;
    for (const std::string& spelling : spellings) {
        const std::vector<std::string>& names = MergedListing(spelling);
        entries.insert(names.begin(), names.end());
    }

    const std::string pattern = std::string(".") + (extension ? extension : "");
    const bool everyEntry = pattern.find('*') == 1;
    for (const std::string& entry : entries) {
        // The result carries the caller's spelling of the folder, even when the entry was found
        // under another one.
        std::string joined = text + "/" + entry;
        // A plain substring test, not anchored at the end: "ini" also takes "name.ini.bak".
        if (everyEntry || joined.find(pattern) != std::string::npos) out.Append(String(joined.c_str()));
    }
    return out.Count();
}

int VFS::ReadWholeFile(ByteBuffer& buffer, const char* path) {
    VFSStream* file = OpenRead(path);
    if (!file) return 0;
    int32_t size = file->GetSize();
    if (size < 0) {
        delete file;
        return 0;
    }
    // The memory is kept when the size already fits, so repeated reads of equally long files do
    // not allocate. An empty file leaves data null and size 0. If the file cannot be opened, the
    // buffer is untouched.
    if (size != buffer.size) {
        buffer.data.reset(size > 0 ? new uint8_t[static_cast<size_t>(size)] : nullptr);
        buffer.size = size;
    }
    int result = file->Read(buffer.data.get(), size, nullptr);
    delete file;
    return result;
}

int VFS::FindArchives(const char* folder, StringArray& out) {
    const std::string text = TrimSeparators(folder);
    ListFolder(text.c_str(), "*.DAT", 1, 0, out);
    // Puts the folder in front of every entry from index 0 on, so out should be empty at the call,
    // as it is in Mount.
    for (int i = 0; i < out.Count(); ++i) {
        String joined;
        joined.Format("%s/%s", text.c_str(), out[i].Text());
        out[i] = joined;
    }
    return out.Count();
}

int VFS::AttachArchives(const StringArray& archives) {
    int result = 1;
    for (int i = 0; i < archives.Count(); ++i) {
        const char* archive = archives[i].Text();
        std::string real;
        // The library mounts real disk paths, so the program path is resolved first. One archive
        // that fails sets the result to 0, but the others are still attached.
        if (PathResolver::ResolveDiskPath(archive, real) && PHYSFS_mount(real.c_str(), nullptr, 1)) {
            LogInfo("VFS: found and attach archive %s\n", archive);
        } else {
            LogError("VFS: cannot attach path %s\n", archive);
            result = 0;
        }
    }
    PathResolver::ForgetListings();
    return result;
}

int VFS::AppendSearchFolder(const char* path) {
    PathResolver::ListingLock lock;
    std::string relative, real;
    if (!PHYSFS_isInit() || g_writeFolder.empty() || !PathResolver::Sanitize(path, relative)) return 0;
    // The folder must lie below the write folder and must not be a link. It is appended, so its
    // files are found only where no earlier mount has the same path.
    if (!PathResolver::ResolveBelow(g_writeFolder, relative, real) || !IsDiskFolder(real)) return 0;
    const int attached = PHYSFS_mount(real.c_str(), nullptr, 1) ? 1 : 0;
    PathResolver::ForgetListings();
    return attached;
}

bool VFS::GetRealWritePath(const char* path, std::string& out) {
    std::string relative;
    // The write folder itself gives false although out has been filled, so out counts only when
    // the result is true.
    return ResolveWrite(path, relative, out) && !relative.empty();
}

const char* VFS::LastErrorText() {
    const PHYSFS_ErrorCode code = PHYSFS_getLastErrorCode();
    static thread_local std::string reason;
    // Takes the stored reason and clears it, so it is reported at most once and a later failure
    // cannot pick it up. The returned text may live in this per-thread string and lasts until the
    // thread's next call.
    reason.swap(t_refusedPathReason);
    t_refusedPathReason.clear();
    if (code == PHYSFS_ERR_OTHER_ERROR && !reason.empty()) return reason.c_str();
    const char* text = PHYSFS_getErrorByCode(code);
    return text ? text : "no error";
}

VFSStream* OpenVFSFile(const char* path) {
    Root::GetVFS();
    return VFS::OpenRead(path);
}

VFSStream* CreateVFSFile(const char* path) {
    Root::GetVFS();
    return VFS::OpenWrite(path);
}
