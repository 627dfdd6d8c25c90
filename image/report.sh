#!/bin/sh
# Usage: report.sh LINKED_ELF PAYLOAD FLAT_IMAGE DESTINATION
# Prints the figures by which a user decides whether an image suits a board.
. image/common.sh

read_header "$2"
image_size=$(size_of "$3")
code_size=$((image_size - $(size_of "$2")))
stack_top=$("${CROSS_COMPILE}nm" --portability "$1" | sed -n 's/^stack_top . \([0-9a-f]*\).*/\1/p')
lc=$((properties % 9))
lp=$((properties / 9 % 5))
workspace_end=$(((0x${stack_top#ffffffff} + 4 * (1846 + (768 << (lc + lp))))))
ram=$((workspace_end & 0x1FFFFFFF))

printf 'image:  %d bytes, %d of them code and messages (%s)\n' \
    "$image_size" "$code_size" "$4/loader.elf, $4/loader.bin"
printf 'kernel: %d bytes (%s)\n' "$kernel_size" "$input"
printf 'RAM:    %d bytes (%d MiB) needed; the workspace ends at 0x%08x\n' \
    "$ram" $(((ram + 0xFFFFF) >> 20)) "$workspace_end"
