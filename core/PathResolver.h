#pragma once
// How the program's paths reach real files. The program names files as Windows did ("DATA\GUI\Version.INI");
// here such a path becomes '/'-separated, stays inside its root, and finds its file whatever the case of each
// component on disk ("data/gui/version.ini"). The virtual file system and every native file operation (disk
// files, folder listings, folder deletion) go through these functions, so no program path can leave its root
// or follow a symbolic link.
//
// Folder listings are cached per folder; code that creates, renames or deletes entries calls ForgetListings.
//
// Threads: the music thread opens its tracks through the virtual file system while the main thread reads and
// writes files, so every function here may be called from either; the listing caches (these and the virtual
// file system's) are read and changed only while a ListingLock is held.
#include <mutex>
#include <string>

namespace PathResolver {

// Holds the lock of the listing caches for its scope; the same thread may hold it again.
class ListingLock {
public:
    ListingLock();
    ~ListingLock();
    ListingLock(const ListingLock&) = delete;
    ListingLock& operator=(const ListingLock&) = delete;
};

// The program path in the file system's form: '\' becomes '/', leading separators and empty or "." components
// are dropped ("" is the root itself). Returns false and logs an error for a path that would leave its root:
// a
// ".." component, a drive letter or any other ':', or a network path ("\\server\share").
bool Sanitize(const char* path, std::string& out);

// The real folder that disk paths of the program start from: the current folder (".") unless a test set
// another.
std::string DiskRoot();
void SetDiskRoot(const std::string& folder);

// Finds a sanitised path below a real folder, each component compared exactly first and then without regard
// to case (code page 1251). Components that do not exist keep their spelling, so the result also names a file
// or folder to create. fullPath receives root + "/" + the resolved path (the root itself for an empty path).
// Returns false when a component on the way is a symbolic link or not a folder.
bool ResolveBelow(const std::string& root, const std::string& relative, std::string& fullPath);

// Sanitize, then ResolveBelow the disk root; false (logged) when the path is refused.
bool ResolveDiskPath(const char* path, std::string& fullPath);

// Forgets every cached folder listing (here and in the virtual file system).
void ForgetListings();
// Changes with every ForgetListings, so other caches of listings know when to drop theirs.
unsigned ListingGeneration();

// Windows wildcard test of one file name, without regard to case: '*' matches any run, '?' one character;
// "*.*" and "*" match every name.
bool MatchWildcard(const char* pattern, const char* name);

// Case-insensitive equality of two names (code page 1251).
bool SameNameIgnoringCase(const char* a, const char* b);

}  // namespace PathResolver
