#!/bin/sh
# Usage: make-payload.sh OUTPUT DEFAULT_KERNEL
# Makes the stream to embed from $PAYLOAD, $KERNEL or the default, and refuses one that the loader
# could not boot. Only a stream's header and length, and a kernel's first word and length, are
# examined.
. image/common.sh

output=$1
file=${PAYLOAD:-${KERNEL:-$2}}
max_size=$(constant MAX_KERNEL_SIZE)
header_size=13
repack="pass the raw kernel as KERNEL=, or compress it with lzma_alone"

check_kernel_size() {
    [ "$1" -ge 1 ] ||
        refuse "$input: the kernel's size is 0 bytes, and must be 1 to $max_size; $repack"
    [ "$1" -le "$max_size" ] ||
        refuse "$input: the kernel's size is $1 bytes, and at most $max_size fit below the" \
            "loader; make the kernel smaller"
}

[ -z "${PAYLOAD:-}" ] || [ -z "${KERNEL:-}" ] ||
    refuse "both PAYLOAD=$PAYLOAD and KERNEL=$KERNEL are set, and an image holds one kernel;" \
        "set only one of them"
[ -f "$file" ] && [ -r "$file" ] ||
    refuse "$input: no such file, or it cannot be read; name an existing file"
[ -s "$file" ] ||
    refuse "$input: the file is empty (0 bytes); name a kernel of at least 1 byte or a payload of" \
        "at least $header_size"

if [ -n "${PAYLOAD:-}" ]; then
    cat <"$file" >"$output.new"
else
    # The ELF magic is a reserved instruction, so no raw kernel starts with it.
    [ "$(od -An -tx1 -N4 <"$file")" != " 7f 45 4c 46" ] ||
        refuse "$input: this is an ELF file, and the loader starts a kernel at its first byte;" \
            "pass the raw kernel, vmlinux.bin, or make one with ${CROSS_COMPILE}objcopy -O binary"
    check_kernel_size "$(size_of "$file")"
    # Read from a file, since lzma_alone does not state the size of its standard input.
    log=$(lzma_alone e -lc1 -lp2 -pb2 -d23 "$(realpath -- "$file")" "$output.new" 2>&1) ||
        refuse "$input: lzma_alone failed: $log"
fi
mv "$output.new" "$output"

length=$(size_of "$output")
[ "$length" -ge $header_size ] ||
    refuse "$input: the payload is $length bytes, and its header alone takes $header_size; $repack"
read_header "$output"
[ "$properties" -lt 225 ] ||
    refuse "$input: the properties byte is $properties, and must be below 225, so this is no" \
        ".lzma stream; $repack"
[ "$kernel_size" -ne $((0xFFFFFFFF)) ] ||
    refuse "$input: the header leaves the kernel's size unstated ($kernel_size, all ones), as xz" \
        "and its lzma command do, and the loader needs a size of 1 to $max_size; $repack"
check_kernel_size "$kernel_size"
