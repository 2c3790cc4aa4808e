// The options window over the real GUI and the demo layout: steps within their ranges, the resolution list,
// OK through the console's lines in their order, the defaults, and the profile's options. The test window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameWindowsFixture.h"
#include "core/Console.h"
#include "core/MainINI.h"
#include "gameui/RecordingGameHost.h"
#include "gameui/hud/GameInterface.h"
#include "gameui/windows/CreditsWindow.h"
#include "gameui/windows/HintBox.h"
#include "gameui/windows/NewsWindows.h"
#include "gameui/windows/OptionsWindow.h"
#include "gameui/windows/TestWindow.h"
#include "gameui/windows/WindowAnswers.h"
#include "gui/GUIFixture.h"
#include "gui/controls/GUIAdvText.h"
#include "gui/controls/GUIButton.h"
#include "gui/controls/GUIProgressBar.h"
#include "gui/controls/GUIText.h"
#include "gui/controls/GUIWindow.h"
#include "media/MusicManager.h"
#include "media/MusicPlayList.h"
#include "media/SoundManager.h"
#include "platform/sound/NullSoundDevice.h"
#include "render/RenderKernel.h"
#include "support/OggEncoder.h"
#include "support/SourceTree.h"

namespace {

using platform::gfx::DisplayMode;
using platform::gfx::Format;

// The console lines the window ran, as "name value..." in their order.
std::vector<std::string> g_lines;

// Stands behind each console name the tests watch. It only notes the name and its values,
// separated by spaces, and changes nothing in the engine or the sound, so an effect seen in a test
// does not come from here. The list is global because the callback is a plain function that gets
// no fixture.
int32_t RecordLine(Console&, ConsoleVariable& variable) {
    std::string line = variable.name.Text();
    for (int i = 0; i < variable.values.Count(); ++i)
        line += " " + std::string(variable.values.GetAt(i)->AsString().Text());
    g_lines.push_back(line);
    return 1;
}

// The order matters: a test sets its modes, profile and game state first and then calls Open,
// which starts the controls and opens the window on what it finds. StartSound, where a test needs
// it, also comes before that.
class OptionsWindowTest : public guitest::GUIFixture, protected GameWindowsFixture {
protected:
    void SetUp() override {
        GUIFixture::SetUp();
        // The factory reads the modes when it is called and not here, so a test can still replace
        // them before it starts the controls. The control is taken before the system moves into
        // the kernel; through it the tests read the device's log.
        engine->SetKernelFactory([this]() -> RenderKernel* {
            auto profile = platform::gfx::NullProfile::Default();
            profile.modes = modes;
            auto system = std::make_unique<platform::gfx::NullSystem>(profile);
            control = system->SharedControl();
            return new D3D9_RenderKernel(std::move(system));
        });
        root.Set(&Root::g_SoundManager, &sound);
        StartWindows(root);
    }
    void TearDown() override {
        StopWindows(root);
        // Only the tests that called StartSound have an initialised manager to release. The root's
        // pointer is cleared before the base tears down, because the manager is a member of this
        // fixture and not the root's own.
        if (sound.IsInitialised()) sound.Release();
        root->g_SoundManager = nullptr;
        g_lines.clear();
        GUIFixture::TearDown();
    }

    // The engine on the modes, the demo layout, and the names the window runs recorded.
    OptionsWindow* Open() {
        StartControls();
        WriteTextureSheet("common", {"menu_panel", "menu_button", "menu_button_hi", "option_box",
                                     "option_check", "option_bar", "option_slider", "option_bar_back"});
        WriteFile("DATA/GUI/Options.scr", SourceTreeText("data/DATA/GUI/Options.scr"));
        // The arguments are declared as strings, one for an ordinary option and four for the
        // resolution, which is recorded as, for example, "gr_init_resolution 800 600 32 0".
        const ConsoleArgList one = ConsoleArgList().Add(CONSOLE_STRING, "value", 1);
        for (const char* name : {"volume_sound", "volume_music", "mouse_sensitivity", "wheel_sensitivity",
                                 "mouse_scrolling", "invert_mouse", "ai_showpointers", "texture_detail",
                                 "mip_mapping", "fsaa", "texture_anisotropy", "camera_rocking"})
            console->RegisterVariable(name, RecordLine, one, 0);
        ConsoleArgList four;
        for (const char* name : {"x", "y", "bits", "full"}) four.Add(CONSOLE_STRING, name, 1);
        console->RegisterVariable("gr_init_resolution", RecordLine, four, 0);
        // Cleared after the registration and before the opening, so a line that the opening itself
        // ran would still show in the tests.
        g_lines.clear();
        return dynamic_cast<OptionsWindow*>(gameInterface->GetWindowStack().Open(OptionsWindow::kKind, 0));
    }
    // Searches the open window by name. It gives null when the window is closed, the control is
    // missing or it is of another class.
    template <class T>
    T* Control(const char* name) {
        GUIWindow* window = gui->FindWindow("OptionsWindow");
        return window ? dynamic_cast<T*>(window->FindComponent(name)) : nullptr;
    }
    // A missing box gives -1, so a check for 0 cannot pass just because the name was not found.
    int32_t Checked(const char* name) {
        auto* box = Control<GUIButton>(name);
        return box ? box->checked : -1;
    }
    // Calls the control's handler directly, without a mouse position. A missing control records a
    // fatal failure but leaves only this helper; the calling test runs on.
    void Click(const char* name) {
        auto* control = Control<GUIVisual>(name);
        ASSERT_NE(nullptr, control) << name;
        control->OnClick();
    }
    // The sound manager on a silent device (it registers the volume variables itself).
    void StartSound() {
        sound.InitWithDevice(platform::NullSoundDevice::CreateWithManualClock());
        // The thread is stopped so that nothing works on the music beside the test while it reads
        // the volume and the play lists. The music manager is asked for only after the sound
        // manager has been initialised.
        sound.GetMusicManager()->StopThread();
    }
    std::vector<std::string> Names() {
        std::vector<std::string> names;
        // A line without a space is kept whole, since the search then gives npos and substr runs
        // to the end.
        for (const std::string& line : g_lines) names.push_back(line.substr(0, line.find(' ')));
        return names;
    }

    // The window offers two of these six: 1024 x 768 and 1280 x 1024 in 32 bits. 800 x 600 and
    // 1280 x 720 are too small, the R5G6B5 mode has 16 bits, and the last entry differs from the
    // one before only in its refresh rate, so it adds no second line.
    std::vector<DisplayMode> modes = {{800, 600, 0, Format::X8R8G8B8},   {1024, 768, 0, Format::R5G6B5},
                                      {1024, 768, 0, Format::X8R8G8B8},  {1280, 720, 0, Format::X8R8G8B8},
                                      {1280, 1024, 0, Format::X8R8G8B8}, {1280, 1024, 60, Format::X8R8G8B8}};
    SoundManager sound;
};

TEST_F(OptionsWindowTest, StepsStopAtTheEndsOfTheirRanges) {
    StartSound();
    // The starting values lie near the ends of their ranges, so that a click or two must arrive
    // exactly at the limit: the volume goes from 0.95 to 1, the mouse from 9.5 to 10 and the wheel
    // from 1.5 to 1.
    sound.SetSoundVolume(0.95f);
    input->SetMouseSensitivity(9.5f);
    input->SetWheelScale(1.5f);
    OptionsWindow* window = Open();
    ASSERT_NE(nullptr, window);
    Click("btSoundVolumeInc");
    EXPECT_EQ(1.0f, sound.GetSoundVolume());
    Click("btSoundVolumeInc");
    EXPECT_EQ(1.0f, sound.GetSoundVolume());
    // The two bars use different scales: a full volume of 1.0 shows as 10, while the wheel's 1.0
    // below shows as 1.
    EXPECT_EQ(10, Control<GUIProgressBar>("pbSoundVolume")->value);
    // The volume is changed behind the open window. That one click then gives 0 shows that the
    // step starts from the manager's present volume; from the 1.0 reached before, it could not get
    // there.
    sound.SetSoundVolume(0.05f);
    Click("btSoundVolumeDec");
    EXPECT_EQ(0.0f, sound.GetSoundVolume());

    Click("btMouseSensitivityInc");
    Click("btMouseSensitivityInc");
    EXPECT_EQ(10.0f, input->GetMouseSensitivity());
    Click("btWheelSensitivityDec");
    Click("btWheelSensitivityDec");
    EXPECT_EQ(1.0f, input->GetWheelScale());
    EXPECT_EQ(1, Control<GUIProgressBar>("pbWheelSensitivity")->value);

    // Detail goes towards high with "Inc"; the indices stay within 0..3 and 0..4.
    Click("btDetailInc");
    EXPECT_EQ(0, window->GetValues().textureDetail);
    // For the texture detail 0 is the highest, so "Dec" raises the index, and five clicks from 0
    // would pass the last one, 3. Anti-aliasing counts the other way: there "Inc" raises the
    // index, and six clicks stop at 4.
    for (int i = 0; i < 5; ++i) Click("btDetailDec");
    EXPECT_EQ(3, window->GetValues().textureDetail);
    EXPECT_STREQ("#UI_OP_TexDetailVeryLow", Control<GUIText>("pDetailInfo")->caption.Text());
    for (int i = 0; i < 6; ++i) Click("btFSAADetailInc");
    EXPECT_EQ(4, window->GetValues().antiAliasing);
    Click("btFilterDec");
    EXPECT_EQ(0, window->GetValues().filtering);
    // The detail and anti-aliasing wait for OK.
    EXPECT_TRUE(g_lines.empty());
}

TEST_F(OptionsWindowTest, TheResolutionListOffersLarge32BitModesAndIsFixedDuringAFlight) {
    // Set before the opening, because the resolution buttons are already expected to be locked
    // when the window appears.
    game.stateId = OptionsWindow::kLocationState;
    OptionsWindow* window = Open();
    ASSERT_NE(nullptr, window);
    // Fatal, since the lines below index the list.
    ASSERT_EQ(2u, window->GetModes().size());
    EXPECT_EQ(1024, window->GetModes()[0].width);
    EXPECT_EQ(1280, window->GetModes()[1].width);
    EXPECT_EQ(1024, window->GetModes()[1].height);
    auto* first = Control<GUIButton>("ResListRadioButton0");
    ASSERT_NE(nullptr, first);
    EXPECT_STREQ("1024 * 768 32 bit", first->GetCaption()->caption.Text());
    // The device runs 800 x 600, which is not offered: no mode is checked.
    EXPECT_EQ(0, first->checked);
    EXPECT_EQ(0, Checked("ResListRadioButton1"));
    // Only the choice of resolution is locked during a flight. The buttons still exist with their
    // captions, and the volume button beside them keeps its mouse input.
    EXPECT_EQ(0, first->IsMouseInputEnabled());
    EXPECT_EQ(1, Control<GUIButton>("btSoundVolumeInc")->IsMouseInputEnabled());
}

// OK with no mode chosen (the display's 800 x 600 is not offered) keeps the display as it is, whatever else
// changed.
TEST_F(OptionsWindowTest, OkWithoutAChosenModeKeepsTheDisplay) {
    Open();
    Click("btSoundVolumeInc");
    // Starting the device and opening the window may have left entries, so the log is emptied and
    // only what OK does is judged.
    control->Log().Clear();
    Click("pButtonOk");
    // The resolution line runs even when no mode is chosen; it then names the size the device
    // already has. What must not happen is the Reset checked next.
    EXPECT_EQ("gr_init_resolution 800 600 32 0", g_lines.at(0));
    EXPECT_TRUE(control->Log().Matching("Reset").empty());
    EXPECT_EQ(800, engine->Xres);
}

TEST_F(OptionsWindowTest, OkAppliesThroughTheConsoleInOrderWritesTheProfileAndCloses) {
    game.hasProfile = 1;
    // Starts switched on, so that the click below turns it off and the 0 expected at the end can
    // only come from writing the box back to the profile.
    game.profile.autosaveOn = 1;
    OptionsWindow* window = Open();
    ASSERT_NE(nullptr, window);
    EXPECT_EQ(1, Checked("cbAutosaveOn"));
    EXPECT_EQ(1, Checked("cbHintBoxes")) << "hints are on while no_hints is 0";
    Click("cbAutosaveOn");
    // The second button stands for the second offered mode, 1280 x 1024, as the recorded line
    // shows.
    Click("ResListRadioButton1");
    Click("btFSAADetailInc");
    Click("pButtonOk");
    // The whole sequence is compared, so a line that is added, lost or moved fails here. The
    // resolution comes first, and fsaa stands at index 10, which the check of its value below
    // relies on.
    const std::vector<std::string> expected = {
        "gr_init_resolution", "volume_sound",    "volume_music", "mouse_sensitivity",
        "wheel_sensitivity",  "mouse_scrolling", "invert_mouse", "ai_showpointers",
        "texture_detail",     "mip_mapping",     "fsaa",         "texture_anisotropy",
        "camera_rocking"};
    EXPECT_EQ(expected, Names());
    EXPECT_EQ("gr_init_resolution 1280 1024 32 0", g_lines.at(0));
    EXPECT_EQ("fsaa 1", g_lines.at(10));
    EXPECT_EQ(1, settings->FSAA);
    EXPECT_EQ(1, game.profileWrites);
    EXPECT_EQ(0, game.profile.autosaveOn);
    // The new size and the new anti-aliasing share a single Reset. The log was not cleared in this
    // test, so a Reset made while opening would be counted too.
    EXPECT_EQ(1, control->Log().Matching("Reset").size());
    EXPECT_EQ(1280, engine->Xres);
    EXPECT_EQ(0, gameInterface->GetWindowStack().GetCount());
}

TEST_F(OptionsWindowTest, WithoutALargeModeOkKeepsTheDisplayAndWithoutAProfileWritesNone) {
    // Each mode fails on one condition: the first has 32 bits but is too small, the second is
    // large but has only 16 bits. The list has to be replaced before Open, which starts the device
    // on it.
    modes = {{800, 600, 0, Format::X8R8G8B8}, {1600, 1200, 0, Format::R5G6B5}};
    OptionsWindow* window = Open();
    ASSERT_NE(nullptr, window);
    EXPECT_TRUE(window->GetModes().empty());
    EXPECT_EQ(0, Checked("cbAutosaveOn"));
    // This box shows the opposite of the profile's no_hints, so a plain 0 there would check it.
    // Without a profile it stays clear like the others.
    EXPECT_EQ(0, Checked("cbHintBoxes"));
    control->Log().Clear();
    Click("pButtonOk");
    EXPECT_EQ("gr_init_resolution 800 600 32 0", g_lines.at(0));
    EXPECT_TRUE(control->Log().Matching("Reset").empty());
    EXPECT_EQ(0, game.profileWrites);
}

TEST_F(OptionsWindowTest, DefaultsActAtOnceAndLeavingWithoutOkKeepsOnlyThem) {
    game.hasProfile = 1;
    OptionsWindow* window = Open();
    ASSERT_NE(nullptr, window);
    // Moves the filtering up first, so that the 0 expected after the defaults shows it was put
    // back.
    Click("btFilterInc");
    Click("pButtonDefault");
    // Only the sound and input values run at once. The other defaults change the boxes and the
    // window's values, and would reach the console and the profile only through OK.
    const std::vector<std::string> expected = {"volume_sound", "volume_music", "mouse_sensitivity",
                                               "wheel_sensitivity"};
    EXPECT_EQ(expected, Names());
    EXPECT_EQ("volume_sound 0.600000", g_lines.at(0));
    EXPECT_EQ("wheel_sensitivity 5.000000", g_lines.at(3));
    EXPECT_EQ(0, window->GetValues().filtering);
    for (const char* on :
         {"cbMouseScrolling", "cbHelpers", "cbHintBoxes", "cbLaunchShips", "cbAutosaveOn", "cbHealthBarsOn",
          "cbConfirmUnDock", "cbCamRocking", "cbPauseIsEnemyVisible", "cbPauseShipHasLower50Armor",
          "cbPauseMothershipHasLower20Armor", "cbPausePlayerShipDestroyed"})
        EXPECT_EQ(1, Checked(on)) << on;
    for (const char* off : {"cbInvertMouse", "cbMipMap", "cbRocketsOn", "cbSaveCameraType", "cbIconsQZstyle",
                            "cbPauseTargetDestroyed"})
        EXPECT_EQ(0, Checked(off)) << off;
    // The lines of the defaults are dropped here, so the empty list below speaks for the closing
    // alone.
    g_lines.clear();
    gameInterface->CloseTopWindow();
    EXPECT_TRUE(g_lines.empty());
    EXPECT_EQ(0, game.profileWrites);
    EXPECT_EQ(0, gameInterface->GetWindowStack().GetCount());
}

// The automatic pauses show checked only while the profile's pause settings are on: an interface state that
// switched them off leaves the boxes clear.
TEST_F(OptionsWindowTest, ThePauseBoxesFollowTheProfilesPauseSettings) {
    game.hasProfile = 1;
    game.profile.enemy_detected_pause = 1;
    game.profile.player_ship_destroyed_pause = 1;
    game.profile.autosaveOn = 1;
    // The window is opened afresh for each value, after the master has been set. With 1 the boxes
    // show their own settings; with 0 they are clear although those settings are still 1.
    for (int32_t master : {1, 0}) {
        SCOPED_TRACE(master);
        game.profile.pauseMaster = master;
        ASSERT_NE(nullptr, Open());
        EXPECT_EQ(master, Checked("cbPauseIsEnemyVisible"));
        EXPECT_EQ(master, Checked("cbPausePlayerShipDestroyed"));
        // Clear in both passes, because its own setting was never switched on: the master can hide
        // a pause but does not turn one on.
        EXPECT_EQ(0, Checked("cbPauseTargetDestroyed"));
        EXPECT_EQ(1, Checked("cbAutosaveOn")) << "the other options show as they are";
        gameInterface->CloseTopWindow();
    }
}

using CreditsWindowTest = OptionsWindowTest;

// The credits rise from the screen's foot: their top grows by the whole pixels of whole steps of 0.033 s
// at 4.8 pixels a step, and the text stands half that higher each time; an update shorter than a step moves
// nothing. Each opening adds the credits' track to their play list once more; the game runs on under them.
TEST_F(CreditsWindowTest, TheCreditsRiseFromTheFootOfTheScreenWithTheirTrackAddedAtEachOpening) {
    StartSound();
    // The controls are started directly here, because the fixture's Open would bring up the
    // options window as well.
    StartControls();
    WriteTextureSheet("common", {"menu_button", "menu_button_hi"});
    WriteFile("DATA/GUI/CreditsWindow.scr", SourceTreeText("data/DATA/GUI/CreditsWindow.scr"));
    host.texts["#UI_CreditsText"] = "Orvane|||Made by its team|||Thanks for playing";
    for (int opening = 1; opening <= 2; ++opening) {
        SCOPED_TRACE(opening);
        auto* credits = dynamic_cast<CreditsWindow*>(Stack().Open(CreditsWindow::kKind, 0));
        ASSERT_NE(nullptr, credits);
        GUIAdvText* text = credits->GetText();
        ASSERT_NE(nullptr, text);
        const int32_t height = text->GetHeight();
        ASSERT_GT(height, 0);
        // 600 is the height of the null device's screen. The top is a value to be aligned and not
        // a screen position; the helper below asks the control for the real corner.
        EXPECT_EQ(-(height + 600), text->GetTop());
        // The expected numbers fit a corner at (600 - height - top) / 2. At the start that is 1200
        // / 2 = 600, and with the top grown by 4 it is 1196 / 2 = 598, which is why the text rises
        // by half of the growth.
        auto screenTop = [text] {
            GUIPoint corner;
            text->Align(&corner);
            return corner.y;
        };
        EXPECT_EQ(600, screenTop()) << "the first line waits just below the screen";
        // A thirtieth of a second is just over one step of 0.033, so 4.8 pixels are due and 4 are
        // moved.
        credits->Update(1.0f / 30.0f);
        EXPECT_EQ(-(height + 600) + 4, text->GetTop());
        EXPECT_EQ(598, screenTop());
        credits->Update(0.02f);
        EXPECT_EQ(-(height + 600) + 4, text->GetTop()) << "a short update moves nothing";
        credits->Update(0.07f);
        // The fraction is cut at each update and not carried: 4 + 9 = 13, whereas 4.8 + 9.6 = 14.4
        // would have given 14. The 0.07 seconds hold two steps with or without the time left from
        // the updates before.
        EXPECT_EQ(-(height + 600) + 13, text->GetTop()) << "two steps, 9.6 pixels";
        EXPECT_EQ(0, game.pauseDepth);
        MusicPlayList* list = sound.GetMusicManager()->FindPlayList("Credits_Playlist");
        ASSERT_NE(nullptr, list);
        EXPECT_EQ(opening, list->tracks.Count());
        Stack().CloseAll();
    }
}

// The hint box fits its frame to the hint: 310 by 270 for a short one, the widest line and 40 more when that
// is wider than 270, with the line, the box and the button stacked under the text.
TEST_F(CreditsWindowTest, TheHintBoxFitsItsFrameToTheHint) {
    StartControls();
    WriteTextureSheet("ingamemenu", {"box_back", "ButOK"});
    WriteFile("DATA/GUI/HintBox.scr", SourceTreeText("data/DATA/GUI/HintBox.scr"));
    const struct {
        const char* text;
        int32_t width, height;
    } cases[] = {{"Short", 310, 270}, {"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx", 340, 270}};
    // The frame is 40 wider than the text: 270 + 40 = 310 for the short hint, 300 + 40 = 340 for
    // the long line. Both hints keep the height of 270.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto* box = dynamic_cast<HintBox*>(Stack().Open(HintBox::kKind, 0));
        ASSERT_NE(nullptr, box);
        box->Fill(String(c.text));
        GUIWindow* window = gui->FindWindow("HintBox");
        auto* frame = dynamic_cast<GUIVisual*>(window->FindComponent("pHintInfo"));
        auto* text = dynamic_cast<GUIAdvText*>(window->FindComponent("pHintText"));
        ASSERT_TRUE(frame && text);
        EXPECT_EQ(c.width, frame->GetWidth());
        EXPECT_EQ(c.height, frame->GetHeight());
        EXPECT_EQ(c.width - 40, text->GetWidth());
        auto* lines = dynamic_cast<GUIVisual*>(window->FindComponent("pDesignLines"));
        auto* check = dynamic_cast<GUIVisual*>(window->FindComponent("pCheckBox"));
        auto* ok = dynamic_cast<GUIVisual*>(window->FindComponent("pButtonOk"));
        ASSERT_TRUE(lines && check && ok);
        // Each part starts 10 below the end of the one above. The first gap is measured from the
        // height of the text itself and not of its control, so a longer hint pushes the line, the
        // box and the button down.
        EXPECT_EQ(text->GetTop() + text->GetTextHeight() + 10, lines->GetTop());
        EXPECT_EQ(lines->GetTop() + lines->GetHeight() + 10, check->GetTop());
        EXPECT_EQ(check->GetTop() + check->GetHeight() + 10, ok->GetTop());
        Stack().CloseAll();
    }
}

// The news reader: its title is the one set last, a reader opened without a new one keeps it; the item's
// spoken sound turns the music down to a third, and OK or the reader's hiding brings it back; a sound that
// cannot be opened leaves the music alone.
TEST_F(CreditsWindowTest, TheNewsReaderKeepsTheTitleSetLastAndLowersTheMusicWhileItSpeaks) {
    StartSound();
    StartControls();
    WriteTextureSheet("common", {"menu_panel", "menu_button", "menu_button_hi"});
    WriteFile("DATA/GUI/WindowNews.scr", SourceTreeText("data/DATA/GUI/WindowNews.scr"));
    // A real encoded tone, so that the reader can open the sound; the name given to PlayNewsSound
    // has neither folder nor extension.
    WriteFile("DATA/MUSIC/news_voice.ogg",
              testsupport::EncodeOggVorbis(1, 22050, testsupport::ToneSamples(1, 22050, 2.0, 440.0)));
    host.texts["#UI_Post"] = "Mail";
    MusicManager* music = sound.GetMusicManager();
    music->SetVolume(0.6f);
    // The title belongs to the class and not to one reader. It is set once before the loop, and
    // the three openings must each show it.
    WindowNews::title = String("#UI_Post");
    // The passes end in different ways: the first by OK, the second by closing the stack while the
    // voice has the music lowered, the third by closing it after a sound that could not be opened.
    for (int opening = 1; opening <= 3; ++opening) {
        SCOPED_TRACE(opening);
        auto* reader = dynamic_cast<WindowNews*>(Stack().Open(WindowNews::kKind, 0));
        ASSERT_NE(nullptr, reader);
        ASSERT_NE(nullptr, reader->GetTitle());
        EXPECT_STREQ("Mail", reader->GetTitle()->caption.Text()) << "the title set last";
        reader->PlayNewsSound(opening == 3 ? "no_such_voice" : "news_voice");
        // A third of 0.6 is 0.2. In the last pass no voice starts, so the music must not be
        // lowered at all.
        EXPECT_FLOAT_EQ(opening == 3 ? 0.6f : 0.2f, music->GetVolume());
        if (opening == 1) {
            auto* ok = dynamic_cast<GUIVisual*>(reader->GetGUIWindow()->FindComponent("pButtonOk"));
            ASSERT_NE(nullptr, ok);
            ok->OnClick();
            EXPECT_EQ(0, Stack().GetCount());
        } else {
            Stack().CloseAll();
        }
        // The restored volume is also the start of the next pass; if it stayed at 0.2, the
        // expected values there would no longer hold.
        EXPECT_FLOAT_EQ(0.6f, music->GetVolume());
    }
}

using TestWindowTest = OptionsWindowTest;

TEST_F(TestWindowTest, FillsItsPanelWithTenPanelsAndKeepsTheInputStateBelow) {
    StartControls();
    // The section pTestPanel is not listed as a child of anything, so pTest has no children of its
    // own in the layout and those counted below were added by the window.
    WriteFile("DATA/GUI/TestWindow.scr",
              "[TestWindow]\nClass=GUIWindow\nChild=1\nObject1=pTest\n[pTest]\nClass=GUIPanel\n"
              "[pTestPanel]\nClass=GUIPanel\nHeight=40\n");
    // The texture sheet does not exist yet. The stack still returns a window, but one without a
    // GUI window behind it, and it must be closed before the second attempt with the sheet
    // written.
    GUIGameWindow* unseen = gameInterface->GetWindowStack().Open(TestWindow::kKind, 0);
    ASSERT_NE(nullptr, unseen);
    EXPECT_EQ(nullptr, unseen->GetGUIWindow()) << "it stays unseen until closed";
    EXPECT_TRUE(Logged("ReadShortTextureFile ERROR: DATA\\TEXTURE\\GUI\\fr82.ini"));
    gameInterface->GetWindowStack().Close(unseen);
    WriteFile("DATA/TEXTURE/GUI/fr82.ini", "[Textures]\ntest_pane=GUI\\pane,,0\n");
    // Counted right before the opening, so the equality below shows that this window adds no input
    // state of its own.
    const int32_t statesBefore = gameInterface->GetStateStack().GetCount();
    ASSERT_NE(nullptr, gameInterface->GetWindowStack().Open(TestWindow::kKind, 0));
    EXPECT_EQ(statesBefore, gameInterface->GetStateStack().GetCount());
    GUIComponent* test = gui->FindWindow("TestWindow")->FindComponent("pTest");
    ASSERT_NE(nullptr, test);
    ASSERT_EQ(TestWindow::kPanelCount, test->GetChildCount());
    for (int i = 0; i < TestWindow::kPanelCount; ++i) {
        // The panels share one name, so they are told apart by their index, which their captions
        // repeat from "panel 0" on.
        auto* panel = dynamic_cast<GUIPanel*>(test->GetChild(i));
        ASSERT_NE(nullptr, panel);
        EXPECT_STREQ("pTestPanel", panel->GetName().Text());
        EXPECT_EQ("panel " + std::to_string(i), panel->GetCaption()->caption.Text());
        // The height is held to a range, 15 to 64 with both ends allowed, and not to the 40 of the
        // layout.
        EXPECT_GE(panel->GetHeight(), 15);
        EXPECT_LE(panel->GetHeight(), 64);
    }
}

}  // namespace
