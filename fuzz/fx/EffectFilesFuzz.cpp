// Any effect parameter file, read as every kind's file: each kind reads its section through its loader, and
// an effect made from what was read runs a few updates and builds its quads without a crash, however odd the
// numbers (the pools a file asks for are capped).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "fx/AuraFX.h"
#include "fx/BoundEllipseFX.h"
#include "fx/EffectCache.h"
#include "fx/EngineFX.h"
#include "fx/ParticleSystem.h"
#include "fx/ShaderFX.h"
#include "fx/TailFX.h"
#include "render/LayerManager.h"
#include "render/SceneRoot.h"

namespace {

const char* const kFolders[] = {"particlesystem", "EngineFX", "ShaderFX", "AuraFX", "BoundEllipseFX"};

std::vector<std::string> Folders() {
    std::vector<std::string> folders;
    for (const char* kind : kFolders) folders.push_back(std::string("data/pfx/") + kind);
    return folders;
}

// A few updates and a build of the effect node.
void Run(FxNode& node) {
    for (int i = 0; i < 6; ++i) node.Update2(0.125f);
    node.BuildGeometry(Matrix4{});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1 << 16) return 0;
    static auto* world = new fuzzsupport::EngineWorld("orvane_fxfuzz", Folders());
    for (const char* kind : kFolders)
        fuzzsupport::WriteFile(world->folder + "/data/pfx/" + kind + "/f", data, size);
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
