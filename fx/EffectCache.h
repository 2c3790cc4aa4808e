#pragma once
// The caches of the effects' parameter sets: one per effect kind, each mapping a file name (as passed,
// compared byte by byte) to the set read from it. A file is read once per run; clearing a kind's cache (the
// environment editor does so before every test spawn) makes the next load read it again. Main thread only.
#include <cstdint>
#include <vector>

#include "core/String.h"
#include "core/Vec3.h"

class SceneNode;

enum EffectKind : int32_t {
    EFFECT_PARTICLESYSTEM = 0,
    EFFECT_ENGINE,
    EFFECT_EXPLOSION,
    EFFECT_AURA,
    EFFECT_BOUNDELLIPSE,
    EFFECT_SHADER,
    EFFECT_FLASH,
    EFFECT_RAY,
    EFFECT_TAIL,
    EFFECT_EXPLOSIONSCRIPT,
    EFFECT_KIND_COUNT,
};

class EffectCache {
public:
    struct Request {
        int32_t kind;
        String file;    // empty for a cache clear
        int32_t clear;  // 1: the kind's cache was cleared
    };

    // Empties the kind's cache: the next load reads the file again.
    static void Clear(int32_t kind);
    // Every kind's.
    static void ClearAll();
    // A kind's cache makes itself known with the operation that empties it (a kind may have several).
    static void Register(int32_t kind, void (*clear)());

    // Creations of explosions, flashes and rays are recorded (the latest 256), so a developer tool and its
    // tests can follow what was asked.
    static void Note(int32_t kind, const char* file);
    static const std::vector<Request>& Requests() { return s_requests; }
    static void ResetRequests() { s_requests.clear(); }

private:
    static std::vector<Request> s_requests;
};

// A group of count effects of the file spread over the node's parts for the duration, of the size (recorded
// too); without a node an empty group in the world.
SceneNode* CreateEffectByFile(const char* file, SceneNode* node, int32_t count, float duration, float size);
