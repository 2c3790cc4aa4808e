/*
 * Turns a path as the program writes it into a real path below the disk root. Sanitize first
 * reduces it to plain components joined by '/', then ResolveBelow walks down from the root and
 * replaces each component with the spelling found on disk, whatever its case. Folder contents are
 * read once and kept until ForgetListings, so entries created later are not seen before that call.
 * The root and the listings share one lock.
 */
#include "core/PathResolver.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "core/CodePage1251.h"
#include "core/Log.h"

namespace {

std::string g_diskRoot = ".";
// Atomic because ListingGeneration reads it without taking the lock.
std::atomic<unsigned> g_listingGeneration{0};

// Recursive because a holder may lock again: SetDiskRoot keeps the lock while it calls
// ForgetListings, which takes it too.
std::recursive_mutex& ListingMutex() {
    static std::recursive_mutex mutex;
    return mutex;
}

// Sorted entry names of each real folder read so far, keyed by the folder's full path.
std::unordered_map<std::string, std::vector<std::string>>& Listings() {
    static std::unordered_map<std::string, std::vector<std::string>> listings;
    return listings;
}

// Call with the listing lock held. The pointer survives later insertions into the map, but not
// ForgetListings. A folder that cannot be opened gives null and is not remembered, so the next
// call tries again.
const std::vector<std::string>* ListingOf(const std::string& folder) {
    auto& listings = Listings();
    auto found = listings.find(folder);
    if (found != listings.end()) return &found->second;
    DIR* dir = opendir(folder.c_str());
    if (!dir) return nullptr;
    std::vector<std::string> names;
    while (dirent* entry = readdir(dir)) {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
        names.emplace_back(entry->d_name);
    }
    closedir(dir);
    // Sorted, so that a name matching several entries that differ only in case always finds the same one.
    std::sort(names.begin(), names.end());
    return &listings.emplace(folder, std::move(names)).first->second;
}

bool PathResolverIsSeparator(char c) {
    return c == '/' || c == '\\';
}

}  // namespace

namespace PathResolver {

ListingLock::ListingLock() {
    ListingMutex().lock();
}

ListingLock::~ListingLock() {
    ListingMutex().unlock();
}

bool Sanitize(const char* path, std::string& out) {
    out.clear();
    if (!path) return true;
    // The second character is read only when the first is a separator, so an empty path is not
    // read past its end. A single leading separator is accepted and dropped.
    if (PathResolverIsSeparator(path[0]) && PathResolverIsSeparator(path[1])) {
        LogError("Path refused (network path): %s\n", path);
        return false;
    }
    if (std::strchr(path, ':')) {
        LogError("Path refused (drive or ':' in a name): %s\n", path);
        return false;
    }
    const char* p = path;
    while (*p) {
        while (PathResolverIsSeparator(*p)) ++p;
        const char* start = p;
        while (*p && !PathResolverIsSeparator(*p)) ++p;
        size_t length = static_cast<size_t>(p - start);
        // Empty and "." components vanish: "Data\.\Maps//a.txt" becomes "Data/Maps/a.txt".
        if (length == 0 || (length == 1 && start[0] == '.')) continue;
        if (length == 2 && start[0] == '.' && start[1] == '.') {
            LogError("Path refused (leaves its folder): %s\n", path);
            // Components before the ".." were already copied; a refused path leaves out empty.
            out.clear();
            return false;
        }
        if (!out.empty()) out += '/';
        out.append(start, length);
    }
    return true;
}

std::string DiskRoot() {
    ListingLock lock;
    return g_diskRoot;
}

void SetDiskRoot(const std::string& folder) {
    ListingLock lock;
    g_diskRoot = folder.empty() ? std::string(".") : folder;
    // Also raises the generation, so whoever compares it notices the change of root.
    ForgetListings();
}

bool ResolveBelow(const std::string& root, const std::string& relative, std::string& fullPath) {
    // The listings found on the way are used while they are held.
    ListingLock lock;
    fullPath = root;
    bool exists = true;  // every component so far was found on disk
    size_t start = 0;
    while (start < relative.size()) {
        size_t end = relative.find('/', start);
        if (end == std::string::npos) end = relative.size();
        std::string component = relative.substr(start, end - start);
        bool last = end == relative.size();
        if (exists) {
            const std::vector<std::string>* names = ListingOf(fullPath);
            const std::string* match = nullptr;
            if (names) {
                // An exact spelling goes first, so with both "Map" and "map" on disk each can be
                // reached; the slower scan ignoring case runs only without one.
                if (std::binary_search(names->begin(), names->end(), component)) {
                    match = &component;
                } else {
                    for (const std::string& name : *names) {
                        if (SameNameIgnoringCase(name.c_str(), component.c_str())) {
                            match = &name;
                            break;
                        }
                    }
                }
            }
            if (match) {
                component = *match;
            } else {
                // From here on the components are appended as given, which yields a usable path
                // for something not yet created: "Data/New/a.txt" with only "data" on disk gives
                // "data/New/a.txt" below the root.
                exists = false;
            }
        }
        fullPath += '/';
        fullPath += component;
        // Only a component with more behind it must be a folder; the last may be a file, a folder
        // or a new name.
        if (!last && exists) {
            struct stat info;
            if (lstat(fullPath.c_str(), &info) != 0) {
                exists = false;
            } else if (!S_ISDIR(info.st_mode)) {
                // A symbolic link is never followed, and a file cannot hold further components. errno holds
                // what the system would answer to the path.
                errno = S_ISLNK(info.st_mode) ? ELOOP : ENOTDIR;
                return false;
            }
        }
        // After the last component this lies beyond the end and stops the loop. An empty relative
        // path never enters it and gives the root itself.
        start = end + 1;
    }
    return true;
}

bool ResolveDiskPath(const char* path, std::string& fullPath) {
    std::string relative;
    if (!Sanitize(path, relative)) return false;
    if (!ResolveBelow(DiskRoot(), relative, fullPath)) {
        LogError("Path refused (a link or a file on the way): %s\n", path ? path : "");
        return false;
    }
    return true;
}

void ForgetListings() {
    ListingLock lock;
    Listings().clear();
    ++g_listingGeneration;
}

unsigned ListingGeneration() {
    return g_listingGeneration;
}

bool MatchWildcard(const char* pattern, const char* name) {
    // "*.*" also takes names without a dot, which the matching below would refuse.
    if (std::strcmp(pattern, "*.*") == 0 || std::strcmp(pattern, "*") == 0) return true;
    // Iterative matching with one backtrack point: the last '*' seen.
    const char* star = nullptr;
    const char* resume = nullptr;
    while (*name) {
        if (*pattern == '*') {
            star = pattern++;
            resume = name;
        } else if (*pattern == '?' || (*pattern && CP1251::ToLower(*pattern) == CP1251::ToLower(*name))) {
            ++pattern;
            ++name;
        } else if (star) {
            // The star takes one more character and the rest is tried again. For "*.txt" and
            // "a.b.txt" the first dot matches but 'b' is not 't', so the star grows until it
            // covers "a.b".
            pattern = star + 1;
            name = ++resume;
        } else {
            return false;
        }
    }
    while (*pattern == '*') ++pattern;
    // Pattern left over means the name was too short: "ab?" does not match "ab", while "ab*" does.
    return *pattern == 0;
}

bool SameNameIgnoringCase(const char* a, const char* b) {
    return CP1251::CompareNoCase(a, b) == 0;
}

}  // namespace PathResolver
