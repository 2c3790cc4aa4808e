// The star sky: planes, star placement, stars files, random stars and what it draws.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "WorldFixture.h"
#include "core/MathExpect.h"
#include "core/Random.h"
#include "render/Camera.h"
#include "render/SkyStars.h"
#include "render/TuvSet.h"

namespace {

class SkyStarsTest : public WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        WriteSymbolTexture("stars", 4);
        WriteEnvironment("edit.env", "");  // the folder the stars files go to
        MakeWorld();
    }

    // Draw calls of the sky's point list and of its planes.
    int PointDraws() { return static_cast<int>(Matching("DrawPrimitive PointList").size()); }
    int PlaneDraws() { return static_cast<int>(Matching("DrawIndexedPrimitive TriangleList").size()); }
};

TEST_F(SkyStarsTest, PlanesCutTheSphereIntoTwoRings) {
    SkyStars sky;
    ASSERT_EQ(1, sky.InitPlanes("stars.dds", 100.0f, 8));
    ASSERT_EQ(16, sky.GetPlaneCount());
    ASSERT_NE(nullptr, sky.GetTexture());
    EXPECT_EQ(4, sky.GetTexture()->GetRectCount());
    EXPECT_NEAR(0.0f, sky.GetPlane(0)->GetAzimuthStart(), 1e-6f);
    EXPECT_NEAR(kPi / 4, sky.GetPlane(0)->GetAzimuthWidth(), 1e-6f);
    EXPECT_NEAR(0.0f, sky.GetPlane(0)->GetPolarStart(), 1e-6f);
    EXPECT_NEAR(kPi / 2, sky.GetPlane(1)->GetPolarStart(), 1e-6f);
    EXPECT_NEAR(7 * kPi / 4, sky.GetPlane(15)->GetAzimuthStart(), 1e-5f);
    EXPECT_NEAR(3 * kPi / 4, sky.GetPlane(15)->GetPolarCentre(), 1e-6f);

    struct Case {
        Vec3 direction;
        int32_t plane;
    };
    const Case cases[] = {
        {{0, 1, 0}, 0},    // straight up: elevation 0, azimuth 0
        {{0, -1, 0}, 1},   // straight down: elevation pi
        {{0, 0, 1}, 0},    // on the ring border: the upper plane comes first
        {{0, 0, -1}, 6},   // azimuth pi ends segment 3: the first plane with that border
        {{-1, 0, 0}, 10},  // azimuth 3pi/2, level: segment 5's upper plane
        {{-1, -0.5f, 0.1f}, 13}, {{0.3f, 0.2f, 1}, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(c.plane, sky.AddPlaneStar(c.direction, 0xffffffff, 1.0f, 0));
    EXPECT_EQ(2, sky.GetPlane(0)->GetStarCount() - 1);
    // A symbol the texture lacks: the plane is found but refuses the star.
    EXPECT_EQ(0, sky.AddPlaneStar({0, 1, 0}, 0xffffffff, 1.0f, 4));
    EXPECT_EQ(3, sky.GetPlane(0)->GetStarCount());
    // A negative symbol is taken: the star is drawn with the whole texture.
    EXPECT_EQ(0, sky.AddPlaneStar({0, 1, 0}, 0xffffffff, 1.0f, -1));
    EXPECT_EQ(4, sky.GetPlane(0)->GetStarCount());
    EXPECT_NEAR(1.0f, Vec3::Length(sky.GetPlane(1)->GetStar(0).direction), 1e-6f);
}

TEST_F(SkyStarsTest, SavedStarsLoadBackIdentically) {
    SkyStars sky;
    sky.InitPlanes("stars.dds", 80.0f, 8);
    sky.AddPlaneStar({0.2f, 0.9f, 0.1f}, 0xff102030, 0.5f, 2);
    sky.AddPlaneStar({-0.5f, -0.5f, -0.5f}, 0x80ffffff, 1.5f, 3);
    sky.AddPointStar({1, 2, 3}, 0xff00ff00);
    ASSERT_EQ(1, sky.SaveStarsToFile("data/environment/sky.str"));
    const std::string first = files.Read("data/environment/sky.str");
    ASSERT_FALSE(first.empty());

    SkyStars back;
    ASSERT_EQ(1, back.LoadFromFile("data/environment/sky.str", 0.0f));
    EXPECT_EQ(80.0f, back.GetRadius());
    EXPECT_EQ(16, back.GetPlaneCount());
    EXPECT_EQ(3, back.GetStarCount());
    ASSERT_EQ(1, back.GetPointCount());
    EXPECT_EQ(0xff00ff00u, back.GetPoint(0).color);
    ASSERT_EQ(1, back.SaveStarsToFile("data/environment/again.str"));
    EXPECT_EQ(first, files.Read("data/environment/again.str"));

    // An override scales the sphere and keeps the directions.
    SkyStars scaled;
    ASSERT_EQ(1, scaled.LoadFromFile("data/environment/sky.str", 150.0f));
    EXPECT_EQ(150.0f, scaled.GetRadius());
    for (int32_t p = 0; p < back.GetPlaneCount(); ++p) {
        ASSERT_EQ(back.GetPlane(p)->GetStarCount(), scaled.GetPlane(p)->GetStarCount());
        for (int32_t i = 0; i < back.GetPlane(p)->GetStarCount(); ++i)
            EXPECT_EQ(back.GetPlane(p)->GetStar(i).direction.y, scaled.GetPlane(p)->GetStar(i).direction.y);
    }
}

TEST_F(SkyStarsTest, ForeignAndBrokenFiles) {
    SkyStars sky;
    sky.InitPlanes("stars.dds", 80.0f, 8);
    sky.AddPlaneStar({0, 1, 0}, 0xffffffff, 1.0f, 0);
    ASSERT_EQ(1, sky.SaveStarsToFile("data/environment/sky.str"));
    std::string bytes = files.Read("data/environment/sky.str");

    std::string foreign = bytes;
    foreign[4] = 'W';
    WriteFile("data/environment/foreign.str", foreign);
    size_t mark = LogMark();
    SkyStars other;
    EXPECT_EQ(0, other.LoadFromFile("data/environment/foreign.str", 0.0f));
    EXPECT_EQ("", LogSince(mark)) << "a file that is no stars file is passed over without a word";

    EXPECT_EQ(0, other.LoadFromFile("data/environment/missing.str", 0.0f));
    EXPECT_TRUE(Logged("SkyStars::LoadFromFile: error open file data/environment/missing.str"));

    std::string huge = bytes;
    const int32_t count = 0x40000000;
    huge.replace(10 + 4 + 9 + 8, 4, reinterpret_cast<const char*>(&count), 4);  // the sprite count
    WriteFile("data/environment/huge.str", huge);
    mark = LogMark();
    EXPECT_EQ(0, other.LoadFromFile("data/environment/huge.str", 0.0f));
    EXPECT_EQ("", LogSince(mark));
    EXPECT_EQ(16, other.GetPlaneCount());  // the header was good
    EXPECT_EQ(1, other.GetStarCount()) << "the star read before the file ran out stays";

    // Nothing to save without texture and planes, and no message.
    SkyStars empty;
    mark = LogMark();
    EXPECT_EQ(0, empty.SaveStarsToFile("data/environment/empty.str"));
    EXPECT_FALSE(files.Exists("data/environment/empty.str"));
    EXPECT_EQ("", LogSince(mark));
}

// A segment count of 0 or less builds no planes (the sprite stars find none and go) but keeps the point
// stars; a count too large for a sky is cut to the largest, with a log line.
TEST_F(SkyStarsTest, SegmentCountsOutsideTheSkysRangeKeepThePointStars) {
    SkyStars sky;
    sky.InitPlanes("stars.dds", 80.0f, 8);
    sky.AddPlaneStar({0, 1, 0}, 0xffffffff, 1.0f, 0);
    sky.AddPointStar({1, 2, 3}, 0xff00ff00);
    ASSERT_EQ(1, sky.SaveStarsToFile("data/environment/sky.str"));
    const std::string bytes = files.Read("data/environment/sky.str");
    const size_t segmentsAt = 10 + 4 + 9 + 4;  // magic, name length, "stars.dds", radius
    struct Case {
        int32_t segments;
        int32_t planes;
        int32_t stars;
        bool logged;
    };
    const Case cases[] = {{0, 0, 1, false}, {-3, 0, 1, false}, {0x40000000, 2 * kMaxStarSegments, 2, true}};
    for (const Case& c : cases) {
        std::string changed = bytes;
        changed.replace(segmentsAt, 4, reinterpret_cast<const char*>(&c.segments), 4);
        WriteFile("data/environment/changed.str", changed);
        const size_t mark = LogMark();
        SkyStars other;
        EXPECT_EQ(1, other.LoadFromFile("data/environment/changed.str", 0.0f)) << c.segments;
        EXPECT_EQ(c.planes, other.GetPlaneCount()) << c.segments;
        EXPECT_EQ(1, other.GetPointCount()) << c.segments;
        EXPECT_EQ(c.stars, other.GetStarCount()) << c.segments;
        EXPECT_EQ(c.logged, LogSince(mark).find("SkyStars::InitPlanes") != std::string::npos) << c.segments;
    }
}

TEST_F(SkyStarsTest, RandomStarsComeFromThePaletteAndTheEngineGenerator) {
    SkyStars sky;
    EXPECT_EQ(0xff00ff00u, sky.PaletteColor(0));  // the file's bytes are blue, green, red
    EXPECT_EQ(0xff7f00ffu, sky.PaletteColor(255));
    sky.InitPlanes("stars.dds", 50.0f, 4);

    Random::SeedEffects(7);
    sky.AddRandomPointStars(20);
    Random::SeedEffects(7);
    for (int i = 0; i < 20; ++i) {
        const float c1 = Random::NextEffect() / 16383.0f - 1.0f;
        const float c2 = Random::NextEffect() / 16383.0f - 1.0f;
        const float c3 = Random::NextEffect() / 16383.0f - 1.0f;
        const uint32_t color = sky.PaletteColor(Random::NextEffect() % 256);
        EXPECT_EQ(c3 * 50.0f, sky.GetPoint(i).position.x);
        EXPECT_EQ(c2 * 50.0f, sky.GetPoint(i).position.y);
        EXPECT_EQ(c1 * 50.0f, sky.GetPoint(i).position.z);
        EXPECT_EQ(color, sky.GetPoint(i).color);
    }

    sky.AddRandomPlaneStars(100, 0.5f);
    EXPECT_EQ(120, sky.GetStarCount());

    // A texture without symbols takes no random sprite stars (and draws no numbers for them).
    WriteSymbolTexture("bare", 1);
    SkyStars bare;
    bare.InitPlanes("bare.dds", 50.0f, 4);
    bare.GetTexture()->GetRects().Resize(0);
    Random::SeedEffects(11);
    bare.AddRandomPlaneStars(10, 0.5f);
    EXPECT_EQ(0, bare.GetStarCount());
    const int next = Random::NextEffect();
    Random::SeedEffects(11);
    EXPECT_EQ(Random::NextEffect(), next);
}

TEST_F(SkyStarsTest, RemovingStars) {
    SkyStars sky;
    sky.InitPlanes("stars.dds", 50.0f, 8);
    EXPECT_EQ(0, sky.RemoveLastStar(-1));
    EXPECT_EQ(0, sky.RemoveLastStar(0));
    EXPECT_EQ(0, sky.RemoveLastStar(16));
    sky.AddPointStar({1, 1, 1}, 0xffffffff);
    sky.AddPlaneStar({0, 1, 0}, 0xffffffff, 1.0f, 1);
    sky.AddPlaneStar({0.1f, 1, 0.1f}, 0xffffffff, 1.0f, 2);
    sky.Render(0.0f);  // builds the plane's quads
    EXPECT_EQ(8, sky.GetPlane(0)->GetVertexCount());
    EXPECT_EQ(1, sky.RemoveLastStar(0));
    EXPECT_EQ(4, sky.GetPlane(0)->GetVertexCount());
    EXPECT_EQ(1, sky.GetPlane(0)->GetStar(0).symbol);
    EXPECT_EQ(1, sky.RemoveLastStar(-1));
    EXPECT_EQ(0, sky.GetPointCount());
}

TEST_F(SkyStarsTest, VisibilityAcrossTheSeam) {
    SkyStars sky;
    sky.InitPlanes("stars.dds", 50.0f, 8);
    const StarPlane& lastUpper = *sky.GetPlane(14);  // azimuth 7pi/4 .. 2pi, upper ring
    // Looking level along azimuth 0.1: the segment across the seam is near enough.
    EXPECT_EQ(1, lastUpper.IsVisible(0.1f, kPi / 2, 0.5f, 0.4f));
    // A narrow view does not reach across the seam.
    EXPECT_EQ(0, lastUpper.IsVisible(0.1f, kPi / 2, 0.05f, 0.05f));
    // Looking straight up sees every upper plane; looking straight down no upper one far away.
    EXPECT_EQ(1, sky.GetPlane(6)->IsVisible(0.1f, 0.0f, 0.05f, 0.05f));
    EXPECT_EQ(0, sky.GetPlane(6)->IsVisible(0.1f, kPi, 0.05f, 0.05f));
    EXPECT_EQ(1, sky.GetPlane(7)->IsVisible(0.1f, kPi, 0.05f, 0.05f));
}

TEST_F(SkyStarsTest, DrawsVisiblePlanesAndOnePointList) {
    SkyStars sky;
    sky.InitPlanes("stars.dds", 50.0f, 8);
    // The world's camera looks along +Z: the planes round azimuth 0 are in view, those behind are not.
    sky.AddPlaneStar({0, 0.2f, 1}, 0xffffffff, 1.0f, 0);
    sky.AddPlaneStar({0, 0.2f, -1}, 0xffffffff, 1.0f, 0);
    sky.AddPointStar({1, 2, 3}, 0xffffffff);
    sky.AddPointStar({3, 2, 1}, 0xffffffff);
    world->GetActiveCamera()->SetRotation(Quaternion::Identity);
    Commands().Clear();
    sky.Render(0.0f);
    EXPECT_EQ(1, PlaneDraws());
    ASSERT_EQ(1, PointDraws());
    EXPECT_NE(std::string::npos, Matching("DrawPrimitive PointList")[0].find("PointList 0 2"));
    EXPECT_FALSE(Matching("SetRenderState CullMode").empty());

    // No point stars: no point buffer and no point draw.
    sky.RemoveLastStar(-1);
    sky.RemoveLastStar(-1);
    Commands().Clear();
    sky.Render(0.0f);
    EXPECT_EQ(0, PointDraws());
    EXPECT_EQ(nullptr, sky.GetPointBuffer());
}

TEST_F(SkyStarsTest, AMissingOrShortPaletteIsLoggedAndTheRestLeftBlack) {
    const struct {
        int bytes;  // -1: no file
        const char* logged;
    } cases[] = {
        {-1, "SkyStars: not found pallete file: starspallete.raw in TEXTURE dir."},
        {0, "SkyStars: pallete file starspallete.raw holds 0 of its 768 bytes"},
        {54, "SkyStars: pallete file starspallete.raw holds 54 of its 768 bytes"},
    };
    for (const auto& c : cases) {
        std::remove(files.Folder().File("DATA/TEXTURE/starspallete.raw").c_str());
        if (c.bytes >= 0)
            WriteFile("DATA/TEXTURE/starspallete.raw", std::string(static_cast<size_t>(c.bytes), '\x40'));
        PathResolver::ForgetListings();
        const size_t mark = LogMark();
        SkyStars sky;
        EXPECT_NE(std::string::npos, LogSince(mark).find(c.logged)) << c.bytes;
        EXPECT_EQ(c.bytes >= 54 ? 0xff404040u : 0xff000000u, sky.PaletteColor(17)) << c.bytes;
        EXPECT_EQ(0xff000000u, sky.PaletteColor(18)) << c.bytes;
    }
}

}  // namespace
