// The environment editor: its console commands (code page 1251 texts), star placing and undo, test keys.
#include <gtest/gtest.h>

#include "EditorFixture.h"
#include "fx/AuraFX.h"
#include "fx/BoundEllipseFX.h"
#include "fx/EffectCache.h"
#include "fx/EngineFX.h"
#include "fx/ParticleSystem.h"
#include "fx/ProjectileManager.h"
#include "fx/ShaderFX.h"
#include "game/states/StarEditorState.h"
#include "gameui/hud/GameInterface.h"
#include "render/MeshObject.h"
#include "render/PlaneSymbol.h"
#include "render/SkyStars.h"
#include "support/TestRoot.h"

namespace {

// Drives one environment editor by console lines, fed key and mouse events and direct calls, then
// checks the printed texts, the stars in the world, the undo stack and the spawned effects. In
// most tests input goes in first through Click, Tap or the feed, and takes effect when Edit runs
// the editor's key handling. The current editor, undo stack, test engine and projectile manager
// are read through static accessors, so tests can also check what is left of them once an editor
// or the world is gone. The last test lets the interface stack make and update the editor instead.
constexpr Cp1251Literal kNoStars("Ошибка: звёзды не загружены");
constexpr Cp1251Literal kStarError("Ошибка установки параметров для звезды");
constexpr Cp1251Literal kPointSet("Текущая звезда: <точка> установлена");
// The 4 in the text is the highest index accepted: in the command table star 4 is set and star 5
// gets this text.
constexpr Cp1251Literal kIndexError("Ошибка: индекс превышает кол-во типов звёзд в рессурсе, макс 4");
// The size is printed with six decimals, so the 2.0 typed in the command comes back as 2.000000.
constexpr Cp1251Literal kSpriteSet("Текущая звезда: <плоская>, размер=2.000000, установлена");
constexpr Cp1251Literal kInitialised("Иинициализированы звёзды по файлу stars.dds");
constexpr Cp1251Literal kInitialisedMissing("Иинициализированы звёзды по файлу missing.dds");
constexpr Cp1251Literal kInitError("Ошибка инициализации звёзд по файлу");
constexpr Cp1251Literal kSaveError("Ошибка сохранения файла ../up.str");
constexpr Cp1251Literal kLoadError("Ошибка загрузки файла missing.env");
constexpr Cp1251Literal kStarColorError("Error: не правельный формат цвета, надо типа: 0xFFFFFFF");

class StarEditorTest : public EditorFixture {
protected:
    // The recorded effect requests are static and would carry over from an earlier test, so they
    // are emptied before the editor is made.
    void SetUp() override {
        EditorFixture::SetUp();
        EffectCache::ResetRequests();
        editor = std::make_unique<StarEditorState>();
        editor->Init();
    }
    // The editor goes before the base fixture, because ending it takes its commands off the
    // console. A test that has already reset it leaves an empty pointer, and the reset here does
    // nothing.
    void TearDown() override {
        editor.reset();
        EditorFixture::TearDown();
    }

    // Asks the world at each call, so the sky checked is the one the latest command left there.
    // Needs a living world.
    SkyStars* Stars() { return world->GetStars(); }
    void Edit() { editor->HandleEditKeys(); }

    std::unique_ptr<StarEditorState> editor;
};

TEST_F(StarEditorTest, StartsOnTheEditEnvironmentWithDebugDrawing) {
    EXPECT_EQ(StarEditorState::kKind, editor->GetKind());
    EXPECT_EQ(3, editor->Priority());
    EXPECT_EQ(editor.get(), StarEditorState::Current());
    EXPECT_STREQ("edit.env", world->GetEnvironmentName().Text());
    // Both low bits must be set; other debug flags are masked out.
    EXPECT_EQ(3, world->GetDebugFlags() & 3);
    ASSERT_NE(nullptr, editor->GetPreview());
    EXPECT_EQ(1, editor->GetPreview()->GetSymbolCount());
    EXPECT_EQ(500.0f, editor->GetPreview()->GetSymbol(0).y);
    ASSERT_NE(nullptr, StarEditorState::GetProjectileManager());
    EXPECT_EQ(1, StarEditorState::GetProjectileManager()->showExpiryEffects);
    editor.reset();
    EXPECT_EQ(nullptr, StarEditorState::Current());
    EXPECT_EQ(0, console->Exists("env_star"));
}

TEST_F(StarEditorTest, CommandTable) {
    struct Case {
        const char* line;
        std::vector<std::string> printed;
    };
    // The rows run in order on one editor and build on each other: the first two need a world
    // without stars, the sprite star needs the sky made before it, and env_loadstars reads the
    // a.str saved two rows earlier.
    const Case cases[] = {
        {"env_star 1 2.0", {kNoStars.Text(), kStarError.Text()}},
        {"env_savestars a.str", {kNoStars.Text()}},
        {"env_star 0 5", {kPointSet.Text()}},
        {"env_initstars missing.dds",
         {kInitialisedMissing.Text()}},  // a sky without its texture is still made
        {"env_initstars stars.dds", {kInitialised.Text()}},
        {"env_star 4 2.0", {kSpriteSet.Text()}},
        {"env_star 5 2.0", {kIndexError.Text(), kStarError.Text()}},
        {"env_savestars a.str", {}},
        {"env_savestars ../up.str", {kSaveError.Text()}},
        {"env_loadstars a.str", {}},
        {"env_loadenv missing.env", {kLoadError.Text()}},
        {"env_color zz", {kStarColorError.Text()}},
    };
    for (const Case& c : cases) {
        const std::vector<std::string> printed = Run(c.line);
        // Each listed text must be printed, but further lines are allowed. An empty list is
        // stricter: the command must then print nothing.
        for (const std::string& text : c.printed) EXPECT_TRUE(Has(printed, text)) << c.line << ": " << text;
        if (c.printed.empty()) {
            EXPECT_TRUE(printed.empty()) << c.line << ": " << (printed.empty() ? "" : printed[0]);
        }
    }
    // The bare name given to env_savestars ends up under the environment folder.
    EXPECT_TRUE(files.Exists("data/environment/a.str"));
    EXPECT_FALSE(files.Exists("up.str"));
}

TEST_F(StarEditorTest, PointStarSizeAndColour) {
    // Index 0 is the point star, which keeps no size: 5 is given and 0 is read back.
    Run("env_star 0 5");
    EXPECT_EQ(0, editor->GetStarIndex());
    EXPECT_EQ(0.0f, editor->GetStarSize());
    Run("env_color ff00ff00");
    EXPECT_EQ(0xff00ff00u, editor->GetColor());
    EXPECT_EQ(0xff00ff00u, editor->GetPreview()->GetSymbol(0).colors[3]);
    // Colours are read as hexadecimal with or without the 0x prefix, in small or capital letters.
    Run("env_color 0x80FF0000");
    EXPECT_EQ(0x80ff0000u, editor->GetColor());
    // A text that is no colour leaves the last good one in place.
    Run("env_color nonsense");
    EXPECT_EQ(0x80ff0000u, editor->GetColor());
}

TEST_F(StarEditorTest, ClicksPlaceStarsAndBackspaceTakesThemBack) {
    Run("env_initstars stars.dds");
    ASSERT_NE(nullptr, Stars());
    Run("env_star 4 2.0");

    Click(MOUSE_LEFT);  // a sprite star of symbol 3 ahead of the camera
    Edit();
    Run("env_star 0 1");
    Click(MOUSE_LEFT);  // a point star
    Edit();
    Run("env_star 2 1.5");
    Click(MOUSE_LEFT);
    Edit();
    // The stack holds one entry per placed star: the plane's index for a sprite star, -1 for a
    // point star. Undo needs this to know where to take the star from.
    ASSERT_EQ(3u, StarEditorState::GetUndoStack().size());
    EXPECT_EQ(-1, StarEditorState::GetUndoStack()[1]);
    const int32_t plane = StarEditorState::GetUndoStack()[0];
    ASSERT_GE(plane, 0);
    // The first and third clicks land in the same plane, although they used star indices 4 and 2.
    EXPECT_EQ(2, Stars()->GetPlane(plane)->GetStarCount());
    // Since index 0 is the point star, sprite symbols lie one below the command's index: star 4
    // gives symbol 3.
    EXPECT_EQ(3, Stars()->GetPlane(plane)->GetStar(0).symbol);
    EXPECT_EQ(2.0f, Stars()->GetPlane(plane)->GetStar(0).size);
    EXPECT_EQ(1, Stars()->GetPointCount());
    EXPECT_NEAR(100.0f, Vec3::Length(Stars()->GetPoint(0).position), 1e-3f);

    // Undo runs newest first: the third star leaves the plane (2 to 1), then the point star goes
    // (1 to 0), then the first sprite star (1 to 0).
    Tap(platform::KEY_BACK);
    Edit();
    EXPECT_EQ(1, Stars()->GetPlane(plane)->GetStarCount());
    Tap(platform::KEY_BACK);
    Edit();
    EXPECT_EQ(0, Stars()->GetPointCount());
    Tap(platform::KEY_BACK);
    Edit();
    EXPECT_EQ(0, Stars()->GetPlane(plane)->GetStarCount());
    Tap(platform::KEY_BACK);  // nothing left
    Edit();
    EXPECT_TRUE(StarEditorState::GetUndoStack().empty());

    // Loading and initialising empty the undo stack.
    Click(MOUSE_LEFT);
    Edit();
    // An entry must be there first, or the empty stack after the next command would prove nothing.
    EXPECT_EQ(1u, StarEditorState::GetUndoStack().size());
    Run("env_initstars stars.dds");
    EXPECT_TRUE(StarEditorState::GetUndoStack().empty());
}

TEST_F(StarEditorTest, ShiftPaintsStarsOfVaryingSize) {
    Run("env_initstars stars.dds");
    Run("env_star 1 1.0");
    // Shift and the button stay down through the whole loop, so each of the 20 frames paints one
    // star without a new press.
    feed->FeedKey(platform::KEY_LSHIFT, true);
    feed->FeedMouseButton(MOUSE_LEFT, true);
    for (int i = 0; i < 20; ++i) {
        Frame();
        Edit();
    }
    ASSERT_EQ(20u, StarEditorState::GetUndoStack().size());
    int stars = 0;
    // The painted stars may be spread over several planes, so the count is summed over all of
    // them.
    for (int32_t p = 0; p < Stars()->GetPlaneCount(); ++p)
        for (int32_t i = 0; i < Stars()->GetPlane(p)->GetStarCount(); ++i) {
            const float size = Stars()->GetPlane(p)->GetStar(i).size;
            EXPECT_GE(size, 0.7f);
            // The set size of 1.0 may vary by 0.3 either way; the small extra on the upper bound
            // allows for float rounding.
            EXPECT_LE(size, 1.3001f);
            ++stars;
        }
    EXPECT_EQ(20, stars);
}

TEST_F(StarEditorTest, TestKeysSpawnEffectsFromTheirFilesAgainAtEveryPress) {
    // Each press reads its file again: an edit between two presses shows in the second effect.
    using Nodes = std::vector<SceneNode*>;
    struct Case {
        int32_t keyCode;
        const char* path;
        const char* section;
        const char* setting;
        int32_t nodeKind;             // the nodes the reader gets
        float (*read)(const Nodes&);  // the setting, off the newest effect
    };
    const Case cases[] = {
        {platform::KEY_F2, "data/pfx/particlesystem/test.pst", "ParticleSystem", "startSize",
         SceneNode::kKindEffect,
         [](const Nodes& nodes) {
             // Other effects can share this node kind, hence the checked cast. The -1 matches
             // neither press, so a missing effect fails the comparison instead of crashing.
             auto* system = nodes.empty() ? nullptr : dynamic_cast<ParticleSystem*>(nodes.back());
             return system ? system->GetParams().startSize : -1.0f;
         }},
        {platform::KEY_F3, "data/pfx/EngineFX/test.efx", "EngineFX", "powerChangeSpeed",
         SceneNode::kKindEffect,
         [](const Nodes&) {
             EngineFX* engine = StarEditorState::GetTestEngine();
             return engine ? engine->GetProperties().powerChangeSpeed : -1.0f;
         }},
        {platform::KEY_F6, "data/pfx/AuraFX/test.afx", "AURAFX", "lifeTime", SceneNode::kKindAura,
         [](const Nodes& nodes) {  // one aura at a time
             // Requiring exactly one node also proves that the second press replaced the first
             // aura.
             return nodes.size() == 1 ? static_cast<AuraFX*>(nodes[0])->GetProperties().lifeTime : -1.0f;
         }},
        {platform::KEY_F7, "data/pfx/BoundEllipseFX/test.bfx", "BOUNDELLIPSEFX", "sizePeriod",
         SceneNode::kKindBoundEllipse,
         [](const Nodes& nodes) {
             return nodes.empty() ? -1.0f
                                  : static_cast<BoundEllipseFX*>(nodes.back())->GetProperties().sizePeriod;
         }},
        {platform::KEY_F8, "data/pfx/ShaderFX/test.shfx", "SHADERFX", "startDelay", SceneNode::kKindMesh,
         [](const Nodes& nodes) {
             // Meshes without a shader effect are passed over; the first one that carries it
             // supplies the value.
             for (SceneNode* node : nodes)
                 if (auto* mesh = dynamic_cast<MeshObject*>(node))
                     if (ShaderFX* shader = FindShaderFX(*mesh)) return shader->GetProperties().startDelay;
             return -1.0f;
         }},
    };
    WriteFile("data/texture/fx.tuv", "TUVTXT\nTUVCOUNT 1\nTUVBASE 8 8\n0 0 8 8\n");
    for (const Case& c : cases) {
        for (int press = 1; press <= 2; ++press) {
            // The aura's lines give it its one quad; the other kinds pass over them.
            const std::string text = std::string("[") + c.section + "]\n" + c.setting + "=" +
                                     std::to_string(press) + "\ncount=1\ntuvFileName=fx.tuv\n[AURAFX_1]\n";
            // The file must be written before the key is tapped. For F2 the presses write
            // startSize=1 and then startSize=2, so an effect built from remembered settings would
            // still show 1 at the second press.
            WriteFile(c.path, text);
            Tap(c.keyCode);
            Edit();
            EXPECT_EQ(static_cast<float>(press), c.read(NodesOfKind(c.nodeKind)))
                << c.path << " press " << press;
        }
    }
    // The kinds that stand in until they are built record what they were asked for.
    struct Requested {
        int32_t key;
        int32_t kind;
        const char* file;
    };
    const Requested asked[] = {
        {platform::KEY_F4, EFFECT_EXPLOSION, "test.exp"},
        {platform::KEY_F5, EFFECT_RAY, "test.rfx"},
        {platform::KEY_F9, EFFECT_FLASH, "test.flsh"},
    };
    for (const Requested& c : asked) {
        // Emptied for each key, so a request left by the key before cannot pass for this one.
        EffectCache::ResetRequests();
        Tap(c.key);
        Edit();
        bool loaded = false;
        for (const auto& r : EffectCache::Requests())
            if (r.kind == c.kind && !r.clear && r.file.EqualsText(c.file)) loaded = true;
        EXPECT_TRUE(loaded) << c.file;
    }

    Tap(platform::KEY_F3);
    Edit();
    ASSERT_NE(nullptr, StarEditorState::GetTestEngine());
    EXPECT_EQ(1.0f, StarEditorState::GetTestEngine()->GetPower());
    // The held key lowers the power by 0.1 in each of the three frames: 1.0 goes to 0.7, compared
    // with a tolerance because the steps are floats.
    feed->FeedKey(platform::KEY_LEFT, true);
    for (int i = 0; i < 3; ++i) {
        Frame();
        Edit();
    }
    feed->FeedKey(platform::KEY_LEFT, false);
    EXPECT_NEAR(0.7f, StarEditorState::GetTestEngine()->GetPower(), 1e-5f);

    // The four shot kinds of the configuration file, one shot each, newest first.
    WriteFile("data/pfx/projectiles.sfx", "[PROJECTILE_SFX_CFG]\nPlasmaSFX_1_ParticleSystem = none.pst\n");
    ProjectileManager* projectiles = StarEditorState::GetProjectileManager();
    // The manager has existed since the editor's start, so the file just written is read by an
    // explicit call.
    ASSERT_EQ(1, projectiles->ReadSFXConfiguration());
    const float speeds[4] = {70.0f, 50.0f, 20.0f, 20.0f};
    const int32_t keys[4] = {platform::KEY_1, platform::KEY_2, platform::KEY_3, platform::KEY_4};
    for (int i = 0; i < 4; ++i) {
        Tap(keys[i]);
        Edit();
    }
    // Stops the test on a wrong count, as the walk below follows four links without checking for
    // the end of the list.
    ASSERT_EQ(4, projectiles->CountShots());
    const ProjectileSFX* shot = projectiles->GetShots();
    // The list starts with the newest shot, so the index runs down: the first node is kind 4 with
    // speeds[3], the last is kind 1 with speeds[0].
    for (int i = 3; i >= 0; --i, shot = shot->next) {
        EXPECT_EQ(i + 1, shot->kind);
        EXPECT_EQ(10.0f, shot->damage);
        EXPECT_EQ(speeds[i], shot->speed);
        EXPECT_EQ(60.0f, shot->range);
        EXPECT_EQ(1, shot->owner);
        EXPECT_EQ(1.0f, shot->direction.z);
    }
}

TEST_F(StarEditorTest, TheSceneAndTheLayersMayDeleteTheEditorsObjectsFirst) {
    Tap(platform::KEY_F3);
    Edit();
    ASSERT_NE(nullptr, StarEditorState::GetTestEngine());
    delete world;  // the test engine hangs in the world and goes with it
    // Both pointers to the deleted world are cleared, so that later steps and the teardown meet
    // null instead of a freed object.
    world = nullptr;
    g_World = nullptr;
    EXPECT_EQ(nullptr, StarEditorState::GetTestEngine());
    delete editor->GetPreview();  // as its layer does when the layers go first
    EXPECT_EQ(nullptr, editor->GetPreview());
    editor.reset();  // deletes nothing twice
}

TEST_F(StarEditorTest, TheInterfaceStackMakesTheEditorsByKind) {
    // The fixture's own editor makes way first, since the stack's editor uses the same current
    // pointer and command names.
    editor.reset();
    GameInterface gameInterface;
    root.Set(&Root::g_GameInterface, &gameInterface);
    InterfaceStateStack& stack = gameInterface.GetStateStack();
    stack.SwitchTo(StarEditorState::kKind);
    ASSERT_NE(nullptr, StarEditorState::Current());
    EXPECT_EQ(StarEditorState::kKind, stack.GetTopKind());
    EXPECT_EQ(1, console->Exists("env_loadenv"));

    // A right-button drag hands the input over to the camera state above the editor (the movement after the
    // press comes a frame later).
    feed->FeedMouseButton(MOUSE_RIGHT, true);
    feed->FeedMouseMotion(10, 0);
    Frame();
    stack.Update(1.0f / 30.0f);
    EXPECT_EQ(StarEditorState::kKind, stack.GetTopKind());
    Frame();
    stack.Update(1.0f / 30.0f);
    EXPECT_EQ(7, stack.GetTopKind());
    // The button was never released in the feed; it reads as up because the editor gave the input
    // away.
    EXPECT_EQ(KEY_UP, input.GetMouseButtonState(MOUSE_RIGHT));

    stack.SwitchTo(StarEditorState::kKind);
    // Switching drops the camera state as well, leaving a single editor.
    EXPECT_EQ(1, stack.GetCount());
    stack.Pop();
    // Leaving the stack ends the editor's commands at once; the state itself goes at the next update.
    EXPECT_EQ(nullptr, StarEditorState::Current());
    EXPECT_EQ(0, console->Exists("env_loadenv"));
    // Asked for while the popped editor still waits for its deletion, so the old one's end falls
    // after the switch to the new one.
    stack.SwitchTo(StarEditorState::kKind);
    stack.Update(1.0f / 30.0f);
    EXPECT_EQ(1, console->Exists("env_loadenv"));  // the new editor's, not taken away by the old one
    stack.Clear();
    // The interface is a local of this test, so the root must not keep its address beyond it.
    root->g_GameInterface = nullptr;
}

}  // namespace
