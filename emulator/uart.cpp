#include "emulator/uart.h"

namespace emulator {
namespace {

constexpr uint64_t THR = 0x00;
constexpr uint64_t LSR = 0x14;
constexpr uint32_t LSR_DR = 0x01;
constexpr uint32_t LSR_THRE = 0x20;

void require_word(const char* access, uint64_t offset, unsigned size, uint64_t allowed) {
    if (size != 4 || offset != allowed) {
        throw UartMisuse(std::to_string(size) + "-byte " + access + " at offset " +
                         std::to_string(offset));
    }
}

} // namespace

uint32_t Uart::read(uint64_t offset, unsigned size) {
    require_word("read", offset, size, LSR);
    // Someone has pressed a key, so a non-zero LSR does not mean an empty THR. TEMT never
    // comes, so that a wait for the wrong bit shows.
    if (busy()) {
        --busy_polls_;
        return LSR_DR;
    }
    return LSR_DR | LSR_THRE;
}

void Uart::write(uint64_t offset, unsigned size, uint64_t value) {
    require_word("write", offset, size, THR);
    if (busy()) {
        throw UartMisuse("write to THR while it is full");
    }
    sent_ += static_cast<char>(value);
    busy_polls_ = 1 + sent_.size() % 3;
    if (terminal_ != nullptr) {
        terminal_->put(sent_.back()).flush();
    }
}

void Uart::echo_to(std::ostream& terminal) {
    terminal_ = &terminal;
}

const std::string& Uart::sent() const {
    return sent_;
}

bool Uart::busy() const {
    return busy_polls_ > 0;
}

} // namespace emulator
