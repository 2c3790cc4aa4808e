/*
 * Keeps the table of operations that empty the effect caches and a bounded log of what was
 * requested. Caches enter themselves through Register; Clear runs one kind's operations and logs
 * the clear, while ClearAll runs them all without logging. CreateEffectByFile logs its request,
 * then makes a group and fills it.
 */
#include "fx/EffectCache.h"

#include "fx/EffectGroup.h"
#include "render/SceneNode.h"
#include "render/SceneRoot.h"

std::vector<EffectCache::Request> EffectCache::s_requests;

namespace {

// Most kinds have one cache; explosions keep their flash sets and their files apart.
constexpr int32_t kMaxClears = 2;
void (*s_clears[EFFECT_KIND_COUNT][kMaxClears])() = {};
// The record of requests is for tools and tests: a long game keeps only the latest.
constexpr size_t kMaxRequests = 256;

void RunClears(int32_t kind) {
    for (auto* clear : s_clears[kind])
        if (clear) clear();
}

}  // namespace

// Slots fill front to back, so the first null ends the search. Repeating a registration changes
// nothing, and a further operation is ignored once the kind's slots are full.
void EffectCache::Register(int32_t kind, void (*clear)()) {
    if (kind < 0 || kind >= EFFECT_KIND_COUNT) return;
    for (auto*& slot : s_clears[kind]) {
        if (slot == clear) return;
        if (!slot) {
            slot = clear;
            return;
        }
    }
}

void EffectCache::Clear(int32_t kind) {
    Note(kind, nullptr);
    // Note has just appended the entry, so back() is this clear's own record.
    s_requests.back().clear = 1;
    if (kind >= 0 && kind < EFFECT_KIND_COUNT) RunClears(kind);
}

void EffectCache::ClearAll() {
    for (int32_t kind = 0; kind < EFFECT_KIND_COUNT; ++kind) RunClears(kind);
}

void EffectCache::Note(int32_t kind, const char* file) {
    if (s_requests.size() >= kMaxRequests) s_requests.erase(s_requests.begin());
    s_requests.push_back({kind, String(file ? file : ""), 0});
}

SceneNode* CreateEffectByFile(const char* file, SceneNode* node, int32_t count, float duration, float size) {
    EffectCache::Note(EFFECT_PARTICLESYSTEM, file);
    auto* group = new EffectGroupNode();
    group->SetName(file);
    if (node) {
        // The result is not looked at: the caller gets the group even when the file could not be
        // read.
        CreateEffectByFile(group, node, file, count, duration, size);
    } else if (SceneRoot* root = SceneRoot::Current()) {
        group->AttachTo(root->GetWorldNode(), Transform::InheritFull);
    }
    return group;
}
