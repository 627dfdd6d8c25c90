#!/bin/sh
# Usage: boot.sh IMAGE_FILE
# Boots the image under QEMU. Passes if the loader prints exactly its text and the kernel's /init
# then prints the command line that the firmware passed.
set -eu

image=$(realpath "$1")
here=$(realpath "$(dirname "$0")")
seconds=60
command_line="console=ttyS0 korvane.token=$$"

work=$(mktemp -d)
trap 'kill $qemu 2>/dev/null || true; rm -rf "$work"' EXIT
trap 'exit 1' INT TERM
cd "$work"
printf '%s\0' "$command_line" >command-line
printf '%s\n\r' '' '' 'Korvane kernel loader for AR7XXX/AR9XXX' 'Made by the Korvane project' \
    'Decompressing kernel... done!' 'Starting kernel at 80060000...' '' >loader.expected
touch loader.console kernel.console gdb.log qemu.log

fail() {
    cat qemu.log gdb.log loader.console kernel.console
    echo "test-linux: FAILED: $1" >&2
    exit 1
}

# await MESSAGE COMMAND...: waits until the command succeeds, for as long as QEMU lives.
await() {
    message=$1
    shift
    until "$@"; do
        kill -0 "$qemu" 2>/dev/null || fail "$message"
        sleep 0.1
    done
}

echo "linux: booting under QEMU, for at most $seconds seconds"
# --foreground keeps QEMU in our process group, or it would outlive a killed build and hold its lock.
timeout --foreground $seconds qemu-system-mips -M mipssim -cpu 24Kc -m 400 -nodefaults \
    -display none -serial file:kernel.console -kernel "$image" -S \
    -gdb unix:gdb.socket,server=on,wait=off 2>qemu.log &
qemu=$!
await "QEMU did not start" test -S gdb.socket

timeout $seconds gdb-multiarch -nx -batch -x "$here/firmware.gdb" >gdb.log 2>&1 ||
    fail "the kernel was not entered"
cmp -s loader.expected loader.console || fail "the loader's text is not as expected"
await "/init did not print \"$command_line\"" \
    grep -qxF "$(printf 'init: command line: %s\r' "$command_line")" kernel.console

cat loader.console
grep -e '^Linux version' -e '^init:' kernel.console
echo "test-linux: passed"
