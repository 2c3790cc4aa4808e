#pragma once
// What an environment file (".env" under "data/environment/", section "SKY_PARAMS") describes: the star sky,
// the sky box, fog, ambient and cloud colours, a reflection map, up to two suns and up to ten planets.
// Reading is separate from building the scene so that the file's rules (defaults, skipped entries) stand on
// their own.
#include <cstdint>
#include <vector>

#include "core/String.h"
#include "core/Vec3.h"

class INIFile;

struct SunDesc {
    // The file's position was (0, 0, 0) or missing: no sun.
    int32_t present = 0;
    // direction (azimuth, polar angle) x distance.
    Vec3 position;
    uint32_t diffuse = 0xffff0000;
    uint32_t specular = 0xffff0000;
    uint32_t ambient = 0xffff0000;
    String lensFlareFile;  // empty: no lens flare
    float lensFlareScale = 1.0f;
};

struct PlanetDesc {
    int32_t index = 0;  // 1..10
    String meshName;
    // The file gave no position (or 0 0 0): the planet is skipped with a warning.
    int32_t hasPosition = 0;
    Vec3 position;  // direction (azimuth, polar angle) x distance
};

struct EnvironmentDesc {
    static constexpr int32_t kSunCount = 2;
    static constexpr int32_t kPlanetCount = 10;

    String starsFile;
    float starsRadius = 0.0f;
    int32_t starsRandomPoint = 0;
    int32_t starsRandomPlain = 0;
    float plainRandomSize = 0.0f;
    String skyBoxName;
    // Fractions of the far-plane distance; fogOn 0 means fog off (start -1, end 1).
    int32_t fogOn = 0;
    float fogStart = -1.0f;
    float fogEnd = 1.0f;
    uint32_t fogColor = 0xff808080;
    uint32_t baseAmbient = 0x3f3f3f3f;
    String reflectionMap;
    SunDesc suns[kSunCount];
    uint32_t cloudColor = 0xffffffff;
    // Every planet with a mesh name, in index order.
    std::vector<PlanetDesc> planets;
};

// Fills out from section "SKY_PARAMS" of a loaded file (out is reset first); 0 when the file has no such
// section (out keeps the defaults: an empty sky).
int ReadEnvironment(INIFile& ini, EnvironmentDesc& out);
// A file's (azimuth, polar angle in degrees, distance) as a position.
Vec3 SkyPositionFromDegrees(const Vec3& anglesAndDistance);
