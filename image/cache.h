// The primary caches of the SoC's MIPS32 core, for C++, assembly and the linker script.
#pragma once

#define CACHE_LINE_SIZE 32

// Operations of the CACHE instruction.
#define HIT_INVALIDATE_I 0x10
#define HIT_WRITEBACK_INV_D 0x15
