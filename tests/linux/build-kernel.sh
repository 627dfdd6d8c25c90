#!/bin/sh
# Usage: build-kernel.sh SOURCE_TARBALL OUTPUT
# Builds the test kernel: a raw image with its initramfs built in and its device tree appended.
set -eu

tarball=$1
output=$(realpath -m "$2")
here=$(realpath "$(dirname "$0")")
tree=$output.tree

# The kernel's build must not inherit our make's options and variables. Fixed stamps and paths
# make the same packages give the same kernel, and so the same benchmark figure.
unset MAKEFLAGS MAKELEVEL MAKEOVERRIDES KERNEL
export ARCH=mips KBUILD_BUILD_USER=korvane KBUILD_BUILD_HOST=korvane KBUILD_BUILD_VERSION=1
export KBUILD_BUILD_TIMESTAMP='Thu Jan  1 00:00:00 UTC 2026'
export KCPPFLAGS="-fdebug-prefix-map=$tree=."

echo "linux: unpacking $tarball (1.5 GB, removed afterwards)"
rm -rf "$tree"
mkdir -p "$tree"
tar -xf "$tarball" -C "$tree" --strip-components=1
cd "$tree"

echo "linux: configuring"
"${CROSS_COMPILE}g++" -Os -Wall -Wextra -Werror -EB -march=24kc -msoft-float -mno-abicalls \
    -fno-pic -G0 -ffreestanding -fno-exceptions -nostdlib -static -s -e init_main \
    -o korvane-init "$here/init.cpp"
touch -d "$KBUILD_BUILD_TIMESTAMP" korvane-init
cp "$here/initramfs.list" .
make -s tinyconfig >/dev/null
scripts/kconfig/merge_config.sh -m .config "$here/kernel.config" >/dev/null
make -s olddefconfig 2>&1 | sed '/changes choice state/d'
if grep '^CONFIG_' "$here/kernel.config" | grep -vxFf .config; then
    echo "linux: this kernel's configuration dropped the options above" >&2
    exit 1
fi

echo "linux: compiling (a few minutes; built once)"
make -j"$(nproc)" vmlinux.bin | awk 'NR % 100 == 0 { print "linux: " NR " steps"; fflush() }'
scripts/dtc/dtc -O dtb -o board.dtb "$here/board.dts"
# A failed compilation stops here, for want of vmlinux.bin.
cat arch/mips/boot/vmlinux.bin board.dtb >kernel.bin
mv kernel.bin "$output"
rm -rf "$tree"
