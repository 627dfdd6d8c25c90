#include "console/uart.h"

#include "image/memory_map.h"

namespace {

// A 16550 whose registers are 32-bit words.
enum class Register : uint32_t {
    THR = 0, // transmit holding register
    LSR = 5, // line status register
};
constexpr uint32_t LSR_THRE = 0x20; // THR is empty

volatile uint32_t& uart(Register name) {
    return reinterpret_cast<volatile uint32_t*>(UART_BASE)[static_cast<uint32_t>(name)];
}

void wait_until_empty() {
    while ((uart(Register::LSR) & LSR_THRE) == 0) {
    }
}

} // namespace

void uart_putc(uint8_t character) {
    wait_until_empty();
    uart(Register::THR) = character;
    wait_until_empty();
}
