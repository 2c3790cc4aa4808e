#pragma once
// A program folder for one test: a temporary folder that is both the disk folder the program runs in and the
// virtual file system's base and write folder. Write the files first, then Mount (archives in "DATA" are
// found by the mount). Everything is undone when the object goes.
#include <memory>
#include <string>

#include "support/TempDir.h"

class VFS;

namespace testsupport {

class TestFileSystem {
public:
    TestFileSystem();  // sets the disk folder; nothing mounted yet
    ~TestFileSystem();
    TestFileSystem(const TestFileSystem&) = delete;
    TestFileSystem& operator=(const TestFileSystem&) = delete;

    // Starts the virtual file system on the folder; the mount's result.
    int Mount();
    // Stops the log (when open) and the virtual file system.
    void Unmount();

    const TempDir& Folder() const { return m_folder; }
    void Write(const std::string& relative, const std::string& bytes) const {
        m_folder.Write(relative, bytes);
    }
    std::string Read(const std::string& relative) const { return m_folder.Read(relative); }
    bool Exists(const std::string& relative) const { return m_folder.Exists(relative); }

private:
    TempDir m_folder;
    std::unique_ptr<VFS> m_vfs;
};

}  // namespace testsupport
