#pragma once
// Inside the effects library only: reading an effect parameter file and the per-kind cache of the sets read.
// Every kind reads all of its keys in its own order through EffectFileReader; a key that is absent reads as
// the value the caller gives (0, false, empty or the zero colour unless the kind says otherwise). The cache
// of a kind maps the file name as passed to a copy of the set.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/ColorValue.h"
#include "core/INIFile.h"
#include "core/Log.h"
#include "core/Matrix4.h"
#include "core/Random.h"
#include "core/String.h"
#include "core/Vec3.h"
#include "fx/EffectCache.h"
#include "render/ColorBytes.h"
#include "render/TuvRectArray.h"

constexpr float kDegreesToRadians = 0.017453292f;

class EffectFileReader {
public:
    EffectFileReader(INIFile& ini, const char* section) : m_ini(ini), m_section(section) {}

    // Later keys are read from this section.
    void SetSection(const char* section) { m_section = section; }
    const char* Section() const { return m_section; }
    INIFile& File() { return m_ini; }

    int32_t Int(const char* key, int32_t absent = 0) { return m_ini.GetInt(m_section, key, absent); }
    float Float(const char* key, float absent = 0.0f) { return m_ini.GetFloat(m_section, key, absent); }
    // True when the value holds '1', 'T' or 't'.
    int32_t Bool(const char* key, int32_t absent = 0) { return m_ini.GetBool(m_section, key, absent) != 0; }
    String Text(const char* key) {
        const String* value = m_ini.GetString(m_section, key, nullptr);
        return value ? *value : String();
    }
    // Four integers alpha, red, green, blue (0..255) divided by 255; the default unless all four read.
    ColorValue Color(const char* key, const ColorValue& absent = {}) {
        return *m_ini.GetColorBytes(m_section, key, &absent);
    }
    // The same packed as ARGB.
    uint32_t ColorARGB(const char* key, uint32_t absent = 0) {
        return ReadColorBytesARGB(m_ini, m_section, key, absent);
    }
    Vec3 Vector(const char* key, const Vec3& absent = Vec3::Zero) {
        return *m_ini.GetVector(m_section, key, &absent);
    }
    // Degrees in the file, radians in the set.
    float Angle(const char* key, float absentDegrees = 0.0f) {
        return Float(key, absentDegrees) * kDegreesToRadians;
    }

private:
    INIFile& m_ini;
    const char* m_section;
};

// The cache of the parameter sets of one kind, made on first use and registered for clearing.
template <class P, int32_t Kind>
std::map<std::string, P>& ParameterCache() {
    static std::map<std::string, P> cache;
    static const int32_t registered =
        (EffectCache::Register(Kind, [] { ParameterCache<P, Kind>().clear(); }), 1);
    (void)registered;
    return cache;
}

// Loads the set of a file of the kind's folder: from the cache when the name is there, else from the file
// through read (which fills every field), caching a copy. When the file cannot be opened, logs
// "<className> init fail: error open file: <path>" (or the failure format given, with the same two values)
// and returns 0 with params unchanged.
template <class P, int32_t Kind>
int32_t LoadEffectParameters(P& params, const char* file, const char* folder, const char* className,
                             const char* section, void (*read)(P&, EffectFileReader&),
                             const char* failure = "%s init fail: error open file: %s\n") {
    const std::string name = file ? file : "";
    std::map<std::string, P>& cache = ParameterCache<P, Kind>();
    const auto found = cache.find(name);
    if (found != cache.end()) {
        params = found->second;
        return 1;
    }
    String path;
    path.Format("%s%s", folder, name.c_str());
    INIFile ini;
    if (!ini.Load(path.Text())) {
        LogError(failure, className, path.Text());
        return 0;
    }
    EffectFileReader reader(ini, section);
    read(params, reader);
    cache.emplace(name, params);
    return 1;
}

// The effects' generator's draws as the effects take them: 0..1, and -1..just above 1.
inline float EffectRandomUnit() {
    return static_cast<float>(Random::NextEffect()) / 32767.0f;
}
inline float EffectRandomSigned() {
    return static_cast<float>(Random::NextEffect()) / 16383.0f - 1.0f;
}

// A point through a row-vector matrix (rotation, then translation).
inline Vec3 TransformPoint(const Vec3& p, const Matrix4& m) {
    return {p.x * m.m[0] + p.y * m.m[4] + p.z * m.m[8] + m.m[12],
            p.x * m.m[1] + p.y * m.m[5] + p.z * m.m[9] + m.m[13],
            p.x * m.m[2] + p.y * m.m[6] + p.z * m.m[10] + m.m[14]};
}

// Cell c of a grid of columns x rows counted row by row; the whole texture outside the grid.
inline TuvRect GridCell(int32_t cell, int32_t columns, int32_t rows) {
    if (columns <= 0 || rows <= 0 || cell < 0 || cell / columns >= rows) return TuvRect::Whole();
    const float w = 1.0f / static_cast<float>(columns), h = 1.0f / static_cast<float>(rows);
    const float left = static_cast<float>(cell % columns) * w, top = static_cast<float>(cell / columns) * h;
    return TuvRect::FromEdges(left, top, left + w, top + h);
}

// Chains every record of a pool (records with a `next` link) into a free list, first record first; the head.
template <class Record>
Record* ChainPool(std::vector<Record>& pool) {
    Record* head = nullptr;
    for (size_t i = pool.size(); i-- > 0;) {
        pool[i].next = head;
        head = &pool[i];
    }
    return head;
}
