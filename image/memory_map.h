// The fixed addresses, shared by C++, assembly, the linker scripts and the build's checks.
// Those that follow from the image's size come from loader.ld.
#pragma once

// KSEG0 (cached, unmapped). The firmware places the image at the very address where the kernel
// has to run, so the loader first moves itself up to its link address.
#define LOAD_ADDR 0x80060000
#define KERNEL_LOAD_ADDR LOAD_ADDR
#define LINK_ADDR 0x81800000

// The image as the firmware placed it, and later the kernel, must end at or below the running copy.
#define MAX_IMAGE_SIZE (LINK_ADDR - LOAD_ADDR)
#define MAX_KERNEL_SIZE (LINK_ADDR - KERNEL_LOAD_ADDR)

#define GLOBALS_SIZE 32
#define STACK_SIZE 0x2000

// The o32 convention lets a function write the 16 bytes above the stack pointer it is called with.
#define ARGUMENT_AREA_SIZE 16

// KSEG1 (uncached, unmapped).
#define UART_BASE 0xB8020000
