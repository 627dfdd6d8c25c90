// An emulated board: Unicorn's 24Kc, RAM that starts out dirty, and a strict UART. It has no
// caches, so it records what the processor asks of them, and objects to a segment that would bypass
// them for RAM or use them for the UART.
#pragma once

#include "emulator/uart.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct uc_struct;

namespace emulator {

constexpr uint32_t ram_start = 0x80000000; // as seen through KSEG0
constexpr uint32_t ram_size = 64 << 20;    // enough for the largest image and workspace together

// The general registers' numbers, as far as they are needed by name.
namespace gpr {
enum : unsigned { at = 1, a0 = 4, t0 = 8, t3 = 11, s0 = 16, t8 = 24, t9, sp = 29, ra = 31 };
}
using Registers = std::array<uint32_t, 32>;

enum class Cp0 { Status = 12, Cause, Config = 16, WatchLo = 18, WatchHi };

enum class Stop {
    arrived,
    halted,
    stray_access,
    wrong_segment,
    uart_misuse,
    exception,
    never_finished
};

struct Outcome {
    Stop stop;
    std::string reason; // in words, with the program counter
};

struct Operation {
    enum class Kind { cache, sync, ehb, mtc0 };
    Kind kind;
    uint32_t code;       // the cache operation, the SYNC type, or the CP0 register + 32 * select
    uint32_t value;      // the cache operation's address, or the value written to CP0
    size_t console_size; // how much had been printed by then
};

struct Range {
    uint32_t start;
    uint32_t end; // exclusive
};

std::string hex(uint32_t value);

class Board {
public:
    // Well above the costliest boot: the whole room in literals, at some 200 instructions each.
    static constexpr uint64_t boot_budget = 8'000'000'000;

    Board();
    Board(const Board&) = delete;
    Board& operator=(const Board&) = delete;

    // Addresses are in KSEG0; both throw outside the RAM.
    void place(uint32_t address, std::string_view bytes);
    [[nodiscard]] std::string_view memory(uint32_t address, size_t size) const;

    [[nodiscard]] Registers registers() const;
    void set_registers(const Registers& values);
    uint32_t cp0(Cp0 name);
    void set_cp0(Cp0 name, uint32_t value);
    void jump_to(uint32_t address);

    // For a kernel, which unlike the loader may reach anything through any segment.
    void allow_any_segment();

    // Runs on until the processor is about to execute `goal`, other than as this run's first
    // instruction, or cannot go on, or has used up the budget of instructions.
    Outcome run(std::optional<uint32_t> goal, uint64_t budget = boot_budget);

    Uart& uart();
    [[nodiscard]] uint64_t instructions() const;
    [[nodiscard]] const std::vector<Operation>& operations() const;
    [[nodiscard]] std::vector<Range> written() const; // by the processor, in ascending order

private:
    void connect();
    void before_instruction(uint32_t address);
    void check_segment(uint32_t address);
    void record(uint32_t instruction);
    void stop(Stop why, const std::string& reason);
    uint32_t execute_on_t0(uint32_t instruction, uint32_t t0);
    [[nodiscard]] uint32_t read_register(unsigned number) const;
    [[nodiscard]] uint32_t operand_address(uint32_t instruction) const;

    std::string ram_;
    std::vector<bool> written_;
    Uart uart_;
    std::unique_ptr<uc_struct, void (*)(uc_struct*)> engine_;
    std::vector<Operation> operations_;
    uint32_t pc_ = 0;
    uint32_t rom_used_ = 0;
    uint64_t instructions_ = 0;
    bool any_segment_ = false;

    // The run in progress.
    std::optional<uint32_t> goal_;
    uint64_t first_instruction_ = 0;
    uint64_t budget_ = 0;
    std::optional<Outcome> outcome_;
};

} // namespace emulator
