#include <gtest/gtest.h>

#include <string>

#include "GameFixture.h"
#include "game/states/GameState.h"
#include "game/states/StateIntro.h"

namespace {

using testsupport::GameFixture;

TEST(GameStateFactoryTest, MakesEveryStateOfItsIdAndNothingElse) {
    for (int32_t id = -2; id <= 21; ++id) {
        std::unique_ptr<GameState> state = GameState::CreateById(id);
        const bool valid = (id >= 1 && id <= 16) || id == 18 || id == 19;
        ASSERT_EQ(valid, state != nullptr) << id;
        if (state) {
            EXPECT_EQ(id, state->GetId());
        }
    }
}

class StateMachineTest : public GameFixture {};

TEST_F(StateMachineTest, SwitchingToTheCurrentIdKeepsTheSameObject) {
    game->SwitchState(STATE_QUIT);
    GameState* quit = game->GetCurrentState();
    ASSERT_EQ(1, States().GetCount());  // the quit state blocks the input
    game->SwitchState(STATE_QUIT);
    EXPECT_EQ(quit, game->GetCurrentState());
    EXPECT_EQ(1, States().GetCount());
}

TEST_F(StateMachineTest, IdsWithoutAStateLeaveTheCurrentOneAndNone) {
    for (int32_t id : {0, 17, 20, -1}) {
        game->SwitchState(STATE_QUIT);
        ASSERT_EQ(4, States().GetTopKind());
        game->SwitchState(id);
        EXPECT_EQ(0, game->GetCurrentStateId()) << id;
        EXPECT_EQ(nullptr, game->GetCurrentState());
        EXPECT_EQ(0, States().GetCount()) << id;  // the quit state's OnLeave ran
    }
}

TEST_F(StateMachineTest, AResetStateBetweenTwoModesOnlyEntersAndLeaves) {
    ASSERT_EQ(1, localization->LoadLOCText("m.loc", "LOCALE_FILE\nFILETYPE MODDING\n#T = t\n", 35));
    game->SwitchState(STATE_EDITCLOUDS);
    EXPECT_EQ(1.0f, gui->splashFadeTime);
    EXPECT_EQ(23, States().GetTopKind());

    game->SwitchState(STATE_RETURNTOMENU);
    // The editor's OnLeave popped its input state; the reset state's OnEnter dropped the mission texts and
    // the splash, and stopped the interface.
    EXPECT_EQ(0, States().GetCount());
    EXPECT_EQ(0.0f, gui->splashFadeTime);
    EXPECT_EQ(1, gameInterface->interfaceDisabled);
    EXPECT_EQ("Not found string: #T", std::string(localization->GetString(String("#T")).Text()));

    game->SwitchState(STATE_LOCATIONMOVIE);
    EXPECT_EQ(0, gameInterface->interfaceDisabled);
    EXPECT_EQ(STATE_LOCATIONMOVIE, game->GetCurrentStateId());
}

TEST_F(StateMachineTest, AnEditorTakesOffTheStackOnlyItsOwnInputStateOnTop) {
    struct Case {
        int32_t editor, editorKind;
    } cases[] = {{STATE_EDITENVIRONMENT, 22}, {STATE_EDITCLOUDS, 23}};
    for (const Case& c : cases) {
        game->SwitchState(c.editor);
        ASSERT_EQ(c.editorKind, States().GetTopKind()) << c.editor;
        game->SwitchState(STATE_RETURNTOMENU);
        EXPECT_EQ(0, States().GetCount()) << c.editor;

        game->SwitchState(c.editor);
        States().Push(7);  // a state above the editor's, as the camera drag pushes
        game->SwitchState(STATE_RETURNTOMENU);
        EXPECT_EQ(7, States().GetTopKind()) << c.editor;
        EXPECT_NE(nullptr, States().Find(c.editorKind)) << c.editor;
        States().Clear();
    }
}

TEST_F(StateMachineTest, AResetStateLeftAloneGoesToTheMenuOrTheLoad) {
    for (int32_t load : {0, 1}) {
        game->loadRequested = load;
        game->levelToLoad = "level";
        game->SwitchState(STATE_LEAVELOCATION);
        Frame();
        EXPECT_EQ(load ? STATE_LOADGAME : STATE_MENU, game->GetCurrentStateId());
        EXPECT_EQ(0, gameInterface->interfaceDisabled);
        EXPECT_EQ("", std::string(game->levelToLoad.Text()));  // the game was cleaned up
    }
}

TEST_F(StateMachineTest, TheStartStateFollowsTheStartOptions) {
    struct Case {
        int32_t startGame, editEnv, editClouds, target;
    } cases[] = {
        {1, 1, 1, STATE_MENU},
        {0, 1, 1, STATE_EDITENVIRONMENT},
        {0, 0, 1, STATE_EDITCLOUDS},
        {0, 0, 0, STATE_LOADLEVEL},
    };
    for (const Case& c : cases) {
        settings->StartGame = c.startGame;
        settings->EditEnv = c.editEnv;
        settings->EditClouds = c.editClouds;
        States().Clear();
        game->SwitchState(STATE_START);
        Frame();
        EXPECT_EQ(c.target, game->GetCurrentStateId());
        EXPECT_EQ(1, States().GetKindAt(0));
        EXPECT_EQ(2, States().GetKindAt(1));
        EXPECT_EQ(3, States().GetKindAt(2));
        game->SwitchState(STATE_NONE);
    }
}

TEST_F(StateMachineTest, QuitBlocksInputThenEndsTheLoop) {
    game->InitApplication(&root, "");  // registers the console entries (no text tables: it stops there)
    game->SwitchState(STATE_MENU);
    console->Execute(String("quit"), 0, 0);
    EXPECT_EQ(STATE_QUIT, game->GetCurrentStateId());
    EXPECT_EQ(4, States().GetTopKind());
    console->Execute(String("quit"), 0, 0);
    // The menu leaves the system keys' state it switched to beneath the one that blocks input.
    EXPECT_EQ(2, States().GetCount());
    EXPECT_EQ(4, States().GetTopKind());
    EXPECT_EQ(0, Frame());
    EXPECT_EQ(1, gui->IsQuitRequested());
}

class IntroTest : public GameFixture {
protected:
    void WriteFiles() override {
        files.Write("Data/VideoDescription/intro_videos.ini",
                    "[main]\nclips_count=0x4\n[clip1]\nname=logo.ini\n[clip3]\nname=story.ini\n");
    }
};

TEST_F(IntroTest, ReadsTheClipsAndMovesOnWhenTheyEnd) {
    game->SwitchState(STATE_INTRO);
    auto* intro = static_cast<StateIntro*>(game->GetCurrentState());
    // A count past the file's sections passes the missing clips on with empty names.
    ASSERT_EQ(4, intro->GetClipCount());
    const char* names[] = {"logo.ini", "", "story.ini", ""};
    for (int32_t i = 0; i < 4; ++i) EXPECT_STREQ(names[i], intro->GetClipName(i).Text()) << i;
    EXPECT_EQ(0, intro->GetCurrentClip());
    // No video plays, so each frame moves to the next clip, and the one after the last leaves.
    for (int32_t i = 1; i < 4; ++i) {
        Frame();
        EXPECT_EQ(i, intro->GetCurrentClip());
    }
    Frame();
    EXPECT_EQ(STATE_START, game->GetCurrentStateId());
}

TEST_F(IntroTest, WithoutStartGameThereIsNoIntro) {
    settings->StartGame = 0;
    game->SwitchState(STATE_INTRO);
    EXPECT_EQ(0, static_cast<StateIntro*>(game->GetCurrentState())->GetClipCount());
    gui->splashFadeTime = 0.5f;
    Frame();
    EXPECT_EQ(STATE_START, game->GetCurrentStateId());
    EXPECT_EQ(0.0f, gui->splashFadeTime);  // the splash screen was asked for on the way out
}

TEST_F(StateMachineTest, WithoutADescriptionTheIntroEndsAtOnce) {
    game->SwitchState(STATE_INTRO);
    EXPECT_EQ(0, static_cast<StateIntro*>(game->GetCurrentState())->GetClipCount());
    Frame();
    EXPECT_EQ(STATE_START, game->GetCurrentStateId());
}

}  // namespace
