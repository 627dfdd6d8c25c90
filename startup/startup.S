// startup: the image's first instruction. Puts the processor into a known state, moves the image
// to its link address and jumps to kernel_loader_main there.
//
// Entry:    at any word-aligned address whose image does not overlap the link range, or at the link
//           address itself; CP0 accessible; no stack; a0-a3 hold the boot words.
// Clobbers: t0-t3, ra, sp.
// Exit:     kernel mode, interrupts off, KSEG0 cached, the loader globals zero, sp on the loader's
//           stack, ra at the run address of return_point.
//
// The code runs wherever it was placed, so only the last jump may be absolute.
// Instructions in delay slots are indented by one space.

#include "image/cache.h"
#include "image/memory_map.h"

#define CP0_COUNT   $9
#define CP0_COMPARE $11
#define CP0_STATUS  $12
#define CP0_CAUSE   $13
#define CP0_CONFIG  $16
#define CP0_WATCHLO $18
#define CP0_WATCHHI $19

#define STATUS_CU0            0x10000000
#define STATUS_KSU_ERL_EXL_IE 0x1F
#define CONFIG_K0             0x7
#define CONFIG_K0_CACHEABLE   0x3

        .set    noreorder
        .set    noat

        .section .text.startup_entry, "ax"
        .globl  startup
        .type   startup, @function
startup:
        mtc0    $zero, CP0_WATCHLO
        mtc0    $zero, CP0_WATCHHI
        mtc0    $zero, CP0_CAUSE

        // One write, so that leaving EXL or ERL opens no window for an interrupt.
        mfc0    $t0, CP0_STATUS
        li      $t1, STATUS_CU0 | STATUS_KSU_ERL_EXL_IE
        or      $t0, $t0, $t1
        xori    $t0, $t0, STATUS_KSU_ERL_EXL_IE
        mtc0    $t0, CP0_STATUS
        ehb

        mfc0    $t0, CP0_CONFIG
        li      $t1, ~CONFIG_K0
        and     $t0, $t0, $t1
        ori     $t0, $t0, CONFIG_K0_CACHEABLE
        mtc0    $t0, CP0_CONFIG
        nop

        // Writing Compare also clears a pending timer interrupt. The barrier covers Config too.
        mtc0    $zero, CP0_COUNT
        mtc0    $zero, CP0_COMPARE
        ehb

        la      $t0, return_point
        bal     return_point
         nop
return_point:
        subu    $t0, $ra, $t0                   // run address minus link address
        la      $t2, loader_globals             // where the copy ends and the zeroing starts
        beqz    $t0, zero_globals
         nop

        li      $t1, LINK_ADDR                  // destination
        addu    $t0, $t0, $t1                   // source
copy_word:
        lw      $t3, 0($t0)
        sw      $t3, 0($t1)
        addiu   $t1, $t1, 4
        sltu    $t3, $t1, $t2
        bnez    $t3, copy_word
         addiu  $t0, $t0, 4

        // The copy sits in the data cache, where instruction fetch cannot see it. Both ends of the
        // range are on line boundaries (loader.ld), and it is never empty.
        li      $t1, LINK_ADDR
flush_line:
        cache   HIT_WRITEBACK_INV_D, 0($t1)
        cache   HIT_INVALIDATE_I, 0($t1)
        addiu   $t1, $t1, CACHE_LINE_SIZE
        bne     $t1, $t2, flush_line
         nop
        sync

zero_globals:
        la      $t1, loader_globals_end
zero_word:
        addiu   $t2, $t2, 4
        bne     $t2, $t1, zero_word
         sw     $zero, -4($t2)

        la      $sp, stack_top - ARGUMENT_AREA_SIZE
        la      $t0, kernel_loader_main
        jr      $t0
         nop
        .size   startup, . - startup
