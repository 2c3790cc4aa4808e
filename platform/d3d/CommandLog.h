#pragma once
// A text record of device calls, one line per call, compact and stable so tests can compare it:
//   "SetRenderState ZEnable 1", "SetTexture 0 tex3", "DrawPrimitive LineList 0 10 h=1a2b3c4d",
//   "Present -> DeviceLost". A failing call ends with " -> <result name>". Resources are named by
// kind and serial (tex, vb, ib, surf); floats print with %g; draws carry a hash of the bytes they read.
// Any back end may keep one; identical call sequences give identical text.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "platform/d3d/GfxTypes.h"

namespace platform::gfx {

class Resource;

class CommandLog {
public:
    // Oldest lines are dropped beyond the capacity, so long headless runs stay bounded.
    explicit CommandLog(size_t capacity = 65536);

    void SetEnabled(bool enabled) { m_enabled = enabled; }
    bool Enabled() const { return m_enabled; }
    void SetCapacity(size_t lines);
    void Clear();

    std::vector<std::string> Lines() const;
    std::string Text() const;  // every line followed by '\n'
    // Lines starting with `prefix` (e.g. "Draw", "SetRenderState"), in order.
    std::vector<std::string> Matching(std::string_view prefix) const;
    size_t Size() const { return m_lines.size(); }
    size_t Dropped() const { return m_dropped; }

    // Appends one line, with " -> <result>" when the call failed.
    void Add(std::string line, Result result = kOk);
    // printf-style convenience for Add; the text is bounded to 1024 characters.
    void Addf(Result result, const char* format, ...) __attribute__((format(printf, 3, 4)));

    // Formatting pieces shared by the back ends.
    static std::string Name(const Resource* resource);  // "tex3", "vb1", ..., "null"
    static std::string Value(RenderState state, uint32_t value);
    static std::string Value(SamplerState state, uint32_t value);
    static std::string Value(TextureStageState state, uint32_t value);
    static std::string Flags(uint32_t flags, const char* const* names, const uint32_t* bits, size_t count);
    static std::string LockFlagsText(uint32_t flags);
    static std::string UsageText(uint32_t usage);
    static std::string ClearFlagsText(uint32_t flags);
    static std::string ColorText(const Color4& c);
    static std::string MatrixText(const Matrix& m);
    static std::string LightText(const Light& light);
    static std::string MaterialText(const Material& material);
    static std::string PresentText(const PresentParameters& p);

    // FNV-1a over bytes, chained through `seed`; draws hash what they read.
    static uint32_t Hash(const void* data, size_t bytes, uint32_t seed = 2166136261u);

private:
    std::deque<std::string> m_lines;
    size_t m_capacity;
    size_t m_dropped = 0;
    bool m_enabled = true;
};

}  // namespace platform::gfx
