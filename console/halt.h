#pragma once

// Stops for good: interrupts are off, so nothing leaves this loop.
[[noreturn]] inline void halt() {
    for (;;) {
        asm volatile(""); // C++ may delete an endless loop that has no effect
    }
}
