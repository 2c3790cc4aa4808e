/*
 * Makes Ogg Vorbis test tracks in memory. Samples pass from the analysis buffer through blocks and
 * packets into pages, and the page bytes are appended to the result. The loop is driven by the
 * encoder: it runs until a page marked as the end of the stream has come out.
 */
#include "support/OggEncoder.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>

namespace testsupport {

namespace {

void Append(std::string& out, const ogg_page& page) {
    out.append(reinterpret_cast<const char*>(page.header), static_cast<size_t>(page.header_len));
    out.append(reinterpret_cast<const char*>(page.body), static_cast<size_t>(page.body_len));
}

}  // namespace

std::string EncodeOggVorbis(int channels, int rate, const std::vector<int16_t>& samples, float quality,
                            int serial) {
    std::string out;
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, channels, rate, quality) != 0) {
        vorbis_info_clear(&info);
        return out;
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, serial);  // a fixed serial keeps the output reproducible

    ogg_packet header, headerComment, headerCode;
    vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &headerComment);
    ogg_stream_packetin(&stream, &headerCode);
    // Flushing forces the three header packets out now, so that the audio starts on a fresh page,
    // as Vorbis in Ogg requires.
    ogg_page page;
    while (ogg_stream_flush(&stream, &page) != 0) Append(out, page);

    // Samples that do not fill a last whole frame are dropped.
    const size_t frames = samples.size() / static_cast<size_t>(channels);
    size_t done = 0;
    bool ended = false;
    while (!ended) {
        // 2500 frames go in as 1024, 1024 and 452; the next chunk is 0.
        const size_t chunk = std::min<size_t>(1024, frames - done);
        if (chunk == 0) {
            // Writing zero frames tells the encoder that the input is over, so it marks its last
            // packet; without this the outer loop would not end.
            vorbis_analysis_wrote(&dsp, 0);
        } else {
            float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(chunk));
            for (size_t i = 0; i < chunk; ++i) {
                for (int c = 0; c < channels; ++c)
                    buffer[c][i] = samples[(done + i) * channels + c] / 32768.0f;
            }
            vorbis_analysis_wrote(&dsp, static_cast<int>(chunk));
            done += chunk;
        }
        // One chunk may complete no block or several, so everything ready is drained before more
        // is written.
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page) != 0) {
                    Append(out, page);
                    if (ogg_page_eos(&page)) ended = true;
                }
            }
        }
    }

    // Torn down in reverse order of setup, as the block and the analysis state refer to what was
    // set up before them.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

std::vector<int16_t> ToneSamples(int channels, int rate, double seconds, double frequency) {
    const auto frames = static_cast<size_t>(seconds * rate);
    std::vector<int16_t> samples(frames * static_cast<size_t>(channels));
    for (size_t i = 0; i < frames; ++i) {
        // At a rate of 8000 and a frequency of 1000, frame 2 is a quarter period in and holds the
        // peak, 16384.
        const auto value = static_cast<int16_t>(16384.0 * std::sin(2.0 * M_PI * frequency * i / rate));
        for (int c = 0; c < channels; ++c) samples[i * channels + c] = value;
    }
    return samples;
}

}  // namespace testsupport
