#pragma once
// Plain types of the sound layer: results, formats, flags and the 3D records.
// Units follow the classic PC sound model the game was written against: volumes, pans and cone volumes
// in hundredths of a decibel, frequencies in Hz, positions in a left-handed frame (x right, y up,
// z forward). The back ends convert; no back-end type appears here.
#include <cstdint>

namespace platform {

enum class SoundResult : int32_t {
    Ok = 0,
    Failed,              // the back end refused for a reason of its own
    InvalidParam,        // a value out of range, a bad format or a pointer that was not handed out
    InvalidCall,         // not allowed in the current state (a second lock, an unlock without a lock)
    ControlUnavailable,  // the buffer was created without the control flag the call needs
    OutOfMemory,
    BufferLost,  // the buffer must be restored before use (fakes use it; our back ends never lose one)
    NoVoice,     // every voice of the back end is busy
};

// A short English text for the log, never null.
const char* SoundResultText(SoundResult result);

// Uncompressed PCM only. blockAlign is channels * bitsPerSample / 8; MakeSoundFormat fills it.
struct SoundFormat {
    uint16_t channels = 2;
    uint32_t samplesPerSecond = 44100;
    uint16_t bitsPerSample = 16;
    uint16_t blockAlign = 4;
};

SoundFormat MakeSoundFormat(uint16_t channels, uint32_t samplesPerSecond, uint16_t bitsPerSample);
// 1 or 2 channels, 8 or 16 bits, kSoundFrequencyMin..kSoundFrequencyMax Hz, matching block align.
bool IsValidSoundFormat(const SoundFormat& format);

// Buffer creation flags.
enum : uint32_t {
    kSoundCtrl3D = 1u << 0,               // positioned in 3D (mono buffers only; excludes kSoundCtrlPan)
    kSoundCtrlFrequency = 1u << 1,        // SetFrequency allowed
    kSoundCtrlPan = 1u << 2,              // SetPan allowed
    kSoundCtrlVolume = 1u << 3,           // SetVolume allowed
    kSoundMute3DAtMaxDistance = 1u << 4,  // silent while farther from the listener than its maximum distance
    kSoundStickyFocus = 1u << 5,          // keeps sounding while the application is inactive
    kSoundGlobalFocus = 1u << 6,          // likewise
};

// Lock flags: from the write cursor (the offset argument is ignored), or the entire buffer (the byte count
// is ignored).
enum : uint32_t {
    kSoundLockFromWriteCursor = 1u << 0,
    kSoundLockEntireBuffer = 1u << 1,
};

// Play flags.
enum : uint32_t {
    kSoundPlayLooping = 1u << 0,
};

// Status bits.
enum : uint32_t {
    kSoundStatusPlaying = 1u << 0,
    kSoundStatusBufferLost = 1u << 1,
    kSoundStatusLooping = 1u << 2,
};

constexpr int32_t kSoundVolumeMin = -10000;  // hundredths of a decibel; below is refused
constexpr int32_t kSoundVolumeMax = 0;
constexpr int32_t kSoundPanLeft = -10000;
constexpr int32_t kSoundPanCenter = 0;
constexpr int32_t kSoundPanRight = 10000;
constexpr uint32_t kSoundFrequencyOriginal = 0;  // SetFrequency(0) returns to the format's rate
constexpr uint32_t kSoundFrequencyMin = 100;
constexpr uint32_t kSoundFrequencyMax = 200000;
constexpr uint32_t kSoundBufferMinBytes = 4;
constexpr uint32_t kSoundBufferMaxBytes = 0x0FFFFFFF;
constexpr float kSoundDefaultMinDistance = 20.0f;
constexpr float kSoundDefaultMaxDistance = 500.0f;
constexpr float kSoundMaxRolloffFactor = 10.0f;
constexpr float kSoundMaxDopplerFactor = 10.0f;

// When a 3D or listener setting takes effect: at once, or at the listener's CommitDeferredSettings.
enum class SoundApply { Immediate, Deferred };

enum class Sound3DMode {
    Normal,        // position in world space
    HeadRelative,  // position relative to the listener
    Disable,       // no 3D processing: heard at the listener at full volume
};

struct SoundVector {
    float x = 0.0f, y = 0.0f, z = 0.0f;
};

struct Sound3DParameters {
    SoundVector position;
    SoundVector velocity;
    uint32_t insideConeAngle = 360;  // degrees
    uint32_t outsideConeAngle = 360;
    SoundVector coneOrientation{0.0f, 0.0f, 1.0f};
    int32_t coneOutsideVolume = 0;  // hundredths of a decibel, kSoundVolumeMin..0
    float minDistance = kSoundDefaultMinDistance;
    float maxDistance = kSoundDefaultMaxDistance;
    Sound3DMode mode = Sound3DMode::Normal;
};

struct SoundListenerParameters {
    SoundVector position;
    SoundVector velocity;
    SoundVector front{0.0f, 0.0f, 1.0f};
    SoundVector top{0.0f, 1.0f, 0.0f};
    float distanceFactor = 1.0f;  // metres per unit (speed of sound for the Doppler shift)
    float rolloffFactor = 1.0f;   // 0..kSoundMaxRolloffFactor, applies to every 3D buffer
    float dopplerFactor = 1.0f;   // 0..kSoundMaxDopplerFactor
};

struct SoundBufferDesc {
    uint32_t flags = 0;
    uint32_t bytes = 0;  // kSoundBufferMinBytes..kSoundBufferMaxBytes, at least one frame
    SoundFormat format;
};

// What a lock hands out: one region, or two when the locked range wraps past the buffer's end
// (the second then starts at offset 0). Pass the same record, with the byte counts actually
// written, to Unlock.
struct SoundLockRegions {
    void* first = nullptr;
    uint32_t firstBytes = 0;
    void* second = nullptr;
    uint32_t secondBytes = 0;
};

// Linear gain of a volume in hundredths of a decibel: 10^(volume / 2000).
float SoundVolumeToGain(int32_t volume);
// Left and right gains of a pan: the side away from the pan is attenuated by |pan| hundredths of a decibel.
void SoundPanToGains(int32_t pan, float* left, float* right);
// Inverse-distance attenuation clamped to [minDistance, maxDistance]:
// minDistance / (minDistance + rolloff * (clamped distance - minDistance)).
float SoundDistanceGain(float distance, float minDistance, float maxDistance, float rolloff);

}  // namespace platform
