#include "console/format_number.h"

namespace {

void fill(char* field, int32_t from, int32_t to, char character) {
    for (int32_t i = from; i < to; ++i) {
        field[i] = character;
    }
}

void reverse(char* field, int32_t length) {
    for (int32_t low = 0, high = length - 1; low < high; ++low, --high) {
        const char swapped = field[low];
        field[low] = field[high];
        field[high] = swapped;
    }
}

} // namespace

// Division yields the last digit first, so the field is built back to front and then reversed.
int32_t format_number(char* dest, uint32_t value, uint32_t base, bool negative, int32_t width,
                      bool left_adjust, char pad_char, bool upper_case) {
    const uint32_t letter_a = upper_case ? uint32_t{'A'} : uint32_t{'a'};
    int32_t text_length = 0;
    do {
        const uint32_t digit = value % base;
        dest[text_length++] = static_cast<char>(digit < 10 ? '0' + digit : letter_a + digit - 10);
        value /= base;
    } while (value != 0);
    if (negative) {
        dest[text_length++] = '-';
    }

    const int32_t length = text_length < width ? width : text_length;
    if (length > field_buffer_size) {
        return length;
    }

    fill(dest, text_length, length, left_adjust ? ' ' : pad_char);
    if (negative && !left_adjust && pad_char == '0') {
        // Zeros go between the sign and the digits.
        dest[text_length - 1] = '0';
        dest[length - 1] = '-';
    }
    reverse(dest, left_adjust ? text_length : length);
    return length;
}
