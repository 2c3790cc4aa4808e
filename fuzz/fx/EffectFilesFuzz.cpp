// Any effect parameter file, read as every kind's file: each kind reads its section through its loader, and
// an effect made from what was read runs a few updates and builds its quads without a crash, however odd the
// numbers (the pools a file asks for are capped).
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "core/MainINI.h"
#include "core/PathResolver.h"
#include "core/Root.h"
#include "core/VFS.h"
#include "fx/AuraFX.h"
#include "fx/BoundEllipseFX.h"
#include "fx/EffectCache.h"
#include "fx/EngineFX.h"
#include "fx/ParticleSystem.h"
#include "fx/ShaderFX.h"
#include "fx/TailFX.h"
#include "platform/d3d/NullDevice.h"
#include "platform/window/NullWindow.h"
#include "render/D3D9_RenderKernel.h"
#include "render/Engine3D.h"
#include "render/LayerManager.h"
#include "render/MaterialManager.h"
#include "render/MeshManager.h"
#include "render/SceneRoot.h"
#include "render/TextureManager.h"

namespace {

const char* const kFolders[] = {"particlesystem", "EngineFX", "ShaderFX", "AuraFX", "BoundEllipseFX"};

std::string& Folder() {
    static std::string folder;
    return folder;
}

void RemoveFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(Folder(), ignored);
}

struct World {
    std::string& folder = Folder();
    std::unique_ptr<VFS> vfs;
    Root root;
    LayerManager layers;
    std::unique_ptr<MainINI> settings;
    std::unique_ptr<Engine3D> engine;
    std::unique_ptr<SceneRoot> scene;

    World() {
        char pattern[] = "/tmp/orvane_fxfuzz_XXXXXX";
        folder = mkdtemp(pattern);
        std::atexit(RemoveFolder);
        for (const char* kind : kFolders) std::filesystem::create_directories(folder + "/data/pfx/" + kind);
        PathResolver::SetDiskRoot(folder);
        vfs = std::make_unique<VFS>();
        vfs->Init(nullptr);
        VFS::Mount(folder.c_str());
        g_Root = &root;
        settings = std::make_unique<MainINI>();
        root.g_MainINI = settings.get();
        root.g_LayerManager = &layers;
        engine = std::make_unique<Engine3D>();
        root.g_Engine3D = engine.get();
        engine->SetWindow(std::make_unique<platform::NullWindow>(1024, 768));
        engine->SetInstance(this);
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
        scene = std::make_unique<SceneRoot>();
    }
};

// A few updates and a build of the effect node.
void Run(FxNode& node) {
    for (int i = 0; i < 6; ++i) node.Update2(0.125f);
    node.BuildGeometry(Matrix4{});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1 << 16) return 0;
    static World* world = new World();
    for (const char* kind : kFolders) {
        std::ofstream file(world->folder + "/data/pfx/" + kind + "/f", std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    static const bool listed = (PathResolver::ForgetListings(), true);
    (void)listed;
    EffectCache::ClearAll();
    SceneNode* parent = world->scene->GetWorldNode();

    ParticleSystem2Properties particles;
    if (ParticleSystem2Properties::Load(particles, "f")) {
        ParticleSystem system;
        system.Init(particles);
        Run(system);
        if (system.GetQuadCount() > system.GetPoolSize()) std::abort();
    }
    EngineFXProperties engineParams;
    if (EngineFXProperties::Load(engineParams, "f")) {
        auto* engine = new EngineFX();
        engine->AttachTo(parent, Transform::InheritFull);
        EngineFX::Init(engine, engineParams, {1.0f, 1.0f, 2.0f});
        EngineFX::SetPower(engine, 1.0f);
        Run(*engine);
        delete engine;
    }
    TailParams tail;
    if (tail.Load("f")) {
        auto* trail = new TailFX();
        trail->AttachTo(parent, Transform::InheritFull);
        TailFX::Init(tail, trail);
        TailFX::Start(trail);
        for (int i = 0; i < 6; ++i) {
            trail->SetPosition({static_cast<float>(i), 0.0f, 0.0f});
            trail->Update3(0.125f);
        }
        delete trail;
    }
    AuraFXProperties auraParams;
    if (AuraFXProperties::Load(auraParams, "f")) {
        AuraFX aura;
        if (AuraFX::Init(&aura, auraParams, 1.0f)) Run(aura);
    }
    BoundEllipseFXProperties ellipseParams;
    if (BoundEllipseFXProperties::Load(ellipseParams, "f")) {
        BoundEllipseFX ellipse;
        BoundEllipseFX::Init(&ellipse, ellipseParams, {1.0f, 2.0f, 3.0f});
        for (int i = 0; i < 6; ++i) ellipse.Update2(0.125f);
    }
    ShaderFXProperties shaderParams;
    if (ShaderFXProperties::Load(shaderParams, "f")) {
        ShaderFX shader(nullptr);
        ShaderFX::Apply(&shader, shaderParams);
        for (int i = 0; i < 6; ++i) shader.Update(0.125f);
    }
    world->layers.DeleteMarkedObjects();
    return 0;
}
