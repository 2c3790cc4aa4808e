// The OpenAL back end on a loopback device: time passes only as far as the test renders, and the test
// hears exactly what was mixed.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/sound/LoopbackSoundDevice.h"

using namespace platform;

namespace {

// The device renders at this rate and Make gives its buffers the same one, so one buffer frame
// comes out as one rendered frame. The sample-for-sample comparisons below depend on that.
constexpr uint32_t kRate = 44100;
constexpr uint32_t kAllControls = kSoundCtrlVolume | kSoundCtrlPan | kSoundCtrlFrequency;

// A sawtooth that tells the frames apart over a longer stretch than any ring below.
int16_t Saw(uint32_t n) {
    // The remainder is cast to signed before the subtraction, otherwise the lower half would wrap
    // to huge unsigned values. Saw(0) is -15005, Saw(30010) is 15005, and Saw(30011) starts again
    // at -15005, so the result fits 16 bits.
    return static_cast<int16_t>(static_cast<int32_t>(n % 30011) - 15005);
}

// The offset is in bytes, not frames. The ASSERTs return from this helper only: the calling test
// is marked as failed but runs on.
void Write(SoundBuffer& buffer, uint32_t offset, const std::vector<int16_t>& samples) {
    SoundLockRegions regions;
    const uint32_t bytes = static_cast<uint32_t>(samples.size() * sizeof(int16_t));
    ASSERT_EQ(buffer.Lock(offset, bytes, &regions), SoundResult::Ok);
    std::memcpy(regions.first, samples.data(), regions.firstBytes);
    // A lock that runs past the end of the ring comes back as two regions, the second at the
    // ring's start. The source is then advanced by firstBytes, which counts bytes, hence the cast
    // before the addition.
    if (regions.second) {
        std::memcpy(regions.second, reinterpret_cast<const uint8_t*>(samples.data()) + regions.firstBytes,
                    regions.secondBytes);
    }
    ASSERT_EQ(buffer.Unlock(regions), SoundResult::Ok);
}

// The first argument counts frames of the endless sawtooth, not places in a buffer, so successive
// refills can carry the wave on wherever they land in the ring.
std::vector<int16_t> SawFrom(uint32_t first, uint32_t count) {
    std::vector<int16_t> samples(count);
    for (uint32_t i = 0; i < count; ++i) samples[i] = Saw(first + i);
    return samples;
}

// Mean absolute output of the two channels, where 1.0 is full scale. Settled adds to these fields,
// so they have to start at zero.
struct Level {
    float left = 0.0f, right = 0.0f;
};

class OpenALLoopback : public ::testing::Test {
protected:
    // Each test gets a fixture of its own, so listener settings and the active state do not carry
    // over from one test to the next. If creation fails, the fatal assertion keeps the test body
    // from running on a null device.
    void SetUp() override {
        std::string why;
        device = LoopbackSoundDevice::Create(kRate, &why);
        ASSERT_NE(device, nullptr) << why;
    }

    // Takes frames and turns them into bytes through blockAlign: 4410 mono frames of 16 bits make
    // 8820 bytes. EXPECT is used because gtest's ASSERT macros cannot stand in a function that
    // returns a value.
    std::unique_ptr<SoundBuffer> Make(uint32_t frames, uint32_t flags, uint16_t channels = 1) {
        SoundBufferDesc desc;
        desc.flags = flags;
        desc.format = MakeSoundFormat(channels, kRate, 16);
        desc.bytes = frames * desc.format.blockAlign;
        std::unique_ptr<SoundBuffer> buffer;
        EXPECT_EQ(device->CreateBuffer(desc, &buffer), SoundResult::Ok);
        return buffer;
    }

    // A mono buffer holding half of full scale throughout.
    std::unique_ptr<SoundBuffer> MakeConstant(uint32_t flags) {
        // With the same value in each frame, the measured level depends neither on the place in
        // the ring nor on the loop's seam. 16384 / 32768 gives the 0.5 that the level tests
        // expect.
        auto buffer = Make(kRate / 10, flags);
        Write(*buffer, 0, std::vector<int16_t>(kRate / 10, 16384));
        return buffer;
    }

    // The output is interleaved stereo: frame i has its left sample at 2 * i and its right one at
    // 2 * i + 1. Rendering also moves playing buffers on by that many frames.
    std::vector<float> Render(uint32_t frames) {
        std::vector<float> out(2 * frames);
        device->Render(out.data(), frames);
        return out;
    }

    // Mean level of each channel once a change has settled (the mixer ramps gains over a short while).
    Level Settled() {
        // The first 3072 frames, about 70 ms, are thrown away and the last 1024 averaged. Each
        // call therefore moves playing buffers on by 4096 frames, which matters to a test that
        // also looks at cursors.
        std::vector<float> out = Render(4096);
        Level level;
        for (uint32_t i = 3072; i < 4096; ++i) {
            level.left += std::fabs(out[2 * i]) / 1024;
            level.right += std::fabs(out[2 * i + 1]) / 1024;
        }
        return level;
    }

    // Positions are bytes, so callers halve them to get mono frames. The write cursor is passed on
    // as null when the caller does not want it.
    uint32_t PlayCursor(SoundBuffer& buffer, uint32_t* write = nullptr) {
        uint32_t play = 0;
        EXPECT_EQ(buffer.GetCurrentPosition(&play, write), SoundResult::Ok);
        return play;
    }

    std::unique_ptr<LoopbackSoundDevice> device;
};

TEST_F(OpenALLoopback, PlaysTheRingThroughQueuedChunksAndTheCursorFollows) {
    auto buffer = Make(kRate, 0);
    Write(*buffer, 0, SawFrom(0, kRate));
    ASSERT_EQ(buffer->Play(kSoundPlayLooping), SoundResult::Ok);

    // With neither volume nor pan in play, a mono sample must reach both channels unscaled, as its
    // value over 32768.
    std::vector<float> out = Render(10000);
    for (uint32_t i = 0; i < 10000; ++i) {
        ASSERT_FLOAT_EQ(out[2 * i], Saw(i) / 32768.0f) << i;
        ASSERT_FLOAT_EQ(out[2 * i + 1], Saw(i) / 32768.0f) << i;
    }
    uint32_t write = 0;
    // 10000 frames of two bytes each.
    EXPECT_EQ(PlayCursor(*buffer, &write), 20000u);
    EXPECT_GT(write, 20000u) << "the write cursor runs ahead of what is heard";
    // At most a quarter of a second ahead, which is 22050 bytes. The ring holds 88200 bytes, so
    // the write cursor cannot have wrapped yet and plain comparisons are enough.
    EXPECT_LE(write, 20000u + 2 * kRate / 4);

    // Round the end of the ring and on.
    out = Render(40000);
    // The first 34100 frames finish the ring, and from there the sound must go on from frame 0
    // without a gap or a repeated frame.
    for (uint32_t i = 0; i < 40000; ++i)
        ASSERT_FLOAT_EQ(out[2 * i], Saw((10000 + i) % kRate) / 32768.0f) << i;
    // 50000 frames heard less one ring of 44100 leaves 5900, or 11800 bytes.
    EXPECT_EQ(PlayCursor(*buffer), (50000u % kRate) * 2);
}

TEST_F(OpenALLoopback, StreamsARingThatIsRefilledBehindThePlayCursor) {
    // The music streams' way: a looping ring, refilled once a third of it has been played, with the
    // part the cursor has left behind.
    const uint32_t ring = kRate / 2;
    // With a ring of 22050 frames the threshold is 7350. A tick renders 2205, so a refill falls
    // due on each fourth tick, with 8820 frames played.
    const uint32_t threshold = ring / 3;
    auto buffer = Make(ring, kSoundCtrlVolume);
    Write(*buffer, 0, SawFrom(0, ring));
    ASSERT_EQ(buffer->Play(kSoundPlayLooping), SoundResult::Ok);

    // written and heard count frames of the endless wave and never wrap, while nextFill and
    // lastPlay are places in the ring. Mixing up the two kinds would break the comparison once the
    // ring has gone round.
    uint32_t written = ring, nextFill = 0, lastPlay = 0, heard = 0;
    for (int tick = 0; tick < 60; ++tick) {
        std::vector<float> out = Render(kRate / 20);
        for (uint32_t i = 0; i < kRate / 20; ++i)
            ASSERT_FLOAT_EQ(out[2 * i], Saw(heard + i) / 32768.0f) << heard + i;
        heard += kRate / 20;

        const uint32_t play = PlayCursor(*buffer) / 2;
        // Adding the ring first keeps the unsigned subtraction from wrapping below zero. At the
        // third refill play is 4410 and lastPlay 17640: (4410 + 22050 - 17640) % 22050 = 8820.
        const uint32_t played = (play + ring - lastPlay) % ring;
        // lastPlay stays as it is here, so the distance builds up over the ticks: 2205, 4410,
        // 6615, then 8820.
        if (played < threshold) continue;
        // Just the stretch already heard is overwritten. The third refill starts at frame 17640
        // and runs over the end of the ring, so it also exercises the two-region lock in Write.
        Write(*buffer, nextFill * 2, SawFrom(written, played));
        written += played;
        nextFill = (nextFill + played) % ring;
        lastPlay = play;
    }
    // 60 ticks make 132300 frames, six times round the ring, so stale data from an earlier round
    // would have shown up.
    EXPECT_GT(heard, 5 * ring);
}

TEST_F(OpenALLoopback, OneShotStopsAtItsEndAndGoesBackToTheStart) {
    auto buffer = Make(kRate / 10, 0);
    Write(*buffer, 0, std::vector<int16_t>(kRate / 10, 8000));
    ASSERT_EQ(buffer->Play(), SoundResult::Ok);
    // Twice the buffer's length: the last of its 4410 frames must still sound at full level, and
    // frame 4510 must be exactly silent.
    std::vector<float> out = Render(kRate / 5);
    EXPECT_FLOAT_EQ(out[2 * (kRate / 10 - 1)], 8000 / 32768.0f);
    EXPECT_EQ(out[2 * (kRate / 10 + 100)], 0.0f);
    // Starts at a nonzero value so that a GetStatus that wrote nothing would fail the check.
    uint32_t status = 1;
    ASSERT_EQ(buffer->GetStatus(&status), SoundResult::Ok);
    EXPECT_EQ(status, 0u);
    EXPECT_EQ(PlayCursor(*buffer), 0u);

    // Moving the cursor of a playing buffer is heard at once.
    Write(*buffer, 0, SawFrom(0, kRate / 10));
    ASSERT_EQ(buffer->Play(kSoundPlayLooping), SoundResult::Ok);
    // Plays up to frame 1000 first, so that the jump to 3000 has to replace sound already under
    // way. If it waited behind queued data, the next frame heard would be Saw(1000).
    Render(1000);
    ASSERT_EQ(buffer->SetCurrentPosition(3000 * 2), SoundResult::Ok);
    out = Render(100);
    EXPECT_FLOAT_EQ(out[0], Saw(3000) / 32768.0f);
    EXPECT_FLOAT_EQ(out[2 * 99], Saw(3099) / 32768.0f);
    EXPECT_EQ(PlayCursor(*buffer), 3100u * 2);
}

TEST_F(OpenALLoopback, VolumeAndPanScaleEachChannel) {
    auto buffer = MakeConstant(kAllControls);
    ASSERT_EQ(buffer->Play(kSoundPlayLooping), SoundResult::Ok);
    // The order matters: the last case leaves volume -600 and pan 10000 in force, and the check
    // after the loop relies on both.
    const struct {
        int32_t volume, pan;
    } cases[] = {{0, 0}, {-600, 0}, {-2000, 0}, {-6000, 0}, {0, 2000}, {0, -2000}, {-600, 10000}};
    for (const auto& c : cases) {
        ASSERT_EQ(buffer->SetVolume(c.volume), SoundResult::Ok);
        ASSERT_EQ(buffer->SetPan(c.pan), SoundResult::Ok);
        float left = 0.0f, right = 0.0f;
        // The expected gains come from the platform's own conversion functions, so this test
        // checks that the back end applies them, not the curves themselves.
        SoundPanToGains(c.pan, &left, &right);
        const float gain = 0.5f * SoundVolumeToGain(c.volume);
        Level level = Settled();
        // Within a thousandth, or one step of the 16-bit samples the pan is applied to.
        EXPECT_NEAR(level.left, gain * left, gain * left * 1e-3f + 1 / 32768.0f)
            << c.volume << " pan " << c.pan;
        EXPECT_NEAR(level.right, gain * right, gain * right * 1e-3f + 1 / 32768.0f)
            << c.volume << " pan " << c.pan;
    }
    // Refused values change nothing.
    EXPECT_EQ(buffer->SetVolume(-10001), SoundResult::InvalidParam);
    Level level = Settled();
    EXPECT_NEAR(level.right, 0.5f * SoundVolumeToGain(-600), 1e-3f);
}

TEST_F(OpenALLoopback, ThreeDimensionalBuffersFadeWithTheInverseDistance) {
    auto buffer = MakeConstant(kSoundCtrl3D | kSoundCtrlVolume);
    ASSERT_EQ(buffer->Play(kSoundPlayLooping), SoundResult::Ok);
    // Moves the buffer, lets the gain settle and returns the sum of both channels.
    auto heardAt = [&](float distance) {
        // Straight ahead, so both channels carry the same share.
        EXPECT_EQ(buffer->Set3DPosition({0.0f, 0.0f, distance}, SoundApply::Immediate), SoundResult::Ok);
        Level level = Settled();
        EXPECT_NEAR(level.left, level.right, 1e-4f);
        return level.left + level.right;
    };
    // Taken at 20, the minimum distance used in the expected gain below. Dividing by it cancels
    // the sample level and the share each channel gets, leaving the distance gain alone.
    const float reference = heardAt(20.0f);
    ASSERT_GT(reference, 0.1f);
    // Distances lie inside the minimum of 20, between the limits, on the maximum of 500 and beyond
    // it. The last three vary the rolloff, with zero meaning no fading.
    const struct {
        float distance, rolloff;
    } cases[] = {{10.0f, 1.0f},  {40.0f, 1.0f}, {100.0f, 1.0f}, {500.0f, 1.0f},
                 {800.0f, 1.0f}, {40.0f, 2.0f}, {100.0f, 0.5f}, {300.0f, 0.0f}};
    for (const auto& c : cases) {
        ASSERT_EQ(device->Listener().SetRolloffFactor(c.rolloff, SoundApply::Immediate), SoundResult::Ok);
        const float expected = SoundDistanceGain(c.distance, 20.0f, 500.0f, c.rolloff);
        EXPECT_NEAR(heardAt(c.distance) / reference, expected, expected * 2e-3f)
            << c.distance << " rolloff " << c.rolloff;
    }
}

TEST_F(OpenALLoopback, MutedBeyondTheMaximumDistanceWhenAsked) {
    auto muting = MakeConstant(kSoundCtrl3D | kSoundMute3DAtMaxDistance);
    ASSERT_EQ(muting->Set3DMaxDistance(100.0f, SoundApply::Immediate), SoundResult::Ok);
    ASSERT_EQ(muting->Play(kSoundPlayLooping), SoundResult::Ok);
    // In Normal mode the distance runs from the listener: 101 - 50 = 51 is inside the limit of
    // 100. A head-relative position already is that distance, so moving the listener does not
    // help, and Disable ignores distance altogether.
    const struct {
        Sound3DMode mode;
        SoundVector at, listener;
        bool heard;
    } cases[] = {
        {Sound3DMode::Normal, {0, 0, 99}, {0, 0, 0}, true},
        {Sound3DMode::Normal, {0, 0, 101}, {0, 0, 0}, false},
        {Sound3DMode::Normal, {0, 0, 101}, {0, 0, 50}, true},  // the listener came closer
        {Sound3DMode::HeadRelative, {0, 0, 101}, {0, 0, 50}, false},
        {Sound3DMode::Disable, {0, 0, 1000}, {0, 0, 0}, true},
    };
    for (const auto& c : cases) {
        // Mode, position and listener are all set for each case, since the same buffer plays
        // through the loop and would keep the previous case's values.
        ASSERT_EQ(muting->Set3DMode(c.mode, SoundApply::Immediate), SoundResult::Ok);
        ASSERT_EQ(muting->Set3DPosition(c.at, SoundApply::Immediate), SoundResult::Ok);
        ASSERT_EQ(device->Listener().SetPosition(c.listener, SoundApply::Immediate), SoundResult::Ok);
        Level level = Settled();
        EXPECT_EQ(level.left + level.right > 1e-3f, c.heard) << c.at.z << " from " << c.listener.z;
    }
}

TEST_F(OpenALLoopback, ZIsNegatedForOpenALsHandedness) {
    auto buffer = MakeConstant(kSoundCtrl3D);
    ASSERT_EQ(buffer->Play(kSoundPlayLooping), SoundResult::Ok);
    // Facing +z with y up, +x is on the right.
    ASSERT_EQ(buffer->Set3DPosition({30, 0, 0}, SoundApply::Immediate), SoundResult::Ok);
    Level level = Settled();
    EXPECT_GT(level.right, 2 * level.left);
    // Facing +x, the right hand points to -z.
    ASSERT_EQ(device->Listener().SetOrientation({1, 0, 0}, {0, 1, 0}, SoundApply::Immediate),
              SoundResult::Ok);
    ASSERT_EQ(buffer->Set3DPosition({0, 0, -30}, SoundApply::Immediate), SoundResult::Ok);
    level = Settled();
    EXPECT_GT(level.right, 2 * level.left);
    ASSERT_EQ(buffer->Set3DPosition({0, 0, 30}, SoundApply::Immediate), SoundResult::Ok);
    level = Settled();
    EXPECT_GT(level.left, 2 * level.right);
}

TEST_F(OpenALLoopback, DeferredSettingsWaitForTheCommit) {
    auto buffer = MakeConstant(kSoundCtrl3D);
    ASSERT_EQ(buffer->Set3DPosition({0, 0, 40}, SoundApply::Immediate), SoundResult::Ok);
    ASSERT_EQ(buffer->Play(kSoundPlayLooping), SoundResult::Ok);
    Level level = Settled();
    // At 40, twice the minimum distance of 20, the level is half of what it is up close.
    const float half = level.left + level.right;

    SoundListener& listener = device->Listener();
    // Once committed, this brings the distance from 40 down to 20, which doubles the level.
    ASSERT_EQ(listener.SetPosition({0, 0, 20}, SoundApply::Deferred), SoundResult::Ok);
    level = Settled();
    EXPECT_NEAR(level.left + level.right, half, half * 1e-3f) << "not heard before the commit";
    ASSERT_EQ(listener.CommitDeferredSettings(), SoundResult::Ok);
    level = Settled();
    EXPECT_NEAR(level.left + level.right, 2 * half, half * 2e-3f);

    // A deferred buffer setting waits as well, and an immediate listener setting does not commit it.
    ASSERT_EQ(buffer->Set3DPosition({0, 0, 120}, SoundApply::Deferred), SoundResult::Ok);
    // The velocity is zero and changes nothing audible itself, so a change in level here could
    // come only from the waiting position being applied too early.
    ASSERT_EQ(listener.SetVelocity({0, 0, 0}, SoundApply::Immediate), SoundResult::Ok);
    level = Settled();
    EXPECT_NEAR(level.left + level.right, 2 * half, half * 2e-3f);
    // The listener's commit also applies settings deferred on buffers. The distance becomes 120 -
    // 20 = 100, five times the minimum, hence a fifth of 2 * half.
    ASSERT_EQ(listener.CommitDeferredSettings(), SoundResult::Ok);
    level = Settled();
    EXPECT_NEAR(level.left + level.right, 2 * half / 5, half * 1e-3f);
}

// A voice sends OpenAL only the settings that changed, so a buffer that plays again on a source another
// buffer left elsewhere, or that comes back from having 3D turned off, still sounds where it stands; and a
// volume set again to what it was leaves the level as it is.
TEST_F(OpenALLoopback, SettingsSentOnceStillHoldOnAnotherSourceAndAfterAMode) {
    auto buffer = MakeConstant(kSoundCtrl3D | kSoundCtrlVolume);
    ASSERT_EQ(buffer->Set3DPosition({0, 0, 40}, SoundApply::Immediate), SoundResult::Ok);
    ASSERT_EQ(buffer->Play(kSoundPlayLooping), SoundResult::Ok);
    Level level = Settled();
    const float at40 = level.left + level.right;
    ASSERT_GT(at40, 0.05f);

    // Stopping first leaves the source free for the other buffer to take over and change.
    ASSERT_EQ(buffer->Stop(), SoundResult::Ok);
    auto other = MakeConstant(kSoundCtrl3D);
    ASSERT_EQ(other->Play(kSoundPlayLooping), SoundResult::Ok);
    // At 400 the level would be about a tenth of that at 40. If the first buffer trusted its own
    // unchanged position and did not send it again, the check after its next Play would hear that
    // drop.
    ASSERT_EQ(other->Set3DPosition({0, 0, 400}, SoundApply::Immediate), SoundResult::Ok);
    ASSERT_EQ(other->Set3DMaxDistance(1000.0f, SoundApply::Immediate), SoundResult::Ok);
    ASSERT_EQ(other->Stop(), SoundResult::Ok);
    ASSERT_EQ(buffer->Play(kSoundPlayLooping), SoundResult::Ok);
    level = Settled();
    EXPECT_NEAR(level.left + level.right, at40, at40 * 2e-3f) << "on the source the other buffer moved away";

    ASSERT_EQ(buffer->Set3DMode(Sound3DMode::Disable, SoundApply::Immediate), SoundResult::Ok);
    level = Settled();
    // Distance had halved the level at 40, so without it the level has to rise well past one and a
    // half times.
    EXPECT_GT(level.left + level.right, 1.5f * at40) << "heard at the listener";
    ASSERT_EQ(buffer->Set3DMode(Sound3DMode::Normal, SoundApply::Immediate), SoundResult::Ok);
    level = Settled();
    EXPECT_NEAR(level.left + level.right, at40, at40 * 2e-3f) << "back where it stands";

    int32_t volume = 0;
    ASSERT_EQ(buffer->GetVolume(&volume), SoundResult::Ok);
    ASSERT_EQ(buffer->SetVolume(volume - 600), SoundResult::Ok);
    level = Settled();
    const float quieter = level.left + level.right;
    EXPECT_LT(quieter, 0.6f * at40);
    // The same value a second time: skipping it must not lose the quieter level, and sending it
    // must not lower the level again.
    ASSERT_EQ(buffer->SetVolume(volume - 600), SoundResult::Ok);
    level = Settled();
    EXPECT_NEAR(level.left + level.right, quieter, quieter * 2e-3f);
    ASSERT_EQ(buffer->SetVolume(volume), SoundResult::Ok);
    level = Settled();
    EXPECT_NEAR(level.left + level.right, at40, at40 * 2e-3f);
}

TEST_F(OpenALLoopback, InactiveApplicationSilencesBuffersWithoutGlobalFocus) {
    // The two buffers are panned to opposite sides, so the left channel carries just the plain one
    // and the right just the one with global focus.
    auto plain = MakeConstant(kSoundCtrlPan);
    auto global = MakeConstant(kSoundCtrlPan | kSoundGlobalFocus);
    ASSERT_EQ(plain->SetPan(kSoundPanLeft), SoundResult::Ok);
    ASSERT_EQ(global->SetPan(kSoundPanRight), SoundResult::Ok);
    ASSERT_EQ(plain->Play(kSoundPlayLooping), SoundResult::Ok);
    ASSERT_EQ(global->Play(kSoundPlayLooping), SoundResult::Ok);

    device->SetApplicationActive(false);
    Level level = Settled();
    EXPECT_LT(level.left, 1e-4f);
    EXPECT_NEAR(level.right, 0.5f, 1e-3f);
    const uint32_t before = PlayCursor(*plain);
    // 1000 frames is no multiple of the 4410-frame ring, so a moving cursor cannot land on its old
    // value by chance.
    Render(1000);
    EXPECT_NE(PlayCursor(*plain), before) << "a silenced buffer still moves on";

    // The sound must come back without another Play, since the buffer was silenced and not
    // stopped.
    device->SetApplicationActive(true);
    level = Settled();
    EXPECT_NEAR(level.left, 0.5f, 1e-3f);
}

TEST_F(OpenALLoopback, DuplicatePlaysTheMemoryWrittenThroughItsOriginal) {
    auto original = Make(kRate / 10, kSoundCtrlVolume);
    std::unique_ptr<SoundBuffer> duplicate;
    // Duplicated before anything is written, so hearing the sawtooth from the duplicate shows that
    // the two share memory and that it was not copied.
    ASSERT_EQ(device->DuplicateBuffer(*original, &duplicate), SoundResult::Ok);
    Write(*original, 0, SawFrom(0, kRate / 10));
    ASSERT_EQ(duplicate->Play(), SoundResult::Ok);
    std::vector<float> out = Render(1000);
    for (uint32_t i = 0; i < 1000; ++i) ASSERT_FLOAT_EQ(out[2 * i], Saw(i) / 32768.0f) << i;
    // The memory is shared but the cursor is not: the original was never played and stays at 0.
    EXPECT_EQ(PlayCursor(*original), 0u);

    // Releasing the original leaves the duplicate playing.
    original.reset();
    out = Render(1000);
    EXPECT_FLOAT_EQ(out[0], Saw(1000) / 32768.0f);
}

TEST_F(OpenALLoopback, BuffersOutlivingTheDeviceStopAndKeepTheirMemory) {
    auto buffer = Make(kRate / 10, kSoundCtrlVolume);
    Write(*buffer, 0, SawFrom(0, kRate / 10));
    ASSERT_EQ(buffer->Play(kSoundPlayLooping), SoundResult::Ok);
    Render(1000);
    // From here the buffer has no device behind it. It reports itself stopped, keeps the cursor at
    // 1000 frames or 2000 bytes, and refuses to play, while settings and locks still succeed.
    device.reset();

    uint32_t status = 1;
    ASSERT_EQ(buffer->GetStatus(&status), SoundResult::Ok);
    EXPECT_EQ(status, 0u);
    EXPECT_EQ(PlayCursor(*buffer), 2000u);
    EXPECT_EQ(buffer->Play(), SoundResult::Failed);
    EXPECT_EQ(buffer->SetVolume(-100), SoundResult::Ok);
    SoundLockRegions regions;
    // Offset and length are bytes, so this locks just the second sample, Saw(1) = -15004.
    ASSERT_EQ(buffer->Lock(2, 2, &regions), SoundResult::Ok);
    EXPECT_EQ(*static_cast<int16_t*>(regions.first), Saw(1));
    EXPECT_EQ(buffer->Unlock(regions), SoundResult::Ok);
}

}  // namespace
