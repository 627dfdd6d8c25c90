#pragma once

#include <stdint.h>

// Sends one byte through the UART, as the firmware set it up, and returns once the transmit
// holding register is empty again. There is no time-out.
extern "C" void uart_putc(uint8_t character);
