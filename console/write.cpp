#include "console/write.h"

#include "console/uart.h"

void console_write(uint32_t /*context*/, const char* run, int32_t length) {
    if (length == 1 && run[0] == '\0') {
        return;
    }
    for (int32_t i = 0; i < length; ++i) {
        uart_putc(static_cast<uint8_t>(run[i]));
        if (run[i] == '\n') {
            uart_putc('\r');
        }
    }
}
