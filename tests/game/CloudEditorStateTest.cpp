// The cloud editor: its console commands, the size and cell keys, particles placed and removed, cloud files.
#include <gtest/gtest.h>

#include "EditorFixture.h"
#include "fx/DustFX.h"
#include "game/states/CloudEditorState.h"
#include "render/Camera.h"

namespace {

constexpr Cp1251Literal kParameterError("Ошибка установки параметров");
constexpr Cp1251Literal kValueError("Error: не правильное значение");
constexpr Cp1251Literal kColorError("Error: не правильный формат цвета, надо типа: 0xAARRGGBB");

// Each test gets a fresh editor on top of the base fixture's world, console, input feed and files.
// Tests drive it in two ways: Run sends a console line and returns what was printed, while Tap or
// Click only feeds input, which takes effect once Edit is called.
class CloudEditorTest : public EditorFixture {
protected:
    void SetUp() override {
        EditorFixture::SetUp();
        // The texture has to be on disk before Init, because the new cloud is expected to hold
        // dust3.dds already loaded.
        WriteTexture("dust3.dds", 32, 32);
        editor = std::make_unique<CloudEditorState>();
        editor->Init();
    }
    void TearDown() override {
        // The editor goes before the base fixture is torn down, since its cloud hangs in that
        // fixture's world and its commands sit in that fixture's console.
        editor.reset();
        EditorFixture::TearDown();
    }

    // Asked for again at each use rather than kept, because the pointer turns null once the world
    // has deleted the cloud.
    DustFX* Cloud() { return editor->GetCloud(); }
    void Edit() { editor->HandleEditKeys(); }

    std::unique_ptr<CloudEditorState> editor;
};

TEST_F(CloudEditorTest, StartsWithASlowlyTurningCloud) {
    EXPECT_EQ(CloudEditorState::kKind, editor->GetKind());
    ASSERT_NE(nullptr, Cloud());
    EXPECT_EQ(SceneNode::kKindDust, Cloud()->GetKind());
    EXPECT_EQ(5, Cloud()->m_rotateStep);
    EXPECT_EQ(0.02f, Cloud()->m_rotateSpeed);
    ASSERT_NE(nullptr, Cloud()->GetTexture());
    EXPECT_STREQ("dust3.dds", Cloud()->GetTexture()->m_name.Text());
    EXPECT_EQ(world->GetWorldNode(), Cloud()->GetParent());
    EXPECT_STREQ("edit.env", world->GetEnvironmentName().Text());
    // Destroying the editor must take its commands off the console, or they would outlive the
    // object they act on.
    editor.reset();
    EXPECT_EQ(0, console->Exists("cl_glow_factor"));
    EXPECT_EQ(0, console->Exists("cl_enable_fog"));
}

TEST_F(CloudEditorTest, TheWorldsCleanUpMayDeleteTheCloudFirst) {
    world->ClearScene();
    EXPECT_EQ(nullptr, Cloud());
    Run("cl_glow_factor 2 1.5");  // finds no cloud and does nothing
    editor.reset();               // deletes nothing twice
}

TEST_F(CloudEditorTest, CommandTable) {
    struct Case {
        const char* line;
        const char* printed;  // null: nothing printed
    };
    // The rows share one editor and run in order, so a query row checks what the rows before it
    // left behind; moving a row can change the expected text of later ones. A command given too
    // few values counts as a query: "cl_glow_factor 3" prints the starting 0 0.00 and stores
    // nothing.
    const Case cases[] = {
        {"cl_glow_factor 3", "Current cl_glow_factor = 0 0.00"},
        {"cl_glow_factor 2 0.5", nullptr},
        {"cl_glow_factor", "Current cl_glow_factor = 2 0.50"},
        {"cl_glow_factor -1 0.5", kParameterError.Text()},
        {"cl_glow_factor 1 0", kParameterError.Text()},
        {"cl_fade_factors 1 10 2", nullptr},
        {"cl_fade_factors", "Current distance_factor = 1.000000 10.000000 2.000000"},
        {"cl_fade_factors 5 -3 2", nullptr},   // near becomes -1, above -3: nothing changes
        {"cl_fade_factors 20 10 2", nullptr},  // nothing changes
        {"cl_fade_factors", "Current distance_factor = 1.000000 10.000000 2.000000"},
        {"cl_fade_factors -5 10 2", nullptr},  // a negative near turns fading off
        {"cl_fade_factors", "Current distance_factor = -1.000000 10.000000 2.000000"},
        {"cl_color", "Current color 0xFFFFFFFF"},
        {"cl_color 80ff0000", "Current color 0x80FF0000"},
        {"cl_color zz", kColorError.Text()},
        {"cl_side_count 256", kValueError.Text()},
        {"cl_side_count 0", kValueError.Text()},
        {"cl_side_count 3", nullptr},
        {"cl_side_count", "Current cl_side_count = 3"},
        {"cl_rotate_params -1 0.5", kParameterError.Text()},
        {"cl_rotate_params 2 0.25", nullptr},
        {"cl_rotate_params", "Current cl_rotate_params = 2 0.25"},
        {"cl_pos_factor -1", kParameterError.Text()},
        {"cl_pos_factor 2", nullptr},
        {"cl_pos_factor", "Current cl_pos_factor = 2.000000"},
        {"cl_pos_factor 1", nullptr},
        {"cl_pos_factor", "Current cl_pos_factor = 1.000000"},
        {"cl_pos_factor 0", nullptr},
        {"cl_pos_factor", "Current cl_pos_factor = 0 (disabled)"},
        {"cl_texture_name nothing.dds", "Error: texture not loaded"},
        {"cl_texture_name dust3.dds", "Texture loaded ok"},
        {"cl_enable_fog 1", "HW fog for this cloud is ENABLED."},
        {"cl_enable_fog 0", "HW fog for this cloud is DISABLED."},
    };
    for (const Case& c : cases) {
        // A null expectation demands complete silence, not just the absence of an error. Indexing
        // printed[0] in that branch is fine because gtest builds the message only when the check
        // fails, which means there is a first line.
        const std::vector<std::string> printed = Run(c.line);
        if (c.printed)
            EXPECT_TRUE(Has(printed, c.printed)) << c.line << " -> " << (printed.empty() ? "" : printed[0]);
        else
            EXPECT_TRUE(printed.empty()) << c.line << " -> " << printed[0];
    }
    // Rejected input must not disturb stored values: the colour outlives "cl_color zz", and glow
    // step 2 outlives both "-1 0.5" and "1 0".
    EXPECT_EQ(0x80ff0000u, editor->GetColor());
    EXPECT_EQ(3, editor->GetSideCount());
    EXPECT_EQ(2, Cloud()->m_glowStep);
    EXPECT_EQ(0.25f, Cloud()->m_rotateSpeed);
}

TEST_F(CloudEditorTest, PositionFactorFollowsTheCameraByAFraction) {
    Run("cl_pos_factor 2");
    EXPECT_EQ(world->GetActiveCamera(), Cloud()->GetParent());
    EXPECT_EQ(Transform::InheritScaledPosition, Cloud()->GetInheritMode());
    // The inherited share is the reciprocal of the factor: 2 gives 1 / 2 = 0.5. Factor 0 would
    // have no reciprocal and instead hands the cloud back to the world node.
    EXPECT_FLOAT_EQ(0.5f, Cloud()->GetInheritFactor());
    Run("cl_pos_factor 0");
    EXPECT_EQ(world->GetWorldNode(), Cloud()->GetParent());
    EXPECT_EQ(Transform::InheritFull, Cloud()->GetInheritMode());
}

TEST_F(CloudEditorTest, SizeAndCellKeys) {
    Tap(platform::KEY_W);
    Edit();
    EXPECT_EQ(1, editor->GetCellIndex());
    // Four cells wrap around: from 1 the taps give 2, 3, then 0 and 1 again.
    for (int expected : {2, 3, 0, 1}) {
        Tap(platform::KEY_W);
        Edit();
        EXPECT_EQ(expected, editor->GetCellIndex());
    }
    Tap(platform::KEY_S);
    Edit();
    Tap(platform::KEY_S);
    Edit();
    EXPECT_EQ(3, editor->GetCellIndex());  // from 0 down to the last cell

    Tap(platform::KEY_A);
    Edit();
    // One tap takes 50 off the starting 500.
    EXPECT_EQ(450.0f, editor->GetParticleSize());
    // Both keys go down before one Frame and up before the next, so the editor meets them
    // together. From 450 the result tells the outcomes apart: 400 if A won, 450 if they cancelled,
    // 500 if D wins.
    feed->FeedKey(platform::KEY_A, true);
    feed->FeedKey(platform::KEY_D, true);
    Frame();
    feed->FeedKey(platform::KEY_A, false);
    feed->FeedKey(platform::KEY_D, false);
    Frame();
    Edit();
    EXPECT_EQ(500.0f, editor->GetParticleSize());  // both at once: larger
}

TEST_F(CloudEditorTest, ClicksPlaceParticlesAndBackspaceRemovesThem) {
    Tap(platform::KEY_BACK);  // an empty cloud: nothing
    Edit();
    EXPECT_EQ(0, Cloud()->GetParticleCount());

    // Colour and cell are chosen before the click because a particle takes the editor's current
    // settings when it is placed.
    Run("cl_color ff102030");
    Tap(platform::KEY_W);
    Edit();
    Click(MOUSE_LEFT);
    Edit();
    ASSERT_EQ(1, Cloud()->GetParticleCount());
    const CloudParticle& p = Cloud()->GetParticle(0);
    const Vec3 camera = world->GetActiveCamera()->GetWorldPosition();
    const float distance = Vec3::Length(p.position - camera);
    EXPECT_GE(distance, 3.0f);
    EXPECT_LE(distance, 4.0f);
    EXPECT_EQ(500.0f, p.width);
    EXPECT_EQ(500.0f, p.height);
    EXPECT_EQ(0xff102030u, Cloud()->GetParticleColour(0));
    // Cell 1 of a 2 x 2 grid: the top right quarter, in the corners of the particle's quad.
    const VertexXyzColorTex* quad = Cloud()->GetVertices();
    // Each cell spans 1 / 2 = 0.5 of the texture. Cell 1 is column 1, row 0, so u runs from 0.5 to
    // 1 and v from 0 to 0.5; vertices 0 and 3 are opposite corners.
    EXPECT_FLOAT_EQ(0.5f, quad[0].u);
    EXPECT_FLOAT_EQ(0.0f, quad[0].v);
    EXPECT_FLOAT_EQ(1.0f, quad[3].u);
    EXPECT_FLOAT_EQ(0.5f, quad[3].v);

    Tap(platform::KEY_BACK);
    Edit();
    EXPECT_EQ(0, Cloud()->GetParticleCount());
}

TEST_F(CloudEditorTest, CloudFilesRoundTrip) {
    Click(MOUSE_LEFT);
    Edit();
    Click(MOUSE_LEFT);
    Edit();
    Run("cl_glow_factor 4 1.5");
    Run("cl_pos_factor 2");
    EXPECT_TRUE(Has(Run("cl_save_cld test.cld"), "Saved ok"));
    // Copied by value, so the comparison after loading does not depend on the particle storage of
    // the cloud that was saved.
    const Vec3 first = Cloud()->GetParticle(0).position;

    // Everything saved is changed first, so only a real load can bring it back. One particle
    // remains here; a load that appended to it would give three, not two.
    Tap(platform::KEY_BACK);
    Edit();
    Run("cl_glow_factor 1 1");
    Run("cl_pos_factor 0");
    EXPECT_TRUE(Has(Run("cl_load_cld test.cld"), "Loaded ok"));
    ASSERT_EQ(2, Cloud()->GetParticleCount());
    EXPECT_EQ(first.x, Cloud()->GetParticle(0).position.x);
    EXPECT_EQ(4, Cloud()->m_glowStep);
    EXPECT_EQ(1.5f, Cloud()->m_glowFactor);
    EXPECT_EQ(world->GetActiveCamera(), Cloud()->GetParent());
    EXPECT_FLOAT_EQ(0.5f, Cloud()->GetInheritFactor());

    EXPECT_TRUE(Has(Run("cl_load_cld missing.cld"), "Not loaded"));
    // Names that climb out of the folder with ".." must fail for saving and loading, with either
    // slash.
    EXPECT_TRUE(Has(Run("cl_save_cld ../escape.cld"), "Not saved"));
    EXPECT_TRUE(Has(Run("cl_load_cld ..\\test.cld"), "Not loaded"));
    WriteFile("DATA/PFX/DustFX/bad.cld", std::string("\x04\x00\x00\x00Dust", 8));
    EXPECT_TRUE(Has(Run("cl_load_cld bad.cld"), "Not loaded"));
    EXPECT_TRUE(Logged("Bad dustFx id in stream"));
    // A refused load still leaves a cloud to work with, and it carries no file name even though
    // test.cld was loaded earlier.
    EXPECT_TRUE(Cloud()->GetFileName().IsEmpty());

    // Space saves to "clouds1.cld" and reads it back.
    Tap(platform::KEY_SPACE);
    Edit();
    // Either spelling of the path passes, so the check does not depend on the letter case in which
    // the file was stored.
    EXPECT_TRUE(files.Exists("DATA/PFX/DustFX/clouds1.cld") || files.Exists("data/pfx/dustfx/clouds1.cld"));
}

}  // namespace
