// The sky box: faces, the faces the camera sees, textures and spin.
#include <gtest/gtest.h>

#include <cmath>

#include "WorldFixture.h"
#include "core/MathExpect.h"
#include "render/Camera.h"
#include "render/SkyBox.h"

namespace {

// Renders a sky box in a test world and reads from the device commands which faces were drawn and
// with which texture. Faces go by index, 0 to 5, and each owns four consecutive vertices, so a
// draw's first vertex tells its face. Tests of the view turn the camera with Look before they
// render, as the choice of faces depends on where it points. Normals, texture names and spin are
// read from the box directly.
class SkyBoxTest : public WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        MakeWorld();
    }

    // The faces drawn by one render, by their first vertex.
    std::vector<int> DrawnFaces(SkyBox& box) {
        Commands().Clear();
        box.Render(0.0f);
        std::vector<int> faces;
        for (const std::string& line : Matching("DrawPrimitive TriangleStrip ")) {
            // The number after the prefix is the start vertex, and stoi stops at the space behind
            // it: 20 gives face 20 / 4 = 5.
            const int start = std::stoi(line.substr(std::string("DrawPrimitive TriangleStrip ").size()));
            faces.push_back(start / 4);
        }
        return faces;
    }

    void Look(const Quaternion& rotation) {
        Camera* camera = world->GetActiveCamera();
        // The rotation has to be in place before BeginUpdate, so that the camera's update works
        // from the new direction.
        camera->SetRotation(rotation);
        camera->BeginUpdate();
    }
};

TEST_F(SkyBoxTest, FaceNormalsPointIntoTheBox) {
    SkyBox box(500.0f);
    // A normal points away from its own wall: face 0 has -X and so stands on the +X side, which is
    // why a look along +X must draw it.
    const Vec3 expected[6] = {{-1, 0, 0}, {1, 0, 0}, {0, -1, 0}, {0, 1, 0}, {0, 0, -1}, {0, 0, 1}};
    for (int face = 0; face < 6; ++face) {
        EXPECT_NEAR(expected[face].x, box.GetFaceNormal(face).x, 1e-6f) << face;
        EXPECT_NEAR(expected[face].y, box.GetFaceNormal(face).y, 1e-6f) << face;
        EXPECT_NEAR(expected[face].z, box.GetFaceNormal(face).z, 1e-6f) << face;
    }
}

TEST_F(SkyBoxTest, LookingAlongPlusXDrawsTheLeftFaceAndCullsTheRightOne) {
    SkyBox box(500.0f);
    Look(Quaternion::FromAxisAngle(Vec3::AxisY, kHalfPi));
    const std::vector<int> faces = DrawnFaces(box);
    EXPECT_NE(faces.end(), std::find(faces.begin(), faces.end(), 0));
    EXPECT_EQ(faces.end(), std::find(faces.begin(), faces.end(), 1));

    Look(Quaternion::Identity);  // along +Z: the front face, never the back one
    // Only the faces straight ahead and behind are checked; the side faces may be drawn or not.
    const std::vector<int> ahead = DrawnFaces(box);
    EXPECT_NE(ahead.end(), std::find(ahead.begin(), ahead.end(), 4));
    EXPECT_EQ(ahead.end(), std::find(ahead.begin(), ahead.end(), 5));
}

TEST_F(SkyBoxTest, TexturesByFaceSuffix) {
    for (const char* suffix : {"LF", "RT", "UP", "DN", "FR"})
        WriteTexture(std::string("sky_") + suffix + ".dds", 8, 8);
    SkyBox box(500.0f);
    EXPECT_EQ(0, box.LoadTextures("sky"));  // "sky_BK.dds" is missing
    for (int face = 0; face < 5; ++face)
        EXPECT_NE(nullptr, box.GetFaceTexture(face)->GetDeviceTexture()) << face;
    // The missing file still leaves a texture object that keeps its name but has no device
    // texture, so the pointer can be followed for all six faces.
    EXPECT_EQ(nullptr, box.GetFaceTexture(5)->GetDeviceTexture());
    EXPECT_STREQ("sky_BK.dds", box.GetFaceTexture(5)->m_name.Text());

    // The back face draws untextured.
    Look(Quaternion::FromAxisAngle(Vec3::AxisY, 2 * kHalfPi));
    Commands().Clear();
    box.Render(0.0f);
    const std::vector<std::string> lines = Commands().Lines();
    // Stays false if the back face is never drawn, so the check below also fails then. From the
    // draw starting at vertex 20 the inner loop walks back to the nearest stage 0 bind, the one in
    // force for that draw.
    bool unboundBeforeBack = false;
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i].rfind("DrawPrimitive TriangleStrip 20 ", 0) == 0)
            for (size_t j = i; j-- > 0;)
                if (lines[j].rfind("SetTexture 0 ", 0) == 0) {
                    unboundBeforeBack = lines[j] == "SetTexture 0 null";
                    break;
                }
    EXPECT_TRUE(unboundBeforeBack);

    for (const char* suffix : SkyBox::kFaceSuffixes)
        WriteTexture(std::string("full_") + suffix + ".dds", 8, 8);
    // With all six files present the result is 1, and the second set replaces the names of the
    // first on the same box.
    EXPECT_EQ(1, box.LoadTextures("full"));
    EXPECT_STREQ("full_BK.dds", box.GetFaceTexture(5)->m_name.Text());
}

TEST_F(SkyBoxTest, SpinTurnsAboutTheWorldAxes) {
    SkyBox box(500.0f);
    box.Update2(1.0f);
    EXPECT_EQ(0, box.IsSpinning());
    box.SetSpin(0.0f, kHalfPi, 0.0f);
    EXPECT_EQ(1, box.IsSpinning());
    // A quarter turn per unit of time for one unit takes +Z onto the X axis. RotateVector changes
    // forward in place, and fabs accepts either direction of turn.
    box.Update2(1.0f);
    Vec3 forward = Vec3::AxisZ;
    Quaternion::RotateVector(box.GetLocal().rotation, forward);
    EXPECT_NEAR(1.0f, std::fabs(forward.x), 1e-5f);
    box.SetSpin(0.0f, 0.0f, 0.0f);
    EXPECT_EQ(0, box.IsSpinning());
}

}  // namespace
