#include "tools/sky/SkyData.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <sstream>

#include "core/File.h"
#include "core/Random.h"
#include "platform/d3d/DdsFile.h"
#include "render/StarsFile.h"
#include "tools/sky/SkyDescription.h"

namespace skydata {
namespace {

void BuildPalette(const Description& description, std::vector<uint8_t>& out) {
    const auto palette = Palette(description);
    out.clear();
    for (uint32_t color : palette) {
        out.push_back(static_cast<uint8_t>(color));        // blue
        out.push_back(static_cast<uint8_t>(color >> 8));   // green
        out.push_back(static_cast<uint8_t>(color >> 16));  // red
    }
}

// A write-only File over a byte vector, for the stars file writer.
class ByteFile : public File {
public:
    explicit ByteFile(std::vector<uint8_t>& bytes) : File(0), m_bytes(bytes) {
        m_open = 1;
        m_mode = kFileWrite;
        m_size = 0;
        m_position = 0;
    }
    int Open(const char*, uint32_t) override { return 0; }
    int Seek(int32_t, int) override { return 0; }
    int Read(void*, int32_t, int32_t*) override { return 0; }
    int Write(const void* buffer, int32_t count, int32_t* outCount) override {
        const auto* bytes = static_cast<const uint8_t*>(buffer);
        m_bytes.insert(m_bytes.end(), bytes, bytes + count);
        m_size = m_position = static_cast<int32_t>(m_bytes.size());
        if (outCount) *outCount = count;
        return 1;
    }
    int32_t GetSize() const override { return m_size; }
    int Flush() override { return 1; }

private:
    std::vector<uint8_t>& m_bytes;
};

float Uniform() {
    return static_cast<float>(Random::Next()) / static_cast<float>(Random::kMax);
}

Vec3 RandomDirection() {
    const float y = 2.0f * Uniform() - 1.0f;
    const float angle = 6.2831855f * Uniform();
    const float ring = std::sqrt(std::max(0.0f, 1.0f - y * y));
    return {ring * std::cos(angle), y, ring * std::sin(angle)};
}

bool BuildStars(const Description& description, std::vector<uint8_t>& out, std::string& error) {
    StarsFileData data;
    data.textureName = description.Text("texture", "").c_str();
    data.radius = static_cast<float>(description.Number("radius", 0, 100.0));
    data.segments = static_cast<int32_t>(description.Number("segments", 0, 8));
    const int symbols = static_cast<int>(description.Number("symbols", 0, 1));
    if (data.textureName.IsEmpty() || data.segments < 1 || data.segments > kMaxStarSegments || symbols < 1) {
        error = "a stars file needs a texture, 1 or more symbols and a segment count in range";
        return false;
    }
    const auto palette = Palette(description);
    Random::Seed(static_cast<uint32_t>(description.Number("seed", 0, 1)));

    const int sprites = static_cast<int>(description.Number("sprites", 0, 0));
    const float minSize = static_cast<float>(description.Number("sprites", 1, 1.0));
    const float maxSize = static_cast<float>(description.Number("sprites", 2, minSize));
    for (int i = 0; i < sprites; ++i) {
        SpriteStarRecord star;
        star.direction = RandomDirection();
        star.color = palette[static_cast<size_t>(Random::Next() % 256)];
        star.size = minSize + (maxSize - minSize) * Uniform();
        star.symbol = Random::Next() % symbols;
        data.sprites.push_back(star);
    }
    const int points = static_cast<int>(description.Number("points", 0, 0));
    for (int i = 0; i < points; ++i) {
        PointStarRecord star;
        star.position = RandomDirection() * data.radius;
        star.color = palette[static_cast<size_t>(Random::Next() % 256)];
        data.points.push_back(star);
    }
    out.clear();
    ByteFile file(out);
    return WriteStarsFile(file, data) != 0;
}

void PutInt(std::vector<uint8_t>& out, int32_t value) {
    const auto bits = static_cast<uint32_t>(value);
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<uint8_t>(bits >> shift));
}

void PutFloat(std::vector<uint8_t>& out, float value) {
    int32_t bits;
    std::memcpy(&bits, &value, 4);
    PutInt(out, bits);
}

void PutText(std::vector<uint8_t>& out, const std::string& text) {
    PutInt(out, static_cast<int32_t>(text.size()));
    out.insert(out.end(), text.begin(), text.end());
}

uint32_t ParseColour(const std::string& text, uint32_t fallback) {
    return text.empty() ? fallback : static_cast<uint32_t>(std::strtoul(text.c_str(), nullptr, 0));
}

// A dust cloud file: particles scattered in a box (two in three pulled towards its centre), each with a size,
// an angle, a colour between the two given and a random cell of the texture's grid.
bool BuildCloud(const Description& description, std::vector<uint8_t>& out, std::string& error) {
    const int32_t count = static_cast<int32_t>(description.Number("count", 0, 0));
    const int32_t cells = static_cast<int32_t>(description.Number("cells", 0, 1));
    if (count < 1 || cells < 1) {
        error = "a cloud needs a particle count and a texture grid of 1 or more";
        return false;
    }
    Random::Seed(static_cast<uint32_t>(description.Number("seed", 0, 1)));
    const Vec3 half{static_cast<float>(description.Number("extent", 0, 10.0)) * 0.5f,
                    static_cast<float>(description.Number("extent", 1, 10.0)) * 0.5f,
                    static_cast<float>(description.Number("extent", 2, 10.0)) * 0.5f};
    const float reach = std::sqrt(half.x * half.x + half.y * half.y + half.z * half.z);
    const float size = static_cast<float>(description.Number("size", 0, 1.0));
    const float spread = static_cast<float>(description.Number("size", 1, 0.0));
    const auto* colours = description.Find("colour");
    const uint32_t colourA = ParseColour(colours && !colours->empty() ? (*colours)[0] : "", 0xffffffffu);
    const uint32_t colourB = ParseColour(colours && colours->size() > 1 ? (*colours)[1] : "", colourA);

    out.clear();
    PutText(out, "DustFX");
    PutInt(out, static_cast<int32_t>(description.Number("rotate", 0, 0)));
    PutFloat(out, static_cast<float>(description.Number("rotate", 1, 0.0)));
    PutFloat(out, static_cast<float>(description.Number("fade", 0, -1.0)));
    PutFloat(out, static_cast<float>(description.Number("fade", 1, 0.0)));
    PutFloat(out, static_cast<float>(description.Number("fade", 2, 0.0)));
    PutInt(out, static_cast<int32_t>(description.Number("glow", 0, 0)));
    PutFloat(out, static_cast<float>(description.Number("glow", 1, 0.0)));
    PutInt(out, static_cast<int32_t>(description.Number("fog", 0, 0)));
    PutText(out, description.Text("texture", ""));
    PutFloat(out, static_cast<float>(description.Number("follow", 0, -1.0)));
    PutInt(out, count);
    std::vector<std::array<float, 4>> looks;
    for (int32_t i = 0; i < count; ++i) {
        Vec3 p{(2.0f * Uniform() - 1.0f) * half.x, (2.0f * Uniform() - 1.0f) * half.y,
               (2.0f * Uniform() - 1.0f) * half.z};
        if (i % 3 != 0 && reach > 0.0f) p = p * (std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z) / reach);
        const float side = size + spread * Uniform();
        for (float value : {p.x, p.y, p.z, side, side, 6.2831855f * Uniform()}) PutFloat(out, value);
        looks.push_back({Uniform(), static_cast<float>(Random::Next() % (cells * cells)), 0.0f, 0.0f});
    }
    for (const auto& look : looks) {
        uint32_t colour = 0;
        for (int shift = 0; shift < 32; shift += 8) {
            const float a = static_cast<float>((colourA >> shift) & 0xff),
                        b = static_cast<float>((colourB >> shift) & 0xff);
            colour |= static_cast<uint32_t>(std::lround(a + (b - a) * look[0])) << shift;
        }
        PutInt(out, static_cast<int32_t>(colour));
        const int32_t cell = static_cast<int32_t>(look[1]);
        const float step = 1.0f / static_cast<float>(cells);
        const float u = static_cast<float>(cell % cells) * step, v = static_cast<float>(cell / cells) * step;
        for (float value : {u, v, u + step, v + step}) PutFloat(out, value);
    }
    return true;
}

// A deterministic hash of a lattice point, 0..1.
float Lattice(int x, int y, int z, uint32_t seed) {
    uint32_t h = seed * 0x9e3779b9u;
    h ^= static_cast<uint32_t>(x) * 0x85ebca6bu;
    h = (h ^ (h >> 13)) * 0xc2b2ae35u;
    h ^= static_cast<uint32_t>(y) * 0x27d4eb2fu;
    h = (h ^ (h >> 15)) * 0x165667b1u;
    h ^= static_cast<uint32_t>(z) * 0x9e3779b1u;
    h = (h ^ (h >> 16)) * 0x85ebca6bu;
    h ^= h >> 13;
    return static_cast<float>(h & 0xffffff) / static_cast<float>(0xffffff);
}

float Smooth(float t) {
    return t * t * (3.0f - 2.0f * t);
}

float ValueNoise(const Vec3& p, uint32_t seed) {
    const int x0 = static_cast<int>(std::floor(p.x));
    const int y0 = static_cast<int>(std::floor(p.y));
    const int z0 = static_cast<int>(std::floor(p.z));
    const float fx = Smooth(p.x - x0), fy = Smooth(p.y - y0), fz = Smooth(p.z - z0);
    float corner[2][2][2];
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j)
            for (int k = 0; k < 2; ++k) corner[i][j][k] = Lattice(x0 + i, y0 + j, z0 + k, seed);
    auto lerp = [](float a, float b, float t) { return a + (b - a) * t; };
    const float x00 = lerp(corner[0][0][0], corner[1][0][0], fx),
                x10 = lerp(corner[0][1][0], corner[1][1][0], fx);
    const float x01 = lerp(corner[0][0][1], corner[1][0][1], fx),
                x11 = lerp(corner[0][1][1], corner[1][1][1], fx);
    return lerp(lerp(x00, x10, fy), lerp(x01, x11, fy), fz);
}

float Clouds(const Vec3& direction, uint32_t seed) {
    float sum = 0.0f, amplitude = 0.5f;
    Vec3 p = direction * 2.5f;
    for (int octave = 0; octave < 5; ++octave) {
        sum += amplitude * ValueNoise(p, seed + static_cast<uint32_t>(octave));
        p = p * 2.03f;
        amplitude *= 0.5f;
    }
    return sum;
}

uint32_t PackARGB(float a, float r, float g, float b) {
    auto channel = [](float v) {
        return static_cast<uint32_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
    };
    return channel(a) << 24 | channel(r) << 16 | channel(g) << 8 | channel(b);
}

void PutPixel(platform::gfx::ImageLevel& level, uint32_t x, uint32_t y, uint32_t argb) {
    uint8_t* p = level.bytes.data() + y * level.pitch + x * 4;
    p[0] = static_cast<uint8_t>(argb);
    p[1] = static_cast<uint8_t>(argb >> 8);
    p[2] = static_cast<uint8_t>(argb >> 16);
    p[3] = static_cast<uint8_t>(argb >> 24);
}

// The sky box faces: the corners as the sky box places them, keyed by their texture coordinates, so that a
// face's texel shows the sky in the very direction the box draws it and the faces meet without a seam.
struct FaceCorners {
    const char* suffix;
    float corner[4][5];  // x, y, z, u, v
};
const FaceCorners kFaces[6] = {
    {"LF", {{1, 1, 1, 0, 0}, {1, 1, -1, 1, 0}, {1, -1, 1, 0, 1}, {1, -1, -1, 1, 1}}},
    {"RT", {{-1, 1, -1, 0, 0}, {-1, 1, 1, 1, 0}, {-1, -1, -1, 0, 1}, {-1, -1, 1, 1, 1}}},
    {"UP", {{-1, 1, -1, 1, 1}, {1, 1, -1, 0, 1}, {-1, 1, 1, 1, 0}, {1, 1, 1, 0, 0}}},
    {"DN", {{1, -1, -1, 0, 0}, {-1, -1, -1, 1, 0}, {1, -1, 1, 0, 1}, {-1, -1, 1, 1, 1}}},
    {"FR", {{-1, 1, 1, 0, 0}, {1, 1, 1, 1, 0}, {-1, -1, 1, 0, 1}, {1, -1, 1, 1, 1}}},
    {"BK", {{1, 1, -1, 0, 0}, {-1, 1, -1, 1, 0}, {1, -1, -1, 0, 1}, {-1, -1, -1, 1, 1}}},
};

Vec3 FaceDirection(const FaceCorners& face, float u, float v) {
    Vec3 result;
    for (const auto& c : face.corner) {
        const float weight = (c[3] > 0.5f ? u : 1.0f - u) * (c[4] > 0.5f ? v : 1.0f - v);
        result += Vec3{c[0], c[1], c[2]} * weight;
    }
    return Vec3::Normalize(result);
}

bool SkyFace(const Description& description, platform::gfx::Image& image, std::string& error) {
    const std::string suffix = description.Text("face", "");
    const FaceCorners* face = nullptr;
    for (const auto& f : kFaces)
        if (suffix == f.suffix) face = &f;
    if (!face) {
        error = "a sky face needs one of LF, RT, UP, DN, FR, BK";
        return false;
    }
    const auto size = static_cast<uint32_t>(description.Number("size", 0, 128));
    const auto seed = static_cast<uint32_t>(description.Number("seed", 0, 1));
    // The nebula's red, green and blue scaled (the default keeps the demo's violet).
    const float red = static_cast<float>(description.Number("tint", 0, 1.0));
    const float green = static_cast<float>(description.Number("tint", 1, 1.0));
    const float blue = static_cast<float>(description.Number("tint", 2, 1.0));
    auto& level = image.AddLevel(size, size);
    for (uint32_t y = 0; y < size; ++y)
        for (uint32_t x = 0; x < size; ++x) {
            const Vec3 d = FaceDirection(*face, (x + 0.5f) / size, (y + 0.5f) / size);
            const float cloud = std::max(0.0f, Clouds(d, seed) - 0.45f) * 1.6f;
            const float tint = ValueNoise(d * 1.3f, seed + 17);
            const float band = std::exp(-8.0f * d.y * d.y) * 0.05f;  // a faint milky band round the horizon
            PutPixel(level, x, y,
                     PackARGB(1.0f, 0.02f + red * cloud * (0.25f + 0.3f * tint) + band,
                              0.02f + green * cloud * 0.12f + band,
                              0.05f + blue * cloud * (0.45f - 0.2f * tint) + band * 1.4f));
        }
    return true;
}

// How the cells of a row meet their edges: a round sprite's light ends a texel inside them, so that its
// border texels are black and clear and a sampler filtering across into a neighbouring cell, or past the
// image's edge, finds nothing there; a strip's light may run to its edges.
enum class CellEdge { kDark, kOpen };

// The offset -1..1 from a cell's centre of texel i of size along one axis; with dark edges it is stretched
// so that the outermost texels lie at 1 or beyond, where the round shapes have ended.
float CellOffset(uint32_t i, uint32_t size, CellEdge edge) {
    const float offset = (i + 0.5f) / size * 2.0f - 1.0f;
    return edge == CellEdge::kDark && size > 2 ? offset * size / (size - 2.0f) : offset;
}

// Cells in a row; shape(cell, dx, dy) gives (alpha, red, green, blue) at an offset -1..1 from the cell's
// centre, its colour then scaled by the description's tint.
template <class Shape>
bool CellRow(const Description& description, platform::gfx::Image& image, CellEdge edge, Shape shape) {
    const auto size = static_cast<uint32_t>(description.Number("size", 0, 32));
    const auto cells = static_cast<uint32_t>(description.Number("cells", 0, 4));
    float tint[3];
    for (size_t channel = 0; channel < 3; ++channel)
        tint[channel] = static_cast<float>(description.Number("tint", channel, 1.0));
    auto& level = image.AddLevel(size * cells, size);
    for (uint32_t cell = 0; cell < cells; ++cell)
        for (uint32_t y = 0; y < size; ++y)
            for (uint32_t x = 0; x < size; ++x) {
                const std::array<float, 4> c =
                    shape(cell, CellOffset(x, size, edge), CellOffset(y, size, edge));
                PutPixel(level, cell * size + x, y,
                         PackARGB(c[0], c[1] * tint[0], c[2] * tint[1], c[3] * tint[2]));
            }
    return true;
}

// The effects' sprites: white light on black, its alpha equal to its brightness, so that they serve the
// additive blend modes (black adds nothing) and the alpha-blended ones alike. Vertex colours tint them.
std::array<float, 4> Light(float intensity, float r = 1.0f, float g = 1.0f, float b = 1.0f) {
    const float a = std::clamp(intensity, 0.0f, 1.0f);
    return {a, a * r, a * g, a * b};
}

// How much brighter a star sprite's light is than its fall-off: a star is a few pixels across on the screen,
// and its core held white keeps it as large and bright as a solid dot of its size.
constexpr float kStarCore = 4.0f;

std::array<float, 4> StarSprite(uint32_t cell, float dx, float dy) {
    const float r = std::sqrt(dx * dx + dy * dy);
    float alpha = std::pow(std::max(0.0f, 1.0f - r), 2.0f + cell);
    if (cell % 2 == 1)  // spiked stars
        alpha = std::max(
            alpha, std::max(0.0f, 1.0f - std::fabs(dx) * 12.0f) * std::max(0.0f, 1.0f - std::fabs(dy)) +
                       std::max(0.0f, 1.0f - std::fabs(dy) * 12.0f) * std::max(0.0f, 1.0f - std::fabs(dx)));
    return Light(kStarCore * alpha);
}

std::array<float, 4> FlareElement(uint32_t cell, float dx, float dy) {
    const float r = std::sqrt(dx * dx + dy * dy);
    switch (cell % 4) {
        case 0:  // the glow on the sun
            return Light(std::pow(std::max(0.0f, 1.0f - r), 3.0f), 1.0f, 0.95f, 0.8f);
        case 1:  // a thin ring
            return Light(std::max(0.0f, 1.0f - std::fabs(r - 0.8f) * 12.0f) * 0.6f, 0.6f, 0.8f, 1.0f);
        case 2:  // a soft disc
            return Light(r < 0.9f ? 0.35f : std::max(0.0f, (1.0f - r) * 3.5f), 0.5f, 1.0f, 0.6f);
        default:  // a small hot spot
            return Light(std::pow(std::max(0.0f, 1.0f - r), 6.0f), 1.0f, 0.7f, 0.5f);
    }
}

// A grid of side x side soft puffs of dust, each with its own lumps.
bool DustGrid(const Description& description, platform::gfx::Image& image) {
    const auto cell = static_cast<uint32_t>(description.Number("size", 0, 64));
    const auto side = static_cast<uint32_t>(description.Number("cells", 0, 2));
    const auto seed = static_cast<uint32_t>(description.Number("seed", 0, 1));
    auto& level = image.AddLevel(cell * side, cell * side);
    for (uint32_t y = 0; y < cell * side; ++y)
        for (uint32_t x = 0; x < cell * side; ++x) {
            const uint32_t index = (y / cell) * side + x / cell;
            const float dx = CellOffset(x % cell, cell, CellEdge::kDark);
            const float dy = CellOffset(y % cell, cell, CellEdge::kDark);
            const float lumps = ValueNoise({dx * 3.0f, dy * 3.0f, static_cast<float>(index) * 7.0f}, seed);
            const float alpha = std::max(0.0f, 1.0f - std::sqrt(dx * dx + dy * dy)) * (0.4f + 0.6f * lumps);
            PutPixel(level, x, y, PackARGB(alpha, 0.8f, 0.8f, 0.85f));
        }
    return true;
}

// An engine's texture: the upper half a horizontal glare streak, the lower half the flame, hot at its nozzle
// (u = 0) and tapering along u.
std::array<float, 4> EngineFire(uint32_t, float dx, float dy) {
    const float u = (dx + 1.0f) * 0.5f;
    if (dy < 0.0f) {
        const float across = (dy + 0.5f) * 2.0f;
        return Light(std::exp(-across * across * 8.0f) * std::pow(1.0f - std::fabs(dx), 1.5f), 1.0f, 0.95f,
                     0.9f);
    }
    const float across = (dy - 0.5f) * 2.0f;
    const float width = 1.0f - 0.7f * u;
    const float profile = std::max(0.0f, 1.0f - across * across / (width * width));
    return Light(profile * std::pow(1.0f - u, 1.2f), 1.0f, 0.9f - 0.3f * u, 0.8f - 0.5f * u);
}

// Soft round sprites: even cells a wide glow, odd cells a small hot spark.
std::array<float, 4> GlowSprite(uint32_t cell, float dx, float dy) {
    const float r = std::sqrt(dx * dx + dy * dy);
    return Light(std::pow(std::max(0.0f, 1.0f - r), cell % 2 == 0 ? 2.0f : 5.0f));
}

// Halo rings with a faint centre, and soft glows, in turn.
std::array<float, 4> HaloRing(uint32_t cell, float dx, float dy) {
    const float r = std::sqrt(dx * dx + dy * dy);
    const float centre = std::pow(std::max(0.0f, 1.0f - r), 3.0f);
    if (cell % 2 == 1) return Light(centre);
    return Light(std::max(0.0f, 1.0f - std::fabs(r - 0.75f) * 6.0f) + 0.25f * centre);
}

// A band across v, bright in its middle: the selection ring's stripe.
std::array<float, 4> Band(uint32_t, float, float dy) {
    return Light(std::exp(-dy * dy * 10.0f));
}

// A shield's skin: faint everywhere, with bright wavy lines.
std::array<float, 4> ShieldSkin(uint32_t, float dx, float dy) {
    const float lines = std::pow(std::fabs(std::sin((dx + 0.3f * std::sin(dy * 6.0f)) * 12.0f)), 12.0f);
    return Light(0.15f + 0.6f * lines, 0.6f, 0.85f, 1.0f);
}

bool BuildTexture(const Description& description, std::vector<uint8_t>& out, std::string& error) {
    platform::gfx::Image image;
    image.format = platform::gfx::Format::A8R8G8B8;
    const std::string kind = description.Text("kind", "");
    bool ok;
    if (kind == "skyface")
        ok = SkyFace(description, image, error);
    else if (kind == "stars")
        ok = CellRow(description, image, CellEdge::kDark, StarSprite);
    else if (kind == "lensflare")
        ok = CellRow(description, image, CellEdge::kDark, FlareElement);
    else if (kind == "dust")
        ok = DustGrid(description, image);
    else if (kind == "fire")
        ok = CellRow(description, image, CellEdge::kOpen, EngineFire);
    else if (kind == "glow")
        ok = CellRow(description, image, CellEdge::kDark, GlowSprite);
    else if (kind == "ring")
        ok = CellRow(description, image, CellEdge::kDark, HaloRing);
    else if (kind == "band")
        ok = CellRow(description, image, CellEdge::kOpen, Band);
    else if (kind == "shield")
        ok = CellRow(description, image, CellEdge::kOpen, ShieldSkin);
    else if (kind == "swatch")
        ok = CellRow(description, image, CellEdge::kOpen, [](uint32_t, float, float) {
            return std::array<float, 4>{1, 1, 1, 1};
        });
    else {
        error = "unknown texture kind '" + kind + "'";
        return false;
    }
    if (!ok) return false;
    if (image.Width() == 0 || image.Height() == 0 ||
        platform::gfx::WriteDds(image, out) != platform::gfx::kOk) {
        error = "the texture could not be written";
        return false;
    }
    return true;
}

}  // namespace

bool BuildFile(const std::string& text, const std::string& extension, std::vector<uint8_t>& out,
               std::string& error) {
    Description description;
    if (!Parse(text, description, error)) return false;
    std::string lower = extension;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    if (lower == ".raw") {
        BuildPalette(description, out);
        return true;
    }
    if (lower == ".str") return BuildStars(description, out, error);
    if (lower == ".dds") return BuildTexture(description, out, error);
    if (lower == ".cld") return BuildCloud(description, out, error);
    error = "no rule for the extension '" + extension + "'";
    return false;
}

}  // namespace skydata
