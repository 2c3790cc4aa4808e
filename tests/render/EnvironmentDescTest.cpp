// Environment files: defaults, fog rules, colour bytes, suns and planets as the file gives them.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/INIFile.h"
#include "core/VFSFile.h"
#include "render/EnvironmentDesc.h"

namespace {

// The body is put under the section heading here, so a test lists only its keys. The two checks
// are EXPECT because gtest's fatal ASSERT macros need a function that returns void. After a failed
// open the helper still runs on and returns desc.
EnvironmentDesc Read(const std::string& body) {
    const std::string text = "[SKY_PARAMS]\n" + body;
    VFSFile file;
    // The bytes belong to text, which is declared before file and ini and is therefore destroyed
    // after both, so the memory stays valid for the whole read.
    EXPECT_EQ(1, file.AttachMemory(text.data(), static_cast<int32_t>(text.size())));
    INIFile ini;
    EXPECT_EQ(1, ini.Open(file));
    EnvironmentDesc desc;
    ReadEnvironment(ini, desc);
    return desc;
}

// Positions come out of sines and cosines, so they are compared with a tolerance. Near 612, the
// largest component used here, neighbouring floats lie about 6e-5 apart, so 1e-4 allows less than
// two steps of rounding.
void ExpectNear(const Vec3& expected, const Vec3& actual) {
    EXPECT_NEAR(expected.x, actual.x, 1e-4f);
    EXPECT_NEAR(expected.y, actual.y, 1e-4f);
    EXPECT_NEAR(expected.z, actual.z, 1e-4f);
}

}  // namespace

TEST(EnvironmentDesc, EmptySectionGivesTheDefaults) {
    const EnvironmentDesc desc = Read("");
    EXPECT_TRUE(desc.starsFile.IsEmpty());
    EXPECT_TRUE(desc.skyBoxName.IsEmpty());
    EXPECT_EQ(0, desc.fogOn);
    // A start of -1 goes together with fogOn 0. The rows of FogVariants that end with the fog off
    // expect the same pair.
    EXPECT_EQ(-1.0f, desc.fogStart);
    EXPECT_EQ(1.0f, desc.fogEnd);
    EXPECT_EQ(0xff808080u, desc.fogColor);
    EXPECT_EQ(0x3f3f3f3fu, desc.baseAmbient);
    EXPECT_EQ(0xffffffffu, desc.cloudColor);
    EXPECT_EQ(0, desc.suns[0].present);
    EXPECT_EQ(0, desc.suns[1].present);
    EXPECT_TRUE(desc.planets.empty());
}

TEST(EnvironmentDesc, FogVariants) {
    struct Case {
        const char* body;
        int32_t on;
        float start, end;
        uint32_t color;
    };
    // FogStart decides whether the other fog keys count. In the second row it is -1, so the end of
    // 0.5 and the blue given in the body are dropped and the defaults 1 and 0xff808080 stay. The
    // 300 in the fifth row does not fit a byte, and the whole colour falls back to the default
    // instead of being clamped.
    const Case cases[] = {
        {"FogStart=0.25\nFogEnd=0.75\nFogColor=255 0 0 255\n", 1, 0.25f, 0.75f, 0xff0000ffu},
        {"FogStart=-1\nFogEnd=0.5\nFogColor=255 0 0 255\n", 0, -1.0f, 1.0f, 0xff808080u},
        {"FogStart=fog\n", 1, 0.0f, 1.0f, 0xff808080u},                    // not a number: 0
        {"FogStart=0.5\nFogColor=255 0 0\n", 1, 0.5f, 1.0f, 0xff808080u},  // three numbers: default
        {"FogStart=0.5\nFogColor=255 300 0 0\n", 1, 0.5f, 1.0f, 0xff808080u},
        {"FogEnd=0.5\nFogColor=255 0 0 255\n", 0, -1.0f, 1.0f, 0xff808080u},  // no start: off
    };
    for (const Case& c : cases) {
        const EnvironmentDesc desc = Read(c.body);
        // The body is printed with a failure because the rows share these lines. Exact comparison
        // works because 0.25, 0.5 and 0.75 have exact binary forms.
        EXPECT_EQ(c.on, desc.fogOn) << c.body;
        EXPECT_EQ(c.start, desc.fogStart) << c.body;
        EXPECT_EQ(c.end, desc.fogEnd) << c.body;
        EXPECT_EQ(c.color, desc.fogColor) << c.body;
    }
}

TEST(EnvironmentDesc, ColourBytesComeBackExactly) {
    // All 256 values are run because a conversion that passes through fractions could be off by
    // one for just a few of them. The second number runs the opposite way and the last stays 1, so
    // neighbouring bytes differ: value 0 writes "0 255 0 1" and must give 0x00ff0001.
    for (int value = 0; value < 256; ++value) {
        const std::string line = "BaseAmbient=" + std::to_string(value) + " " + std::to_string(255 - value) +
                                 " " + std::to_string(value) + " 1\n";
        const uint32_t expected =
            uint32_t(value) << 24 | uint32_t(255 - value) << 16 | uint32_t(value) << 8 | 1u;
        EXPECT_EQ(expected, Read(line).baseAmbient) << line;
    }
}

TEST(EnvironmentDesc, SunsFromAnglesInDegrees) {
    const EnvironmentDesc desc = Read(
        "Sun1_Pos=0 0 0\nSun1_LensFlareFile=never\n"
        "Sun2_Pos=45 60 1000\nSun2_ColorDiffuse=255 1 2 "
        "3\nSun2_LensFlareFile=flare1\nSun2_LensFlareScale=x\n");
    // A position of three zeros counts as no sun, even though a flare file is named for it.
    EXPECT_EQ(0, desc.suns[0].present);
    ASSERT_EQ(1, desc.suns[1].present);
    // These are 45 and 60 degrees in radians. The second angle is measured from the +y axis: y is
    // 1000 * cos 60 = 500, and x and z are each about 1000 * 0.7071 * 0.8660 = 612.4.
    const float s = std::sin(0.78539816f) * std::sin(1.0471976f);
    ExpectNear({s * 1000.0f, 500.0f, s * 1000.0f}, desc.suns[1].position);
    EXPECT_EQ(0xff010203u, desc.suns[1].diffuse);
    EXPECT_EQ(0xffff0000u, desc.suns[1].specular);  // default opaque red
    EXPECT_EQ(0xffff0000u, desc.suns[1].ambient);
    EXPECT_STREQ("flare1", desc.suns[1].lensFlareFile.Text());
    EXPECT_EQ(0.0f, desc.suns[1].lensFlareScale);  // present but not a number

    // At 45 degrees sine and cosine are equal, so the sun above cannot tell x from z. An angle of
    // 0 can: the result must lie wholly on +z.
    const EnvironmentDesc straight = Read("sun1_pos=0 90 1\n");  // keys are not case-sensitive
    ASSERT_EQ(1, straight.suns[0].present);
    ExpectNear({0.0f, 0.0f, 1.0f}, straight.suns[0].position);
    // A missing scale gives 1, while the unreadable "x" above gave 0.
    EXPECT_EQ(1.0f, straight.suns[0].lensFlareScale);
}

TEST(EnvironmentDesc, PlanetsWithoutPositionAreKeptForTheWarning) {
    // The mesh name creates an entry, so Planet2, which has only a position, gets none. Number 10
    // is still read and number 11 is not. Planet4 has a position of three zeros, which counts as
    // none.
    const EnvironmentDesc desc = Read(
        "Planet1_MeshName=mars\nPlanet1_Pos=180 90 500\n"
        "Planet3_MeshName=venus\n"
        "Planet4_MeshName=moon\nPlanet4_Pos=0 0 0\n"
        "Planet10_MeshName=far\nPlanet10_Pos=90 90 10\n"
        "Planet11_MeshName=ignored\nPlanet11_Pos=1 1 1\n"
        "Planet2_Pos=10 10 10\n");
    ASSERT_EQ(4u, desc.planets.size());
    // The place in the array is not the number in the file: planets[1] holds number 3, because
    // number 2 made no entry.
    EXPECT_EQ(1, desc.planets[0].index);
    EXPECT_EQ(1, desc.planets[0].hasPosition);
    // At 180 degrees the cosine is -1, so the planet lies at z = -500. With a float pi the sine
    // misses zero by about 9e-8, or 4e-5 at this distance, which the tolerance absorbs.
    ExpectNear({0.0f, 0.0f, -500.0f}, desc.planets[0].position);
    EXPECT_EQ(3, desc.planets[1].index);
    EXPECT_EQ(0, desc.planets[1].hasPosition);
    EXPECT_EQ(0, desc.planets[2].hasPosition);
    EXPECT_EQ(10, desc.planets[3].index);
    ExpectNear({10.0f, 0.0f, 0.0f}, desc.planets[3].position);
}

TEST(EnvironmentDesc, StarsAndSkyBoxKeys) {
    const EnvironmentDesc desc = Read(
        "StarsFile=sky.str\nStarsRadius=120\nStarsRandomPoint=30\nStarsRandomPlain=5\nPlainRandomSize=0.5\n"
        "SkyBoxName=sb23\nReflectionMap=refl.dds\nCloudColor=128 255 0 0\n");
    EXPECT_STREQ("sky.str", desc.starsFile.Text());
    EXPECT_EQ(120.0f, desc.starsRadius);
    EXPECT_EQ(30, desc.starsRandomPoint);
    EXPECT_EQ(5, desc.starsRandomPlain);
    EXPECT_EQ(0.5f, desc.plainRandomSize);
    EXPECT_STREQ("sb23", desc.skyBoxName.Text());
    EXPECT_STREQ("refl.dds", desc.reflectionMap.Text());
    // The first number becomes the top byte: 128 is 0x80.
    EXPECT_EQ(0x80ff0000u, desc.cloudColor);
}
