/* A raw kernel runs from its first byte. */
#include "image/memory_map.h"

ENTRY(demo_main)

SECTIONS
{
    .text KERNEL_LOAD_ADDR : { *(.entry) *(.text .text.* .rodata .rodata.*) }
    /DISCARD/ : { *(*) }
}
