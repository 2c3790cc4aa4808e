#pragma once
// What the fuzz targets that read files through the game's file system set up once: a scratch folder standing
// as the game's disk root, and the 3D engine on the null device with its texture, mesh and material managers.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "core/MainINI.h"
#include "core/PathResolver.h"
#include "core/Root.h"
#include "core/VFS.h"
#include "platform/d3d/NullDevice.h"
#include "platform/window/NullWindow.h"
#include "render/D3D9_RenderKernel.h"
#include "render/Engine3D.h"
#include "render/MaterialManager.h"
#include "render/MeshManager.h"
#include "render/TextureManager.h"

namespace fuzzsupport {

// A new folder under /tmp with the sub-folders given, mounted as the game's disk root in a file system of its
// own and removed when the process ends. One per process.
class ScratchFolder {
public:
    ScratchFolder(const char* prefix, const std::vector<std::string>& subfolders) {
        std::string pattern = std::string("/tmp/") + prefix + "_XXXXXX";
        const char* made = mkdtemp(pattern.data());
        if (!made) std::abort();
        Path() = made;
        std::atexit(Remove);
        for (const std::string& sub : subfolders) std::filesystem::create_directories(Path() + "/" + sub);
        PathResolver::SetDiskRoot(Path());
        m_vfs = std::make_unique<VFS>();
        m_vfs->Init(nullptr);
        VFS::Mount(Path().c_str());
    }

    const std::string& Get() const { return Path(); }

private:
    static std::string& Path() {
        static std::string path;
        return path;
    }
    static void Remove() {
        std::error_code ignored;
        std::filesystem::remove_all(Path(), ignored);
    }

    std::unique_ptr<VFS> m_vfs;
};

// The engine on a 1024 x 768 null window and the null device (its log off), set in the root with its
// settings and the texture, mesh and material managers.
inline std::unique_ptr<Engine3D> StartNullEngine(Root& root, MainINI& settings) {
    root.g_MainINI = &settings;
    auto engine = std::make_unique<Engine3D>();
    root.g_Engine3D = engine.get();
    engine->SetWindow(std::make_unique<platform::NullWindow>(1024, 768));
    engine->SetInstance(&root);
    engine->SetKernelFactory([]() -> RenderKernel* {
        auto system = std::make_unique<platform::gfx::NullSystem>(platform::gfx::NullProfile::Default());
        system->SharedControl()->Log().SetEnabled(false);
        return new D3D9_RenderKernel(std::move(system));
    });
    engine->BPP = 32;
    engine->Init();
    root.g_TextureManager = new TextureManager();
    root.g_MeshManager = new MeshManager();
    root.g_MaterialManager = new MaterialManager();
    return engine;
}

}  // namespace fuzzsupport
