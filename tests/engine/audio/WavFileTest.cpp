// Reading WAV files: sample formats, channels, rates and damaged files.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/audio/WavFile.h"

namespace trio {
namespace {

// Builds WAV files byte by byte in memory and checks what samples or error text the reader makes
// of them. The small helpers append little-endian numbers, lowest byte first, and MakeWav puts a
// RIFF header, a format chunk and one extra chunk before the sample bytes it is handed. The order
// of the appends is the file layout, so moving one changes what every test reads. The tests then
// decode such a file whole, cut short or from disk.
void Put16(std::string& b, uint16_t v) {
    b += static_cast<char>(v & 0xff);
    b += static_cast<char>(v >> 8);
}
void Put32(std::string& b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b += static_cast<char>((v >> (8 * i)) & 0xff);
}

// A WAV file of the given format whose data chunk holds `data` as written.
std::string MakeWav(uint16_t format, uint16_t bits, uint16_t channels, uint32_t rate,
                    const std::string& data) {
    std::string fmt;
    Put16(fmt, format);
    Put16(fmt, channels);
    Put32(fmt, rate);
    // Bytes per second, multiplied out before the division so that nothing is lost: 48000 * 2 * 16
    // / 8 = 192000.
    Put32(fmt, rate * channels * bits / 8);
    // Bytes per frame across the channels: 4 for 16-bit stereo. It comes to 0 for the 4-bit and
    // the channel-less files, which the tests expect to be refused.
    Put16(fmt, static_cast<uint16_t>(channels * bits / 8));
    Put16(fmt, bits);
    std::string body = "WAVE";
    body += "fmt ";
    Put32(body, static_cast<uint32_t>(fmt.size()));
    body += fmt;
    // A chunk the reader must step over, with an odd size and its pad byte.
    body += "LIST";
    // The size leaves out the pad byte, so 3 is written and 4 bytes follow. A reader that steps by
    // 3 lands on the pad and misses the data chunk.
    Put32(body, 3);
    body += std::string("abc\0", 4);
    body += "data";
    Put32(body, static_cast<uint32_t>(data.size()));
    body += data;
    std::string file = "RIFF";
    // Counts from "WAVE" to the end, without the 8 bytes of "RIFF" and this number.
    Put32(file, static_cast<uint32_t>(body.size()));
    return file + body;
}

std::string Int16s(const std::vector<int16_t>& values) {
    std::string b;
    // The cast keeps the bit pattern of negative values: -32768 becomes 0x8000, written as 00 80.
    for (int16_t v : values) Put16(b, static_cast<uint16_t>(v));
    return b;
}

TEST(DecodeWav, ReadsEachSampleFormat) {
    struct Case {
        const char* name;
        std::string file;
        std::vector<float> expected;
    };
    std::string floats(8, '\0');
    const float f[2] = {0.5f, -0.25f};
    std::memcpy(floats.data(), f, 8);
    // Integers are scaled by half their range: 16384 / 32768 = 0.5, and 0x400000 / 0x800000 = 0.5
    // in 24 bits. 8-bit samples are centred on 128, so 0xc0 gives 64 / 128. Stereo takes the mean,
    // (16384 + 0) / 2 / 32768 = 0.25. Byte strings holding zeros carry an explicit length, or they
    // would end at the first zero.
    const Case cases[] = {
        {"16-bit mono", MakeWav(1, 16, 1, 48000, Int16s({0, 16384, -32768})), {0, 0.5f, -1}},
        {"16-bit stereo mixes down",
         MakeWav(1, 16, 2, 48000, Int16s({16384, 0, -16384, -16384})),
         {0.25f, -0.5f}},
        {"8-bit unsigned", MakeWav(1, 8, 1, 48000, std::string("\x80\xc0\x00", 3)), {0, 0.5f, -1}},
        {"24-bit", MakeWav(1, 24, 1, 48000, std::string("\x00\x00\x40\x00\x00\xc0", 6)), {0.5f, -0.5f}},
        {"32-bit integer",
         MakeWav(1, 32, 1, 48000, std::string("\x00\x00\x00\x40\x00\x00\x00\xc0", 8)),
         {0.5f, -0.5f}},
        {"32-bit float", MakeWav(3, 32, 1, 48000, floats), {0.5f, -0.25f}},
        {"odd trailing byte ignored", MakeWav(1, 16, 1, 48000, Int16s({16384}) + "x"), {0.5f}},
    };
    for (const Case& c : cases) {
        std::string error;
        auto sound = DecodeWav(c.file, error);
        ASSERT_TRUE(sound) << c.name << ": " << error;
        ASSERT_EQ(sound->samples.size(), c.expected.size()) << c.name;
        for (size_t i = 0; i < c.expected.size(); ++i)
            EXPECT_NEAR(sound->samples[i], c.expected[i], 1e-6) << c.name;
    }
}

TEST(DecodeWav, ResamplesToTheMixRate) {
    std::vector<int16_t> ramp;
    for (int i = 0; i < 100; ++i) ramp.push_back(static_cast<int16_t>(i * 100));
    std::string error;
    auto sound = DecodeWav(MakeWav(1, 16, 1, 24000, Int16s(ramp)), error);
    ASSERT_TRUE(sound) << error;
    // Doubling the rate puts one new sample between each two neighbours and none after the last:
    // 100 + 99 = 199. Output sample 3 therefore lies at source position 1.5.
    EXPECT_EQ(sound->samples.size(), 199u);
    // Halfway between two source samples lies their mean.
    EXPECT_NEAR(sound->samples[3], (100 + 200) / 2 / 32768.0f, 1e-6);
    // 199 samples last slightly less than 100 source periods, hence the tolerance.
    EXPECT_NEAR(sound->duration(), 100.0 / 24000, 1e-3);
}

TEST(DecodeWav, RefusesDamagedFilesWithTheReason) {
    std::string good = MakeWav(1, 16, 1, 48000, Int16s({1, 2, 3}));
    std::string noData = good.substr(0, good.find("data"));
    // 12 bytes of header, 8 of chunk header and only 10 of the 16 format bytes.
    std::string cut = good.substr(0, 30);
    struct Case {
        const char* name;
        std::string file;
        const char* reason;
    };
    const Case cases[] = {
        {"empty", "", "not a RIFF WAVE file"},
        {"other format", "RIFF\x04\x00\x00\x00AVI ", "not a RIFF WAVE file"},
        {"compressed", MakeWav(2, 4, 1, 48000, "ab"), "unsupported sample format 2"},
        {"12-bit", MakeWav(1, 12, 1, 48000, "ab"), "unsupported sample format 1 with 12 bits"},
        {"no channels", MakeWav(1, 16, 0, 48000, "ab"), "no channels"},
        {"no data chunk", noData, "no data chunk"},
        {"cut in the format chunk", cut, "format chunk is too short"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(DecodeWav(c.file, error)) << c.name;
        // The reason need only appear somewhere in the message, so the reader may add detail
        // around it.
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
    }
}

TEST(DecodeWav, KeepsWhatACutOffDataChunkHolds) {
    std::string file = MakeWav(1, 16, 1, 48000, Int16s({100, 200, 300, 400}));
    // The chunk still claims 8 bytes while 5 remain, so the reader has to go by what is there.
    file.resize(file.size() - 3);  // half of the third sample and the fourth are gone
    std::string error;
    auto sound = DecodeWav(file, error);
    ASSERT_TRUE(sound) << error;
    EXPECT_EQ(sound->samples.size(), 2u);
}

TEST(LoadWav, ReadsAFileAndReportsAMissingOne) {
    auto path = std::filesystem::temp_directory_path() / "trio_wav_test.wav";
    {
        // Binary mode keeps the bytes as they are on platforms that translate line ends. The inner
        // scope closes the stream, so the file is complete before it is loaded.
        std::ofstream out(path, std::ios::binary);
        std::string bytes = MakeWav(1, 16, 1, 48000, Int16s({8192, -8192}));
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    std::string error;
    auto sound = LoadWav(path, error);
    ASSERT_TRUE(sound) << error;
    EXPECT_NEAR(sound->samples[0], 0.25f, 1e-6);
    // Removing the file both cleans up and turns the same path into the missing-file case.
    std::filesystem::remove(path);
    EXPECT_FALSE(LoadWav(path, error));
    EXPECT_NE(error.find("cannot open"), std::string::npos) << error;
}

}  // namespace
}  // namespace trio
