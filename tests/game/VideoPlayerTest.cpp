// The video player over the null video back end (black movies of a set size that read nothing but need their
// file to exist), in a Root with the engine on the null graphics device, the texture manager, the game with
// its interface stacks, the sound manager on the silent device, the pilot manager and the input.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <utility>

#include "core/MainINI.h"
#include "core/Root.h"
#include "core/TimeManager.h"
#include "crew/PilotManager.h"
#include "game/Game.h"
#include "gameui/hud/GameInterface.h"
#include "gameui/windows/WindowAnswers.h"
#include "media/BinkVideoCodec.h"
#include "media/BinkVideoTexture.h"
#include "media/MediaHost.h"
#include "media/SoundManager.h"
#include "media/VideoPlayer.h"
#include "platform/d3d/NullDevice.h"
#include "platform/sound/NullSoundDevice.h"
#include "platform/video/VideoBackend.h"
#include "platform/video/VideoMovie.h"
#include "platform/video/VideoReader.h"
#include "platform/window/NullWindow.h"
#include "render/D3D9_RenderKernel.h"
#include "render/Engine3D.h"
#include "render/LayerManager.h"
#include "render/PlaneSymbol.h"
#include "render/Texture.h"
#include "render/TextureManager.h"
#include "render/TuvSet.h"
#include "support/LogCapture.h"
#include "support/PilotRecords.h"
#include "support/TestFileSystem.h"
#include "support/TestRoot.h"
#include "support/VideoClipEncoder.h"
#include "tests/media/InputFixture.h"

namespace gfx = platform::gfx;

namespace {

// The video window as the player sees it: it keeps the last title it was given.
class RecordingTitleWindow final : public GUIGameWindow, public VideoTitleWindow {
public:
    // Registers under the video kind, the one that CreateRecordingTitleWindow answers to.
    RecordingTitleWindow() : GUIGameWindow(GAMEWINDOW_VIDEO) {}
    // The player calls this for a title with a known pilot. The last argument is not recorded.
    void AddMessage(const UniqID& pilot, const String& text, float duration, const String&) override {
        m_pilot = pilot;
        m_text = text;
        m_duration = duration;
        m_portraitShown = 1;
    }
    // The plain form, for a title without a pilot. It resets the pilot, so the id of an earlier
    // title does not linger beside the new text.
    void ShowText(const String& text, float duration) override {
        m_pilot = UniqID();
        m_text = text;
        m_duration = duration;
        m_portraitShown = 0;
    }
    const String& GetText() const { return m_text; }
    float GetDuration() const { return m_duration; }
    int32_t IsPortraitShown() const { return m_portraitShown; }
    const UniqID& GetPilot() const { return m_pilot; }

private:
    String m_text;
    float m_duration = 0.0f;
    // Tells which of the two calls came last: 1 after AddMessage, 0 after ShowText or before
    // either.
    int32_t m_portraitShown = 0;
    UniqID m_pilot;
};

// Stands in for the game's window creator. Kinds other than the video window get null, so these
// tests run without them.
std::unique_ptr<GUIGameWindow> CreateRecordingTitleWindow(int32_t kind) {
    if (kind == GAMEWINDOW_VIDEO) return std::make_unique<RecordingTitleWindow>();
    return nullptr;
}

class FakeClock final : public platform::VideoClock {
public:
    // Time stands still unless a test moves it, so how many frames are due does not depend on the
    // speed of the machine.
    double Seconds() const override { return now; }
    // RenderFrame adds a 25th of a second to this; nothing else here changes it.
    double now = 50.0;
};

// The loops in the tests count their frames against this number, and the recipes for black movies
// use it as their length.
constexpr int kMovieFrames = 5;

// The null back end whose decoders are still loading, as the FFmpeg one's are at the game's start, until the
// test says they are loaded.
class LoadingVideoBackend final : public platform::VideoBackend {
public:
    explicit LoadingVideoBackend(const platform::NullVideoFormat& format)
        : m_null(platform::CreateNullVideoBackend(format)) {}
    // Only counts the call. Loading ends when the test clears the flag, not by itself.
    void StartLoading() override { ++starts; }
    // The argument is ignored, so even a caller that asks to wait gets the current state at once.
    bool IsLoading(int) const override { return loading; }
    std::unique_ptr<platform::VideoMovie> Open(std::unique_ptr<platform::VideoReader> reader,
                                               const platform::VideoOpenOptions& options,
                                               std::string& error) override {
        // This also guards the missing movie test: a file that does not exist must be refused
        // before the back end is asked, while its decoders still load.
        EXPECT_FALSE(loading) << "a movie opened before its decoders were loaded";
        // The text set here has to turn up in the codec's log line, which the failure test looks
        // for.
        if (refuse) {
            error = "no decoder takes it";
            return nullptr;
        }
        return m_null->Open(std::move(reader), options, error);
    }
    bool loading = true;
    bool refuse = false;  // every movie fails to decode
    int starts = 0;       // calls of StartLoading

private:
    std::unique_ptr<platform::VideoBackend> m_null;
};

// A codec over decoders that load until told otherwise.
struct LoadingCodec {
    // The reference is bound first and the codec then takes ownership of the same object. That
    // relies on decoders being declared before codec, since members are initialised in the order
    // of their declaration.
    explicit LoadingCodec(const platform::NullVideoFormat& format)
        : decoders(*new LoadingVideoBackend(format)),
          codec(std::unique_ptr<platform::VideoBackend>(&decoders)) {}
    LoadingVideoBackend& decoders;  // owned by the codec
    BinkVideoCodec codec;
};

// Compares exactly, without a tolerance. The expected layouts come out as whole numbers, such as
// 32 and 960, which a float holds exactly.
void ExpectRect(const PlaneSymbolItem& item, float x, float y, float width, float height) {
    EXPECT_EQ(item.x, x);
    EXPECT_EQ(item.y, y);
    EXPECT_EQ(item.width, width);
    EXPECT_EQ(item.height, height);
}

// SetUp prepares only files, input, settings and layers. Each test then calls Start, directly or
// through the small clip helpers, because the device, the back buffer and the codec differ between
// tests. Player, States and Windows dereference what Start makes, so they must not be used before
// it.
class VideoPlayerTest : public testsupport::InputFixture {
protected:
    void SetUp() override {
        InputFixture::SetUp();
        files.Write("DATA/Video/movie.bik", "a movie");
        // Hero is the one pilot the title files can name with success; any other name gives a
        // title without a portrait.
        files.Write("DATA/GAME/pilots.xml", testsupport::PilotDatabase({"Hero"}));
        Describe("intro.ini", "video=movie.bik\n");
        ASSERT_EQ(files.Mount(), 1);
        root.Set(&Root::g_Input, &input);
        root.Set(&Root::g_MainINI, &settings);
        root.Set(&Root::g_LayerManager, &layers);
        // Makes the player's title window a RecordingTitleWindow, which the casts in the title
        // tests rely on.
        SetGameWindowCreator(&CreateRecordingTitleWindow);
    }

    void TearDown() override {
        InstallWindowAnswers();
        // The sound device goes before the managers that made sounds on it.
        if (root->g_SoundManager) root->g_SoundManager->Release();
        // The managers go while the engine and the layers they worked with still exist. The engine
        // follows, then the layers, and the input fixture set up first is torn down last.
        root.Release();
        engine.reset();
        layers.DeleteAllLayers();
        root.End();
        InputFixture::TearDown();
    }

    // The managers, with an engine whose device has the profile and a back buffer of the size.
    // With `ffmpeg` the codec plays real files; otherwise every movie is a black 640 x 480 one.
    void Start(gfx::NullProfile profile = gfx::NullProfile::Default(), uint32_t width = 1280,
               uint32_t height = 1024, bool ffmpeg = false) {
        engine = std::make_unique<Engine3D>();
        // Root only gets a plain pointer here; the fixture keeps ownership and drops the engine in
        // TearDown.
        root.Set(&Root::g_Engine3D, engine.get());
        engine->SetWindow(std::make_unique<platform::NullWindow>(1280, 1024));
        engine->SetInstance(&instance);
        // The profile is captured by value, so the factory does not depend on an argument of Start
        // that is gone once Start returns.
        engine->SetKernelFactory([profile]() -> RenderKernel* {
            return new D3D9_RenderKernel(std::make_unique<gfx::NullSystem>(profile));
        });
        engine->BPP = 32;
        // Engine3D::Init returns 0 on success, unlike Mount and Play, which return 1.
        ASSERT_EQ(engine->Init(), 0);
        // The size is set after Init and does not touch the window, which stays 1280 x 1024 even
        // when a test asks for an 800 x 600 back buffer.
        engine->deviceSettings.backBufferWidth = width;
        engine->deviceSettings.backBufferHeight = height;
        root.Set(&Root::g_TextureManager, new TextureManager());
        // Taken before any video plays, as the base that PlanesOnScreen subtracts. The layer may
        // not exist yet, which counts as 0.
        m_enginePlanes =
            layers.GetLayer(LAYER_PLANESYM) ? layers.GetLayer(LAYER_PLANESYM)->GetObjectCount() : 0;

        platform::NullVideoFormat recipe;
        recipe.width = 640;
        recipe.height = 480;
        recipe.frameCount = kMovieFrames;
        root.Make(&Root::g_BinkVideoCodec,
                  ffmpeg ? platform::CreateFfmpegVideoBackend() : platform::CreateNullVideoBackend(recipe))
            .SetClock(&clock);
        root.Make(&Root::g_PilotManager);
        root.Make(&Root::g_SoundManager).InitWithDevice(platform::NullSoundDevice::CreateWithManualClock());
        // The codec shares the sound manager's device, so the manager has to be made first. A
        // codec without this call decodes nothing, as one of the tests shows.
        root->g_BinkVideoCodec->InitSoundSystem(root->g_SoundManager->GetDevice());
        root.Make(&Root::g_GameInterface);
        root.Make(&Root::g_Game);
    }

    // Adds the section header, so the body holds only key lines. Writing a name again replaces the
    // file, which the loop test uses for each of its cases.
    void Describe(const std::string& name, const std::string& body) {
        files.Write("DATA/VideoDescription/" + name, "[Description]\n" + body);
    }

    VideoPlayer& Player() { return *root->g_Game->GetVideoPlayer(); }
    InterfaceStateStack& States() { return root->g_GameInterface->GetStateStack(); }
    GameWindowStack& Windows() { return root->g_GameInterface->GetWindowStack(); }
    // Counts states of kind 26, the one Play pushes for a video. More than one would mean that a
    // second Play did not end the first.
    int VideoStates() {
        int count = 0;
        for (int32_t i = 0; i < States().GetCount(); ++i) count += States().GetKindAt(i) == 26;
        return count;
    }
    // The screen planes beyond those the engine keeps for itself.
    int PlanesOnScreen() { return layers.GetLayer(LAYER_PLANESYM)->GetObjectCount() - m_enginePlanes; }

    // One rendered frame of the movie, a 25th of a second after the last.
    // The codec plays with the test's clock and sound device, as Root's.
    void Install(BinkVideoCodec& codec) {
        // Call this after Start, whose sound device it borrows and whose codec it replaces in
        // Root.
        codec.SetClock(&clock);
        codec.InitSoundSystem(root->g_SoundManager->GetDevice());
        root.Set(&Root::g_BinkVideoCodec, &codec);
    }
    void RenderFrame() {
        // The clock moves before the drawing, so the next frame is due when Render runs. Tests
        // draw the first picture with a plain Render(0.0f), or let this call do it too.
        clock.now += 1.0 / 25.0;
        Player().GetVideoTexture()->Render(0.0f);
    }

    // A 40 x 30 lossless clip of the given frames, played to full screen from its first frame.
    void PlaySmallClip(testsupport::VideoClipRecipe recipe) {
        // A failed ASSERT in a helper only leaves that helper. The macro passes the failure on, so
        // Play is not tried without a clip.
        ASSERT_NO_FATAL_FAILURE(StartWithSmallClip(std::move(recipe)));
        ASSERT_EQ(Player().Play("small.ini"), 1);
    }

    // The managers on an 800 x 600 back buffer, with the clip's description "small.ini".
    void StartWithSmallClip(testsupport::VideoClipRecipe recipe) {
        // Replaces whatever size and codec the caller's recipe has; the caller chooses only the
        // pictures.
        recipe.width = 40;
        recipe.height = 30;
        // Lossless, so the tests can compare exact colours after decoding.
        recipe.videoCodec = "ffv1";
        std::string error;
        const std::string clip = testsupport::EncodeVideoClip(recipe, &error);
        ASSERT_FALSE(clip.empty()) << error;
        files.Write("DATA/Video/small.avi", clip);
        Describe("small.ini", "video=small.avi\n");
        ASSERT_EQ(files.Mount(), 1);
        // The 40 x 30 clip scales by 20 to exactly 800 x 600, so it fills the screen without bars.
        // The last argument selects the FFmpeg back end, since the null one reads no files.
        Start(gfx::NullProfile::Default(), 800, 600, true);
    }

    // The colour 0xRRGGBB of one texel of the movie's texture.
    uint32_t MovieTexel(int x, int y) {
        Texture* texture = Player().GetVideoTexture()->GetTexture()->GetDeviceTexture();
        EXPECT_EQ(texture->Lock(kTextureLockReadOnly), 1);
        // Rows are found by the pitch and not by the width, as a row of a locked texture may be
        // longer than its texels.
        const auto* row = static_cast<const uint8_t*>(texture->GetBits()) + y * texture->GetPitch();
        uint32_t value = 0;
        // Copying four bytes avoids reading the row through a pointer of another type.
        std::memcpy(&value, row + x * 4, 4);
        texture->Unlock();
        // Drops the top byte, so only the three colour bytes are compared.
        return value & 0xFFFFFFu;
    }

    testsupport::TestFileSystem files;
    testsupport::TestRoot root;
    MainINI settings;
    LayerManager layers;
    // Null until Start makes it.
    std::unique_ptr<Engine3D> engine;
    int instance = 0;
    FakeClock clock;
    // Number of screen planes present before any video; see PlanesOnScreen.
    int m_enginePlanes = 0;
};

TEST_F(VideoPlayerTest, FillsTheWidthOverABlackScreenInAPowerOfTwoTexture) {
    Start();
    ASSERT_EQ(Player().Play("intro.ini"), 1);
    EXPECT_TRUE(Player().IsPlaying());
    EXPECT_EQ(Player().IsActive(), 1);

    PlaneSymbol* backing = Player().GetBackingPlane();
    ASSERT_NE(backing, nullptr);
    ASSERT_EQ(backing->GetSymbolCount(), 1);
    const PlaneSymbolItem& black = backing->GetSymbol(0);
    // The backing covers the whole back buffer, so the strips the movie leaves free are black.
    ExpectRect(black, 0.0f, 0.0f, 1280.0f, 1024.0f);
    for (uint32_t colour : black.colors) EXPECT_EQ(colour, 0xFF000000u);

    BinkVideoTexture* video = Player().GetVideoTexture();
    ASSERT_NE(video, nullptr);
    ASSERT_EQ(video->GetSymbolCount(), 1);
    // 640 x 480 is scaled by 1280 / 640 = 2 to 1280 x 960. The remaining 1024 - 960 = 64 rows are
    // split evenly, which puts the top at 32.
    ExpectRect(video->GetSymbol(0), 0.0f, 32.0f, 1280.0f, 960.0f);

    TuvSet* texture = video->GetTexture();
    ASSERT_NE(texture, nullptr);
    ASSERT_NE(texture->GetDeviceTexture(), nullptr);
    // Each side is rounded up to a power of two: 640 to 1024 and 480 to 512.
    EXPECT_EQ(texture->GetDeviceTexture()->GetWidth(), 1024);
    EXPECT_EQ(texture->GetDeviceTexture()->GetHeight(), 512);
    ASSERT_GE(texture->GetRectCount(), 1);
    const TuvRect& shown = texture->GetRects()[0];
    EXPECT_FLOAT_EQ(shown.Left(), 0.0f);
    EXPECT_FLOAT_EQ(shown.Top(), 0.0f);
    // The shown rectangle ends where the movie does, at 0.625 across and 0.9375 down, so the
    // unused part of the texture is not drawn.
    EXPECT_FLOAT_EQ(shown.Right(), 640.0f / 1024.0f);
    EXPECT_FLOAT_EQ(shown.Bottom(), 480.0f / 512.0f);

    EXPECT_EQ(States().GetTopKind(), 26);
    EXPECT_EQ(Windows().TopKind(), GAMEWINDOW_VIDEO);
    // The window has two base classes, and a pointer to one need not equal a pointer to the other.
    // Going down to the full type and up again gives an address that can be compared with the
    // stack's.
    EXPECT_EQ(static_cast<GUIGameWindow*>(static_cast<RecordingTitleWindow*>(Player().GetTitleWindow())),
              Windows().Top());
    // Playing a video pauses the sound manager; stopping it must lift that again.
    EXPECT_EQ(root->g_SoundManager->IsPaused(), 1);
}

// A codec that never had its sound system decodes nothing: the video plays on until it is stopped.
TEST_F(VideoPlayerTest, WithoutASoundSystemTheVideoRunsUntilStopped) {
    Start();
    platform::NullVideoFormat recipe;
    recipe.width = 640;
    recipe.height = 480;
    recipe.frameCount = kMovieFrames;
    // Has a clock but no InitSoundSystem call, which is the difference from the codec that Start
    // made.
    BinkVideoCodec codec(platform::CreateNullVideoBackend(recipe));
    codec.SetClock(&clock);
    root.Set(&Root::g_BinkVideoCodec, &codec);
    ASSERT_EQ(Player().Play("intro.ini"), 1);
    // Seven frames for a movie of five: a decoding codec would have ended it by now.
    for (int frame = 1; frame <= kMovieFrames + 2; ++frame) RenderFrame();
    EXPECT_TRUE(Player().IsPlaying());
    Player().Stop();
    EXPECT_FALSE(Player().IsPlaying());
    EXPECT_EQ(0, codec.GetOpenCount());
}

TEST_F(VideoPlayerTest, SquareOnlyDevicesGetASquareTexture) {
    gfx::NullProfile square = gfx::NullProfile::Default();
    // Changed before Start, because the device is created from this profile. The shorter side then
    // grows to match the longer: 1024 x 512 becomes 1024 x 1024.
    square.caps.textureCaps |= gfx::TextureCaps::SquareOnly;
    Start(square);
    ASSERT_EQ(Player().Play("intro.ini"), 1);
    Texture* texture = Player().GetVideoTexture()->GetTexture()->GetDeviceTexture();
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->GetWidth(), 1024);
    EXPECT_EQ(texture->GetHeight(), 1024);
}

TEST_F(VideoPlayerTest, DecodesIntoTheTextureAndEndsAfterTheLastFrame) {
    Start();
    ASSERT_EQ(Player().Play("intro.ini"), 1);
    Texture* texture = Player().GetVideoTexture()->GetTexture()->GetDeviceTexture();
    ASSERT_EQ(texture->Lock(kTextureLockWrite), 1);
    // Marks a byte first, since a texture that was already zero would look the same as one with a
    // black frame copied in.
    static_cast<uint8_t*>(texture->GetBits())[0] = 0x55;
    texture->Unlock();

    // Draws frame 1 without moving the clock: the first picture is due at once.
    Player().GetVideoTexture()->Render(0.0f);
    ASSERT_EQ(texture->Lock(kTextureLockReadOnly), 1);
    EXPECT_EQ(static_cast<uint8_t*>(texture->GetBits())[0], 0) << "a black frame was copied in";
    texture->Unlock();
    // Starts at 2 because frame 1 is drawn already. The video must still be playing before each of
    // the four remaining frames and have ended after the fifth.
    for (int frame = 2; frame <= kMovieFrames; ++frame) {
        EXPECT_TRUE(Player().IsPlaying()) << frame;
        RenderFrame();
    }
    EXPECT_FALSE(Player().IsPlaying());
    EXPECT_EQ(Player().IsActive(), 1) << "the player waits for the state that polls it";
    // The end of the movie does not clean up by itself. Stop removes the state, the window, both
    // planes and the open movie, and lets the sound go on.
    EXPECT_EQ(Player().Stop(), 0);
    EXPECT_EQ(States().GetCount(), 0);
    EXPECT_EQ(Windows().GetCount(), 0);
    EXPECT_EQ(PlanesOnScreen(), 0);
    EXPECT_EQ(root->g_BinkVideoCodec->GetOpenCount(), 0);
    EXPECT_EQ(root->g_SoundManager->IsPaused(), 0);
}

TEST_F(VideoPlayerTest, PlaysARealMovieIntoItsTexture) {
    testsupport::VideoClipRecipe recipe;
    recipe.frameColours = {0xFF0000, 0x0000FF};
    ASSERT_NO_FATAL_FAILURE(PlaySmallClip(recipe));
    EXPECT_EQ(Player().GetVideoTexture()->GetSymbol(0).height, 600.0f) << "30 rows scaled by 800 / 40";

    Texture* texture = Player().GetVideoTexture()->GetTexture()->GetDeviceTexture();
    // 40 x 30 rounds up to 64 x 32, which leaves texels to the right of the movie for the check at
    // x = 45.
    ASSERT_EQ(texture->GetWidth(), 64);
    ASSERT_EQ(texture->GetHeight(), 32);
    Player().GetVideoTexture()->Render(0.0f);
    EXPECT_EQ(MovieTexel(20, 15), 0xFF0000u);
    EXPECT_EQ(MovieTexel(45, 15), 0u) << "the texture beyond the movie stays as it was";
    RenderFrame();
    // The last texel of the movie, at its bottom right corner, so a copy that stops short would
    // show here.
    EXPECT_EQ(MovieTexel(39, 29), 0x0000FFu);
    // The second of two frames has been drawn, so the movie is over.
    EXPECT_FALSE(Player().IsPlaying());
}

// Whole pictures: red at the top left, green at the top right, blue below, each in its place.
TEST_F(VideoPlayerTest, PlaysAMovieOfWholePicturesInPlace) {
    testsupport::VideoClipRecipe recipe;
    std::vector<uint32_t> picture;
    // Pixels go in row by row from the top, 40 to a row, 1200 in all.
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) picture.push_back(y < 15 ? (x < 20 ? 0xFF0000u : 0x00FF00u) : 0x0000FFu);
    recipe.frames = {picture};
    ASSERT_NO_FATAL_FAILURE(PlaySmallClip(recipe));
    Player().GetVideoTexture()->Render(0.0f);
    // One texel from each area. A picture that was mirrored or upside down would give other
    // colours.
    EXPECT_EQ(MovieTexel(5, 5), 0xFF0000u);
    EXPECT_EQ(MovieTexel(35, 5), 0x00FF00u);
    EXPECT_EQ(MovieTexel(20, 25), 0x0000FFu);

    // A picture of the wrong size is refused, not read beyond its end.
    recipe.frames[0].pop_back();
    // PlaySmallClip filled in the size on its own copy, so this recipe still needs it. With one
    // pixel removed, 1199 remain where 40 x 30 asks for 1200.
    recipe.width = 40;
    recipe.height = 30;
    std::string error;
    EXPECT_TRUE(testsupport::EncodeVideoClip(recipe, &error).empty());
    EXPECT_EQ(error, "frame 0 is not width x height pixels");
}

TEST_F(VideoPlayerTest, OnlyALoopValueWithOneOrTLoops) {
    // The rule looks for a 1 or a t in the value, so "yes" does not loop. The null case writes no
    // loop line at all.
    const struct {
        const char* value;
        bool loops;
    } cases[] = {{"true", true}, {"1", true}, {"T", true}, {"yes", false}, {"0", false}, {nullptr, false}};
    Start();
    for (const auto& c : cases) {
        const std::string label = c.value ? c.value : "(absent)";
        Describe("loop.ini", "video=movie.bik\n" + (c.value ? std::string("loop=") + c.value + "\n" : ""));
        ASSERT_EQ(Player().Play("loop.ini"), 1) << label;
        // Fifteen frames are three times the length of the movie, so one that does not loop has
        // certainly ended.
        for (int frame = 1; frame <= kMovieFrames * 3; ++frame) RenderFrame();
        EXPECT_EQ(Player().IsPlaying(), c.loops) << label;
        Player().Stop();
    }
}

TEST_F(VideoPlayerTest, ShowsTheTitlesThatExistInTheirOrder) {
    Describe("titled.ini", "video=movie.bik\ntitles=t.ini\n");
    // The sections are out of order on purpose. Text1 and Text3 are titles; Text2 is absent, Text4
    // lies beyond the count of 3, and Text01 is not how a title number is written. The key
    // "durration" must keep this spelling to be read.
    files.Write("DATA/VideoDescription/Titles/t.ini",
                "[SystemInfo]\ntitles_count=3\n"
                "[Text3]\nstart_time=2.0\ndurration=1.5\ntext=third\npilot_name=Nobody\n"
                "[Text1]\nstart_time=0.5\ndurration=1\ntext=first\npilot_name=Hero\n"
                "[Text4]\nstart_time=0\ntext=beyond the count\n"
                "[Text01]\nstart_time=0\ntext=not a title number\n");
    Start();
    ASSERT_EQ(Player().Play("titled.ini"), 1);
    // The count is the number given in the file, 3, while the list below holds just the two titles
    // that exist.
    ASSERT_EQ(Player().GetTitleCount(), 3);
    ASSERT_EQ(Player().GetTitles().size(), 2u);
    EXPECT_EQ(std::string(Player().GetTitles()[0].text.Text()), "first");
    EXPECT_EQ(Player().GetTitles()[0].hasPilot, 1);
    EXPECT_EQ(std::string(Player().GetTitles()[1].text.Text()), "third");
    EXPECT_EQ(Player().GetTitles()[1].hasPilot, 0) << "a name of no pilot gives a plain title";

    auto* window = static_cast<RecordingTitleWindow*>(Player().GetTitleWindow());
    ASSERT_NE(window, nullptr);
    // At 0.4 seconds the first title, due at 0.5, must not show yet. The next 0.1 reaches its
    // start exactly, and that is enough.
    Player().Update(0.4f);
    EXPECT_TRUE(window->GetText().IsEmpty());
    Player().Update(0.1f);
    EXPECT_EQ(std::string(window->GetText().Text()), "first");
    EXPECT_EQ(window->GetDuration(), 1.0f);
    EXPECT_EQ(window->IsPortraitShown(), 1);
    EXPECT_EQ(window->GetPilot().Get(), Player().GetTitles()[0].pilotId.Get());
    // Guards the comparison above: two empty ids would be equal as well.
    EXPECT_NE(window->GetPilot().Get(), 0u);

    // One long step to 5.5 seconds passes the start of the third title, which now replaces the
    // first.
    Player().Update(5.0f);
    EXPECT_EQ(std::string(window->GetText().Text()), "third");
    EXPECT_EQ(window->GetDuration(), 1.5f);
    EXPECT_EQ(window->IsPortraitShown(), 0);
    // The index of the next title equals the size of the list once none is left.
    EXPECT_EQ(Player().GetNextTitle(), 2);
}

TEST_F(VideoPlayerTest, AHugeTitleCountDoesNotStall) {
    Describe("titled.ini", "video=movie.bik\ntitles=t.ini\n");
    // Trying two thousand million numbers one after another would stall the start of the video.
    // The list has to be built from the sections that exist.
    files.Write("DATA/VideoDescription/Titles/t.ini",
                "[SystemInfo]\ntitles_count=2000000000\n[Text7]\ntext=seven\n");
    Start();
    ASSERT_EQ(Player().Play("titled.ini"), 1);
    ASSERT_EQ(Player().GetTitles().size(), 1u);
    // Text7 has no start_time and is due at once: an update of no length shows it.
    Player().Update(0.0f);
    EXPECT_EQ(std::string(static_cast<RecordingTitleWindow*>(Player().GetTitleWindow())->GetText().Text()),
              "seven");
}

// Broken description and title files play nothing and show no titles, and neither is logged.
TEST_F(VideoPlayerTest, BrokenDescriptionAndTitleFilesLogNothing) {
    // The description and the title file share one name, so a single search of the log covers
    // both.
    files.Write("DATA/VideoDescription/garbage.ini", "\x1f\x8b garbage\n");
    Describe("badtitles.ini", "video=movie.bik\ntitles=garbage.ini\n");
    files.Write("DATA/VideoDescription/Titles/garbage.ini", "\x1f\x8b garbage\n");
    Start();
    testsupport::LogCapture log;
    EXPECT_EQ(Player().Play("garbage.ini"), 0);
    EXPECT_EQ(States().GetCount(), 0);
    // A broken title file costs only the titles; the movie still plays.
    EXPECT_EQ(Player().Play("badtitles.ini"), 1);
    EXPECT_TRUE(Player().GetTitles().empty());
    EXPECT_EQ(std::string::npos, log.Text().find("garbage.ini")) << log.Text();
}

TEST_F(VideoPlayerTest, AMovieThatDoesNotOpenPushesNothing) {
    // Three ways to fail follow: a description whose movie is missing, a description that does not
    // exist, and an empty name.
    Describe("nomovie.ini", "video=missing.bik\n");
    Start();
    for (const char* name : {"nomovie.ini", "no description.ini", ""}) {
        EXPECT_EQ(Player().Play(name), 0) << name;
        EXPECT_EQ(States().GetCount(), 0) << name;
        EXPECT_FALSE(Player().IsPlaying()) << name;
    }
    // A failed Play must not leave the sound paused, as no Stop would follow to release it.
    EXPECT_EQ(root->g_SoundManager->IsPaused(), 0);
}

TEST_F(VideoPlayerTest, PlayingAgainStopsTheRunningVideoFirst) {
    Start();
    ASSERT_EQ(Player().Play("intro.ini"), 1);
    // No Stop in between: the second Play has to end the first video, or the counts below would
    // double.
    ASSERT_EQ(Player().Play("intro.ini"), 1);
    EXPECT_EQ(VideoStates(), 1);
    EXPECT_EQ(Windows().GetCount(), 1);
    EXPECT_EQ(PlanesOnScreen(), 2) << "one movie plane and one backing plane";
    EXPECT_EQ(root->g_BinkVideoCodec->GetOpenCount(), 1);
    Player().Stop();
    EXPECT_EQ(States().GetCount(), 0);
    EXPECT_EQ(root->g_SoundManager->IsPaused(), 0);
}

TEST_F(VideoPlayerTest, StopLeavesTheStackAloneUnderAnotherState) {
    Start();
    ASSERT_EQ(Player().Play("intro.ini"), 1);
    // Another state now lies above the video's. Stop must not pop it by mistake, so it leaves both
    // states and only ends the movie and removes its planes.
    States().Push(5);
    Player().Stop();
    ASSERT_EQ(States().GetCount(), 2);
    EXPECT_EQ(States().GetKindAt(0), 26);
    EXPECT_EQ(States().GetKindAt(1), 5);
    EXPECT_FALSE(Player().IsPlaying());
    EXPECT_EQ(PlanesOnScreen(), 0);
}

TEST_F(VideoPlayerTest, EscapeStopsTheVideo) {
    Start();
    ASSERT_EQ(Player().Play("intro.ini"), 1);
    // The key is fed first, Frame passes it to the input, and the interface update then lets the
    // video's state see it. Press and release each need the full round.
    feed->FeedKey(platform::KEY_ESCAPE, true);
    Frame();
    root->g_GameInterface->Update(kFrame);
    EXPECT_TRUE(Player().IsPlaying()) << "a press alone does nothing";
    feed->FeedKey(platform::KEY_ESCAPE, false);
    Frame();
    root->g_GameInterface->Update(kFrame);
    EXPECT_EQ(Player().IsActive(), 0);
    EXPECT_EQ(States().GetCount(), 0);
    EXPECT_EQ(Windows().GetCount(), 0);
    EXPECT_EQ(root->g_SoundManager->IsPaused(), 0);
    // Otherwise whatever lies below the video could react to the same release.
    EXPECT_EQ(input.GetKeyState(platform::KEY_ESCAPE), KEY_UP) << "the release is used up";
}

// While the decoders load, the video starts over its black plane at once, as playing with no picture and
// with its titles' clock stopped; the first frame drawn after they have loaded opens the movie, lays it out
// and shows its first picture.
TEST_F(VideoPlayerTest, AtTheStartTheVideoShowsBlackUntilItsDecodersHaveLoaded) {
    files.Write("DATA/VideoDescription/Titles/intro.ini",
                "[SystemInfo]\ntitles_count=1\n[Text1]\nstart_time=0.5\ndurration=2\ntext=one\n");
    Describe("titled.ini", "video=movie.bik\ntitles=intro.ini\n");
    Start();
    platform::NullVideoFormat recipe;
    recipe.width = 640;
    recipe.height = 480;
    recipe.frameCount = kMovieFrames;
    // Starts out loading, so Play finds no decoders ready.
    LoadingCodec loading(recipe);
    LoadingVideoBackend& decoders = loading.decoders;
    BinkVideoCodec& codec = loading.codec;
    Install(codec);

    ASSERT_EQ(Player().Play("titled.ini"), 1);
    EXPECT_TRUE(Player().IsPlaying());
    EXPECT_EQ(VideoStates(), 1);
    EXPECT_EQ(PlanesOnScreen(), 2);
    ExpectRect(Player().GetBackingPlane()->GetSymbol(0), 0.0f, 0.0f, 1280.0f, 1024.0f);
    BinkVideoTexture* video = Player().GetVideoTexture();
    EXPECT_TRUE(video->IsOpenPending());
    // No texture exists while the movie is still to be opened.
    EXPECT_EQ(video->GetTexture(), nullptr);
    // Three seconds of updates would pass the title's start at 0.5 if its clock ran.
    for (int frame = 0; frame < 3; ++frame) {
        RenderFrame();
        Player().Update(1.0f);
    }
    EXPECT_EQ(codec.GetOpenCount(), 0);
    EXPECT_EQ(Player().GetTime(), 0.0f) << "the titles wait for the movie";
    EXPECT_EQ(Player().GetNextTitle(), 0);
    EXPECT_TRUE(Player().IsPlaying());

    decoders.loading = false;
    // This frame both opens the movie and draws its first picture.
    RenderFrame();
    EXPECT_FALSE(video->IsOpenPending());
    EXPECT_EQ(codec.GetOpenCount(), 1);
    ASSERT_EQ(video->GetSymbolCount(), 1);
    ExpectRect(video->GetSymbol(0), 0.0f, 32.0f, 1280.0f, 960.0f);
    ASSERT_NE(video->GetMovie(), nullptr);
    EXPECT_TRUE(video->GetMovie()->HasPicture());
    // The frame number already stands at 2 once the first picture has been drawn.
    EXPECT_EQ(video->GetMovie()->GetFrameNum(), 2u);
    // Counted from zero, 0.6 seconds passes the start at 0.5, which shows that the time spent
    // loading was not added.
    Player().Update(0.6f);
    EXPECT_EQ(Player().GetNextTitle(), 1);
    // Four more frames, because the one that opened the movie counts as the first.
    for (int frame = 2; frame <= kMovieFrames; ++frame) RenderFrame();
    EXPECT_FALSE(Player().IsPlaying()) << "then it plays to its end as any movie";
    Player().Stop();
    EXPECT_EQ(States().GetCount(), 0);
    EXPECT_EQ(PlanesOnScreen(), 0);
}

// Decoders put off until a frame is out count as loading from the start, so the video waits for them as for
// loading ones; they begin to load when the frame is presented, or at once when something waits for them.
TEST_F(VideoPlayerTest, DecodersPutOffUntilAFrameIsOutBeginToLoadAfterIt) {
    Start();
    platform::NullVideoFormat recipe;
    LoadingCodec loading(recipe);
    LoadingVideoBackend& decoders = loading.decoders;
    BinkVideoCodec& codec = loading.codec;
    Install(codec);

    // Passing true puts the loading off until a frame is presented.
    codec.StartLoadingDecoders(true);
    EXPECT_TRUE(codec.IsLoadingDecoders());
    ASSERT_EQ(Player().Play("intro.ini"), 1);
    EXPECT_TRUE(Player().GetVideoTexture()->IsOpenPending());
    RenderFrame();
    EXPECT_EQ(decoders.starts, 0) << "nothing loads before the first frame is presented";
    codec.FramePresented();
    // A second presented frame must not start the loading again, so the count below is 1.
    codec.FramePresented();
    EXPECT_EQ(decoders.starts, 1);
    decoders.loading = false;
    RenderFrame();
    EXPECT_EQ(codec.GetOpenCount(), 1);
    Player().Stop();

    LoadingCodec waited(recipe);
    waited.codec.StartLoadingDecoders(true);
    // Asking with 1 counts as waiting for the decoders, so the postponed loading begins here
    // without a presented frame.
    EXPECT_TRUE(waited.codec.IsLoadingDecoders(1));
    EXPECT_EQ(waited.decoders.starts, 1);
    // The postponed start was used up by the wait, so this frame adds no second one.
    waited.codec.FramePresented();
    EXPECT_EQ(waited.decoders.starts, 1);
}

// A missing movie fails at once even while the decoders load; one that cannot be decoded ends, once they have
// loaded, as a finished video does, with the codec's failure logged; a video stopped before is simply gone.
TEST_F(VideoPlayerTest, AVideoWaitingForItsDecodersFailsAndStopsAsAnyOther) {
    Describe("nomovie.ini", "video=missing.bik\n");
    Start();
    platform::NullVideoFormat recipe;
    LoadingCodec loading(recipe);
    LoadingVideoBackend& decoders = loading.decoders;
    // Affects only movies that reach the decoders; the missing file has to fail earlier.
    decoders.refuse = true;
    BinkVideoCodec& codec = loading.codec;
    Install(codec);
    testsupport::LogCapture log;

    EXPECT_EQ(Player().Play("nomovie.ini"), 0);
    EXPECT_EQ(States().GetCount(), 0);
    // The line ends right after the file name: a missing file is logged without a decoder's
    // reason, unlike the failure further down.
    EXPECT_NE(log.Text().find("BinkVideoCodec: cannot open video 'DATA\\Video\\missing.bik'\n"),
              std::string::npos)
        << log.Text();

    ASSERT_EQ(Player().Play("intro.ini"), 1);
    // Stopped while still waiting, so there is no open movie to close, but the state and the
    // planes must go all the same.
    Player().Stop();
    EXPECT_EQ(States().GetCount(), 0);
    EXPECT_EQ(PlanesOnScreen(), 0);

    ASSERT_EQ(Player().Play("intro.ini"), 1);
    RenderFrame();
    EXPECT_TRUE(Player().IsPlaying());
    decoders.loading = false;
    // The first frame after loading tries to open the movie and fails. The video then counts as
    // ended, yet its state stays until Stop.
    RenderFrame();
    EXPECT_FALSE(Player().IsPlaying());
    EXPECT_EQ(codec.GetOpenCount(), 0);
    EXPECT_NE(
        log.Text().find("BinkVideoCodec: cannot open video 'DATA\\Video\\movie.bik': no decoder takes it"),
        std::string::npos)
        << log.Text();
    Player().Stop();
    EXPECT_EQ(States().GetCount(), 0);
}

// On a fixed step the frames do not depend on how fast the decoders load: the first update waits for them,
// and the video's time and picture run from it as they would had the movie opened at once.
TEST_F(VideoPlayerTest, OnAFixedStepTheFirstUpdateWaitsForTheDecoders) {
    testsupport::VideoClipRecipe recipe;
    recipe.frameColours = {0xFF0000, 0x0000FF};
    ASSERT_NO_FATAL_FAILURE(StartWithSmallClip(recipe));
    TimeManager time;
    // The player learns of the fixed step through the TimeManager in Root, so both must be set
    // before Play.
    time.SetFixedStep(1.0f / 30.0f);
    root.Set(&Root::g_TimeManager, &time);
    root->g_BinkVideoCodec->StartLoadingDecoders();

    ASSERT_EQ(Player().Play("small.ini"), 1);
    // This one update waits until the decoders are loaded and opens the movie. Without the fixed
    // step the video would instead go on showing black.
    Player().Update(1.0f / 30.0f);
    EXPECT_FALSE(Player().GetVideoTexture()->IsOpenPending());
    EXPECT_EQ(root->g_BinkVideoCodec->GetOpenCount(), 1);
    // The step counts in full even though it had to wait, so the titles keep the same time on a
    // slow and a fast machine.
    EXPECT_FLOAT_EQ(Player().GetTime(), 1.0f / 30.0f);
    EXPECT_EQ(Player().GetVideoTexture()->GetSymbol(0).height, 600.0f);
    // The first picture is red and not yet the blue second one: waiting has skipped no frame.
    Player().GetVideoTexture()->Render(0.0f);
    EXPECT_EQ(MovieTexel(20, 15), 0xFF0000u);
}

}  // namespace
