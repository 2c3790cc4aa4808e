// Buffer rules common to every back end, checked on the null device with its manual clock.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "platform/sound/NullSoundDevice.h"

using namespace platform;

namespace {

// These are the controls a plain buffer needs for its volume, pan and frequency setters. The 3D
// control is left out because it excludes pan and stereo.
constexpr uint32_t kEveryControl = kSoundCtrlVolume | kSoundCtrlPan | kSoundCtrlFrequency;

// The device hands over the new buffer through the out pointer, and the caller owns it. With flags
// of 0 the buffer has none of the three controls.
std::unique_ptr<SoundBuffer> MakeBuffer(SoundDevice& device, uint32_t bytes, SoundFormat format,
                                        uint32_t flags = kEveryControl) {
    SoundBufferDesc desc;
    desc.flags = flags;
    desc.bytes = bytes;
    desc.format = format;
    std::unique_ptr<SoundBuffer> buffer;
    EXPECT_EQ(device.CreateBuffer(desc, &buffer), SoundResult::Ok);
    return buffer;
}

// With kSoundLockEntireBuffer the zero length stands for the whole buffer; without the flag it
// would be refused. A lock of everything from offset 0 cannot wrap, so the first region holds all
// the bytes.
std::vector<uint8_t> ReadAll(SoundBuffer& buffer) {
    SoundLockRegions regions;
    EXPECT_EQ(buffer.Lock(0, 0, &regions, kSoundLockEntireBuffer), SoundResult::Ok);
    std::vector<uint8_t> bytes(static_cast<uint8_t*>(regions.first),
                               static_cast<uint8_t*>(regions.first) + regions.firstBytes);
    regions.firstBytes = 0;  // nothing written back
    EXPECT_EQ(buffer.Unlock(regions), SoundResult::Ok);
    return bytes;
}

uint32_t PlayCursor(SoundBuffer& buffer) {
    // The start value lies beyond the end of any buffer used here, so a call that reports Ok
    // without writing a position cannot pass for one. The second pointer may be null when only the
    // play cursor is wanted.
    uint32_t play = 0xFFFFFFFF;
    EXPECT_EQ(buffer.GetCurrentPosition(&play, nullptr), SoundResult::Ok);
    return play;
}

uint32_t Status(SoundBuffer& buffer) {
    // 0 means neither playing nor looping, so the variable starts with every bit set to show that
    // the call wrote it.
    uint32_t status = 0xFFFFFFFF;
    EXPECT_EQ(buffer.GetStatus(&status), SoundResult::Ok);
    return status;
}

}  // namespace

TEST(SoundBuffer, LockWrapsIntoTwoRegionsAndUnlockWritesBack) {
    auto device = NullSoundDevice::CreateWithManualClock();
    auto buffer = MakeBuffer(*device, 100, MakeSoundFormat(1, 22050, 8));
    // Samples of 8 bits are unsigned, so silence is the middle value 0x80 and not 0.
    EXPECT_EQ(ReadAll(*buffer), std::vector<uint8_t>(100, 0x80)) << "an 8-bit buffer starts silent";

    // A lock that runs past the end goes on at the start. In 100 bytes, 20 from offset 90 split
    // into 10 up to the end and 10 from byte 0; 100 from offset 99 split into 1 and 99.
    const struct {
        uint32_t offset, bytes, first, second;
    } cases[] = {{0, 100, 100, 0}, {10, 20, 20, 0}, {90, 10, 10, 0}, {90, 20, 10, 10}, {99, 100, 1, 99}};
    for (const auto& c : cases) {
        SoundLockRegions regions;
        ASSERT_EQ(buffer->Lock(c.offset, c.bytes, &regions), SoundResult::Ok) << c.offset << "+" << c.bytes;
        EXPECT_EQ(regions.firstBytes, c.first);
        EXPECT_EQ(regions.secondBytes, c.second);
        // Without a wrap the second pointer is null, so callers must test it before writing.
        EXPECT_EQ(regions.second != nullptr, c.second > 0);
        // The two regions get different values, so the check after Unlock can tell which region
        // each byte came from.
        std::memset(regions.first, 1, regions.firstBytes);
        if (regions.second) std::memset(regions.second, 2, regions.secondBytes);
        ASSERT_EQ(buffer->Unlock(regions), SoundResult::Ok);

        std::vector<uint8_t> bytes = ReadAll(*buffer);
        for (uint32_t i = 0; i < c.first; ++i) ASSERT_EQ(bytes[c.offset + i], 1) << i;
        for (uint32_t i = 0; i < c.second; ++i) ASSERT_EQ(bytes[i], 2) << i;
    }

    // Only the bytes the caller says it wrote go back.
    SoundLockRegions regions;
    ASSERT_EQ(buffer->Lock(90, 20, &regions), SoundResult::Ok);
    std::memset(regions.first, 7, regions.firstBytes);
    std::memset(regions.second, 7, regions.secondBytes);
    // Of the ten bytes changed at 90 to 99, four go back, so 93 becomes 7 while 94 keeps the 2
    // from the last case. Byte 0 keeps its 2 as well, since nothing is claimed for the second
    // region.
    regions.firstBytes = 4;
    regions.secondBytes = 0;
    ASSERT_EQ(buffer->Unlock(regions), SoundResult::Ok);
    std::vector<uint8_t> bytes = ReadAll(*buffer);
    EXPECT_EQ(bytes[93], 7);
    EXPECT_EQ(bytes[94], 2);
    EXPECT_EQ(bytes[0], 2);
}

TEST(SoundBuffer, LockRefusesWhatLiesOutsideTheBufferOrTheOpenLock) {
    auto device = NullSoundDevice::CreateWithManualClock();
    auto buffer = MakeBuffer(*device, 100, MakeSoundFormat(1, 22050, 16));
    SoundLockRegions regions;
    // The last valid offset is 99. The next calls ask for one byte more than the buffer holds, for
    // no bytes at all, and for a lock with nowhere to put the regions.
    EXPECT_EQ(buffer->Lock(100, 1, &regions), SoundResult::InvalidParam);
    EXPECT_EQ(buffer->Lock(0, 101, &regions), SoundResult::InvalidParam);
    EXPECT_EQ(buffer->Lock(0, 0, &regions), SoundResult::InvalidParam);
    EXPECT_EQ(buffer->Lock(0, 10, nullptr), SoundResult::InvalidParam);
    // Bad arguments give InvalidParam and a call at the wrong moment InvalidCall. The refused
    // locks above opened nothing, so there is nothing to unlock.
    EXPECT_EQ(buffer->Unlock(regions), SoundResult::InvalidCall);

    ASSERT_EQ(buffer->Lock(90, 20, &regions), SoundResult::Ok);
    SoundLockRegions second;
    EXPECT_EQ(buffer->Lock(0, 10, &second), SoundResult::InvalidCall);

    // Unlock compares what it is given with the open lock: the pointer must be the one Lock
    // returned, and a region may shrink but not grow. Eleven bytes is one more than the ten locked
    // after the wrap.
    SoundLockRegions forged = regions;
    uint8_t elsewhere[16];
    forged.first = elsewhere;
    EXPECT_EQ(buffer->Unlock(forged), SoundResult::InvalidParam);
    forged = regions;
    forged.secondBytes = 11;
    EXPECT_EQ(buffer->Unlock(forged), SoundResult::InvalidParam);
    // The refused calls left the lock open, so the genuine regions still close it.
    EXPECT_EQ(buffer->Unlock(regions), SoundResult::Ok);
}

TEST(SoundBuffer, DuplicatesShareMemoryButNotCursorsOrSettings) {
    auto device = NullSoundDevice::CreateWithManualClock();
    auto original = MakeBuffer(*device, 8, MakeSoundFormat(1, 1000, 16));
    ASSERT_EQ(original->SetVolume(-300), SoundResult::Ok);
    std::unique_ptr<SoundBuffer> duplicate;
    ASSERT_EQ(device->DuplicateBuffer(*original, &duplicate), SoundResult::Ok);

    int32_t volume = 0;
    ASSERT_EQ(duplicate->GetVolume(&volume), SoundResult::Ok);
    EXPECT_EQ(volume, -300) << "a duplicate starts with its original's settings";
    // The settings are copied when the duplicate is made and go separate ways afterwards.
    ASSERT_EQ(duplicate->SetVolume(-100), SoundResult::Ok);
    ASSERT_EQ(original->GetVolume(&volume), SoundResult::Ok);
    EXPECT_EQ(volume, -300);

    SoundLockRegions regions;
    ASSERT_EQ(original->Lock(0, 8, &regions), SoundResult::Ok);
    std::memcpy(regions.first, "abcdefgh", 8);
    ASSERT_EQ(original->Unlock(regions), SoundResult::Ok);
    EXPECT_EQ(ReadAll(*duplicate), (std::vector<uint8_t>{'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'}));
    // One lock at a time on the shared memory.
    ASSERT_EQ(duplicate->Lock(0, 2, &regions), SoundResult::Ok);
    SoundLockRegions other;
    // Bytes 4 and 5 do not overlap the locked 0 and 1, and the lock is still refused: it covers
    // the whole shared memory, not a range.
    EXPECT_EQ(original->Lock(4, 2, &other), SoundResult::InvalidCall);
    // The duplicate opened this lock and the original closes it, since the open lock belongs to
    // the memory they share.
    ASSERT_EQ(original->Unlock(regions), SoundResult::Ok);

    ASSERT_EQ(duplicate->Play(kSoundPlayLooping), SoundResult::Ok);
    // Two milliseconds at 1000 Hz are 2 frames of 2 bytes, which puts the duplicate's cursor at 4.
    device->Advance(0.002);
    EXPECT_EQ(PlayCursor(*duplicate), 4u);
    EXPECT_EQ(PlayCursor(*original), 0u);
    EXPECT_EQ(Status(*original), 0u);

    // The memory outlives the original.
    original.reset();
    EXPECT_EQ(ReadAll(*duplicate)[7], 'h');

    auto foreignDevice = NullSoundDevice::CreateWithManualClock();
    std::unique_ptr<SoundBuffer> foreign;
    // A device duplicates its own buffers and refuses another's, leaving the out pointer null.
    EXPECT_EQ(foreignDevice->DuplicateBuffer(*duplicate, &foreign), SoundResult::InvalidParam);
    EXPECT_EQ(foreign, nullptr);
}

TEST(SoundBuffer, PlayCursorFollowsTheClock) {
    // Time moves through Advance alone, so the cursor positions below are exact and do not depend
    // on how fast the test runs.
    auto device = NullSoundDevice::CreateWithManualClock();
    // One second of 16-bit mono at 1000 Hz: 2000 bytes.
    auto buffer = MakeBuffer(*device, 2000, MakeSoundFormat(1, 1000, 16));

    ASSERT_EQ(buffer->Play(kSoundPlayLooping), SoundResult::Ok);
    EXPECT_EQ(Status(*buffer), kSoundStatusPlaying | kSoundStatusLooping);
    // A quarter of a second is 250 frames of 2 bytes, or 500 bytes.
    device->Advance(0.25);
    EXPECT_EQ(PlayCursor(*buffer), 500u);
    // A full second adds 2000 bytes: 500 + 2000 = 2500, which wraps to 500.
    device->Advance(1.0);
    EXPECT_EQ(PlayCursor(*buffer), 500u) << "a looping buffer wraps";

    ASSERT_EQ(buffer->SetFrequency(2000), SoundResult::Ok);
    // At 2000 Hz a quarter second is 500 frames, so 1000 bytes are added to 500. The new rate
    // counts from here and does not change the distance already played.
    device->Advance(0.25);
    EXPECT_EQ(PlayCursor(*buffer), 1500u) << "twice the rate, twice the distance";
    // This constant returns to the rate of the buffer's format, and the getter then reports that
    // rate, 1000, rather than the constant.
    ASSERT_EQ(buffer->SetFrequency(kSoundFrequencyOriginal), SoundResult::Ok);
    uint32_t frequency = 0;
    ASSERT_EQ(buffer->GetFrequency(&frequency), SoundResult::Ok);
    EXPECT_EQ(frequency, 1000u);

    ASSERT_EQ(buffer->Stop(), SoundResult::Ok);
    device->Advance(0.5);
    EXPECT_EQ(PlayCursor(*buffer), 1500u) << "a stopped buffer keeps its position";
    EXPECT_EQ(Status(*buffer), 0u);

    // Played once, it ends at its end and goes back to the start.
    ASSERT_EQ(buffer->Play(), SoundResult::Ok);
    // Play goes on from the stopped position: 1500 + 400 = 1900. The next 400 bytes would pass the
    // end at 2000, so the buffer stops and its cursor returns to 0.
    device->Advance(0.2);
    EXPECT_EQ(PlayCursor(*buffer), 1900u);
    device->Advance(0.2);
    EXPECT_EQ(Status(*buffer), 0u);
    EXPECT_EQ(PlayCursor(*buffer), 0u);

    // Play on a playing buffer only changes the looping flag.
    ASSERT_EQ(buffer->SetCurrentPosition(1001), SoundResult::Ok);
    // A frame is 2 bytes here, so the odd position 1001 is rounded down to 1000.
    EXPECT_EQ(PlayCursor(*buffer), 1000u) << "positions are whole frames";
    ASSERT_EQ(buffer->Play(), SoundResult::Ok);
    device->Advance(0.1);
    // The cursor has moved from 1000 to 1200 and stays there, as a second Play does not restart
    // the buffer. With looping now on, 1000 more bytes make 2200, which wraps to 200.
    ASSERT_EQ(buffer->Play(kSoundPlayLooping), SoundResult::Ok);
    EXPECT_EQ(PlayCursor(*buffer), 1200u);
    device->Advance(0.5);
    EXPECT_EQ(PlayCursor(*buffer), 200u);
    // The position must be less than the length; 2000 is already one past the last byte.
    EXPECT_EQ(buffer->SetCurrentPosition(2000), SoundResult::InvalidParam);
}

TEST(SoundBuffer, SettingsAreCheckedAndNeedTheirControl) {
    auto device = NullSoundDevice::CreateWithManualClock();
    auto buffer = MakeBuffer(*device, 400, MakeSoundFormat(2, 44100, 16));
    int32_t value = 0;
    // Volume reaches down to -10000 and values above 0 are refused; pan goes to 10000 on either
    // side. The tests step just outside these limits and outside the frequency range.
    EXPECT_EQ(buffer->SetVolume(-10000), SoundResult::Ok);
    EXPECT_EQ(buffer->SetVolume(-10001), SoundResult::InvalidParam);
    EXPECT_EQ(buffer->SetVolume(1), SoundResult::InvalidParam);
    ASSERT_EQ(buffer->GetVolume(&value), SoundResult::Ok);
    EXPECT_EQ(value, -10000) << "a refused volume leaves the previous one";
    EXPECT_EQ(buffer->SetPan(10001), SoundResult::InvalidParam);
    EXPECT_EQ(buffer->SetPan(-10000), SoundResult::Ok);
    EXPECT_EQ(buffer->SetFrequency(99), SoundResult::InvalidParam);
    EXPECT_EQ(buffer->SetFrequency(200001), SoundResult::InvalidParam);
    // The buffer was made without the 3D control, so a 3D setter has nothing to act on.
    EXPECT_EQ(buffer->Set3DPosition(SoundVector{}, SoundApply::Immediate), SoundResult::ControlUnavailable);

    // A setter whose control was not asked for at creation answers ControlUnavailable, which keeps
    // it apart from InvalidParam for a bad value.
    auto plain = MakeBuffer(*device, 400, MakeSoundFormat(2, 44100, 16), 0);
    EXPECT_EQ(plain->SetVolume(0), SoundResult::ControlUnavailable);
    EXPECT_EQ(plain->SetPan(0), SoundResult::ControlUnavailable);
    EXPECT_EQ(plain->SetFrequency(0), SoundResult::ControlUnavailable);
}

TEST(SoundBuffer, CreationRefusesBadDescriptions) {
    auto device = NullSoundDevice::CreateWithManualClock();
    // The second row is mono, so the pan flag is what gets it refused. Three bytes are whole
    // frames in 8-bit mono, so that row fails on its length alone, while two bytes are half a
    // frame of 16-bit stereo. The last two rows have an unsupported sample size and one byte over
    // the maximum.
    const struct {
        uint32_t flags, bytes;
        SoundFormat format;
    } refused[] = {
        {kSoundCtrl3D, 400, MakeSoundFormat(2, 44100, 16)},  // 3D buffers are mono
        {kSoundCtrl3D | kSoundCtrlPan, 400, MakeSoundFormat(1, 44100, 16)},
        {0, 3, MakeSoundFormat(1, 44100, 8)},
        {0, 2, MakeSoundFormat(2, 44100, 16)},
        {0, 400, MakeSoundFormat(1, 44100, 12)},
        {0, kSoundBufferMaxBytes + 1, MakeSoundFormat(1, 44100, 16)},
    };
    for (const auto& r : refused) {
        SoundBufferDesc desc{r.flags, r.bytes, r.format};
        std::unique_ptr<SoundBuffer> buffer;
        EXPECT_EQ(device->CreateBuffer(desc, &buffer), SoundResult::InvalidParam)
            << r.flags << " " << r.bytes;
        // A refused creation must not leave a buffer in the out pointer.
        EXPECT_EQ(buffer, nullptr);
    }
    // Mono with volume control is accepted alongside 3D, unlike stereo or pan.
    auto mono3D = MakeBuffer(*device, 400, MakeSoundFormat(1, 44100, 16), kSoundCtrl3D | kSoundCtrlVolume);
    Sound3DParameters parameters;
    ASSERT_EQ(mono3D->Get3DParameters(&parameters), SoundResult::Ok);
    // Nothing has been set yet, so these are the defaults a new 3D buffer starts with.
    EXPECT_EQ(parameters.minDistance, 20.0f);
    EXPECT_EQ(parameters.maxDistance, 500.0f);
    EXPECT_EQ(parameters.mode, Sound3DMode::Normal);
    // The minimum distance must be above 0, and a negative maximum is refused too.
    EXPECT_EQ(mono3D->Set3DMinDistance(0.0f, SoundApply::Immediate), SoundResult::InvalidParam);
    EXPECT_EQ(mono3D->Set3DMaxDistance(-1.0f, SoundApply::Immediate), SoundResult::InvalidParam);
}

TEST(SoundBuffer, ListenerRefusesDegenerateSettings) {
    auto device = NullSoundDevice::CreateWithManualClock();
    SoundListener& listener = device->Listener();
    // The two vectors point the same way, so they span no plane and fix no orientation; their
    // different lengths do not help. A front of zero length, as in the next call, gives no
    // direction at all.
    EXPECT_EQ(listener.SetOrientation({0, 0, 1}, {0, 0, 2}, SoundApply::Immediate),
              SoundResult::InvalidParam);
    EXPECT_EQ(listener.SetOrientation({0, 0, 0}, {0, 1, 0}, SoundApply::Immediate),
              SoundResult::InvalidParam);
    EXPECT_EQ(listener.SetRolloffFactor(10.5f, SoundApply::Immediate), SoundResult::InvalidParam);
    EXPECT_EQ(listener.SetDistanceFactor(0.0f, SoundApply::Immediate), SoundResult::InvalidParam);
    // Zero is a legal Doppler factor, while the distance factor above must not be 0.
    EXPECT_EQ(listener.SetDopplerFactor(0.0f, SoundApply::Deferred), SoundResult::Ok);
    SoundListenerParameters parameters;
    ASSERT_EQ(listener.GetParameters(&parameters), SoundResult::Ok);
    EXPECT_EQ(parameters.dopplerFactor, 0.0f) << "the getter reports what was set, deferred or not";
    // The zero front of the refused call has not replaced the listener's own.
    EXPECT_EQ(parameters.front.z, 1.0f);
}

// The device reaches every live buffer however the others came and went: the first, a middle and the last
// released, then one more made, and the closing device stops exactly those that are left.
TEST(SoundBuffer, TheDeviceReachesTheBuffersLeftAfterOthersAreReleased) {
    auto device = NullSoundDevice::CreateWithManualClock();
    std::vector<std::unique_ptr<SoundBuffer>> buffers;
    // Each buffer lasts one second (1000 frames of 2 bytes), so the short advance below leaves the
    // looping ones in mid-play.
    for (int i = 0; i < 5; ++i) buffers.push_back(MakeBuffer(*device, 2000, MakeSoundFormat(1, 1000, 16)));
    for (int released : {0, 2, 4}) buffers[static_cast<size_t>(released)].reset();
    buffers.push_back(MakeBuffer(*device, 2000, MakeSoundFormat(1, 1000, 16)));
    // Slots 0, 2 and 4 were emptied and a new buffer went into slot 5; this one refills slot 0.
    // Slots 0, 1, 3 and 5 are then in use, which makes the four expected below.
    buffers[0] = MakeBuffer(*device, 2000, MakeSoundFormat(1, 1000, 16));
    // These are plain pointers, and the vector above keeps ownership. They stay valid after the
    // device is gone because the buffers live on.
    std::vector<SoundBuffer*> left;
    for (auto& buffer : buffers) {
        if (!buffer) continue;
        ASSERT_EQ(buffer->Play(kSoundPlayLooping), SoundResult::Ok);
        left.push_back(buffer.get());
    }
    ASSERT_EQ(left.size(), 4u);
    device->Advance(0.1);
    // The device is destroyed before its buffers on purpose. The buffers must still answer calls:
    // their status reads as stopped and Play returns Failed.
    device.reset();
    for (SoundBuffer* buffer : left) {
        EXPECT_EQ(Status(*buffer), 0u) << "stopped with its device";
        EXPECT_EQ(buffer->Play(), SoundResult::Failed);
    }
}
