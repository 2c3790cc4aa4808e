/*
 * Stateless helpers that name results, fill and check PCM formats, and turn hundredths of a
 * decibel and distances into linear gains. The pan gains are built on the volume gain, so both
 * share one scale.
 */
#include "platform/sound/SoundTypes.h"

#include <algorithm>
#include <cmath>

namespace platform {

const char* SoundResultText(SoundResult result) {
    switch (result) {
        case SoundResult::Ok:
            return "ok";
        case SoundResult::Failed:
            return "the sound back end failed";
        case SoundResult::InvalidParam:
            return "invalid parameter";
        case SoundResult::InvalidCall:
            return "call not allowed in the current state";
        case SoundResult::ControlUnavailable:
            return "the buffer was created without this control";
        case SoundResult::OutOfMemory:
            return "out of memory";
        case SoundResult::BufferLost:
            return "the buffer is lost";
        case SoundResult::NoVoice:
            return "no free voice";
    }
    // Reached only by a value outside the enum, such as a cast integer; this keeps the text
    // non-null.
    return "unknown sound result";
}

SoundFormat MakeSoundFormat(uint16_t channels, uint32_t samplesPerSecond, uint16_t bitsPerSample) {
    SoundFormat format;
    format.channels = channels;
    format.samplesPerSecond = samplesPerSecond;
    format.bitsPerSample = bitsPerSample;
    // Stereo at 16 bits gives 2 * 16 / 8 = 4 bytes a frame; nothing is validated here.
    format.blockAlign = static_cast<uint16_t>(channels * bitsPerSample / 8);
    return format;
}

bool IsValidSoundFormat(const SoundFormat& format) {
    return (format.channels == 1 || format.channels == 2) &&
           (format.bitsPerSample == 8 || format.bitsPerSample == 16) &&
           format.samplesPerSecond >= kSoundFrequencyMin && format.samplesPerSecond <= kSoundFrequencyMax &&
           format.blockAlign == format.channels * format.bitsPerSample / 8;
}

// -2000 gives 0.1, and kSoundVolumeMin gives 0.00001, not quite zero.
float SoundVolumeToGain(int32_t volume) {
    return static_cast<float>(std::pow(10.0, volume / 2000.0));
}

void SoundPanToGains(int32_t pan, float* left, float* right) {
    *left = pan > 0 ? SoundVolumeToGain(-pan) : 1.0f;
    *right = pan < 0 ? SoundVolumeToGain(pan) : 1.0f;
}

float SoundDistanceGain(float distance, float minDistance, float maxDistance, float rolloff) {
    // With distances 20 and 500 and rolloff 1, a source at 40 gets 20 / (20 + 20) = 0.5; past 500
    // the gain stays 0.04.
    float clamped = std::max(minDistance, std::min(distance, maxDistance));
    float denominator = minDistance + rolloff * (clamped - minDistance);
    // A zero minimum distance can make the denominator 0; full gain avoids the division.
    return denominator > 0.0f ? minDistance / denominator : 1.0f;
}

}  // namespace platform
