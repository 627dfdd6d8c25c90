#include "loader/payload.h"

#include "loader/globals.h"

namespace {

// The properties byte is lc + 9 * (lp + 5 * pb).
constexpr uint32_t lc_values = 9;
constexpr uint32_t lp_values = 5;
constexpr uint32_t pb_values = 5;

uint32_t get_little_endian_word() {
    uint32_t word = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        word |= uint32_t{payload_get_byte()} << shift;
    }
    return word;
}

} // namespace

uint8_t payload_get_byte() {
    --loader_globals.payload_remaining;
    return *loader_globals.payload_cursor++;
}

HeaderResult read_payload_header() {
    loader_globals.payload_cursor = payload_start;
    loader_globals.payload_remaining =
        reinterpret_cast<uintptr_t>(payload_end) - reinterpret_cast<uintptr_t>(payload_start);

    const uint32_t properties = payload_get_byte();
    get_little_endian_word(); // the dictionary size: unused, as the output is the dictionary
    loader_globals.kernel_size = get_little_endian_word();
    get_little_endian_word(); // the decoded size's high half: ignored

    if (properties >= lc_values * lp_values * pb_values) {
        return HeaderResult::bad_properties;
    }
    loader_globals.decoder.pb = properties / (lc_values * lp_values);
    loader_globals.decoder.lp = properties / lc_values % lp_values;
    loader_globals.decoder.lc = properties % lc_values;
    return HeaderResult::accepted;
}
