#include "console/print.h"

#include "console/format_number.h"
#include "console/halt.h"
#include "console/write.h"

namespace {

struct Settings {
    bool left_adjust = false;
    char pad_char = ' ';
    int32_t width = 0;
};

void require_fit(int32_t length) {
    if (length > field_buffer_size) {
        constexpr const char* message = "fatal error in lp_Print!";
        console_write(0, message, __builtin_strlen(message));
        halt();
    }
}

void send(const char* run, int32_t length) {
    require_fit(length);
    console_write(0, run, length);
}

// The number of bytes before `stop` or the terminating NUL.
int32_t length_before(const char* text, char stop) {
    int32_t length = 0;
    while (text[length] != '\0' && text[length] != stop) {
        ++length;
    }
    return length;
}

bool is_digit(char character) {
    return character >= '0' && character <= '9';
}

bool skip(const char*& format, char wanted) {
    if (*format != wanted) {
        return false;
    }
    ++format;
    return true;
}

// Unsigned, so that a long number wraps instead of overflowing.
uint32_t read_decimal(const char*& format) {
    uint32_t number = 0;
    while (is_digit(*format)) {
        number = number * 10 + static_cast<uint32_t>(*format++ - '0');
    }
    return number;
}

// Moves `format` from just after a '%' to the conversion character.
Settings read_settings(const char*& format) {
    Settings settings;
    skip(format, 'l');
    settings.left_adjust = skip(format, '-');
    settings.pad_char = skip(format, '0') ? '0' : ' ';
    settings.width = static_cast<int32_t>(read_decimal(format));
    if (skip(format, '.')) {
        read_decimal(format);
    }
    return settings;
}

// The base of a numeric conversion; 0 for any other character.
uint32_t base_of(char conversion) {
    switch (conversion) {
    case 'b':
        return 2;
    case 'o':
    case 'O':
        return 8;
    case 'd':
    case 'D':
    case 'u':
    case 'U':
        return 10;
    case 'x':
    case 'X':
        return 16;
    default:
        return 0;
    }
}

void send_number(char* field, uint32_t item, char conversion, const Settings& settings) {
    const bool is_signed = conversion == 'd' || conversion == 'D';
    const bool negative = is_signed && static_cast<int32_t>(item) < 0;
    // Negated as unsigned, so that the most negative number has a magnitude too.
    const uint32_t magnitude = negative ? 0 - item : item;
    send(field, format_number(field, magnitude, base_of(conversion), negative, settings.width,
                              settings.left_adjust, settings.pad_char, conversion == 'X'));
}

void send_text(char* field, const char* text, int32_t text_length, const Settings& settings) {
    const int32_t length = text_length < settings.width ? settings.width : text_length;
    require_fit(length);
    const int32_t start = settings.left_adjust ? 0 : length - text_length;
    for (int32_t i = 0; i < length; ++i) {
        field[i] = i >= start && i < start + text_length ? text[i - start] : ' ';
    }
    console_write(0, field, length);
}

} // namespace

void lp_Print(const char* format, va_list arguments) {
    char field[field_buffer_size];
    for (;;) {
        const int32_t literal_length = length_before(format, '%');
        send(format, literal_length);
        format += literal_length;
        if (!skip(format, '%')) {
            break;
        }

        const Settings settings = read_settings(format);
        const char conversion = *format;
        if (conversion == '\0') {
            continue;
        }
        if (base_of(conversion) != 0) {
            send_number(field, va_arg(arguments, uint32_t), conversion, settings);
        } else if (conversion == 'c') {
            const auto character = static_cast<char>(va_arg(arguments, uint32_t));
            send_text(field, &character, 1, settings);
        } else if (conversion == 's') {
            const char* string = va_arg(arguments, const char*);
            send_text(field, string, length_before(string, '\0'), settings);
        } else {
            send(format, 1);
        }
        ++format;
    }
    send("", 1);
}

void console_printf(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    lp_Print(format, arguments);
    va_end(arguments);
}
