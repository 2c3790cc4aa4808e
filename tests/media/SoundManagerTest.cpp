// The sound manager over the null device with a manual clock and a test file system of WAV files.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/Console.h"
#include "core/MainINI.h"
#include "core/PathResolver.h"
#include "core/Quaternion.h"
#include "core/Root.h"
#include "media/MusicManager.h"
#include "media/SoundControlActive.h"
#include "media/SoundInstance.h"
#include "media/SoundManager.h"
#include "media/SoundObject.h"
#include "platform/sound/SoundBuffer.h"
#include "platform/sound/SoundDevice.h"
#include "render/Camera.h"
#include "render/SceneNode.h"
#include "render/World.h"
#include "support/LogCapture.h"
#include "support/TestFileSystem.h"
#include "support/TestRoot.h"
#include "tests/media/FakeMediaHost.h"
#include "tests/media/FaultySoundDevice.h"
#include "tests/media/SoundFixtures.h"

using namespace soundtest;

namespace {

// With 1024 frames a second the lengths used here are exact in binary: 512 frames last 0.5 s and
// 256 last 0.25 s.
constexpr uint32_t kSoundRate = 1024;

// 16-bit PCM of frames frames at kSoundRate.
std::string MonoWav(uint32_t frames) {
    // 16-bit mono takes 2 bytes a frame.
    return Wav(1, kSoundRate, 16, Ramp(frames * 2));
}

// A manager on a device whose time moves only through Advance, so that sounds end and cursors move
// exactly when a test says so. The manager owns the device; the fixture keeps a plain pointer to
// advance it and to set its faults.
class SoundManagerTest : public testing::Test {
protected:
    void SetUp() override {
        fs.Write("DATA/SOUND/a.wav", MonoWav(512));
        fs.Write("DATA/SOUND/GUI/Touch.wav", MonoWav(256));
        fs.Write("DATA/SOUND/stereo.wav", Wav(2, kSoundRate, 16, Ramp(1024)));
        fs.Write("custom/beep.wav", MonoWav(128));
        // This file is found by name but is no WAVE file, so it reaches the reading step and fails
        // there, unlike a missing one.
        fs.Write("DATA/SOUND/broken.wav", "RIFF....WAVX");
        ASSERT_EQ(1, fs.Mount());
        root.Make(&Root::g_Console);
        root.Make(&Root::g_MainINI);
        root.Set(&Root::g_SoundManager, &sound);
        auto faulty = std::make_unique<FaultySoundDevice>();
        // The pointer is taken before the move, which leaves the unique_ptr empty.
        device = faulty.get();
        sound.InitWithDevice(std::move(faulty));
        ASSERT_TRUE(sound.IsInitialised());
        // The music thread is not needed here.
        sound.GetMusicManager()->StopThread();
    }

    void TearDown() override {
        // The manager goes before the Root ends, because releasing it removes its volume variables
        // from the Root's console.
        sound.Release();
        // The pointer refers to a World local to the test body, so it must not reach the next
        // test.
        g_World = nullptr;
        root.End();
    }

    void Advance(uint32_t frames) { device->Advance(static_cast<double>(frames) / kSoundRate); }
    // The world becomes the current one, seen through the camera placed at the position.
    static void WatchFrom(World& world, Camera& camera, const Vec3& position) {
        world.SetActiveCamera(&camera);
        g_World = &world;
        camera.SetPosition(position);
    }
    platform::SoundListenerParameters Listener() {
        platform::SoundListenerParameters listener;
        sound.GetDevice()->Listener().GetParameters(&listener);
        return listener;
    }

    static bool Playing(SoundInstance* instance) { return instance->IsPlaying() != 0; }
    static uint32_t Cursor(SoundInstance* instance) {
        uint32_t play = 0;
        // The play cursor counts bytes, not frames.
        instance->GetBuffer()->GetCurrentPosition(&play, nullptr);
        return play;
    }
    static int32_t Attenuation(SoundInstance* instance) {
        // Attenuations are 0 or below, so a 1 that comes back means that the buffer wrote no
        // volume.
        int32_t volume = 1;
        instance->GetBuffer()->GetVolume(&volume);
        return volume;
    }

    testsupport::TestFileSystem fs;
    testsupport::TestRoot root;
    SoundManager sound;
    FaultySoundDevice* device = nullptr;
};

// Above 0.01 the values follow 2000 * ln(volume), cut toward zero: 0.5 gives 2000 * -0.6931 =
// -1386. From 0.01 down the answer is a fixed -8000, while 0.011 still follows the curve to -9019.
// Volumes above 1 are held at 0, because the curve would turn positive there.
TEST(SoundVolumeTest, VolumeToAttenuationHasAFloorAt001) {
    const struct {
        float volume;
        int32_t attenuation;
    } cases[] = {{1.0f, 0},     {0.5f, -1386},  {0.011f, -9019}, {0.01f, -8000},
                 {0.0f, -8000}, {-1.0f, -8000}, {2.0f, 0}};
    for (const auto& c : cases) EXPECT_EQ(c.attenuation, VolumeToAttenuation(c.volume)) << c.volume;
}

// Without InitWithDevice there is no device and no music manager. Each call must still return 0 or
// null and leave the error code at 0, and the calls without a result must simply come back.
TEST(SoundManagerUninitialisedTest, EveryOperationAnswersNothing) {
    SoundManager sound;
    EXPECT_EQ(0, sound.Update(0.1f));
    EXPECT_EQ(0, sound.PlaySound("a.wav", 1.0f));
    EXPECT_EQ(0, sound.PlaySound3D("a.wav", Vec3{}, 1.0f));
    EXPECT_EQ(nullptr, sound.CreateSound("a.wav", 1.0f));
    EXPECT_EQ(nullptr, sound.CreateSound3D("a.wav", Vec3{}, 1.0f, 0));
    EXPECT_EQ(0, sound.SetSoundVolume(0.5f));
    EXPECT_EQ(0, sound.SetListenerPosition(Vec3{}));
    EXPECT_EQ(0, sound.SetListenerOrientation(Vec3{0, 0, 1}));
    EXPECT_EQ(0, sound.SetRolloffFactor(1.0f));
    EXPECT_EQ(nullptr, sound.GetMusicManager());
    EXPECT_EQ(0, sound.GetErrorCode());
    sound.DeleteAll3DSounds();
    sound.SetPaused(1);
    sound.Release();
}

TEST_F(SoundManagerTest, NamesAreFoundAsGivenOrBelowTheSoundFolder) {
    // Nothing lies at this path itself, so the sound folder is put in front of it. The next name
    // exists as given and gets no prefix.
    SoundInstance* prefixed = sound.CreateSound("GUI\\Touch.wav", 1.0f);
    ASSERT_NE(nullptr, prefixed);
    EXPECT_STREQ("DATA\\SOUND\\GUI\\Touch.wav", prefixed->GetEntry()->path.Text());
    // 256 frames at 1024 a second.
    EXPECT_FLOAT_EQ(0.25f, prefixed->GetLength());
    SoundInstance* direct = sound.CreateSound("custom\\beep.wav", 1.0f);
    ASSERT_NE(nullptr, direct);
    EXPECT_STREQ("custom\\beep.wav", direct->GetEntry()->path.Text());

    testsupport::LogCapture log;
    EXPECT_EQ(0, sound.PlaySound("nothing.wav", 1.0f));
    EXPECT_EQ(0, sound.PlaySound3D("nothing.wav", Vec3{}, 1.0f));
    EXPECT_NE(std::string::npos, log.Text().find("Sound file not found: 'nothing.wav'\n"));
    EXPECT_NE(std::string::npos, log.Text().find("Sound3D file not found: 'nothing.wav'\n"));
    // A missing file is logged but sets no error code; a file that is there and cannot be read
    // does set one.
    EXPECT_EQ(0, sound.GetErrorCode());

    EXPECT_EQ(0, sound.PlaySound("broken.wav", 1.0f));
    EXPECT_EQ(SoundManager::kErrorOpenFile, sound.GetErrorCode());
    EXPECT_NE(std::string::npos,
              log.Text().find(
                  "SoundManager::GetBufForPlay:  cant read file 'DATA\\SOUND\\broken.wav', wrong format\n"));
    // Only the two created sounds have cache entries: neither the missing names nor the broken
    // file leave one behind.
    EXPECT_EQ(2, sound.CacheEntryCount2D());
    delete prefixed;
    delete direct;
}

// The file system is asked at every play: a sound file that appears while the game runs is played, and one
// that appears where the name itself points wins over the sound folder from then on.
TEST_F(SoundManagerTest, NamesAreLookedUpAtEveryPlay) {
    testsupport::LogCapture log;
    // This miss must not be remembered, or the same call would fail again after the file is
    // written.
    EXPECT_EQ(0, sound.PlaySound("late.wav", 1.0f));
    EXPECT_NE(std::string::npos, log.Text().find("Sound file not found: 'late.wav'\n"));
    fs.Write("DATA/SOUND/late.wav", MonoWav(64));
    PathResolver::ForgetListings();  // as every file the program writes does
    EXPECT_EQ(1, sound.PlaySound("late.wav", 1.0f));

    SoundInstance* before = sound.CreateSound("a.wav", 1.0f);
    ASSERT_NE(nullptr, before);
    EXPECT_STREQ("DATA\\SOUND\\a.wav", before->GetEntry()->path.Text());
    fs.Write("a.wav", MonoWav(32));
    PathResolver::ForgetListings();
    SoundInstance* after = sound.CreateSound("a.wav", 1.0f);
    ASSERT_NE(nullptr, after);
    // The new instance uses the file at the plain path, while the earlier one still holds its
    // entry for the sound folder.
    EXPECT_STREQ("a.wav", after->GetEntry()->path.Text());
    delete before;
    delete after;
}

TEST_F(SoundManagerTest, AnEmptyNameIsAnErrorOnlyIn3D) {
    EXPECT_EQ(0, sound.PlaySound("", 1.0f));
    EXPECT_EQ(0, sound.PlaySound(nullptr, 1.0f));
    // Checked before the 3D call, which sets the error code.
    EXPECT_EQ(0, sound.GetErrorCode());
    EXPECT_EQ(0, sound.PlaySound3D("", Vec3{}, 1.0f));
    EXPECT_EQ(SoundManager::kErrorEmptyName, sound.GetErrorCode());
}

TEST_F(SoundManagerTest, APerSoundLimitDeletesTheOldestFireAndForgetInstance) {
    sound.SetSoundLimits(8, 8);
    ASSERT_EQ(1, sound.PlaySound("a.wav", 1.0f));
    // PlaySound hands out no instance, so one is created just to reach the file's entry. The entry
    // outlives the probe because the first played instance still uses it.
    SoundInstance* probe = sound.CreateSound("a.wav", 1.0f);
    SoundBufferEntry* entry = probe->GetEntry();
    // The played instance joined before the probe, so it is at index 0. It is kept as a bare
    // address, since the instance will be deleted and may only be compared.
    void* first = entry->instances.GetAt(0);
    delete probe;
    // With the first play these make nine against a limit of 8, so the last one pushes out the
    // oldest.
    for (int i = 0; i < 8; ++i) ASSERT_EQ(1, sound.PlaySound("a.wav", 1.0f));
    EXPECT_EQ(8, entry->instances.Count());
    EXPECT_EQ(8, sound.PlayingCount2D());
    EXPECT_FALSE(entry->instances.Contains(first));
}

TEST_F(SoundManagerTest, CreatedInstancesCountTowardTheLimitButSurviveIt) {
    // With a limit of 2 the file's list holds 2, 3 and 4 instances before the three plays, which
    // gives walks of one, two and three steps from the oldest. Only the third gets past the two
    // created instances at indexes 0 and 1 and finds one that it may delete.
    sound.SetSoundLimits(2, 2);
    SoundInstance* kept[2] = {sound.CreateSound("a.wav", 1.0f), sound.CreateSound("a.wav", 1.0f)};
    SoundBufferEntry* entry = kept[0]->GetEntry();
    // Two plays: the walks step over the created instances only.
    for (int i = 0; i < 2; ++i) ASSERT_EQ(1, sound.PlaySound("a.wav", 1.0f));
    EXPECT_EQ(4, entry->instances.Count());
    // Behind the two created instances, index 2 is the first played one.
    void* firstPlayed = entry->instances.GetAt(2);
    // The third walk of three steps reaches the oldest fire-and-forget instance.
    ASSERT_EQ(1, sound.PlaySound("a.wav", 1.0f));
    // One instance was deleted and one was added, so the count stays at 4.
    EXPECT_EQ(4, entry->instances.Count());
    EXPECT_EQ(kept[0], entry->instances.GetAt(0));
    EXPECT_EQ(kept[1], entry->instances.GetAt(1));
    EXPECT_FALSE(entry->instances.Contains(firstPlayed));
    EXPECT_EQ(2, sound.CreatedCount2D());
    EXPECT_EQ(2, sound.PlayingCount2D());
    delete kept[0];
    delete kept[1];
}

TEST_F(SoundManagerTest, FinishedInstancesAreCollectedTwiceASecond) {
    ASSERT_EQ(1, sound.PlaySound("a.wav", 1.0f));  // 0.5 s long
    SoundInstance* created = sound.CreateSound("a.wav", 1.0f);
    ASSERT_EQ(1, created->Start(&sound));
    SoundBufferEntry* entry = created->GetEntry();
    Advance(kSoundRate);  // both have ended
    // The update times add up, and the collection needs more than 0.5 s: 0.5 is not enough, 0.5 +
    // 0.25 is. Until then an ended sound still counts as playing.
    sound.Update(0.5f);   // not more than 0.5 s yet
    EXPECT_EQ(1, sound.PlayingCount2D());
    sound.Update(0.25f);
    EXPECT_EQ(0, sound.PlayingCount2D());
    // The created one stays alive but no longer counts toward the limit.
    EXPECT_EQ(1, sound.CreatedCount2D());
    EXPECT_FALSE(entry->instances.Contains(created));
    // Starting a created instance again puts it back into its file's list, so it counts toward the
    // limit once more.
    EXPECT_EQ(1, created->Start(&sound));
    EXPECT_TRUE(entry->instances.Contains(created));
    delete created;
}

TEST_F(SoundManagerTest, TheLastInstanceOfAFileReleasesItsCachedBuffer) {
    SoundInstance* one = sound.CreateSound("a.wav", 1.0f);
    SoundInstance* two = sound.CreateSound("a.wav", 1.0f);
    EXPECT_EQ(1, sound.CacheEntryCount2D());
    // Both instances share one cached buffer, and the entry lives until this count falls to 0.
    EXPECT_EQ(2, one->GetEntry()->instanceCount);
    delete one;
    EXPECT_EQ(1, sound.CacheEntryCount2D());
    delete two;
    EXPECT_EQ(0, sound.CacheEntryCount2D());
    // The next play reads the file again.
    fs.Write("DATA/SOUND/a.wav", MonoWav(64));
    SoundInstance* again = sound.CreateSound("a.wav", 1.0f);
    // 64 frames of 2 bytes; the buffer cached before held 512 * 2 = 1024, so the new size proves
    // that the file was read again.
    EXPECT_EQ(128u, again->GetEntry()->dataSize);
    delete again;
}

TEST_F(SoundManagerTest, WhilePausedPlaysWaitAndResumeRestartsAllButCreated2D) {
    SoundInstance* created2D = sound.CreateSound("a.wav", 1.0f);
    SoundInstance* created3D = sound.CreateSound3D("a.wav", Vec3{}, 1.0f, 0);
    ASSERT_EQ(1, created2D->Start(&sound));
    ASSERT_EQ(1, created3D->Start(&sound));
    Advance(100);
    sound.SetPaused(1);
    EXPECT_FALSE(Playing(created2D));
    EXPECT_FALSE(Playing(created3D));
    // A play during the pause is accepted with 1 and its instance is kept.
    EXPECT_EQ(1, sound.PlaySound("GUI\\Touch.wav", 1.0f));
    // 1.0 s would be enough for a collection if the manager were not paused.
    EXPECT_EQ(1, sound.Update(1.0f));  // nothing is collected while paused
    EXPECT_EQ(1, sound.PlayingCount2D());
    // The clock goes on during the pause, but the cursor must stay at 100 * 2 = 200 bytes.
    Advance(50);
    EXPECT_EQ(200u, Cursor(created3D));  // bytes: 100 frames of 16-bit mono

    sound.SetPaused(0);
    // Whoever created a 2D instance has to start it again after a pause; the manager restarts only
    // the others.
    EXPECT_FALSE(Playing(created2D));
    EXPECT_TRUE(Playing(created3D));
    EXPECT_EQ(200u, Cursor(created3D));  // from its saved cursor
    Advance(50);
    // 200 bytes plus 50 frames of 2 bytes.
    EXPECT_EQ(300u, Cursor(created3D));
    delete created2D;
    delete created3D;
}

TEST_F(SoundManagerTest, VolumesMultiplyWithTheSoundVolume) {
    SoundInstance* half = sound.CreateSound("a.wav", 0.5f);
    SoundInstance* full = sound.CreateSound("a.wav", 1.0f);
    EXPECT_EQ(-1386, Attenuation(half));
    EXPECT_EQ(0, Attenuation(full));
    EXPECT_EQ(1, sound.SetSoundVolume(0.5f));
    // 0.5 * 0.5 = 0.25, and 2000 * ln(0.25) is -2772. The change reaches instances that already
    // exist.
    EXPECT_EQ(-2772, Attenuation(half));
    EXPECT_EQ(-1386, Attenuation(full));
    EXPECT_EQ(1, sound.SetSoundVolume(3.0f));
    // A volume above 1 is cut to 1, and the call still answers 1.
    EXPECT_FLOAT_EQ(1.0f, sound.GetSoundVolume());
    delete half;
    delete full;
}

TEST_F(SoundManagerTest, ThreeDInstancesAreMonoWithTheDefaultDistances) {
    SoundInstance* looping =
        sound.CreateSound3D("a.wav", Vec3{1, 2, 3}, 1.0f, kSoundFlagLoop | kSoundFlagGlobalFocus);
    ASSERT_NE(nullptr, looping);
    EXPECT_TRUE(looping->IsLooping());
    EXPECT_FLOAT_EQ(20.0f, looping->GetMinDistance());
    EXPECT_FLOAT_EQ(500.0f, looping->GetMaxDistance());
    EXPECT_EQ(3.0f, looping->GetPosition().z);
    // The focus flag given at creation must reach the entry's master buffer.
    EXPECT_NE(0u, looping->GetEntry()->master->Flags() & platform::kSoundGlobalFocus);
    // A created 3D instance joins its file's list only once started.
    EXPECT_EQ(0, looping->GetEntry()->instances.Count());
    ASSERT_EQ(1, looping->Start(&sound));
    EXPECT_EQ(1, looping->GetEntry()->instances.Count());
    // Two seconds are four times the sound's length, so only a looping one can still be playing.
    Advance(2 * kSoundRate);
    EXPECT_TRUE(Playing(looping));

    // A 3D sound must be mono, so the stereo file fails when its buffer is created, not when it is
    // read.
    EXPECT_EQ(nullptr, sound.CreateSound3D("stereo.wav", Vec3{}, 1.0f, 0));
    EXPECT_EQ(SoundManager::kErrorCreateBuffer, sound.GetErrorCode());
    EXPECT_EQ(0, SoundInstance::SetMaxDistance(nullptr, 10.0f));
    EXPECT_EQ(1, SoundInstance::SetMaxDistance(looping, 100.0f));
    EXPECT_EQ(0, StopSound(nullptr));
    EXPECT_EQ(1, StopSound(looping));
    EXPECT_FALSE(Playing(looping));
    // Stopping also takes the cursor back to the start, while a pause keeps it.
    EXPECT_EQ(0u, Cursor(looping));
    delete looping;
}

TEST_F(SoundManagerTest, DeleteAll3DSoundsClearsTheOwnersPointers) {
    SoundInstance* owned = sound.CreateSound3D("a.wav", Vec3{}, 1.0f, 0);
    // The instance remembers the address of this variable and the manager writes null there when
    // it deletes the instance, so the variable has to live as long as the instance does.
    owned->SetOwnerSlot(&owned);
    SoundInstance* kept2D = sound.CreateSound("a.wav", 1.0f);
    ASSERT_EQ(1, sound.PlaySound3D("a.wav", Vec3{}, 1.0f));
    sound.DeleteAll3DSounds();
    EXPECT_EQ(nullptr, owned);
    delete owned;  // what an owner does later: nothing now
    // Created and played 3D instances go together with their cached buffers, while the 2D sound of
    // the same file stays.
    EXPECT_EQ(0, sound.CreatedCount3D());
    EXPECT_EQ(0, sound.PlayingCount3D());
    EXPECT_EQ(0, sound.CacheEntryCount3D());
    EXPECT_EQ(1, sound.CreatedCount2D());
    delete kept2D;
}

TEST_F(SoundManagerTest, ALostBufferIsRestoredAFewTimesThenGivenUp) {
    // Three lost reports need three restores, after which the play succeeds.
    device->faults.lostStatuses = 3;
    EXPECT_EQ(1, sound.PlaySound("a.wav", 1.0f));
    EXPECT_EQ(3, device->faults.restores);

    device->faults.lostStatuses = -1;
    device->faults.restores = 0;
    EXPECT_EQ(0, sound.PlaySound("GUI\\Touch.wav", 1.0f));
    EXPECT_EQ(SoundManager::kErrorStatus, sound.GetErrorCode());
    // With a buffer that stays lost, the manager tries 100 restores and then gives the play up
    // with an error.
    EXPECT_EQ(100, device->faults.restores);
    // The failed instance took its cache entry with it.
    EXPECT_EQ(1, sound.CacheEntryCount2D());
}

TEST_F(SoundManagerTest, TheListenerFollowsTheCameraAndTurnsOnlyWhenItsFrontChanges) {
    Camera camera;
    World world;
    WatchFrom(world, camera, Vec3{10, 20, 30});
    // A quarter turn about the y axis takes the front from +z to +x.
    camera.SetRotation(Quaternion::FromAxisAngle(Vec3{0, 1, 0}, 1.5707964f));
    // An update of 0 s still moves the listener.
    EXPECT_EQ(1, sound.Update(0.0f));
    platform::SoundListenerParameters listener = Listener();
    EXPECT_FLOAT_EQ(30.0f, listener.position.z);
    EXPECT_NEAR(1.0f, listener.front.x, 1e-5f);
    EXPECT_FLOAT_EQ(1.0f, listener.top.y);

    // Turned elsewhere behind the manager's back: the same camera front is not sent again.
    sound.GetDevice()->Listener().SetOrientation({0, 0, 1}, {0, 1, 0}, platform::SoundApply::Immediate);
    camera.SetPosition(Vec3{1, 2, 3});
    sound.Update(0.0f);
    sound.GetDevice()->Listener().GetParameters(&listener);
    EXPECT_FLOAT_EQ(3.0f, listener.position.z);
    // The front is still the +z set directly on the device, while the position above did follow
    // the camera: the position is sent on its own, and the front only when it differs from the one
    // sent last.
    EXPECT_FLOAT_EQ(1.0f, listener.front.z);
}

// A hidden camera is not active: the listener stays where it was.
TEST_F(SoundManagerTest, TheListenerStaysWhileTheCameraIsInactive) {
    Camera camera;
    World world;
    WatchFrom(world, camera, Vec3{10, 20, 30});
    sound.Update(0.0f);
    camera.Hide();
    EXPECT_EQ(0, world.IsCameraActive());
    camera.SetPosition(Vec3{1, 2, 3});
    camera.SetRotation(Quaternion::FromAxisAngle(Vec3{0, 1, 0}, 1.5707964f));
    EXPECT_EQ(1, sound.Update(0.0f));
    // Neither the new position nor the turn made while hidden may reach the listener.
    EXPECT_FLOAT_EQ(30.0f, Listener().position.z);
    EXPECT_FLOAT_EQ(1.0f, Listener().front.z);
    camera.Show();
    sound.Update(0.0f);
    EXPECT_FLOAT_EQ(3.0f, Listener().position.z);
}

// While paused the frame's update answers 1 and does nothing else, the music's track folder included.
TEST_F(SoundManagerTest, APausedUpdateLeavesTheMusicContext) {
    testsupport::FakeMediaHost host;
    host.level = "level_1";
    sound.Update(0.0f);
    // The context is kept as a String of its own, to be compared after the level has changed.
    const String first = sound.GetMusicManager()->GetTrackContext();
    EXPECT_NE(std::string::npos, std::string(first.Text()).find("level_1"));
    host.level = "level_2";
    sound.SetPaused(1);
    EXPECT_EQ(1, sound.Update(0.0f));
    EXPECT_STREQ(first.Text(), sound.GetMusicManager()->GetTrackContext().Text());
    sound.SetPaused(0);
    // The first update after the pause picks up the level that changed during it.
    sound.Update(0.0f);
    EXPECT_NE(std::string::npos,
              std::string(sound.GetMusicManager()->GetTrackContext().Text()).find("level_2"));
}

TEST_F(SoundManagerTest, VolumeVariablesAreClampedAndReachBothVolumes) {
    Console& console = *Root::GetConsole();
    // Registered without a stored value: full volume, not 0.
    EXPECT_FLOAT_EQ(1.0f, sound.GetSoundVolume());
    EXPECT_FLOAT_EQ(1.0f, sound.GetMusicManager()->GetVolume());
    console.Execute("volume_sound 2", 1, 0);
    EXPECT_FLOAT_EQ(1.0f, sound.GetSoundVolume());
    // The clamped value is also written back to the variable, so the console shows the volume in
    // use and not the 2 that was typed.
    EXPECT_FLOAT_EQ(1.0f, console.GetVariable("volume_sound").values.GetAt(0)->AsFloat());
    console.Execute("volume_sound 0.25", 1, 0);
    EXPECT_FLOAT_EQ(0.25f, sound.GetSoundVolume());
    console.Execute("volume_music -3", 1, 0);
    EXPECT_FLOAT_EQ(0.0f, sound.GetMusicManager()->GetVolume());
    EXPECT_FLOAT_EQ(0.0f, console.GetVariable("volume_music").values.GetAt(0)->AsFloat());

    // Releasing takes both variables out of the console and drops the music manager. TearDown
    // releases once more, so a second call must be harmless.
    sound.Release();
    EXPECT_EQ(0, console.Exists("volume_sound"));
    EXPECT_EQ(0, console.Exists("volume_music"));
    EXPECT_EQ(nullptr, sound.GetMusicManager());
}

// The fixture is not used here because its SetUp starts the manager, and this volume has to be in
// the console before that.
TEST(SoundManagerConfigTest, AStoredVolumeIsAppliedAtStartUp) {
    testsupport::TestFileSystem fs;
    fs.Write("main.ini", "[SOUND]\nrollofFactor=2.5\n");
    ASSERT_EQ(1, fs.Mount());
    testsupport::TestRoot root;
    Console& console = root.Make(&Root::g_Console);
    root.Make(&Root::g_MainINI);
    SoundManager sound;
    root.Set(&Root::g_SoundManager, &sound);
    console.Execute("volume_sound 0.5", 1, 0);
    sound.InitWithDevice(platform::NullSoundDevice::CreateWithManualClock());
    EXPECT_FLOAT_EQ(0.5f, sound.GetSoundVolume());
    sound.Update(0.0f);  // commits the deferred roll-off
    platform::SoundListenerParameters listener;
    sound.GetDevice()->Listener().GetParameters(&listener);
    EXPECT_FLOAT_EQ(2.5f, listener.rolloffFactor);
    sound.Release();
}

TEST_F(SoundManagerTest, ASoundObjectMovesItsInstanceAndSurvivesTheManagerDeletingIt) {
    auto* object = new SoundObject(sound.CreateSound3D("a.wav", Vec3{}, 1.0f, kSoundFlagLoop));
    ASSERT_NE(nullptr, object->GetInstance());
    object->SetPosition(Vec3{4, 5, 6});
    EXPECT_EQ(6.0f, object->GetInstance()->GetPosition().z);
    platform::Sound3DParameters parameters;
    // The new position must also arrive in the device's buffer, not just in the instance.
    object->GetInstance()->GetBuffer()->Get3DParameters(&parameters);
    EXPECT_EQ(6.0f, parameters.position.z);

    sound.DeleteAll3DSounds();
    // The object's own pointer is cleared when the manager deletes the instance; without that the
    // two calls below would use freed memory.
    EXPECT_EQ(nullptr, object->GetInstance());
    object->SetPosition(Vec3{1, 1, 1});
    delete object;  // nothing is deleted twice
    EXPECT_EQ(0, sound.CacheEntryCount3D());

    // Deleted by its owner first, the instance leaves the manager.
    delete new SoundObject(sound.CreateSound3D("a.wav", Vec3{}, 1.0f, 0));
    // Deleting the object deletes its instance too, which takes itself off the manager's created
    // list.
    EXPECT_EQ(0, sound.CreatedCount3D());
}

TEST_F(SoundManagerTest, VoicesComeFromTheLanguageFolderAndTheShortcutsReachRootsManager) {
    fs.Write("DATA/LocData/Voice/docked.wav", MonoWav(64));
    testsupport::FakeMediaHost host;
    EXPECT_STREQ("DATA\\LocData\\Voice\\docked.wav", VoiceFilePath("docked.wav").Text());
    // The shortcuts take no manager; they reach this one through the slot that SetUp filled in the
    // Root.
    EXPECT_EQ(1, PlayVoice("docked.wav", 1.0f));
    EXPECT_EQ(1, sound.PlayVoice3D("docked.wav", Vec3{}, 1.0f));
    EXPECT_EQ(1, PlaySound3DAt("a.wav", Vec3{}, 1.0f));
    SoundInstance* created = CreateSoundByName("a.wav", 1.0f);
    ASSERT_NE(nullptr, created);
    EXPECT_EQ(1, sound.PlayingCount2D());
    // The 3D voice and the sound at a point. The 2D count above holds only the plain voice, since
    // a created instance that was not started does not count as playing.
    EXPECT_EQ(2, sound.PlayingCount3D());
    delete created;
}

// While the active-sound control holds the world's sounds back (outside a flight, a station screen shown), a
// sound played at a point in space does not start; it plays again once the control is cleared.
TEST_F(SoundManagerTest, ASoundAtAPointWaitsForTheActiveSoundControl) {
    SoundControlActive& control = root.Make(&Root::g_SoundControlActive);
    control.fields[0] = 1;
    // The refused play leaves no instance behind, so the later count of 1 comes from the second
    // call alone.
    EXPECT_EQ(0, PlaySound3DAt("a.wav", Vec3{}, 1.0f));
    EXPECT_EQ(0, sound.PlayingCount3D());
    control.fields[0] = 0;
    EXPECT_EQ(1, PlaySound3DAt("a.wav", Vec3{}, 1.0f));
    EXPECT_EQ(1, sound.PlayingCount3D());
}

}  // namespace
