// Any text read as one of the video descriptions the game reads (the first byte picks which): the intro's
// clip list "intro_videos.ini", read as the intro state reads it and each clip it names played; a movie's
// description, played; a movie's titles file, played with a description that names it, its titles shown one
// by one as their times come. Movies open on the null video back end (black frames of a set size), so only
// the descriptions are read. Nothing may crash, hang or take memory beyond what the file holds.
#include <cstddef>
#include <cstdint>

#include "core/MainINI.h"
#include "core/Root.h"
#include "crew/PilotManager.h"
#include "fuzz/FuzzSupport.h"
#include "game/Game.h"
#include "game/states/StateIntro.h"
#include "gameui/hud/GameInterface.h"
#include "media/BinkVideoCodec.h"
#include "media/Input.h"
#include "media/SoundManager.h"
#include "media/VideoPlayer.h"
#include "platform/sound/NullSoundDevice.h"
#include "platform/video/VideoBackend.h"

namespace {

// At most this many clips of a list are played, so a huge count stays quick.
constexpr int32_t kMaxClips = 8;
// Steps of the titles' clock: a title is due at most once a step.
constexpr int kTitleSteps = 40;

class StoppedClock final : public platform::VideoClock {
public:
    double Seconds() const override { return 0.0; }
};

struct Setting {
    fuzzsupport::EngineWorld world{"orvane_videodescfuzz",
                                   {"DATA/Video", "DATA/VideoDescription/Titles", "DATA/GAME"}};
    Input input;
    StoppedClock clock;

    Setting() {
        const std::string& folder = world.folder;
        fuzzsupport::WriteFile(folder + "/DATA/Video/movie.bik", "movie", 5);
        const char pilots[] = "<Pilots><Pilot name=\"Hero\"/></Pilots>";
        fuzzsupport::WriteFile(folder + "/DATA/GAME/pilots.xml", pilots, sizeof pilots - 1);
        world.settings->StartGame = 1;
        world.root.g_Input = &input;
        platform::NullVideoFormat format;
        format.width = 64;
        format.height = 48;
        format.frameCount = 4;
        auto* codec = new BinkVideoCodec(platform::CreateNullVideoBackend(format));
        codec->SetClock(&clock);
        world.root.g_BinkVideoCodec = codec;
        world.root.g_PilotManager = new PilotManager();
        auto* sounds = new SoundManager();
        world.root.g_SoundManager = sounds;
        sounds->InitWithDevice(platform::NullSoundDevice::CreateWithManualClock());
        codec->InitSoundSystem(sounds->GetDevice());
        world.root.g_GameInterface = new GameInterface();
        world.root.g_Game = new Game();
    }

    VideoPlayer& Player() { return *world.root.g_Game->GetVideoPlayer(); }
};

void Write(Setting& setting, const char* path, const uint8_t* data, size_t size) {
    fuzzsupport::WriteFile(setting.world.folder + "/" + path, data, size);
}

void PlayTitles(VideoPlayer& player, const char* description) {
    if (player.Play(description))
        for (int step = 0; step < kTitleSteps; ++step) player.Update(0.25f);
    player.Stop();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Setting* setting = new Setting();
    if (size < 1 || size > 1 << 16) return 0;
    VideoPlayer& player = setting->Player();
    switch (data[0] % 3) {
        case 0: {
            Write(*setting, "DATA/VideoDescription/intro_videos.ini", data + 1, size - 1);
            const char description[] = "[Description]\nvideo=movie.bik\n";
            fuzzsupport::WriteFile(setting->world.folder + "/DATA/VideoDescription/clip.ini", description,
                                   sizeof description - 1);
            StateIntro intro;
            intro.OnEnter();
            for (int32_t clip = 1; clip < intro.GetClipCount() && clip < kMaxClips; ++clip) {
                player.Stop();
                player.Play(intro.GetClipName(clip).Text());
            }
            player.Stop();
            break;
        }
        case 1:
            Write(*setting, "DATA/VideoDescription/fuzz.ini", data + 1, size - 1);
            PlayTitles(player, "fuzz.ini");
            break;
        default: {
            const char description[] = "[Description]\nvideo=movie.bik\ntitles=fuzz.ini\n";
            fuzzsupport::WriteFile(setting->world.folder + "/DATA/VideoDescription/titled.ini", description,
                                   sizeof description - 1);
            Write(*setting, "DATA/VideoDescription/Titles/fuzz.ini", data + 1, size - 1);
            PlayTitles(player, "titled.ini");
            break;
        }
    }
    // What the stopped videos left to the layers goes, as the game's next frame takes it.
    setting->world.layers.DeleteMarkedObjects();
    return 0;
}
