#!/bin/sh
# Usage: lock-build.sh FOLDER COMMAND...
# Runs the command as the only build in the folder. The lock lasts as long as the build's processes
# do, so a build that was killed leaves none.
set -eu

folder=$1
shift
mkdir -p "$KORVANE_WORK"
exec 9<"$folder"
flock --nonblock 9 || {
    echo "Waiting for another build in $folder" >&2
    flock 9
}

# A killed build may have left half-written objects, which make would take for up to date.
unfinished=$KORVANE_WORK/unfinished
[ ! -e "$unfinished" ] || rm -rf "$KORVANE_WORK/board" "$KORVANE_WORK/host"

touch "$unfinished"
status=0
# When make is told to stop it tells only this script, and the command must stop too.
setpriv --pdeathsig TERM "$@" || status=$?
rm -f "$unfinished"
exit $status
