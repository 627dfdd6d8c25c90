// kernel_loader_main: keeps the firmware's registers while load_kernel does the work, then hands
// them to the kernel. C++ cannot promise what the registers hold at a jump, nor that a function
// leaves the 16 bytes above its caller's stack pointer alone.
//
// Entry:    by a jump from startup; a0-a3 hold the boot words.
// Clobbers: at, v0, v1, t0-t9, HI, LO. Nothing in the loader uses gp, k0 or k1.
// Exit:     to the kernel, whose entry address is in t9; a0-a3, s0-s7, fp, ra and sp as on entry.

#include "image/memory_map.h"

#define KEPT_REGISTERS a0, a1, a2, a3, s0, s1, s2, s3, s4, s5, s6, s7, fp, ra
#define FRAME_SIZE (ARGUMENT_AREA_SIZE + 14 * 4)

// Stores or loads each kept register, above the area that load_kernel may write.
.macro  for_kept_registers instruction
        .set    .Lslot, ARGUMENT_AREA_SIZE
        .irp    register, KEPT_REGISTERS
        \instruction $\register, .Lslot($sp)
        .set    .Lslot, .Lslot + 4
        .endr
        .if     .Lslot > FRAME_SIZE || FRAME_SIZE % 8
        .error  "FRAME_SIZE must hold every kept register and be a multiple of 8"
        .endif
.endm

        .set    noreorder

        .text
        .globl  kernel_loader_main
        .type   kernel_loader_main, @function
kernel_loader_main:
        addiu   $sp, $sp, -FRAME_SIZE
        for_kept_registers sw

        jal     load_kernel
         nop
        move    $t9, $v0

        for_kept_registers lw
        jr      $t9
         addiu  $sp, $sp, FRAME_SIZE
        .size   kernel_loader_main, . - kernel_loader_main
