# Plays the boot firmware, and the SoC's UART for the loader, through QEMU's gdb stub.
set architecture mips:isa32r2
set endian big
target remote gdb.socket

# The machine has plain RAM where the SoC has its registers: make LSR say that THR is empty, and
# the revision register say AR7240, without which the kernel stays silent.
set {int}0xB8020014 = 0x20
set {int}0xB8060090 = 0xC0

# argc and argv, below the image. The kernel skips argv[0].
restore command-line binary 0x80050010
set {int[2]}0x80050000 = {0x80050010, 0x80050010}
set $a0 = 2
set $a1 = 0x80050000
set $a2 = 0
set $a3 = 0

# An access watchpoint, because a write watchpoint would miss a byte that is sent twice. gdb steps
# over the store before it reports.
awatch *(int*)0xB8020000
commands
    silent
    append binary memory loader.console 0xB8020003 0xB8020004
    continue
end

# The kernel's entry is also the image's, so leave that first.
stepi
hbreak *0x80060000
continue
delete
detach
