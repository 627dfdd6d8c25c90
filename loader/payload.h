// The payload's 13-byte header: the properties byte, then the dictionary size (4 bytes) and the
// decoded size (8 bytes), both little-endian.
#pragma once

#include <stdint.h>

// Takes the byte at payload_cursor. It tests no bound: the build guarantees a whole header.
extern "C" uint8_t payload_get_byte();

enum class HeaderResult { accepted, bad_properties };

// Sets kernel_size and leaves payload_cursor and payload_remaining on the range-coded data.
// Sets lc, lp and pb only if it accepts the properties byte.
[[nodiscard]] HeaderResult read_payload_header();
