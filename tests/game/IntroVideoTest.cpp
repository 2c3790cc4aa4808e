// The intro at start-up: the intro state plays the clips of "intro_videos.ini" through the video player, the
// frames are decoded as the game renders, and the start state follows once the last clip has ended.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "GameFixture.h"
#include "crew/PilotManager.h"
#include "game/states/GameState.h"
#include "game/states/StateIntro.h"
#include "gui/GUIApplication.h"
#include "gui/controls/GUIText.h"
#include "gui/controls/GUIWindow.h"
#include "media/BinkVideoCodec.h"
#include "media/VideoPlayer.h"
#include "platform/sound/NullSoundDevice.h"
#include "platform/video/VideoMovie.h"
#include "render/TextureManager.h"
#include "support/LogCapture.h"
#include "support/TestRoot.h"
#include "support/VideoClipEncoder.h"

namespace {

class MovieClock final : public platform::VideoClock {
public:
    double Seconds() const override { return now; }
    double now = 1.0;
};

class IntroVideoTest : public testsupport::GameStartFixture {
protected:
    void WriteFiles() override {
        GameStartFixture::WriteFiles();
        files.Write("Data/VideoDescription/intro_videos.ini",
                    "[main]\nclips_count=1\n[clip1]\nname=intro.ini\n");
        files.Write("DATA/VideoDescription/intro.ini", "[Description]\nvideo=intro.avi\ntitles=intro.ini\n");
        files.Write("DATA/VideoDescription/Titles/intro.ini",
                    "[SystemInfo]\ntitles_count=1\n[Text1]\nstart_time=0\ndurration=2\ntext=Welcome\n");
        testsupport::VideoClipRecipe recipe;
        recipe.videoCodec = "ffv1";
        recipe.frameColours = {0x102030, 0x405060, 0x708090};
        std::string error;
        const std::string clip = testsupport::EncodeVideoClip(recipe, &error);
        ASSERT_FALSE(clip.empty()) << error;
        files.Write("DATA/Video/intro.avi", clip);
        // The video window: its bottom caption strip.
        files.Write("DATA/GUI/common.def",
                    "[FileHeader]\nFileDesc=TextureFile\n[Images]\ncount=0\n[Textures]\ncount=0\n");
        files.Write("DATA/GUI/GameVideoWindow.scr",
                    "[GameVideoWindow]\nClass=GUIWindow\nChild=1\nObject1=pClipTextOutDown\n"
                    "[pClipTextOutDown]\nClass=GUIPanel\nChild=1\nObject1=lbClipTextDown\n"
                    "[lbClipTextDown]\nClass=GUIText\n");
    }
    // The caption of the video window's bottom strip; "<none>" without the window.
    std::string BottomCaption() {
        GUIApplication* gui = root->g_GUIApplication;
        GUIWindow* window = gui ? gui->FindWindow("GameVideoWindow") : nullptr;
        auto* text = window ? dynamic_cast<GUIText*>(window->FindComponent("lbClipTextDown")) : nullptr;
        return text ? text->caption.Text() : "<none>";
    }
    void SetUp() override {
        GameStartFixture::SetUp();
        codec.SetClock(&clock);
        codec.InitSoundSystem(sound.get());
        root.Set(&Root::g_BinkVideoCodec, &codec);
        root.Set(&Root::g_PilotManager, &pilots);
        root.Set(&Root::g_TextureManager, new TextureManager());  // a layer: the layers delete it
    }
    void TearDown() override {
        GameStartFixture::TearDown();
        root->g_BinkVideoCodec = nullptr;
        root->g_PilotManager = nullptr;
    }

    // One pass of the frame; the movie's clock moves a frame of its own on.
    int MovieFrame() {
        clock.now += 1.0 / 25.0;
        return Frame();
    }

    MovieClock clock;
    std::unique_ptr<platform::NullSoundDevice> sound = platform::NullSoundDevice::CreateWithManualClock();
    BinkVideoCodec codec;
    PilotManager pilots;
};

TEST_F(IntroVideoTest, TheIntroPlaysAtStartUpAndTheStartStateFollows) {
    ASSERT_EQ(1, game->InitApplication(&root, ""));
    ASSERT_EQ(STATE_INTRO, game->GetCurrentStateId());
    VideoPlayer* player = game->GetVideoPlayer();
    ASSERT_TRUE(player->IsPlaying());
    EXPECT_EQ(26, States().GetTopKind());
    // The decoders load on their own thread; a loaded machine must not change which frame shows what.
    while (codec.IsLoadingDecoders(1000)) {
    }

    int frames = 0;
    while (game->GetCurrentStateId() == STATE_INTRO && frames < 20) {
        MovieFrame();
        ++frames;
        if (frames == 1) {
            ASSERT_NE(nullptr, player->GetTitleWindow());
            EXPECT_EQ("Welcome", BottomCaption());
        }
    }
    EXPECT_GE(frames, 3) << "each of the three movie frames was shown";
    EXPECT_LE(frames, 5);
    EXPECT_EQ(STATE_START, game->GetCurrentStateId());
    EXPECT_FALSE(player->IsPlaying());
    EXPECT_EQ(0, codec.GetOpenCount());
    EXPECT_EQ(0, States().GetCount()) << "the video state went with the video";
}

// A list that is no INI file is logged; a count past the clip sections plays the clips it has and passes
// the missing ones on with no name; both reach the start state.
TEST_F(IntroVideoTest, ABrokenIntroListStillReachesTheStartState) {
    const struct {
        const char* list;
        const char* logged;
        int32_t clips;
    } cases[] = {
        {"\x7f"
         "ELF\x02\x01 garbage\n",
         "(ERROR) StateIntro: Data/VideoDescription/intro_videos.ini names no clips", 0},
        {"[main]\nclips_count=5\n[clip1]\nname=intro.ini\n", "", 5},
    };
    for (const auto& c : cases) {
        files.Write("Data/VideoDescription/intro_videos.ini", c.list);
        testsupport::LogCapture log;
        game->SwitchState(STATE_INTRO);
        EXPECT_EQ(c.clips, static_cast<StateIntro*>(game->GetCurrentState())->GetClipCount()) << c.list;
        int frames = 0;
        while (game->GetCurrentStateId() == STATE_INTRO && frames < 20) {
            MovieFrame();
            ++frames;
        }
        EXPECT_EQ(STATE_START, game->GetCurrentStateId()) << c.list;
        if (*c.logged) {
            EXPECT_NE(std::string::npos, log.Text().find(c.logged + 8)) << log.Text();
        }
    }
}

}  // namespace
