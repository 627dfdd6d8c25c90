#!/bin/sh
# Names the first thing that the image's build needs and this machine lacks.
. image/common.sh

require() {
    command -v "$1" >/dev/null || refuse "$1 is missing: $2"
}

for tool in g++ ld objcopy objdump nm; do
    require "$CROSS_COMPILE$tool" "install the package g++-mips-linux-gnu, or set CROSS_COMPILE"
done
[ -f "$LZMA_SDK/LzmaDec.c" ] ||
    refuse "$LZMA_SDK/LzmaDec.c is missing: install the package lzma-dev, or set LZMA_SDK"
[ -n "${PAYLOAD:-}" ] || require lzma_alone "install the package lzma-alone"
