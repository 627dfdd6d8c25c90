// A boot, from the banner to the moment before the jump.

#include "console/halt.h"
#include "console/print.h"
#include "image/cache.h"
#include "image/memory_map.h"
#include "loader/decoder.h"
#include "loader/globals.h"
#include "loader/payload.h"

namespace {

[[noreturn]] void halt_with(const char* reason) {
    console_printf(reason);
    console_printf("\nSystem halted!\n");
    halt();
}

DecodeResult decode_kernel() {
    loader_globals.decoder.workspace_addr = stack_top;
    return decode_stream(loader_globals.decoder, loader_globals.payload_cursor,
                         loader_globals.payload_remaining,
                         reinterpret_cast<uint8_t*>(KERNEL_LOAD_ADDR), loader_globals.kernel_size);
}

// Makes `size` bytes, at least one, that were written through the data cache visible to
// instruction fetch. No barrier follows: the announcement's waits for the UART stand between the
// last operation and the kernel's first instruction.
void flush_kernel(uint32_t start, uint32_t size) {
    constexpr uint32_t line_mask = ~uint32_t{CACHE_LINE_SIZE - 1};
    const uint32_t last = (start + size - 1) & line_mask;
    for (uint32_t line = start & line_mask;; line += CACHE_LINE_SIZE) {
        asm volatile("cache %1, 0(%0)\n\t"
                     "cache %2, 0(%0)"
                     :
                     : "r"(line), "n"(HIT_WRITEBACK_INV_D), "n"(HIT_INVALIDATE_I)
                     : "memory");
        if (line == last) {
            return;
        }
    }
}

} // namespace

// Returns the kernel's entry address to kernel_loader_main once the kernel is ready to run, or
// says why it is not and halts.
extern "C" uint32_t load_kernel() {
    console_printf("\n\nKorvane kernel loader for AR7XXX/AR9XXX\n");
    console_printf("Made by the Korvane project\n");

    loader_globals.kernel_entry_addr = KERNEL_LOAD_ADDR;
    if (read_payload_header() == HeaderResult::bad_properties) {
        halt_with("Incorrect LZMA stream properties!\n");
    }
    // An empty kernel would be a jump into stale bytes; a larger one would overwrite this code.
    if (loader_globals.kernel_size == 0 || loader_globals.kernel_size > MAX_KERNEL_SIZE) {
        halt_with("Incorrect kernel size!\n");
    }

    console_printf("Decompressing kernel... ");
    if (decode_kernel() == DecodeResult::data_error) {
        console_printf("failed, ");
        halt_with("data error!\n");
    }
    console_printf("done!\n");

    const uint32_t entry = loader_globals.kernel_entry_addr;
    flush_kernel(entry, loader_globals.kernel_size);
    console_printf("Starting kernel at %08x...\n\n", entry);
    return entry;
}
