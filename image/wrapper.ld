/* The image file: the flat image as one read-and-execute segment at the load address. */
#include "image/memory_map.h"

ENTRY(startup)

PHDRS { image PT_LOAD FLAGS(5); }

SECTIONS
{
    .text LOAD_ADDR : {
        startup = .;
        *(.text)
    } :image
}
