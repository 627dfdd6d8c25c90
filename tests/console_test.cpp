// The console, from console_printf down to the bytes that uart_putc is given.

#include "console/format_number.h"
#include "console/print.h"
#include "console/uart.h"
#include "console/write.h"

#include <csignal>
#include <gtest/gtest.h>
#include <sys/time.h>
#include <vector>

using namespace std::string_literals;

namespace {

using Runs = std::vector<std::string>;

Runs runs;
std::string line;
bool line_to_stderr = false;

} // namespace

void uart_putc(uint8_t character) {
    line += static_cast<char>(character);
    if (line_to_stderr) {
        fputc(character, stderr);
    }
}

// The link sends every call of console_write here first.
// NOLINTBEGIN(bugprone-reserved-identifier): the linker's names
extern "C" decltype(console_write) __real_console_write;
extern "C" void __wrap_console_write(uint32_t context, const char* run, int32_t length) {
    EXPECT_EQ(context, 0U);
    runs.emplace_back(run, std::max(length, 0));
    __real_console_write(context, run, length);
}
// NOLINTEND(bugprone-reserved-identifier)

namespace {

TEST(ConsoleWrite, AddsCarriageReturnsAndDropsOnlyALoneNul) {
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {"\0"s, ""},
        {"A", "A"},
        {"\0\0"s, "\0\0"s},
        {"A\0B"s, "A\0B"s},
        {"ab\n", "ab\n\r"},
        {"\r\n", "\r\n\r"},
        {"\n\r", "\n\r\r"},
        {"\x8A", "\x8A"},
        {"\n\n", "\n\r\n\r"},
        {std::string(300, 'x'), std::string(300, 'x')}};
    for (const auto& [run, sent] : cases) {
        line.clear();
        console_write(0, run.data(), static_cast<int32_t>(run.size()));
        EXPECT_EQ(line, sent);
    }
    line.clear();
    console_write(0, "abc", -1);
    EXPECT_EQ(line, "");
}

TEST(FormatNumber, WritesTheFieldAndNothingAfterIt) {
    struct Case {
        uint32_t value, base;
        bool negative;
        int32_t width;
        bool left;
        char pad;
        bool upper;
        std::string field;
    };
    const Case cases[] = {
        {0, 10, false, 0, false, ' ', false, "0"},
        {7, 10, false, -3, false, ' ', false, "7"},
        {42, 10, false, 6, false, ' ', false, "    42"},
        {42, 10, false, 6, false, '0', false, "000042"},
        {42, 10, true, 6, false, ' ', false, "   -42"},
        {42, 10, true, 6, false, '0', false, "-00042"},
        {42, 10, true, 6, true, '0', false, "-42   "},
        {42, 10, true, 3, false, '0', false, "-42"},
        {42, 10, true, 2, false, ' ', false, "-42"},
        {0xFFFFFFFF, 10, false, 0, false, ' ', true, "4294967295"},
        {0xABCDEF, 16, false, 0, false, ' ', false, "abcdef"},
        {0xABCDEF, 16, false, 8, false, '0', true, "00ABCDEF"},
        {8, 8, false, 0, false, ' ', false, "10"},
        {0xFFFFFFFF, 2, true, 0, false, ' ', false, "-" + std::string(32, '1')},
        {1, 10, true, 256, false, '0', false, "-" + std::string(254, '0') + "1"},
    };
    for (const Case& test : cases) {
        std::string buffer(257, '~');
        const int32_t length = format_number(buffer.data(), test.value, test.base, test.negative,
                                             test.width, test.left, test.pad, test.upper);
        EXPECT_EQ(length, static_cast<int32_t>(test.field.size())) << test.field;
        EXPECT_EQ(buffer, test.field + std::string(257 - test.field.size(), '~'));
    }
}

TEST(FormatNumber, ReportsAFieldThatDoesNotFitWithoutOverrunning) {
    for (const int32_t width : {257, INT32_MAX}) {
        std::string buffer(257, '~');
        EXPECT_EQ(format_number(buffer.data(), 1, 10, true, width, false, '0', false), width);
        EXPECT_EQ(buffer.back(), '~');
    }
}

// The runs of one call, joined by '|', without the closing NUL that every call must send.
template <typename... Items>
std::string print(const std::string& format, Items... items) {
    runs.clear();
    console_printf(format.c_str(), items...);
    EXPECT_EQ(runs.back(), "\0"s) << format;
    std::string joined = runs.front();
    for (size_t i = 1; i + 1 < runs.size(); ++i) {
        joined += "|" + runs[i];
    }
    return joined;
}

TEST(Print, SendsEachLiteralAndEachFieldAsOneRun) {
    struct Case {
        std::string format;
        int64_t item;
        std::string runs;
    };
    const Case cases[] = {
        {"", 0, ""},
        {"at %08x...\n\n", 0x80060000, "at |80060000|...\n\n"},
        {"%d", 0x80000000, "|-2147483648|"},
        {"%D", -1, "|-1|"},
        {"%u", -1, "|4294967295|"},
        {"%U", -1, "|4294967295|"},
        {"%X", 0xBEEF, "|BEEF|"},
        {"%b", 5, "|101|"},
        {"%o", 8, "|10|"},
        {"%O", -1, "|37777777777|"},
        {"%5d", -42, "|  -42|"},
        {"%-05d", -42, "|-42  |"},
        {"%007d", 7, "|0000007|"},
        {"%00d", 7, "|7|"},
        {"%l-5d", 7, "|7    |"},
        {"%5.2d", 7, "|    7|"},
        {"%4294967298d", 5, "| 5|"},
        {"%2147483648d", 5, "|5|"},
        {"%2147483648c", 'A', "|A|"},
        {"%c", 0x141, "|A|"},
        {"%03c", 'A', "|  A|"},
        {"%-3c", 'A', "|A  |"},
        {"%2c", 0, "| \0|"s},
        {"%256d", 1, "|" + std::string(255, ' ') + "1|"},
        {std::string(256, '\xE9'), 0, std::string(256, '\xE9')},
        // Unknown conversion characters are printed, and take no item.
        {"%0-5d", 0, "|-|5d"},
        {"%--5d", 0, "|-|5d"},
        {"%08lx", 0, "|l|x"},
        {"%lld", 0, "|l|d"},
        {"%300%%*%d", 9, "|%||*||9|"},
        {"50%", 0, "50|"},
        {"[%-5.3", 0, "[|"},
    };
    for (const Case& test : cases) {
        EXPECT_EQ(print(test.format, static_cast<uint32_t>(test.item)), test.runs) << test.format;
    }
}

TEST(Print, FillsStringsAndTakesItemsInOrderWithFreshSettings) {
    EXPECT_EQ(print("%05s%-5s%.1s%s", "ab", "cd", "efg", ""), "|   ab||cd   ||efg|||");
    EXPECT_EQ(print("%-04d%2d%4294967295s", 1, 2, "x"), "|1   || 2||x|");
    const std::string longest(256, 's');
    EXPECT_EQ(print("%s", longest.c_str()), "|" + longest + "|");
}

// Only a halt lets the timer on processor time run out.
template <typename Item>
void expect_fatal(const std::string& format, Item item, const std::string& before) {
    SCOPED_TRACE(format);
    const auto print_with_timer = [&] {
        const itimerval timer{{0, 0}, {0, 100'000}};
        setitimer(ITIMER_VIRTUAL, &timer, nullptr);
        line_to_stderr = true;
        console_printf(format.c_str(), item);
    };
    EXPECT_EXIT(print_with_timer(), testing::KilledBySignal(SIGVTALRM),
                "^" + before + "fatal error in lp_Print!$");
}

TEST(PrintDeathTest, HaltsAtARunOrFieldOver256Bytes) {
    const std::string too_long(257, 'y');
    expect_fatal("x%d" + too_long, 1, "x1");
    expect_fatal("x%257d", 1, "x");
    expect_fatal("x%257c", 'A', "x");
    expect_fatal("x%-2147483647s", "abc", "x");
    expect_fatal("x%s", too_long.c_str(), "x");
}

} // namespace
