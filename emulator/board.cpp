#include "emulator/board.h"

#include "emulator/bytes.h"

#include <algorithm>
#include <cstdio>
#include <unicorn/unicorn.h>

namespace emulator {
namespace {

constexpr uint32_t kseg0 = 0x80000000;
constexpr uint32_t kseg1 = 0xA0000000;
constexpr uint32_t page_size = 0x1000;
constexpr uint32_t rom_start = 0xBFC00000;
constexpr uint32_t uart_start = 0x18020000; // physical
constexpr char dirt = '\xA5';

// Encodings of the instructions that the board looks for or runs itself.
constexpr uint32_t branch_to_self = 0x1000FFFF;
constexpr std::string_view nop("\0\0\0\0", 4);
constexpr uint32_t ehb = 0x000000C0;
constexpr uint32_t sync = 0x0000000F;
constexpr uint32_t sync_type_mask = 0x000007C0;
constexpr uint32_t mfc0 = 0x40000000;
constexpr uint32_t mtc0 = 0x40800000;
constexpr uint32_t cp0_move_mask = 0xFFE00000;
constexpr uint32_t cache_opcode = 0x2F;
constexpr uint32_t first_memory_opcode = 0x20; // loads, stores, CACHE and PREF: all from here up

constexpr uint32_t physical(uint64_t address) {
    return address & 0x1FFFFFFF;
}

uint32_t cp0_move_with_t0(uint32_t move, Cp0 name) {
    return move | gpr::t0 << 16 | static_cast<uint32_t>(name) << 11;
}

int unicorn_register(unsigned number) {
    return UC_MIPS_REG_0 + static_cast<int>(number);
}

// Unicorn's own numbers for AdEL, AdES, TLBL and TLBS.
bool is_address_exception(uint32_t number) {
    return number == 12 || number == 13 || number == 26 || number == 27;
}

void check(uc_err error) {
    if (error != UC_ERR_OK) {
        throw std::runtime_error(std::string("Unicorn: ") + uc_strerror(error));
    }
}

size_t ram_offset(uint32_t address, size_t size) {
    if (address < ram_start || size > ram_size || address - ram_start > ram_size - size) {
        throw std::out_of_range(std::to_string(size) + " bytes at " + hex(address) +
                                " are not in the board's RAM");
    }
    return address - ram_start;
}

uc_engine* open_engine() {
    uc_engine* engine = nullptr;
    check(
        uc_open(UC_ARCH_MIPS, static_cast<uc_mode>(UC_MODE_MIPS32 | UC_MODE_BIG_ENDIAN), &engine));
    return engine;
}

Board& board_of(void* self) {
    return *static_cast<Board*>(self);
}

} // namespace

std::string hex(uint32_t value) {
    char text[sizeof "0x12345678"];
    std::snprintf(text, sizeof text, "0x%08x", value);
    return text;
}

Board::Board()
    : ram_(ram_size, dirt), written_(ram_size),
      engine_(open_engine(), [](uc_engine* engine) { uc_close(engine); }) {
    check(uc_ctl_set_cpu_model(engine_.get(), UC_CPU_MIPS32_24KC));
    check(uc_mem_map_ptr(engine_.get(), physical(ram_start), ram_size, UC_PROT_ALL, ram_.data()));
    check(uc_mem_map(engine_.get(), physical(rom_start), page_size, UC_PROT_READ | UC_PROT_EXEC));
    connect();
}

// Exceptions must not cross Unicorn's C frames, so every callback reports through stop().
void Board::connect() {
    const uc_cb_mmio_read_t uart_read = [](uc_engine*, uint64_t offset, unsigned size,
                                           void* self) -> uint64_t {
        try {
            return board_of(self).uart_.read(offset, size);
        } catch (const UartMisuse& misuse) {
            board_of(self).stop(Stop::uart_misuse, std::string("UART: ") + misuse.what());
            return 0;
        }
    };
    const uc_cb_mmio_write_t uart_write = [](uc_engine*, uint64_t offset, unsigned size,
                                             uint64_t value, void* self) {
        try {
            board_of(self).uart_.write(offset, size, value);
        } catch (const UartMisuse& misuse) {
            board_of(self).stop(Stop::uart_misuse, std::string("UART: ") + misuse.what());
        }
    };
    check(uc_mmio_map(engine_.get(), uart_start, page_size, uart_read, this, uart_write, this));

    const uc_cb_hookcode_t on_code = [](uc_engine*, uint64_t address, uint32_t, void* self) {
        board_of(self).before_instruction(static_cast<uint32_t>(address));
    };
    const uc_cb_hookmem_t on_write = [](uc_engine*, uc_mem_type, uint64_t address, int size,
                                        int64_t, void* self) {
        const uint32_t start = physical(address);
        for (uint32_t at = start; at < start + static_cast<uint32_t>(size) && at < ram_size; ++at) {
            board_of(self).written_[at] = true;
        }
    };
    const uc_cb_eventmem_t on_stray = [](uc_engine*, uc_mem_type, uint64_t address, int, int64_t,
                                         void* self) {
        board_of(self).stop(Stop::stray_access,
                            "stray access to physical address " + hex(physical(address)));
        return false;
    };
    const uc_cb_hookintr_t on_exception = [](uc_engine*, uint32_t number, void* self) {
        if (is_address_exception(number)) {
            board_of(self).stop(Stop::stray_access,
                                "stray access to a misaligned or unmapped address");
        } else {
            board_of(self).stop(Stop::exception, "processor exception " + std::to_string(number));
        }
    };
    const auto add_hook = [this](int type, auto callback) {
        uc_hook hook = 0;
        // A range that ends before it begins means every address.
        check(
            uc_hook_add(engine_.get(), &hook, type, reinterpret_cast<void*>(callback), this, 1, 0));
    };
    add_hook(UC_HOOK_CODE, on_code);
    add_hook(UC_HOOK_MEM_WRITE, on_write);
    add_hook(UC_HOOK_MEM_INVALID, on_stray);
    add_hook(UC_HOOK_INTR, on_exception);
}

void Board::place(uint32_t address, std::string_view bytes) {
    std::copy(bytes.begin(), bytes.end(), &ram_[ram_offset(address, bytes.size())]);
}

std::string_view Board::memory(uint32_t address, size_t size) const {
    return std::string_view(ram_).substr(ram_offset(address, size), size);
}

uint32_t Board::read_register(unsigned number) const {
    uint32_t value = 0;
    uc_reg_read(engine_.get(), unicorn_register(number), &value);
    return value;
}

// The base register plus the offset. Unicorn's memory hooks do not show the segment.
uint32_t Board::operand_address(uint32_t instruction) const {
    const auto offset = static_cast<uint32_t>(static_cast<int16_t>(instruction));
    return read_register(instruction >> 21 & 31) + offset;
}

Registers Board::registers() const {
    Registers values{};
    for (unsigned number = 1; number < values.size(); ++number) {
        values[number] = read_register(number);
    }
    return values;
}

void Board::set_registers(const Registers& values) {
    for (unsigned number = 1; number < values.size(); ++number) {
        check(uc_reg_write(engine_.get(), unicorn_register(number), &values[number]));
    }
}

// Unicorn offers no access to most of CP0, so the board runs the instruction from its boot ROM,
// each time at a new address, which Unicorn cannot have translated before.
uint32_t Board::execute_on_t0(uint32_t instruction, uint32_t t0) {
    const Registers saved = registers();
    const uint32_t address = rom_start + rom_used_;
    rom_used_ += 8;
    check(uc_mem_write(engine_.get(), physical(address), big_endian(instruction, 4).data(), 4));
    check(uc_reg_write(engine_.get(), unicorn_register(gpr::t0), &t0));
    check(uc_emu_start(engine_.get(), address, address + 4, 0, 0));
    const uint32_t result = read_register(gpr::t0);
    set_registers(saved);
    return result;
}

uint32_t Board::cp0(Cp0 name) {
    return execute_on_t0(cp0_move_with_t0(mfc0, name), 0);
}

void Board::set_cp0(Cp0 name, uint32_t value) {
    execute_on_t0(cp0_move_with_t0(mtc0, name), value);
}

void Board::jump_to(uint32_t address) {
    pc_ = address;
}

void Board::allow_any_segment() {
    any_segment_ = true;
}

Outcome Board::run(std::optional<uint32_t> goal, uint64_t budget) {
    goal_ = goal;
    first_instruction_ = instructions_;
    budget_ = budget;
    outcome_.reset();
    const uint64_t nowhere = 1; // no instruction has an odd address
    const uc_err error = uc_emu_start(engine_.get(), pc_, nowhere, 0, 0);
    stop(Stop::exception, error == UC_ERR_OK ? "waiting for an interrupt" : uc_strerror(error));
    return *outcome_;
}

void Board::before_instruction(uint32_t address) {
    if (outcome_ || physical(address) >= ram_size) {
        return;
    }
    pc_ = address;
    const uint64_t executed = instructions_ - first_instruction_;
    const uint32_t instruction = read_big_endian(ram_, physical(address), 4);
    if (address == goal_ && executed > 0) {
        stop(Stop::arrived, "arrived");
    } else if (instruction == branch_to_self) {
        if (ram_.compare(physical(address) + 4, nop.size(), nop) == 0) {
            stop(Stop::halted, "halted");
        } else {
            stop(Stop::never_finished, "an endless loop with work in its delay slot");
        }
    } else if (executed == budget_) {
        stop(Stop::never_finished,
             "never finished in " + std::to_string(budget_) + " instructions");
    } else {
        ++instructions_;
        record(instruction);
        check_segment(address);
        if (instruction >> 26 >= first_memory_opcode) {
            check_segment(operand_address(instruction));
        }
    }
}

void Board::check_segment(uint32_t address) {
    if (any_segment_) {
        return;
    }
    const uint32_t target = physical(address);
    if (target < ram_size && address != kseg0 + target) {
        stop(Stop::wrong_segment, "RAM reached at " + hex(address) + ", not through KSEG0");
    } else if (target - uart_start < page_size && address != kseg1 + target) {
        stop(Stop::wrong_segment, "UART reached at " + hex(address) + ", not through KSEG1");
    }
}

void Board::record(uint32_t instruction) {
    const auto field = [instruction](int shift) { return instruction >> shift & 31; };
    const auto add = [this](Operation::Kind kind, uint32_t code, uint32_t value) {
        operations_.push_back({kind, code, value, uart_.sent().size()});
    };
    if (instruction >> 26 == cache_opcode) {
        add(Operation::Kind::cache, field(16), operand_address(instruction));
    } else if ((instruction & cp0_move_mask) == mtc0) {
        add(Operation::Kind::mtc0, field(11) + 32 * (instruction & 7), read_register(field(16)));
    } else if ((instruction & ~sync_type_mask) == sync) {
        add(Operation::Kind::sync, field(6), 0);
    } else if (instruction == ehb) {
        add(Operation::Kind::ehb, 0, 0);
    }
}

// The first reason stands.
void Board::stop(Stop why, const std::string& reason) {
    if (!outcome_) {
        outcome_ = Outcome{why, reason + " (pc " + hex(pc_) + ")"};
        uc_emu_stop(engine_.get());
    }
}

Uart& Board::uart() {
    return uart_;
}

uint64_t Board::instructions() const {
    return instructions_;
}

const std::vector<Operation>& Board::operations() const {
    return operations_;
}

std::vector<Range> Board::written() const {
    std::vector<Range> ranges;
    for (uint32_t offset = 0; offset < ram_size; ++offset) {
        if (!written_[offset]) {
            continue;
        }
        const uint32_t address = ram_start + offset;
        if (ranges.empty() || ranges.back().end != address) {
            ranges.push_back({address, address});
        }
        ++ranges.back().end;
    }
    return ranges;
}

} // namespace emulator
