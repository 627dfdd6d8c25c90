/* The loader at its link address: code, messages and payload make the flat image; the globals,
   the stack and the decoder's workspace follow it in RAM and have no bytes in any file. */
#include "image/cache.h"
#include "image/memory_map.h"

ENTRY(startup)

SECTIONS
{
    .text LINK_ADDR : SUBALIGN(4) { /* the assembler asks for 16, which would leave gaps */
        KEEP(*(.text.startup_entry))
        *(.text .text.*)
    }
    .rodata . : SUBALIGN(4) { *(.rodata .rodata.*) }
    .payload : {
        payload_start = .;
        KEEP(*(.payload))
        payload_end = .;
    }

    /* A whole line, so that start-up's cache maintenance, which stops here, covers the image. */
    loader_globals = ALIGN(payload_end, CACHE_LINE_SIZE);
    loader_globals_end = loader_globals + GLOBALS_SIZE;
    stack_top = loader_globals_end + STACK_SIZE;

    /* Start-up sets up nothing but the globals, so no other variable may exist. */
    .writable : { *(.data .data.* .sdata .sdata.* .bss .bss.* .sbss .sbss.* COMMON) }

    /* Notes for tools, and sections that the linker makes and leaves empty. Any section that this
       script does not name fails the link. */
    /DISCARD/ : { *(.MIPS.abiflags .reginfo .pdr .mdebug.* .gnu.attributes .comment .note.*) }
    .dynamic_linking : { *(.rel.* .got .MIPS.stubs) }
}

ASSERT(startup == LINK_ADDR, "startup must be the image's first byte: keep it alone in .text.startup_entry")
ASSERT(SIZEOF(.writable) == 0, "the loader has writable data: use locals or the loader globals")
ASSERT(SIZEOF(.dynamic_linking) == 0, "the loader has position-independent code: compile with -fno-pic")
