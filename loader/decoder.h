// The one door to the LZMA SDK.
#pragma once

#include <stddef.h>
#include <stdint.h>

struct DecoderState {
    uint32_t lc; // literal context bits, 0 to 8
    uint32_t lp; // literal position bits, 0 to 4
    uint32_t pb; // position bits, 0 to 4

    // Room for 1846 + (768 << (lc + lp)) probability counters, whatever it holds now.
    uint32_t* workspace_addr;
};

enum class DecodeResult { success, data_error };

// Decodes range-coded data (an LZMA stream without its header) until the output is full or an end
// marker comes; input that is left over then is ignored. It is a data error if the input runs out
// first, or if a match reaches back before the output's first byte.
[[nodiscard]] DecodeResult decode_stream(const DecoderState& state, const uint8_t* input,
                                         size_t input_size, uint8_t* output, size_t output_size);
