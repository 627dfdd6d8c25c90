// The loader's only variables outside the stack, and the addresses that image/loader.ld fixes.
#pragma once

#include "image/memory_map.h"
#include "loader/decoder.h"

#include <stdint.h>

struct LoaderGlobals {
    uint32_t payload_remaining; // bytes that payload_get_byte has not taken yet
    const uint8_t* payload_cursor;
    DecoderState decoder;
    uint32_t kernel_size;
    uint32_t kernel_entry_addr;
};
static_assert(sizeof(LoaderGlobals) == GLOBALS_SIZE, "the link layout reserves GLOBALS_SIZE bytes");

extern "C" {
extern const uint8_t payload_start[];
extern const uint8_t payload_end[];
extern LoaderGlobals loader_globals; // zeroed by startup
extern uint32_t stack_top[];         // the stack lies below it, the decoder's workspace above
}
