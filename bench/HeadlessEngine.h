#pragma once
// What the benchmarks that load meshes share: a temporary program folder mounted as the virtual file system,
// a Root with main settings and a layer manager, an Engine3D on the null graphics device (its command log
// off) and the texture, mesh and material managers. Files go into the folder with WriteFile before they are
// read; everything goes with the object, the folder included.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "core/MainINI.h"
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
#include "render/TextureManager.h"

class HeadlessEngine {
public:
    HeadlessEngine() {
        char pattern[] = "/tmp/orvane_bench_XXXXXX";
        m_folder = mkdtemp(pattern);
        PathResolver::SetDiskRoot(m_folder);
        m_vfs = std::make_unique<VFS>();
        m_vfs->Init(nullptr);
        VFS::Mount(m_folder.c_str());

        g_Root = &m_root;
        m_settings = std::make_unique<MainINI>();
        m_root.g_MainINI = m_settings.get();
        m_root.g_LayerManager = &m_layers;
        m_engine = std::make_unique<Engine3D>();
        m_root.g_Engine3D = m_engine.get();
        m_engine->SetWindow(std::make_unique<platform::NullWindow>(1024, 768));
        m_engine->SetInstance(this);
        m_engine->SetKernelFactory([this]() -> RenderKernel* {
            auto system = std::make_unique<platform::gfx::NullSystem>(platform::gfx::NullProfile::Default());
            m_control = system->SharedControl();
            m_control->Log().SetEnabled(false);
            return new D3D9_RenderKernel(std::move(system));
        });
        m_engine->BPP = 32;
        m_engine->Init();
        m_root.g_TextureManager = new TextureManager();
        m_root.g_MeshManager = new MeshManager();
        m_root.g_MaterialManager = new MaterialManager();
    }

    ~HeadlessEngine() {
        // The resources go while the kernel that made their buffers exists, the engine before the layers.
        delete m_root.g_TextureManager;
        delete m_root.g_MeshManager;
        delete m_root.g_MaterialManager;
        m_engine.reset();
        m_layers.DeleteAllLayers();
        g_Root = nullptr;
        m_vfs.reset();
        std::filesystem::remove_all(m_folder);
    }

    HeadlessEngine(const HeadlessEngine&) = delete;
    HeadlessEngine& operator=(const HeadlessEngine&) = delete;

    // A file of the program folder ("data/object/ball.imd").
    void WriteFile(const std::string& relative, const std::string& bytes) {
        const std::filesystem::path path = m_folder + "/" + relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
        PathResolver::ForgetListings();
    }

    LayerManager& Layers() { return m_layers; }

private:
    std::string m_folder;
    std::unique_ptr<VFS> m_vfs;
    Root m_root;
    LayerManager m_layers;
    std::unique_ptr<MainINI> m_settings;
    std::unique_ptr<Engine3D> m_engine;
    std::shared_ptr<platform::gfx::NullControl> m_control;
};
