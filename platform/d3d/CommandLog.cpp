/*
 * Keeps a bounded list of text lines describing graphics calls and supplies the helpers that turn
 * their arguments into text. Add and Addf store a line only while the log is enabled, append the
 * result's name when the call failed, and push out the oldest line once the capacity is reached,
 * counting it as dropped. The text helpers don't touch the stored lines, so a caller can build the
 * pieces first and pass the finished line in.
 */
#include "platform/d3d/CommandLog.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "platform/d3d/Resource.h"

namespace platform::gfx {

namespace {

// Lines are short; a longer one is cut at 1023 characters.
std::string VPrintf(const char* format, va_list args) {
    char buffer[1024];
    std::vsnprintf(buffer, sizeof buffer, format, args);
    return buffer;
}

std::string Printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Printf(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = VPrintf(format, args);
    va_end(args);
    return text;
}

// Copies the bits instead of casting the pointer, which would break the aliasing rules.
float BitsToFloat(uint32_t bits) {
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

std::string Hex(uint32_t v) {
    return Printf("0x%08x", v);
}
// Small numbers read best in decimal, while large ones are more likely bit patterns: 65535 prints
// as "65535", 65536 as "0x10000".
std::string Dec(uint32_t v) {
    return v < 0x10000 ? Printf("%u", v) : Printf("0x%x", v);
}
std::string Flt(uint32_t bits) {
    return Printf("%g", double(BitsToFloat(bits)));
}

}  // namespace

// The capacity is at least 1: with 0, Add would remove a line from an empty list before storing
// its first.
CommandLog::CommandLog(size_t capacity) : m_capacity(capacity ? capacity : 1) {}

void CommandLog::SetCapacity(size_t lines) {
    m_capacity = lines ? lines : 1;
    // Shrinking discards the oldest lines and counts them as dropped, just as Add does; growing
    // leaves the list as it is.
    while (m_lines.size() > m_capacity) {
        m_lines.pop_front();
        ++m_dropped;
    }
}

// The capacity and the enabled switch stay as they were.
void CommandLog::Clear() {
    m_lines.clear();
    m_dropped = 0;
}

std::vector<std::string> CommandLog::Lines() const {
    return {m_lines.begin(), m_lines.end()};
}

std::string CommandLog::Text() const {
    std::string text;
    for (const std::string& line : m_lines) {
        text += line;
        text += '\n';
    }
    return text;
}

// Returns copies in the order logged; an empty prefix matches every line.
std::vector<std::string> CommandLog::Matching(std::string_view prefix) const {
    std::vector<std::string> out;
    for (const std::string& line : m_lines)
        if (std::string_view(line).substr(0, prefix.size()) == prefix) out.push_back(line);
    return out;
}

void CommandLog::Add(std::string line, Result result) {
    if (!m_enabled) return;
    if (Failed(result)) {
        line += " -> ";
        line += ResultName(result);
    }
    // Room is made before the push, and since the size never exceeds the capacity, removing one
    // line is enough.
    if (m_lines.size() >= m_capacity) {
        m_lines.pop_front();
        ++m_dropped;
    }
    m_lines.push_back(std::move(line));
}

void CommandLog::Addf(Result result, const char* format, ...) {
    // Add tests this too, but leaving here saves the formatting while the log is off.
    if (!m_enabled) return;
    va_list args;
    va_start(args, format);
    std::string line = VPrintf(format, args);
    va_end(args);
    // The failure text is appended after formatting, so it survives even when the line itself was
    // cut.
    Add(std::move(line), result);
}

// The type prefix and the serial make a short name such as "tex12"; types without a prefix of
// their own become "res12".
std::string CommandLog::Name(const Resource* resource) {
    if (!resource) return "null";
    const char* kind = "res";
    switch (resource->Type()) {
        case ResourceType::Texture:
            kind = "tex";
            break;
        case ResourceType::Surface:
            kind = "surf";
            break;
        case ResourceType::VertexBuffer:
            kind = "vb";
            break;
        case ResourceType::IndexBuffer:
            kind = "ib";
            break;
        default:
            break;
    }
    return Printf("%s%u", kind, resource->Serial());
}

// State values arrive as raw 32 bits whatever their meaning, so the state picks the reading. The
// float states are reinterpreted, 0x3F800000 printing as "1", and colours and masks keep all eight
// hex digits.
std::string CommandLog::Value(RenderState state, uint32_t value) {
    switch (state) {
        case RenderState::FogStart:
        case RenderState::FogEnd:
        case RenderState::FogDensity:
        case RenderState::SlopeScaleDepthBias:
        case RenderState::DepthBias:
            return Flt(value);
        case RenderState::FogColor:
        case RenderState::Ambient:
        case RenderState::TextureFactor:
        case RenderState::BlendFactor:
        case RenderState::StencilMask:
        case RenderState::StencilWriteMask:
            return Hex(value);
        default:
            return Dec(value);
    }
}

std::string CommandLog::Value(SamplerState state, uint32_t value) {
    switch (state) {
        case SamplerState::BorderColor:
            return Hex(value);
        case SamplerState::MipMapLodBias:
            return Flt(value);
        default:
            return Dec(value);
    }
}

std::string CommandLog::Value(TextureStageState, uint32_t value) {
    return Dec(value);
}

// Names come out in table order and their bits are cleared, so whatever remains has no name and is
// printed in hex. With "A" for 1 and "B" for 2, the flags 0x9 give "A|0x8"; no flags at all give
// "0". The two arrays run in parallel and must both hold count entries.
std::string CommandLog::Flags(uint32_t flags, const char* const* names, const uint32_t* bits, size_t count) {
    std::string text;
    for (size_t i = 0; i < count; ++i) {
        if ((flags & bits[i]) == 0) continue;
        if (!text.empty()) text += '|';
        text += names[i];
        flags &= ~bits[i];
    }
    if (flags) {
        if (!text.empty()) text += '|';
        text += Printf("0x%x", flags);
    }
    return text.empty() ? "0" : text;
}

std::string CommandLog::LockFlagsText(uint32_t flags) {
    static const char* const names[] = {"ReadOnly", "NoSysLock", "NoOverwrite", "Discard", "WritesAll"};
    static const uint32_t bits[] = {LockFlags::ReadOnly, LockFlags::NoSysLock, LockFlags::NoOverwrite,
                                    LockFlags::Discard, LockFlags::WritesAll};
    return Flags(flags, names, bits, 5);
}

std::string CommandLog::UsageText(uint32_t usage) {
    static const char* const names[] = {"RenderTarget", "DepthStencil", "WriteOnly", "SoftwareProcessing",
                                        "Dynamic"};
    static const uint32_t bits[] = {Usage::RenderTarget, Usage::DepthStencil, Usage::WriteOnly,
                                    Usage::SoftwareProcessing, Usage::Dynamic};
    return Flags(usage, names, bits, 5);
}

std::string CommandLog::ClearFlagsText(uint32_t flags) {
    static const char* const names[] = {"Target", "ZBuffer", "Stencil"};
    static const uint32_t bits[] = {ClearFlags::Target, ClearFlags::ZBuffer, ClearFlags::Stencil};
    return Flags(flags, names, bits, 3);
}

std::string CommandLog::ColorText(const Color4& c) {
    return Printf("(%g,%g,%g,%g)", double(c.r), double(c.g), double(c.b), double(c.a));
}

std::string CommandLog::MatrixText(const Matrix& m) {
    std::string text;
    // Row by row on one line; r + c is 0 only for the first element, which therefore gets no
    // leading space.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) text += Printf(r + c ? " %g" : "%g", double(m.m[r][c]));
    return text;
}

std::string CommandLog::LightText(const Light& l) {
    static const char* const types[] = {"?", "Point", "Spot", "Directional"};
    // The unsigned cast also turns a negative type into a large number, so anything outside the
    // table prints "?" instead of reading past it.
    const char* type = uint32_t(l.type) < 4 ? types[uint32_t(l.type)] : "?";
    // The strings behind the c_str() calls are temporaries that live until this whole expression
    // ends, so the pointers hold while Printf formats.
    return Printf(
        "%s dif=%s spe=%s amb=%s pos=(%g,%g,%g) dir=(%g,%g,%g) range=%g falloff=%g att=(%g,%g,%g) "
        "theta=%g phi=%g",
        type, ColorText(l.diffuse).c_str(), ColorText(l.specular).c_str(), ColorText(l.ambient).c_str(),
        double(l.position.x), double(l.position.y), double(l.position.z), double(l.direction.x),
        double(l.direction.y), double(l.direction.z), double(l.range), double(l.falloff),
        double(l.attenuation0), double(l.attenuation1), double(l.attenuation2), double(l.theta),
        double(l.phi));
}

std::string CommandLog::MaterialText(const Material& m) {
    return Printf("dif=%s amb=%s spe=%s emi=%s pow=%g", ColorText(m.diffuse).c_str(),
                  ColorText(m.ambient).c_str(), ColorText(m.specular).c_str(), ColorText(m.emissive).c_str(),
                  double(m.power));
}

std::string CommandLog::PresentText(const PresentParameters& p) {
    const char* interval = p.presentationInterval == PresentInterval::Immediate ? "Immediate"
                           : p.presentationInterval == PresentInterval::One     ? "One"
                           : p.presentationInterval == PresentInterval::Default ? "Default"
                                                                                : "?";
    // The format always takes both depth arguments; without an automatic depth buffer both are
    // empty and the line ends after the interval.
    return Printf("%ux%u %s %s ms=%u/%u interval=%s%s%s", p.backBufferWidth, p.backBufferHeight,
                  p.windowed ? "windowed" : "fullscreen", FormatName(p.backBufferFormat),
                  uint32_t(p.multiSampleType), p.multiSampleQuality, interval,
                  p.enableAutoDepthStencil ? " depth=" : "",
                  p.enableAutoDepthStencil ? FormatName(p.autoDepthStencilFormat) : "");
}

// FNV-1a steps: xor the byte in, then multiply by the prime, wrapping at 32 bits. Passing the
// result of one block as the seed of the next gives the same hash as both blocks in one piece;
// with zero bytes the seed comes back unchanged.
uint32_t CommandLog::Hash(const void* data, size_t bytes, uint32_t seed) {
    const uint8_t* p = static_cast<const uint8_t*>(data);
    uint32_t h = seed;
    for (size_t i = 0; i < bytes; ++i) {
        h ^= p[i];
        h *= 16777619u;
    }
    return h;
}

}  // namespace platform::gfx
