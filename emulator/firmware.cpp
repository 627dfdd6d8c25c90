#include "emulator/firmware.h"

#include "emulator/bytes.h"

#include <cstddef>
#include <elf.h>

namespace emulator {
namespace {

void enter(Board& board, uint32_t entry) {
    board.set_cp0(Cp0::Status, 0x0040A41F);  // BEV, some of IM, all of KSU, ERL, EXL, IE
    board.set_cp0(Cp0::Cause, 0x08800300);   // DC, IV, both software interrupts
    board.set_cp0(Cp0::Config, 0x00000004);  // K0 with the one bit that "cacheable" lacks
    board.set_cp0(Cp0::WatchLo, 0x00001007); // armed
    board.set_cp0(Cp0::WatchHi, 0x40000000);
    board.set_registers(firmware_registers());
    board.jump_to(entry);
}

} // namespace

Registers firmware_registers() {
    Registers values{};
    for (unsigned number = 1; number < values.size(); ++number) {
        values[number] = 0xF1F10000 + number;
    }
    for (unsigned word = 0; word < 4; ++word) {
        values[gpr::a0 + word] = 0xA0A0A0A0 + word * 0x01010101;
    }
    return values;
}

void enter_flat_image(Board& board, std::string_view image, uint32_t address) {
    board.place(address, image);
    enter(board, address);
}

void enter_elf(Board& board, std::string_view file) {
    const auto word = [file](size_t offset) { return read_big_endian(file, offset, 4); };
    const auto half = [file](size_t offset) { return read_big_endian(file, offset, 2); };
    if (half(offsetof(Elf32_Ehdr, e_machine)) != EM_MIPS || file[EI_CLASS] != ELFCLASS32) {
        throw std::runtime_error("not an ELF file for big-endian MIPS32");
    }
    for (size_t i = 0; i < half(offsetof(Elf32_Ehdr, e_phnum)); ++i) {
        const size_t header = word(offsetof(Elf32_Ehdr, e_phoff)) + i * sizeof(Elf32_Phdr);
        if (word(header + offsetof(Elf32_Phdr, p_type)) == PT_LOAD) {
            board.place(word(header + offsetof(Elf32_Phdr, p_paddr)),
                        file.substr(word(header + offsetof(Elf32_Phdr, p_offset)),
                                    word(header + offsetof(Elf32_Phdr, p_filesz))));
        }
    }
    enter(board, word(offsetof(Elf32_Ehdr, e_entry)));
}

bool is_elf(std::string_view file) {
    return file.substr(0, SELFMAG) == ELFMAG;
}

} // namespace emulator
