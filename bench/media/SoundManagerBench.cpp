// A gun's shot as the sound manager plays it while a fleet's engines sound: every ship holds a created,
// looping 3D instance, and every shot is a fire-and-forget 3D sound whose cap deletes the oldest shot still
// playing. A shot should cost the same whatever the number of ships: 100 to 6,400 engines.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/BenchSizes.h"
#include "bench/HeadlessEngine.h"
#include "core/Console.h"
#include "core/Root.h"
#include "media/MusicManager.h"
#include "media/SoundInstance.h"
#include "media/SoundManager.h"
#include "platform/sound/NullSoundDevice.h"

namespace {

std::string Le(uint32_t value, int bytes) {
    std::string text;
    for (int i = 0; i < bytes; ++i) text += static_cast<char>((value >> (8 * i)) & 0xff);
    return text;
}

// A quarter of a second of 16-bit mono silence at 22,050 Hz.
std::string MonoWav() {
    const std::string pcm(22050 / 2, '\0');
    const std::string format = Le(1, 2) + Le(1, 2) + Le(22050, 4) + Le(44100, 4) + Le(2, 2) + Le(16, 2);
    const std::string chunks =
        "fmt " + Le(16, 4) + format + "data" + Le(static_cast<uint32_t>(pcm.size()), 4) + pcm;
    return "RIFF" + Le(static_cast<uint32_t>(4 + chunks.size()), 4) + "WAVE" + chunks;
}

void BM_ShotAmongEngineSounds(benchmark::State& state) {
    HeadlessEngine engine;
    engine.WriteFile("DATA/SOUND/engine.wav", MonoWav());
    engine.WriteFile("DATA/SOUND/shot.wav", MonoWav());
    Console console;
    g_Root->g_Console = &console;
    {
        SoundManager sound;
        g_Root->g_SoundManager = &sound;
        sound.InitWithDevice(platform::NullSoundDevice::CreateWithManualClock());
        if (MusicManager* music = sound.GetMusicManager()) music->StopThread();
        sound.SetSoundCaps(0, 64);
        std::vector<SoundInstance*> engines;
        for (int64_t i = 0; i < state.range(0); ++i) {
            SoundInstance* hum = sound.CreateSound3D("engine.wav", Vec3{}, 1.0f, kSoundFlagLoop);
            if (!hum) {
                state.SkipWithError("an engine sound could not be made");
                break;
            }
            hum->Start(&sound);
            engines.push_back(hum);
        }
        float x = 0.0f;
        for (auto _ : state) {
            x += 1.0f;
            benchmark::DoNotOptimize(sound.PlaySound3D("shot.wav", Vec3{x, 0.0f, 0.0f}, 1.0f));
        }
        for (SoundInstance* hum : engines) delete hum;
        sound.Release();
        g_Root->g_SoundManager = nullptr;
    }
    g_Root->g_Console = nullptr;
}
BENCHMARK(BM_ShotAmongEngineSounds)->Apply(benchsizes::Sizes<100, 400, 1600, 6400>);

}  // namespace
