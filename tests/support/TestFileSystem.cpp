/*
 * Points the path resolver and a VFS at one temporary folder; the destructor unmounts before the
 * folder member is removed.
 */
#include "support/TestFileSystem.h"

#include "core/PathResolver.h"
#include "core/VFS.h"

namespace testsupport {

TestFileSystem::TestFileSystem() {
    PathResolver::SetDiskRoot(m_folder.Path());
}

TestFileSystem::~TestFileSystem() {
    Unmount();
    PathResolver::SetDiskRoot(".");
}

int TestFileSystem::Mount() {
    // Mounting again first drops the previous VFS.
    Unmount();
    m_vfs = std::make_unique<VFS>();
    m_vfs->Init(nullptr);
    return VFS::Mount(m_folder.Path().c_str());
}

void TestFileSystem::Unmount() {
    m_vfs.reset();
}

}  // namespace testsupport
