// The board's boot firmware: it places an image, sets the registers and jumps.
#pragma once

#include "emulator/board.h"
#include "image/memory_map.h"

namespace emulator {

// A different value in every register, so that one that is lost or swapped shows.
Registers firmware_registers();

// Each leaves the board about to run the image's first instruction, with CP0 as untidy as a
// firmware may leave it.
void enter_flat_image(Board& board, std::string_view image, uint32_t address = LOAD_ADDR);
void enter_elf(Board& board, std::string_view file);

bool is_elf(std::string_view file);

} // namespace emulator
