#!/bin/sh
# Usage: check-sections.sh OBJECT...
# Refuses an object that needs memory for anything but code and constants. The link would fail
# too, but without the file and the figure, and only for what it does not drop as unused.
. image/common.sh

for object; do
    sections=$("${CROSS_COMPILE}objdump" --section-headers --wide "$object")
    echo "$sections" | while read -r _ name size _ _ _ _ flags; do
        case $name in .text | .text.* | .rodata | .rodata.* | .reginfo | .MIPS.abiflags) continue ;; esac
        case $flags in
        *ALLOC*READONLY*) remedy="give it a place in image/loader.ld and name it in $0" ;;
        *ALLOC*) remedy="nothing sets up writable data, so use locals or the loader globals" ;;
        *) continue ;;
        esac
        [ $((0x$size)) -eq 0 ] ||
            refuse "$object: section $name holds $((0x$size)) bytes, and the limit is 0; $remedy"
    done
done
