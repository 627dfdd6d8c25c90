// The boot tests are only as good as the board's objections.

#include "emulator/bytes.h"
#include "emulator/firmware.h"

#include <gtest/gtest.h>

namespace {

using namespace emulator;

TEST(Board, StopsAtWhatHardwareWouldNotForgive) {
    constexpr uint32_t t0_at_uart = 0x3C08B802;
    constexpr uint32_t read_lsr = 0x8D090014;
    constexpr uint32_t write_thr = 0xAD090000;
    constexpr uint32_t halt = 0x1000FFFF;
    constexpr uint32_t nop = 0;
    constexpr uint32_t ei = 0x41606020;
    struct Case {
        std::string name;
        std::vector<uint32_t> program;
        Stop stop;
    };
    const Case cases[] = {
        {"write when empty", {t0_at_uart, read_lsr, read_lsr, write_thr, halt, nop}, Stop::halted},
        {"write while busy", {t0_at_uart, write_thr, halt}, Stop::uart_misuse},
        {"byte write", {t0_at_uart, read_lsr, read_lsr, 0xA1090000, halt}, Stop::uart_misuse},
        {"byte read", {t0_at_uart, 0x91090014, halt}, Stop::uart_misuse},
        {"other register", {t0_at_uart, 0x8D090004, halt}, Stop::uart_misuse},
        {"store beyond RAM", {0x3C088400, 0xAD090000, halt}, Stop::stray_access},
        {"misaligned load", {0x3C088010, 0x8D090001, halt}, Stop::stray_access},
        {"jump beyond RAM", {0x3C088400, 0x01000008, 0}, Stop::stray_access},
        {"cached UART", {0x3C089802, read_lsr, halt}, Stop::wrong_segment},
        {"uncached load", {0x3C08A010, 0x81090000, halt}, Stop::wrong_segment},
        {"uncached store in a delay slot",
         {0x3C08A010, 0x10000001, 0xAD090000, halt},
         Stop::wrong_segment},
        {"uncached fetch", {0x3C08A006, 0x01000008, nop}, Stop::wrong_segment},
        {"work in the halt's delay slot", {halt, ei}, Stop::never_finished},
        {"break", {0x0000000D}, Stop::exception},
        {"long loop", {0, 0x1000FFFE, 0}, Stop::never_finished},
    };
    for (const Case& test : cases) {
        std::string image;
        for (const uint32_t instruction : test.program) {
            image += big_endian(instruction, 4);
        }
        Board board;
        enter_flat_image(board, image);
        const Outcome outcome = board.run(std::nullopt, 1000);
        EXPECT_EQ(outcome.stop, test.stop) << test.name << ": " << outcome.reason;
    }
}

} // namespace
