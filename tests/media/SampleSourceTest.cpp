/*
 * Two sample sources, one for RIFF/WAVE files and one for Ogg Vorbis, are held to the same
 * contract: Open parses the headers, Read hands out PCM bytes up to the end of the sound data, and
 * Rewind goes back to position 0. Most WAV cases build their bytes in memory through the chunk
 * helpers, so a header can declare a size that its body does not have. The Ogg cases, and the WAV
 * case that checks a file name in the log, go through a mounted test file system instead. ReadAll
 * drains a source from its current position, so a second full read needs a Rewind first.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/VFS.h"
#include "core/VFSStream.h"
#include "media/OggSampleSource.h"
#include "media/WAV_SampleSource.h"
#include "support/LogCapture.h"
#include "support/OggEncoder.h"
#include "support/TestFileSystem.h"
#include "tests/media/SoundFixtures.h"

using namespace soundtest;

namespace {

// The size is compared only for a file that opens, so the refused cases just carry 0.
struct WavCase {
    const char* what;
    std::string file;
    bool opens;
    uint32_t dataSize;
};

std::string ReadAll(SampleSource& source) {
    // Asking for 16 bytes more than the source declares makes an overrun visible: a source that
    // read past its data would return more than GetDataSize().
    std::string bytes(source.GetDataSize() + 16, '\0');
    const uint32_t got = source.Read(bytes.data(), static_cast<uint32_t>(bytes.size()));
    bytes.resize(got);
    return bytes;
}

}  // namespace

TEST(WAVSampleSourceTest, WalksTheChunksAsTheGameFilesAreWritten) {
    const std::string fmt = Chunk("fmt ", FmtBody(1, 1, 22050, 16));
    const std::string pcm = Ramp(20);
    // Chunk() adds no pad byte, so after "LIST" with a body of 3 bytes the next header starts at
    // the odd offset 12 + 8 + 3 = 23, and the walk must look for it exactly there. The least sound
    // data accepted is 16 bytes: 15 is refused.
    const WavCase cases[] = {
        {"plain 16-bit mono", Wav(1, 22050, 16, pcm), true, 20},
        {"fmt of 16 bytes followed directly by data", Riff(fmt + Chunk("data", pcm)), true, 20},
        {"fmt of 15 bytes", Riff(Chunk("fmt ", FmtBody(1, 1, 22050, 16).substr(0, 15)) + Chunk("data", pcm)),
         false, 0},
        {"data of 15 bytes", Riff(fmt + Chunk("data", Ramp(15))), false, 0},
        {"data of 16 bytes", Riff(fmt + Chunk("data", Ramp(16))), true, 16},
        {"odd chunk before fmt, no pad byte", Riff(Chunk("LIST", "abc") + fmt + Chunk("data", pcm)), true,
         20},
        {"odd chunk before data, no pad byte", Riff(fmt + Chunk("junk", "12345") + Chunk("data", pcm)), true,
         20},
        {"chunk of size 0 ends the walk", Riff(Chunk("LIST", "") + fmt + Chunk("data", pcm)), false, 0},
        {"float samples", Riff(Chunk("fmt ", FmtBody(3, 1, 22050, 32)) + Chunk("data", pcm)), false, 0},
        {"three channels", Riff(Chunk("fmt ", FmtBody(1, 3, 22050, 16)) + Chunk("data", pcm)), false, 0},
        {"24 bits", Riff(Chunk("fmt ", FmtBody(1, 1, 22050, 24)) + Chunk("data", pcm)), false, 0},
        {"no data chunk", Riff(fmt), false, 0},
        {"data size past the end is cut to the file", Riff(fmt + Chunk("data", pcm, 0x7ffffff0)), true, 20},
        {"data size of 4 GB is cut to the file", Riff(fmt + Chunk("data", pcm, 0xffffffff)), true, 20},
        {"skip that would pass 2 GB", Riff(Chunk("LIST", "abcd", 0xfffffff0) + fmt + Chunk("data", pcm)),
         false, 0},
    };
    for (const WavCase& c : cases) {
        // The source takes over the memory file, so nothing is deleted here.
        WAV_SampleSource source(MemoryFile(c.file));
        EXPECT_EQ(c.opens, source.Open()) << c.what;
        if (c.opens) {
            EXPECT_EQ(c.dataSize, source.GetDataSize()) << c.what;
        }
    }
}

TEST(WAVSampleSourceTest, FormatFieldsComeFromTheFmtChunkAndBlockAlignIsComputed) {
    // The file's own block align field says 7; it is not used.
    std::string body = FmtBody(1, 2, 11025, 8);
    // Byte 12 is the low byte of the block align field: it follows the tag (2), the channels (2),
    // the rate (4) and the byte rate (4).
    body[12] = 7;
    WAV_SampleSource source(MemoryFile(Riff(Chunk("fmt ", body) + Chunk("data", Ramp(40)))));
    ASSERT_TRUE(source.Open());
    EXPECT_EQ(2, source.GetChannels());
    EXPECT_EQ(11025u, source.GetSampleRate());
    EXPECT_EQ(8, source.GetBitsPerSample());
    // 2 channels of 8 bits make 2 bytes a frame.
    EXPECT_EQ(2u, source.GetBlockAlign());
    // 12 bytes of RIFF header, 8 + 16 for the fmt chunk and 8 for the data chunk's header make 44.
    EXPECT_EQ(44, source.GetDataStart());
    // 40 bytes of data at 2 bytes a frame.
    EXPECT_EQ(20u, source.GetFrameCount());
}

TEST(WAVSampleSourceTest, ReadsAreCutAtTheDataEndAndRewindStartsOver) {
    const std::string pcm = Ramp(30);
    // The extra bytes lie behind the data chunk, so a read bounded by the file's end instead of
    // the chunk's end would deliver them.
    WAV_SampleSource source(MemoryFile(Wav(1, 8000, 8, pcm) + "trailing chunk bytes"));
    ASSERT_TRUE(source.Open());
    char first[20];
    EXPECT_EQ(20u, source.Read(first, sizeof(first)));
    EXPECT_EQ(pcm.substr(0, 20), std::string(first, 20));
    char rest[20];
    // 20 bytes are asked for, but only 30 - 20 = 10 are left; a further read answers 0.
    EXPECT_EQ(10u, source.Read(rest, sizeof(rest)));
    EXPECT_EQ(pcm.substr(20), std::string(rest, 10));
    EXPECT_EQ(0u, source.Read(rest, sizeof(rest)));
    EXPECT_TRUE(source.Rewind());
    EXPECT_EQ(0u, source.GetPosition());
    EXPECT_EQ(pcm, ReadAll(source));
}

TEST(WAVSampleSourceTest, AFileThatIsNoWaveIsLoggedAndAMissingFileIsNot) {
    testsupport::LogCapture log;
    WAV_SampleSource notWave(MemoryFile("RIFF\x04\x00\x00\x00WAVX"));
    EXPECT_FALSE(notWave.Open());
    WAV_SampleSource tooShort(MemoryFile("RIF"));
    EXPECT_FALSE(tooShort.Open());
    EXPECT_EQ(2u, log.Lines().size());
    EXPECT_NE(std::string::npos, log.Text().find("WAV_SampleSource: wav ID not found\n"));

    testsupport::LogCapture quiet;
    // No file object, and a file object with nothing attached, both stand for a missing file: Open
    // fails without a log line.
    WAV_SampleSource none(nullptr);
    EXPECT_FALSE(none.Open());
    WAV_SampleSource closed(new VFSFile());
    EXPECT_FALSE(closed.Open());
    EXPECT_TRUE(quiet.Lines().empty());
}

TEST(WAVSampleSourceTest, AFileCutShortPlaysWhatItHoldsAndIsLoggedByName) {
    testsupport::TestFileSystem fs;
    // The data header declares 4000 bytes while 20 follow; the source must open with the 20.
    fs.Write("cut.wav", Riff(Chunk("fmt ", FmtBody(1, 1, 22050, 16)) + Chunk("data", Ramp(20), 4000)));
    ASSERT_EQ(1, fs.Mount());
    testsupport::LogCapture log;
    WAV_SampleSource source(VFS::OpenRead("cut.wav"));
    ASSERT_TRUE(source.Open());
    EXPECT_EQ(20u, source.GetDataSize());
    EXPECT_EQ((std::vector<std::string>{
                  "(ERROR) WAV_SampleSource: 'cut.wav' is cut short: 20 of its 4000 sound bytes are there"}),
              testsupport::UnstampedLines(log.Text()));
}

TEST(OggSampleSourceTest, DecodesTheWholeStreamAsLittleEndian16BitAndRewinds) {
    testsupport::TestFileSystem fs;
    const std::vector<int16_t> tone = testsupport::ToneSamples(2, 22050, 0.5, 441.0);
    fs.Write("tone.ogg", testsupport::EncodeOggVorbis(2, 22050, tone));
    ASSERT_EQ(1, fs.Mount());

    OggSampleSource source(VFS::OpenRead("tone.ogg"));
    ASSERT_TRUE(source.Open());
    EXPECT_EQ(2, source.GetChannels());
    EXPECT_EQ(22050u, source.GetSampleRate());
    EXPECT_EQ(16, source.GetBitsPerSample());
    EXPECT_EQ(4u, source.GetBlockAlign());
    // Vorbis is lossy but keeps the sample count, so the length is compared exactly, at 2 bytes a
    // sample, and the content only by its peak.
    EXPECT_EQ(tone.size() * 2, source.GetDataSize());

    const std::string first = ReadAll(source);
    ASSERT_EQ(source.GetDataSize(), first.size());
    EXPECT_EQ(source.GetDataSize(), source.GetPosition());
    // The decoded tone peaks near half of full scale on both channels.
    int peak = 0;
    for (size_t i = 0; i + 1 < first.size(); i += 2) {
        // The low byte goes through uint8_t because a signed char of 0x80 or more would set all
        // the higher bits: the bytes 80 01 must give 0x0180 = 384, not -128. The high byte keeps
        // its sign.
        const auto sample = static_cast<int16_t>(static_cast<uint8_t>(first[i]) | first[i + 1] << 8);
        peak = std::max(peak, std::abs(static_cast<int>(sample)));
    }
    // Half of full scale is 32768 / 2 = 16384; the margin allows for the codec's loss.
    EXPECT_NEAR(16384, peak, 2000);

    ASSERT_TRUE(source.Rewind());
    EXPECT_EQ(0u, source.GetPosition());
    EXPECT_EQ(first, ReadAll(source));
}

TEST(OggSampleSourceTest, RefusesWhatTheDecoderDoesNotAccept) {
    testsupport::TestFileSystem fs;
    fs.Write("noise.ogg", Ramp(5000));
    // 60 bytes hold the first Ogg page with the Vorbis identification header, but not the later
    // headers that a decoder also needs.
    fs.Write(
        "cut.ogg",
        testsupport::EncodeOggVorbis(1, 8000, testsupport::ToneSamples(1, 8000, 1.0, 300)).substr(0, 60));
    ASSERT_EQ(1, fs.Mount());
    for (const char* name : {"noise.ogg", "cut.ogg"}) {
        OggSampleSource source(VFS::OpenRead(name));
        EXPECT_FALSE(source.Open()) << name;
        char buffer[16];
        // Read and Rewind must be harmless on a source whose Open failed.
        EXPECT_EQ(0u, source.Read(buffer, sizeof(buffer))) << name;
        EXPECT_FALSE(source.Rewind()) << name;
    }
    OggSampleSource none(nullptr);
    EXPECT_FALSE(none.Open());
}
