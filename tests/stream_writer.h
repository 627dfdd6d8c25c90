// Writes range-coded data item by item, for lc = lp = pb = 0, including items that no real encoder
// would write. Literals must come before any other item.
#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>

class StreamWriter {
public:
    StreamWriter& literals(const std::string& bytes) {
        for (const char byte : bytes) {
            bit("is_match", state_, 0);
            tree("literal", 8, static_cast<uint8_t>(byte));
        }
        return *this;
    }

    StreamWriter& match(uint32_t distance, uint32_t length) {
        bit("is_match", state_, 1);
        bit("is_rep", state_, 0);
        write_length("match", length);
        write_distance(distance - 1, length);
        state_ = state_ < 7 ? 7 : 10;
        return *this;
    }

    // Repeats the `recent`th most recent distance, from 0. Length 1 makes a short repeat.
    StreamWriter& repeat(uint32_t recent, uint32_t length) {
        bit("is_match", state_, 1);
        bit("is_rep", state_, 1);
        for (uint32_t i = 0; i <= std::min(recent, 2U); ++i) {
            bit("older_than_" + std::to_string(i), state_, recent > i);
        }
        if (recent == 0) {
            bit("is_long", state_, length > 1);
        }
        if (length > 1) {
            write_length("repeat", length);
        }
        state_ = state_ >= 7 ? 11 : length > 1 ? 8 : 9;
        return *this;
    }

    StreamWriter& end_marker() {
        return match(0, 2); // stored as distance - 1: all ones
    }

    // Whether the range fell below 2^24 with the latest bit, so that a decoder wants one more byte.
    [[nodiscard]] bool last_bit_took_a_byte() const {
        return shifted_;
    }

    // The data, exactly as long as a decoder needs it; `code` is what the decoder is left holding.
    [[nodiscard]] std::string finish(uint32_t code = 0) const {
        StreamWriter last = *this;
        last.add(code);
        return last.low_;
    }

private:
    // The interval's low end is kept whole, as a big-endian number: it is the stream.
    void add(uint64_t amount) {
        for (auto byte = low_.rbegin(); amount != 0; ++byte, amount >>= 8) {
            amount += static_cast<uint8_t>(*byte);
            *byte = static_cast<char>(amount);
        }
    }

    void narrow(uint32_t offset, uint32_t range) {
        add(offset);
        shifted_ = range < 1 << 24;
        range_ = shifted_ ? range << 8 : range;
        low_.append(shifted_, '\0');
    }

    void bit(const std::string& model, uint32_t context, bool one) {
        uint32_t& chance = chances_.try_emplace({model, context}, 1024).first->second;
        const uint32_t bound = (range_ >> 11) * chance;
        narrow(one ? bound : 0, one ? range_ - bound : bound);
        chance = one ? chance - (chance >> 5) : chance + ((2048 - chance) >> 5);
    }

    void tree(const std::string& model, uint32_t bits, uint32_t value, bool reversed = false) {
        for (uint32_t i = 0, node = 1; i < bits; ++i) {
            const uint32_t next = value >> (reversed ? i : bits - 1 - i) & 1;
            bit(model, node, next);
            node = node * 2 + next;
        }
    }

    void write_length(const std::string& model, uint32_t length) {
        bit(model + "_choice", 0, length >= 10);
        if (length < 10) {
            return tree(model + "_low", 3, length - 2);
        }
        bit(model + "_choice", 1, length >= 18);
        length < 18 ? tree(model + "_mid", 3, length - 10) : tree(model + "_high", 8, length - 18);
    }

    void write_distance(uint32_t value, uint32_t length) {
        uint32_t extra_bits = 0;
        while (value >> extra_bits > 3) {
            ++extra_bits;
        }
        const uint32_t slot = 2 * extra_bits + (value >> extra_bits);
        tree("slot_" + std::to_string(std::min(length, 5U)), 6, slot);
        if (slot < 14) {
            return tree("extra_" + std::to_string(slot), extra_bits, value, true);
        }
        while (extra_bits-- > 4) {
            narrow((value >> extra_bits & 1) * (range_ / 2), range_ / 2);
        }
        tree("align", 4, value, true);
    }

    std::string low_ = std::string(5, '\0');
    uint32_t range_ = 0xFFFFFFFF;
    bool shifted_ = false;
    uint32_t state_ = 0;
    std::map<std::pair<std::string, uint32_t>, uint32_t> chances_;
};
