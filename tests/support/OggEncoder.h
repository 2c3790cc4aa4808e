#pragma once
// Encodes Ogg Vorbis in memory with libvorbisenc, so the music tests never need a checked-in track.
#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

// Interleaved 16-bit samples as one Ogg Vorbis stream (variable bit rate of that quality, -0.1 to 1, with the
// given stream serial number); empty on failure.
std::string EncodeOggVorbis(int channels, int rate, const std::vector<int16_t>& samples, float quality = 0.4f,
                            int serial = 12345);
// A sine tone of that length at half of full scale, the same on every channel.
std::vector<int16_t> ToneSamples(int channels, int rate, double seconds, double frequency);

}  // namespace testsupport
