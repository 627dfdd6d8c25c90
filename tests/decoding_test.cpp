// Which streams the decoder accepts, and what it writes.

#include "loader/decoder.h"
#include "tests/stream_writer.h"
#include "tests/support.h"

#include <gtest/gtest.h>
#include <random>
#include <vector>

namespace {

constexpr auto success = DecodeResult::success;
constexpr auto data_error = DecodeResult::data_error;
constexpr char untouched = '~';

struct Decoded {
    DecodeResult result;
    std::string output;
};

// Every buffer is a heap block of exactly its size, so that ASan guards both of its ends.
Decoded decode(const std::string& data, size_t size, uint32_t lc = 0, uint32_t lp = 0,
               uint32_t pb = 0) {
    const std::vector<uint8_t> input(data.begin(), data.end());
    std::vector<uint8_t> output(size, untouched);
    std::vector<uint32_t> workspace(1846 + (768 << (lc + lp)), 0xDEADBEEF);
    const DecodeResult result = decode_stream({lc, lp, pb, workspace.data()}, input.data(),
                                              input.size(), output.data(), output.size());
    return {result, {output.begin(), output.end()}};
}

std::string encode(const std::string& data, const std::string& options) {
    return compress(data, options).substr(header_size);
}

StreamWriter after(const std::string& literals) {
    return StreamWriter().literals(literals);
}

TEST(Decoding, RestoresWhatARealEncoderWrote) {
    const std::string data = sample(200'000);
    const uint32_t settings[][3] = {{1, 2, 2}, {3, 0, 2}, {0, 0, 0},
                                    {8, 0, 1}, {0, 4, 3}, {8, 4, 4}};
    for (const auto& [lc, lp, pb] : settings) {
        const std::string options = encoder_options(lc, lp, pb);
        const Decoded decoded = decode(encode(data, options), data.size(), lc, lp, pb);
        EXPECT_EQ(decoded.result, success) << options;
        EXPECT_TRUE(decoded.output == data) << options;
    }
}

TEST(Decoding, FollowsTheAcceptanceRules) {
    const std::string marked = after("XYZ").end_marker().finish();
    const std::string five = "\xFF\xFF\xFF\xFF\xFF";
    struct Case {
        std::string name, data;
        DecodeResult result;
        std::string output; // its length is the size asked for
    };
    std::vector<Case> cases = {
        {"no data", "", data_error, ""},
        {"four start bytes, size 0", five.substr(1), data_error, ""},
        {"four start bytes", std::string(4, '\0'), data_error, "~"},
        {"any five start bytes, size 0", five, success, ""},
        {"non-zero first byte", '\x80' + marked.substr(1), success, "XYZ"},
        {"marker first", after("").end_marker().finish(), success, "~~~~"},
        {"marker before the size", marked, success, "XYZ~~"},
        {"marker at the size", marked, success, "XYZ"},
        {"marker beyond the size", marked, success, "XY"},
        {"marker leaves a non-zero code", after("X").end_marker().finish(77), success, "X~"},
        {"marker cut short", marked.substr(0, marked.size() - 1), data_error, "XYZ~"},
        {"unreached marker cut short", marked.substr(0, marked.size() - 3), success, "XYZ"},
        {"no marker, size too large", after("XYZ").finish(), data_error, "XYZ~"},
        {"match to the first byte", after("XYZ").match(3, 5).finish(), success, "XYZXYZXY"},
        {"match cut by the size", after("XYZ").match(3, 5).finish(), success, "XYZXYZX"},
        {"match before the first byte", after("XYZ").match(4, 2).finish(), data_error, "XYZ~~"},
        {"farthest match", after("X").match(0xFFFFFFFF, 2).finish(), data_error, "X~~"},
        {"bad match beyond the size", after("XYZ").match(4, 2).finish(), success, "XYZ"},
        {"longest match", after("X").match(1, 273).finish(), success, std::string(274, 'X')},
        {"match first", after("").match(1, 2).finish(), data_error, "~~"},
        {"short repeat first", after("").repeat(0, 1).finish(), data_error, "~"},
        {"short repeat second", after("X").repeat(0, 1).finish(), success, "XX"},
    };
    for (uint32_t recent = 0; recent < 4; ++recent) {
        const std::string name = "repeat " + std::to_string(recent);
        cases.push_back({name + " first", after("").repeat(recent, 2).finish(), data_error, "~~"});
        cases.push_back({name + " second", after("X").repeat(recent, 2).finish(), success, "XXX"});
    }
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const Decoded decoded = decode(test.data, test.output.size());
        EXPECT_EQ(decoded.result, test.result);
        EXPECT_EQ(decoded.output, test.output);
        if (test.result == success) {
            // Left-over input changes nothing, and takes the SDK down its unchecked path.
            const Decoded padded = decode(test.data + std::string(40, 'p'), test.output.size());
            EXPECT_EQ(padded.result, success);
            EXPECT_EQ(padded.output, test.output);
        }
    }
}

TEST(Decoding, NeedsTheByteAfterTheLastBitButNotItsValue) {
    size_t size = 1;
    while (!after(sample(size)).last_bit_took_a_byte()) {
        ++size;
    }
    std::string data = after(sample(size)).finish();
    data.pop_back();
    EXPECT_EQ(decode(data, size).result, data_error);
    for (const char last : {'\x00', '\xFF'}) {
        const Decoded decoded = decode(data + last, size);
        EXPECT_EQ(decoded.result, success);
        EXPECT_EQ(decoded.output, sample(size));
    }
}

TEST(Decoding, RefusesEveryCutOfAStream) {
    const std::string data = sample(6000);
    const std::string stream = encode(data, "-lc0 -lp0 -pb0");
    for (size_t length = 0; length < stream.size(); ++length) {
        const Decoded decoded = decode(stream.substr(0, length), data.size());
        ASSERT_EQ(decoded.result, data_error) << length;
        const size_t written = decoded.output.find_last_not_of(untouched) + 1;
        ASSERT_EQ(decoded.output.substr(0, written), data.substr(0, written)) << length;
    }
}

// The format has no checksum, so damage may pass. It must never lead outside the buffers, nor
// spoil what the bytes before it stand for.
TEST(Decoding, StaysWithinItsBuffersOnDamagedStreams) {
    const std::string data = sample(3000);
    const std::string stream = encode(data, "-lc1 -lp2 -pb2");
    std::mt19937 random(2);
    int refused = 0;
    constexpr int rounds = 3000;
    for (int round = 0; round < rounds; ++round) {
        const size_t position = 1 + random() % (stream.size() - 1);
        std::string damaged = stream;
        damaged[position] = static_cast<char>(damaged[position] ^ (1 + random() % 255));
        damaged.resize(round % 2 == 0 ? stream.size() : position + 1 + random() % 40, '\xFF');

        const Decoded decoded = decode(damaged, data.size(), 1, 2, 2);
        refused += decoded.result == data_error;
        const std::string intact = decode(stream.substr(0, position), data.size(), 1, 2, 2).output;
        const size_t written = intact.find_last_not_of(untouched) + 1;
        ASSERT_EQ(decoded.output.substr(0, written), data.substr(0, written)) << round;
    }
    EXPECT_GT(refused, rounds / 2);
}

} // namespace
