/*
 * Connects the script file functions to the virtual file system. Scripts come from its search
 * path, while reading and renaming in the write folder turn the path into a real one and use the C
 * library. Nothing is kept between calls: each opens, finishes and closes its file.
 */
#include "lua/Lua40Files.h"

#include <cstdio>
#include <memory>

#include "core/PathResolver.h"
#include "core/VFS.h"
#include "core/VFSStream.h"

namespace {

class VFSFiles : public Lua40Files {
public:
    bool ReadScript(const char* path, std::string& bytes) override {
        ByteBuffer buffer;
        if (!VFS::ReadWholeFile(buffer, path)) return false;
        bytes.assign(reinterpret_cast<const char*>(buffer.data.get()), static_cast<size_t>(buffer.size));
        return true;
    }

    bool ReadFile(const char* path, std::string& bytes) override {
        std::string real;
        if (!VFS::GetRealWritePath(path, real)) return false;
        std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(real.c_str(), "rb"), std::fclose);
        if (!file) return false;
        bytes.clear();
        char chunk[4096];
        size_t count;
        while ((count = std::fread(chunk, 1, sizeof chunk, file.get())) > 0) bytes.append(chunk, count);
        // fread gives 0 both at the end and on an error; only ferror tells them apart. After a
        // failure bytes may hold part of the file.
        return !std::ferror(file.get());
    }

    bool WriteFile(const char* path, const std::string& bytes, bool append) override {
        std::unique_ptr<VFSStream> file(append ? VFS::OpenAppend(path) : VFS::OpenWrite(path));
        if (!file) return false;
        const int32_t size = static_cast<int32_t>(bytes.size());
        // The length test comes first, so a size that overflowed is never used. Empty bytes skip
        // the write but still open and close the file, which is how a script's open creates or
        // empties it.
        if (bytes.size() > 0x7fffffff || (size > 0 && !file->Write(bytes.data(), size, nullptr))) {
            file->Discard();
            return false;
        }
        return file->Close() != 0;
    }

    bool Remove(const char* path) override { return VFS::Delete(path) != 0; }

    bool Rename(const char* from, const char* to) override {
        std::string realFrom;
        std::string realTo;
        if (!VFS::GetRealWritePath(from, realFrom) || !VFS::GetRealWritePath(to, realTo)) return false;
        const bool done = std::rename(realFrom.c_str(), realTo.c_str()) == 0;
        // Listings made before the rename would still show the old name.
        PathResolver::ForgetListings();
        return done;
    }
};

}  // namespace

std::unique_ptr<Lua40Files> Lua40Files::CreateVFSFiles() {
    return std::make_unique<VFSFiles>();
}
