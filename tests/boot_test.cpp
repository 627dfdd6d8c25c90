// The built image on the emulated board. Addresses and texts are spelt out here, not taken from
// the loader's headers, so that a change to them shows.

#include "emulator/bytes.h"
#include "emulator/firmware.h"
#include "tests/stream_writer.h"
#include "tests/support.h"

#include <gtest/gtest.h>
#include <regex>

namespace {

using namespace emulator;

constexpr uint32_t load_address = 0x80060000;
constexpr uint32_t link_address = 0x81800000;
constexpr uint32_t room = 0x017A0000;
constexpr uint64_t usual_budget = 20'000'000; // instructions

const std::string banner = "\n\r\n\rKorvane kernel loader for AR7XXX/AR9XXX\n\r"
                           "Made by the Korvane project\n\r";
const std::string decoded = banner + "Decompressing kernel... done!\n\r";
const std::string started = decoded + "Starting kernel at 80060000...\n\r\n\r";

struct Image {
    std::string bytes;
    uint32_t payload_size;
    std::string symbols;

    explicit Image(const std::string& payload)
        : bytes(build_image("PAYLOAD=" + scratch_file("payload", payload))),
          payload_size(payload.size()),
          symbols(shell("${CROSS_COMPILE}nm " + scratch("build/korvane-work/board/linked.elf"))
                      .output) {}

    [[nodiscard]] uint32_t symbol(const std::string& name) const {
        std::smatch match;
        std::regex_search(symbols, match, std::regex("(\\w{8}) . " + name + "\n"));
        return std::stoul(match.str(1), nullptr, 16);
    }
    [[nodiscard]] uint32_t payload_offset() const {
        return bytes.size() - payload_size;
    }
    [[nodiscard]] uint32_t globals() const {
        return (link_address + bytes.size() + 31) & ~31U;
    }
    [[nodiscard]] uint32_t stack_top() const {
        return globals() + 32 + 0x2000;
    }
    [[nodiscard]] Image with_payload_start(const std::string& patch) const {
        Image patched = *this;
        patched.bytes.replace(payload_offset(), patch.size(), patch);
        return patched;
    }
};

const std::string kernel = sample(20'001);

const Image& usual_image() {
    static const Image image(compress(kernel));
    return image;
}

testing::AssertionResult arrives(Board& board, uint32_t goal, uint64_t budget = usual_budget) {
    const Outcome outcome = board.run(goal, budget);
    return testing::AssertionResult(outcome.stop == Stop::arrived) << outcome.reason;
}

std::vector<uint32_t> globals_of(const Board& board, const Image& image) {
    std::vector<uint32_t> words;
    for (uint32_t offset = 0; offset < 32; offset += 4) {
        words.push_back(read_big_endian(board.memory(image.globals(), 32), offset, 4));
    }
    return words;
}

// The recorded operations from `first` on, as lines of text with the console's length at the time.
// Consecutive cache lines that each get a data write-back and then an instruction invalidation make
// one "flush" of a range.
std::string operations_of(const Board& board, size_t first = 0) {
    const std::vector<Operation>& all = board.operations();
    const auto is_flush = [&](size_t i, uint32_t line, size_t console_size) {
        const auto is = [&](size_t at, uint32_t code) {
            return at < all.size() && all[at].kind == Operation::Kind::cache &&
                   all[at].code == code && all[at].value == line &&
                   all[at].console_size == console_size;
        };
        return is(i, 0x15) && is(i + 1, 0x10);
    };
    const char* const names[] = {"cache ", "sync ", "ehb ", "mtc0 "};
    std::string text;
    for (size_t i = first; i < all.size();) {
        const Operation& start = all[i];
        uint32_t end = start.value;
        for (; is_flush(i, end, start.console_size); i += 2) {
            end += 32;
        }
        if (end != start.value) {
            text += "flush " + hex(start.value) + "-" + hex(end) + " after " +
                    std::to_string(start.console_size) + "\n";
        } else {
            text += names[static_cast<int>(start.kind)] + std::to_string(start.code) + " " +
                    hex(start.value) + "\n";
            ++i;
        }
    }
    return text;
}

std::string flush(uint32_t start, uint32_t end, const std::string& console) {
    return "flush " + hex(start) + "-" + hex(end) + " after " + std::to_string(console.size()) +
           "\n";
}

// Runs to the kernel's entry. After start-up, the only operation must be the kernel's flush.
void boot_and_expect_flush(Board& board, const Image& image, uint32_t flush_end,
                           uint64_t budget = usual_budget) {
    ASSERT_TRUE(arrives(board, image.symbol("kernel_loader_main")));
    const size_t startup_operations = board.operations().size();
    ASSERT_TRUE(arrives(board, load_address, budget));
    EXPECT_EQ(operations_of(board, startup_operations), flush(load_address, flush_end, decoded));
}

class BootFrom : public testing::TestWithParam<uint32_t> {
protected:
    void SetUp() override {
        enter_flat_image(board, image.bytes, GetParam());
        registers[gpr::ra] = GetParam() + (image.symbol("return_point") - link_address);
        registers[gpr::sp] = image.stack_top() - 16;
    }

    void expect_registers_but(const std::vector<std::pair<unsigned, unsigned>>& free_ranges) {
        const Registers actual = board.registers();
        for (const auto& [first, last] : free_ranges) {
            std::copy(&actual[first], &actual[last] + 1, &registers[first]);
        }
        EXPECT_EQ(actual, registers);
    }

    const Image& image = usual_image();
    const bool relocates = GetParam() != link_address;
    Board board;
    Registers registers = firmware_registers();
};

TEST_P(BootFrom, StartupPreparesTheProcessorAndMovesTheImage) {
    const uint32_t config = (board.cp0(Cp0::Config) & ~7U) | 3;
    ASSERT_TRUE(arrives(board, image.symbol("kernel_loader_main")));

    expect_registers_but({{gpr::at, gpr::at}, {gpr::t0, gpr::t3}});
    const std::string zero = " 0x00000000\n";
    const std::string set_up = "mtc0 18" + zero + "mtc0 19" + zero + "mtc0 13" + zero +
                               "mtc0 12 0x1040a400\n" + "ehb 0" + zero + "mtc0 16 " + hex(config) +
                               "\nmtc0 9" + zero + "mtc0 11" + zero + "ehb 0" + zero;
    const std::string move = flush(link_address, image.globals(), "") + "sync 0" + zero;
    EXPECT_EQ(operations_of(board), relocates ? set_up + move : set_up);

    EXPECT_TRUE(board.memory(link_address, image.bytes.size()) == image.bytes);
    EXPECT_EQ(globals_of(board, image), std::vector<uint32_t>(8));
    const std::vector<Range> written = board.written();
    ASSERT_EQ(written.size(), 1U);
    EXPECT_EQ(written[0].start, relocates ? link_address : image.globals());
    EXPECT_EQ(written[0].end, image.globals() + 32);
}

TEST_P(BootFrom, KernelStartsInThePromisedState) {
    const uint32_t config = (board.cp0(Cp0::Config) & ~7U) | 3;
    ASSERT_NO_FATAL_FAILURE(boot_and_expect_flush(board, image, load_address + 20'032));

    EXPECT_EQ(board.uart().sent(), started);
    EXPECT_FALSE(board.uart().busy());
    EXPECT_TRUE(board.memory(load_address, kernel.size()) == kernel);
    EXPECT_TRUE(board.memory(link_address, image.bytes.size()) == image.bytes);

    registers[gpr::t9] = load_address;
    expect_registers_but({{gpr::at, gpr::a0 - 1}, {gpr::t0, gpr::s0 - 1}, {gpr::t8, gpr::t8}});
    EXPECT_EQ(board.cp0(Cp0::Status), 0x1040A400U);
    EXPECT_EQ(board.cp0(Cp0::Config), config);
    for (const Cp0 name : {Cp0::Cause, Cp0::WatchLo, Cp0::WatchHi}) {
        EXPECT_EQ(board.cp0(name), 0U) << static_cast<int>(name);
    }

    const std::vector<uint32_t> globals = {image.payload_size - 13,
                                           link_address + image.payload_offset() + 13,
                                           1,
                                           2,
                                           2,
                                           image.stack_top(),
                                           20'001,
                                           load_address};
    EXPECT_EQ(globals_of(board, image), globals);

    // Written: the kernel; the image and globals; under 2 KiB of stack below sp; the workspace.
    const std::vector<Range> written = board.written();
    ASSERT_GE(written.size(), 4U);
    EXPECT_EQ(written[0].start, load_address);
    EXPECT_EQ(written[0].end, load_address + kernel.size());
    EXPECT_EQ(written[1].start, relocates ? link_address : image.globals());
    EXPECT_EQ(written[1].end, image.globals() + 32);
    EXPECT_GT(written[2].start, image.stack_top() - 2048);
    EXPECT_LE(written[written.size() - 2].end, image.stack_top() - 16);
    EXPECT_EQ(written.back().start, image.stack_top());
    EXPECT_EQ(written.back().end, image.stack_top() + 31'960);
}

INSTANTIATE_TEST_SUITE_P(Anywhere, BootFrom,
                         testing::Values(load_address, link_address, 0x82345674),
                         [](const auto& address) { return hex(address.param); });

TEST(Boot, StatusKeepsItsOtherBitsWhetherSetOrClear) {
    // Of those bits, this core lets software write RE, BEV, TS, SR, NMI and IM7..IM0.
    const std::pair<uint32_t, uint32_t> cases[] = {{0, 0x10000000}, {0xFFFFFFFF, 0x1278FF00}};
    for (const auto& [at_entry, for_kernel] : cases) {
        Board board;
        enter_flat_image(board, usual_image().bytes);
        board.set_cp0(Cp0::Status, at_entry);
        ASSERT_TRUE(arrives(board, load_address));
        EXPECT_EQ(hex(board.cp0(Cp0::Status)), hex(for_kernel));
    }
}

TEST(Boot, HeaderDecidesTheSizeAndTheLinesFlushed) {
    struct Case {
        std::string header;
        uint32_t size, flushed;
    };
    const Case cases[] = {
        {header(0x6D, 1), 1, 32},
        {header(0x6D, 32), 32, 32},
        {header(0x6D, 33), 33, 64},
        {header(0x6D, (1ULL << 32) + 100), 100, 128},
        {header(0x6D, 20'000, 0) + '\xFF', 20'000, 20'000}, // no dictionary, a non-zero first byte
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.size);
        Board board;
        enter_flat_image(board, usual_image().with_payload_start(test.header).bytes);
        ASSERT_NO_FATAL_FAILURE(
            boot_and_expect_flush(board, usual_image(), load_address + test.flushed));
        EXPECT_TRUE(board.memory(load_address, test.size) == kernel.substr(0, test.size));
        EXPECT_EQ(board.written().at(0).end, load_address + test.size);
    }
}

TEST(Boot, PropertiesByteShapesTheDecoderAndItsWorkspace) {
    const uint32_t settings[][3] = {{0, 0, 0}, {3, 0, 2}, {1, 2, 3}, {0, 4, 1}, {8, 4, 4}};
    for (const auto& [lc, lp, pb] : settings) {
        SCOPED_TRACE(encoder_options(lc, lp, pb));
        const Image image(compress(kernel, encoder_options(lc, lp, pb)));
        Board board;
        enter_flat_image(board, image.bytes);
        ASSERT_TRUE(arrives(board, load_address, 50'000'000));
        EXPECT_TRUE(board.memory(load_address, kernel.size()) == kernel);
        EXPECT_EQ(board.written().back().end, image.stack_top() + 4 * (1846 + (768 << (lc + lp))));
    }
}

TEST(Boot, EarlyEndMarkerStartsTheKernelAndFlushesTheStatedSize) {
    const Image image(header(0, 100) + StreamWriter().literals("XYZ").end_marker().finish(5));
    Board board;
    enter_flat_image(board, image.bytes);
    ASSERT_NO_FATAL_FAILURE(boot_and_expect_flush(board, image, load_address + 128));
    EXPECT_EQ(board.uart().sent(), started);
    EXPECT_EQ(board.memory(load_address, 100), "XYZ" + image.bytes.substr(3, 97));
}

TEST(Boot, KernelThatFillsTheRoom) {
    // It ends with a copy of its beginning, far beyond the dictionary size that the header claims.
    const std::string full = kernel + std::string(room - 2 * kernel.size(), 'k') + kernel;
    const std::string stream = compress(full, "-lc1 -lp2 -pb2 -d25 -a0 -mfhc4");
    const Image image(header(0x6D, room) + stream.substr(header_size));
    Board board;
    enter_flat_image(board, image.bytes);
    ASSERT_NO_FATAL_FAILURE(boot_and_expect_flush(board, image, link_address, 500'000'000));
    EXPECT_TRUE(board.memory(load_address, room) == full);
    EXPECT_TRUE(board.memory(link_address, image.bytes.size()) == image.bytes);
}

TEST(Boot, FailuresSayWhyAndHalt) {
    const std::string bad_properties = "Incorrect LZMA stream properties!\n\r";
    const std::string bad_size = "Incorrect kernel size!\n\r";
    const std::string bad_data = "Decompressing kernel... failed, data error!\n\r";
    const std::string stream = compress(kernel);
    const Image& good = usual_image();
    struct Case {
        std::string name;
        Image image;
        std::string message;
        bool decodes;
    };
    const Case cases[] = {
        {"properties 225", good.with_payload_start(header(225, 1)), bad_properties, false},
        {"both wrong", good.with_payload_start(header(255, 0)), bad_properties, false},
        {"size 0", good.with_payload_start(header(0x6D, 0)), bad_size, false},
        {"size 2^32", good.with_payload_start(header(0x6D, 1ULL << 32)), bad_size, false},
        {"one byte over", good.with_payload_start(header(0x6D, room + 1)), bad_size, false},
        {"size not stated", good.with_payload_start(header(0x6D, ~0ULL)), bad_size, false},
        {"header alone", Image(header(0x6D, 1)), bad_data, false},
        {"bad first item", Image(header(0, 9) + StreamWriter().match(1, 2).finish()), bad_data,
         false},
        {"last byte missing", Image(stream.substr(0, stream.size() - 1)), bad_data, true},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        Board board;
        enter_flat_image(board, test.image.bytes);
        const Outcome outcome = board.run(load_address, usual_budget);
        EXPECT_EQ(outcome.stop, Stop::halted) << outcome.reason;
        EXPECT_EQ(board.uart().sent(), banner + test.message + "\n\rSystem halted!\n\r");
        EXPECT_EQ(board.written().at(0).start, test.decodes ? load_address : link_address);
        EXPECT_EQ(board.operations().back().kind, Operation::Kind::sync) << "no kernel flush";
        EXPECT_EQ(board.cp0(Cp0::Status), 0x1040A400U) << "interrupts still off";
    }
}

} // namespace
