#pragma once

#include <stdint.h>

constexpr int32_t field_buffer_size = 256;

// Writes `value` in `base` (2, 8, 10 or 16) at the start of the field buffer `dest`, filled up to
// `width` and not terminated, and returns the field's length. A length above field_buffer_size
// means that the field does not fit; nothing has then been written beyond the buffer.
// `pad_char`, ' ' or '0', fills a right-adjusted field; a left-adjusted one gets spaces.
extern "C" [[nodiscard]] int32_t format_number(char* dest, uint32_t value, uint32_t base,
                                               bool negative, int32_t width, bool left_adjust,
                                               char pad_char, bool upper_case);
