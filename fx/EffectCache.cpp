#include "fx/EffectCache.h"

#include "render/SceneNode.h"
#include "render/SceneRoot.h"

std::vector<EffectCache::Request> EffectCache::s_requests;

void EffectCache::Clear(int32_t kind) {
    s_requests.push_back({kind, String(), 1});
}

void EffectCache::Note(int32_t kind, const char* file) {
    s_requests.push_back({kind, String(file), 0});
}

namespace {

// An effect node under the parent, or under the scene's world node.
SceneNode* MakeEffectNode(int32_t kind, const char* file, const Vec3& position, SceneNode* parent) {
    EffectCache::Note(kind, file);
    SceneRoot* root = SceneRoot::Current();
    if (!parent) parent = root ? root->GetWorldNode() : nullptr;
    SceneNode* node = new SceneNode();
    node->SetName(file);
    node->SetPosition(position);
    if (parent) node->AttachTo(parent, Transform::InheritFull);
    return node;
}

}  // namespace

SceneNode* CreateParticleSystem(const Vec3& position, const Vec3& direction, const char* file,
                                SceneNode* parent, int32_t start) {
    return MakeEffectNode(EFFECT_PARTICLESYSTEM, file, position, parent);
}

SceneNode* CreateExplosion(const char* file, const Vec3& position, int32_t a, int32_t b, float c, int32_t d) {
    return MakeEffectNode(EFFECT_EXPLOSION, file, position, nullptr);
}

SceneNode* LoadRayFx(const Vec3& point) {
    return MakeEffectNode(EFFECT_RAY, "test.rfx", point, nullptr);
}

SceneNode* CreateFlashFX(const Vec3& position, const char* file, float delay) {
    return MakeEffectNode(EFFECT_FLASH, file, position, nullptr);
}
