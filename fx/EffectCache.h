#pragma once
// The visual effects' caches of loaded parameter sets (one per effect kind, by file name), and the creation
// of the effects that the environment editor spawns for testing. Until the visual effects are built these
// stand-ins draw nothing: each request is recorded (kind and file name under "data/pfx/"), so a developer
// tool and its tests can follow what was asked. Main thread only.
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
    // Records a load or creation of the kind from the file.
    static void Note(int32_t kind, const char* file);
    static const std::vector<Request>& Requests() { return s_requests; }
    static void ResetRequests() { s_requests.clear(); }

private:
    static std::vector<Request> s_requests;
};

// A particle system of the parameter file at the position, along the direction, under the parent (null: the
// scene's world node); the node, owned by the scene.
SceneNode* CreateParticleSystem(const Vec3& position, const Vec3& direction, const char* file,
                                SceneNode* parent, int32_t start);
// The explosion "data/pfx/explosion/<file>" at the position.
SceneNode* CreateExplosion(const char* file, const Vec3& position, int32_t a, int32_t b, float c, int32_t d);
// The ray effect of "test.rfx" towards the point.
SceneNode* LoadRayFx(const Vec3& point);
// A flash of the file at the position, unless culled.
SceneNode* CreateFlashFX(const Vec3& position, const char* file, float delay);
