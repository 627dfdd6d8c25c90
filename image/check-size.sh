#!/bin/sh
# Usage: check-size.sh FLAT_IMAGE
# Refuses an image that start-up would overwrite while copying it. This is not a linker ASSERT
# because those cannot print figures. The limit is a whole number of cache lines, so the filler up
# to the loader globals fits whenever the image does.
. image/common.sh

size=$(size_of "$1")
limit=$(constant MAX_IMAGE_SIZE)
[ "$size" -le "$limit" ] ||
    refuse "$input: the image would be $size bytes, and at most $limit fit below its link" \
        "address; make the payload $((size - limit)) bytes smaller"
