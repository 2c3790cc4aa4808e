/*
 * Turns the SKY_PARAMS section of a loaded INI file into a plain EnvironmentDesc without touching
 * any scene object. ReadEnvironment resets the target, then fills it field by field through small
 * local readers that supply the section name and handle missing values. Sun and planet positions
 * are written as two angles in degrees and a distance, which SkyPositionFromDegrees turns into a
 * vector. An all-zero vector means no position: such a sun stays at its defaults, while a named
 * planet is still listed and only marked.
 */
#include "render/EnvironmentDesc.h"

#include "core/INIFile.h"
#include "render/ColorBytes.h"
#include "render/DirectionAngles.h"

namespace {

const char kSection[] = "SKY_PARAMS";
constexpr float kEnvironmentDescDegreesToRadians = 0.017453292f;

uint32_t ReadColorBytes(INIFile& ini, const char* key, uint32_t defaultValue) {
    return ReadColorBytesARGB(ini, kSection, key, defaultValue);
}

String ReadText(INIFile& ini, const char* key) {
    // A null result becomes an empty string, so callers test IsEmpty instead of a pointer.
    const String* text = ini.GetString(kSection, key, nullptr);
    return text ? *text : String();
}

// A missing vector reads as zero, which the file uses for "none".
Vec3 ReadVector(INIFile& ini, const char* key) {
    const Vec3* v = ini.GetVector(kSection, key, &Vec3::Zero);
    return v ? *v : Vec3::Zero;
}

// The file's way of saying "none".
bool IsAllZero(const Vec3& v) {
    return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f;
}

}  // namespace

Vec3 SkyPositionFromDegrees(const Vec3& anglesAndDistance) {
    // Only x and y are angles; z multiplies the direction unconverted. (90, 45, 1000) gives about
    // 1.571 and 0.785 radians and a length factor of 1000.
    return DirectionFromAngles(anglesAndDistance.x * kEnvironmentDescDegreesToRadians,
                               anglesAndDistance.y * kEnvironmentDescDegreesToRadians) *
           anglesAndDistance.z;
}

int ReadEnvironment(INIFile& ini, EnvironmentDesc& out) {
    out = EnvironmentDesc();
    // Feeds only the return value. The reads below run either way and rely on their own defaults.
    const int hasSection = ini.FindSection(kSection) ? 1 : 0;
    out.starsFile = ReadText(ini, "StarsFile");
    out.starsRadius = ini.GetFloat(kSection, "StarsRadius", 0.0f);
    out.starsRandomPoint = ini.GetInt(kSection, "StarsRandomPoint", 0);
    out.starsRandomPlain = ini.GetInt(kSection, "StarsRandomPlain", 0);
    out.plainRandomSize = ini.GetFloat(kSection, "PlainRandomSize", 0.0f);
    out.skyBoxName = ReadText(ini, "SkyBoxName");

    if (ini.KeyExists(kSection, "FogStart")) {
        const float start = ini.GetFloat(kSection, "FogStart", -1.0f);
        // A written FogStart of -1 acts like a missing key: FogEnd and FogColor are not read and
        // fogOn stays 0.
        if (start != -1.0f) {
            out.fogOn = 1;
            out.fogStart = start;
            out.fogEnd = ini.GetFloat(kSection, "FogEnd", 1.0f);
            out.fogColor = ReadColorBytes(ini, "FogColor", 0xff808080);
        }
    }
    out.baseAmbient = ReadColorBytes(ini, "BaseAmbient", 0x3f3f3f3f);
    out.reflectionMap = ReadText(ini, "ReflectionMap");

    String key;
    for (int32_t i = 0; i < EnvironmentDesc::kSunCount; ++i) {
        SunDesc& sun = out.suns[i];
        const int32_t number = i + 1;
        key.Format("Sun%i_Pos", number);
        const Vec3 angles = ReadVector(ini, key.Text());
        // Slots are fixed by number, so Sun2 fills suns[1] even when Sun1 is absent. The remaining
        // keys of a skipped sun are ignored.
        if (IsAllZero(angles)) continue;
        sun.present = 1;
        sun.position = SkyPositionFromDegrees(angles);
        key.Format("Sun%i_ColorDiffuse", number);
        sun.diffuse = ReadColorBytes(ini, key.Text(), 0xffff0000);
        key.Format("Sun%i_ColorSpecular", number);
        sun.specular = ReadColorBytes(ini, key.Text(), 0xffff0000);
        key.Format("Sun%i_ColorAmbient", number);
        sun.ambient = ReadColorBytes(ini, key.Text(), 0xffff0000);
        key.Format("Sun%i_LensFlareFile", number);
        sun.lensFlareFile = ReadText(ini, key.Text());
        key.Format("Sun%i_LensFlareScale", number);
        sun.lensFlareScale = ini.GetFloat(kSection, key.Text(), 1.0f);
    }

    out.cloudColor = ReadColorBytes(ini, "CloudColor", 0xffffffff);

    for (int32_t number = 1; number <= EnvironmentDesc::kPlanetCount; ++number) {
        key.Format("Planet%i_MeshName", number);
        PlanetDesc planet;
        planet.meshName = ReadText(ini, key.Text());
        // Unlike the suns, planets are packed: with only Planet2 and Planet5 named, the vector
        // holds two entries whose index fields are 2 and 5.
        if (planet.meshName.IsEmpty()) continue;
        planet.index = number;
        key.Format("Planet%i_Pos", number);
        const Vec3 angles = ReadVector(ini, key.Text());
        planet.hasPosition = !IsAllZero(angles);
        if (planet.hasPosition) planet.position = SkyPositionFromDegrees(angles);
        out.planets.push_back(planet);
    }
    return hasSection;
}
