// The sky tool's sprite textures: the round ones end inside their cells, and those drawn by adding their
// light onto the view are light on black.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/d3d/DdsFile.h"
#include "tools/sky/SkyData.h"

namespace {

namespace gfx = platform::gfx;

struct ArgbTexel {
    uint8_t alpha, red, green, blue;
};

// The texture the description makes, as rows of texels.
std::vector<std::vector<ArgbTexel>> Build(const std::string& description) {
    std::vector<uint8_t> dds;
    std::string error;
    EXPECT_TRUE(skydata::BuildFile(description, ".dds", dds, error)) << error;
    gfx::Image image;
    EXPECT_EQ(gfx::kOk, gfx::ReadDds(dds.data(), dds.size(), image));
    std::vector<std::vector<ArgbTexel>> rows;
    if (image.levels.empty()) return rows;
    const gfx::ImageLevel& level = image.levels[0];
    for (uint32_t y = 0; y < level.height; ++y) {
        rows.emplace_back();
        for (uint32_t x = 0; x < level.width; ++x) {
            const uint8_t* p = level.bytes.data() + y * level.pitch + x * 4;
            rows.back().push_back({p[3], p[2], p[1], p[0]});
        }
    }
    return rows;
}

struct SpriteCase {
    const char* description;
    uint32_t cell;       // a cell's side in texels
    bool additiveLight;  // colour no brighter than alpha
};

const SpriteCase kSprites[] = {
    {"kind stars\nsize 32\ncells 4\n", 32, true},
    {"kind lensflare\nsize 64\ncells 4\n", 64, true},
    {"kind glow\nsize 32\ncells 2\n", 32, true},
    {"kind glow\nsize 64\ncells 1\ntint 0.65 0.88 1\n", 64, true},
    {"kind ring\nsize 64\ncells 2\n", 64, true},
    {"kind dust\nsize 16\ncells 2\nseed 3\n", 16, false},
};

}  // namespace

TEST(SkyDataTest, RoundSpritesAreClearAtTheirCellsEdgesAndAdditiveOnesAreLightOnBlack) {
    for (const SpriteCase& sprite : kSprites) {
        SCOPED_TRACE(sprite.description);
        const auto rows = Build(sprite.description);
        ASSERT_FALSE(rows.empty());
        size_t lit = 0;
        for (uint32_t y = 0; y < rows.size(); ++y)
            for (uint32_t x = 0; x < rows[y].size(); ++x) {
                const ArgbTexel& t = rows[y][x];
                lit += t.alpha > 0;
                if (sprite.additiveLight) {
                    ASSERT_TRUE(t.red <= t.alpha && t.green <= t.alpha && t.blue <= t.alpha)
                        << x << ", " << y << ": " << int(t.alpha) << " " << int(t.red) << " " << int(t.green)
                        << " " << int(t.blue);
                }
                const uint32_t cx = x % sprite.cell, cy = y % sprite.cell;
                if (cx == 0 || cy == 0 || cx == sprite.cell - 1 || cy == sprite.cell - 1) {
                    ASSERT_EQ(0, t.alpha + t.red * sprite.additiveLight) << x << ", " << y;
                }
            }
        EXPECT_GT(lit, rows.size() * rows[0].size() / 8) << "hardly any light";
    }
}

// The tint scales the light's colour and leaves its alpha: a pale blue glow is white light with less red.
TEST(SkyDataTest, ATintScalesTheColourOfTheLight) {
    const auto white = Build("kind glow\nsize 16\ncells 1\n");
    const auto blue = Build("kind glow\nsize 16\ncells 1\ntint 0.5 1 1\n");
    ASSERT_EQ(16u, white.size());
    ASSERT_EQ(16u, blue.size());
    const ArgbTexel& w = white[8][8];
    const ArgbTexel& b = blue[8][8];
    EXPECT_GT(w.alpha, 200);
    EXPECT_EQ(w.alpha, b.alpha);
    EXPECT_EQ(w.blue, b.blue);
    EXPECT_NEAR(w.red / 2.0, b.red, 1.0);
}
