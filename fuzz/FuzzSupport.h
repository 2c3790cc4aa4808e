#pragma once
// What the fuzz targets that read files through the game's file system set up once: a scratch folder standing
// as the game's disk root, and the 3D engine on the null device with its texture, mesh and material managers;
// and how targets and seed programs write their files.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "core/MainINI.h"
#include "core/MemoryStream.h"
#include "core/PathResolver.h"
#include "core/Root.h"
#include "core/VFS.h"
#include "platform/d3d/NullDevice.h"
#include "platform/window/NullWindow.h"
#include "render/D3D9_RenderKernel.h"
#include "render/Engine3D.h"
#include "render/LayerManager.h"
#include "render/MaterialManager.h"
#include "render/MeshManager.h"
#include "render/SceneRoot.h"
#include "render/TextureManager.h"

namespace fuzzsupport {

// A new folder with the sub-folders given, mounted as the game's disk root in a file system of its own and
// removed when the process ends. One per process. It is made in memory where the system offers it, since the
// game makes every file it writes durable and a flush to disk per input would slow a target a hundredfold.
class ScratchFolder {
public:
    ScratchFolder(const char* prefix, const std::vector<std::string>& subfolders) {
        const char* made = nullptr;
        std::string pattern;
        for (const char* parent : {"/dev/shm/", "/tmp/"}) {
            pattern = std::string(parent) + prefix + "_XXXXXX";
            if ((made = mkdtemp(pattern.data()))) break;
        }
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

// A scratch folder with the root, its layers, the engine on the null device and a scene: what the readers of
// things that draw need. One per process.
struct EngineWorld {
    EngineWorld(const char* prefix, const std::vector<std::string>& subfolders)
        : scratch(prefix, subfolders) {
        g_Root = &root;
        root.g_LayerManager = &layers;
        settings = std::make_unique<MainINI>();
        engine = StartNullEngine(root, *settings);
        scene = std::make_unique<SceneRoot>();
    }

    ScratchFolder scratch;
    const std::string& folder = scratch.Get();
    Root root;
    LayerManager layers;
    std::unique_ptr<MainINI> settings;
    std::unique_ptr<Engine3D> engine;
    std::unique_ptr<SceneRoot> scene;
};

// Writes the bytes as the whole file (made anew); false when it cannot be written.
inline bool WriteFile(const std::string& path, const void* bytes, size_t size) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(static_cast<const char*>(bytes), static_cast<std::streamsize>(size));
    return static_cast<bool>(file);
}

// Writes what the stream holds as the whole file (a seed program's output); false when it cannot.
inline bool WriteFile(const std::string& path, MemoryStream& stream) {
    std::vector<char> bytes(static_cast<size_t>(stream.GetSize()));
    stream.Read(bytes.data(), stream.GetSize());
    return !bytes.empty() && WriteFile(path, bytes.data(), bytes.size());
}

}  // namespace fuzzsupport
