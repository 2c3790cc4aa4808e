#pragma once
// Where the file functions of scripts reach files. dofile reads scripts from the game's files; the 4.0 file
// globals (readfrom, writeto, appendto, openfile, remove, rename, ...) reach only the write folder. Every
// path is the script's own text: an implementation refuses any path that would leave its folder.
#include <memory>
#include <string>

class Lua40Files {
public:
    virtual ~Lua40Files() = default;

    // A whole script file for dofile; false when it cannot be read or the path is refused.
    virtual bool ReadScript(const char* path, std::string& bytes) = 0;
    // A whole file of the write folder; false when missing, unreadable or refused.
    virtual bool ReadFile(const char* path, std::string& bytes) = 0;
    // Replaces a file of the write folder with bytes (append: adds them at its end, creating it when
    // missing); false when refused or when the write failed.
    virtual bool WriteFile(const char* path, const std::string& bytes, bool append) = 0;
    virtual bool Remove(const char* path) = 0;
    virtual bool Rename(const char* from, const char* to) = 0;

    // The files of the virtual file system (VFS): scripts from its search path, the rest in its write folder.
    static std::unique_ptr<Lua40Files> CreateVFSFiles();
};
