# Sourced by the scripts beside it, which image.mk runs from the top of the tree.
set -eu
export LC_ALL=C

# The user's file, for messages.
input=${PAYLOAD:-${KERNEL:-the demo kernel}}

refuse() {
    printf 'error: %s\n' "$*" >&2
    exit 1
}

# constant NAME: its value in memory_map.h.
constant() {
    echo $(($(echo "$1" | "${CROSS_COMPILE}g++" -E -P -nostdinc -imacros image/memory_map.h -)))
}

size_of() {
    wc -c <"$1"
}

# read_header STREAM: sets properties and kernel_size, the size's low 32 bits, as the loader does.
read_header() {
    set -- $(od -An -v -tu1 -N9 "$1")
    properties=$1
    kernel_size=$(($6 | $7 << 8 | $8 << 16 | $9 << 24))
}
