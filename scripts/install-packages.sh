#!/bin/sh
# Usage: install-packages.sh GROUP...
# Installs those packages of the named groups in packages.txt that are missing.
set -eu

wanted=$(for group; do sed -n "s/^$group  *//p" "$(dirname "$0")/packages.txt"; done)

if ! command -v dpkg-query >/dev/null; then
    echo "This is not Debian; assuming that the equivalents of these are installed:" $wanted >&2
    exit 0
fi

missing=
for package in $wanted; do
    dpkg-query -W -f '${db:Status-Status}\n' "$package" 2>/dev/null | grep -qx installed ||
        missing="$missing $package"
done
[ -n "$missing" ] || exit 0

echo "Installing missing packages:$missing"
sudo=
if [ "$(id -u)" -ne 0 ]; then
    sudo=sudo
    command -v sudo >/dev/null || {
        echo "error: sudo is missing; as root, run: apt-get install$missing" >&2
        exit 1
    }
fi
$sudo apt-get update -qq
$sudo env DEBIAN_FRONTEND=noninteractive apt-get install -qq --no-install-recommends $missing
