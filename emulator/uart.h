#pragma once

#include <cstdint>
#include <ostream>
#include <stdexcept>
#include <string>

namespace emulator {

struct UartMisuse : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The transmit side of the SoC's 16550. It is busy for a few polls after each byte, and at the
// start, as if the firmware had just printed. It throws UartMisuse at anything but a 32-bit read
// of LSR or a 32-bit write to an empty THR.
class Uart {
public:
    uint32_t read(uint64_t offset, unsigned size);
    void write(uint64_t offset, unsigned size, uint64_t value);

    void echo_to(std::ostream& terminal);
    [[nodiscard]] const std::string& sent() const;
    [[nodiscard]] bool busy() const;

private:
    std::string sent_;
    std::ostream* terminal_ = nullptr;
    unsigned busy_polls_ = 2;
};

} // namespace emulator
