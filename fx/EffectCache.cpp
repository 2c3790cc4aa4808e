#include "fx/EffectCache.h"

#include "render/SceneNode.h"
#include "render/SceneRoot.h"

std::vector<EffectCache::Request> EffectCache::s_requests;

namespace {

void (*s_clears[EFFECT_KIND_COUNT])() = {};

}  // namespace

void EffectCache::Register(int32_t kind, void (*clear)()) {
    if (kind >= 0 && kind < EFFECT_KIND_COUNT) s_clears[kind] = clear;
}

void EffectCache::Clear(int32_t kind) {
    s_requests.push_back({kind, String(), 1});
    if (kind >= 0 && kind < EFFECT_KIND_COUNT && s_clears[kind]) s_clears[kind]();
}

void EffectCache::ClearAll() {
    for (int32_t kind = 0; kind < EFFECT_KIND_COUNT; ++kind)
        if (s_clears[kind]) s_clears[kind]();
}

void EffectCache::Note(int32_t kind, const char* file) {
    s_requests.push_back({kind, String(file), 0});
}

namespace {

// An effect node under the parent, or the scene's world node.
SceneNode* MakeEffectNode(int32_t kind, const char* file, const Vec3& position, SceneNode* parent = nullptr,
                          int32_t inheritMode = Transform::InheritFull) {
    EffectCache::Note(kind, file);
    SceneRoot* root = SceneRoot::Current();
    if (!parent) {
        parent = root ? root->GetWorldNode() : nullptr;
        inheritMode = Transform::InheritFull;
    }
    SceneNode* node = new SceneNode();
    node->SetName(file);
    node->SetPosition(position);
    if (parent) node->AttachTo(parent, inheritMode);
    return node;
}

}  // namespace

SceneNode* CreateExplosion(const char* name, const Vec3& position, SceneNode* parent, int32_t inheritMode,
                           float delay, int32_t deleteWithParent) {
    // A plain node that never ends by itself: it goes with its parent whatever the caller asks.
    return MakeEffectNode(EFFECT_EXPLOSION, name, position, parent, inheritMode);
}

SceneNode* LoadRayFx(const Vec3& point) {
    return MakeEffectNode(EFFECT_RAY, "test.rfx", point);
}

SceneNode* CreateFlashFX(const Vec3& position, const char* file, float delay) {
    return MakeEffectNode(EFFECT_FLASH, file, position);
}

SceneNode* CreateEffectByFile(const char* file, SceneNode* node, int32_t count, float duration, float size) {
    SceneNode* group = MakeEffectNode(EFFECT_PARTICLESYSTEM, file, Vec3::Zero);
    if (node) group->AttachTo(node, Transform::InheritFull);
    return group;
}
