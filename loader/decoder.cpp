#include "loader/decoder.h"

// The SDK's decoder, unmodified. It is included, not linked, because the code below needs a few
// definitions that its header does not export.
#define _LZMA_PROB32 // NOLINT(bugprone-reserved-identifier): the SDK's name
#include <LzmaDec.c> // NOLINT(bugprone-suspicious-include)

DecodeResult decode_stream(const DecoderState& state, const uint8_t* input, size_t input_size,
                           uint8_t* output, size_t output_size) {
    if (input_size < RC_INIT_SIZE) {
        return DecodeResult::data_error;
    }

    CLzmaDec decoder;
    decoder.prop.lc = state.lc;
    decoder.prop.lp = state.lp;
    decoder.prop.pb = state.pb;
    // The SDK refuses distances beyond the dictionary size; ours reach back over the whole output.
    decoder.prop.dicSize = UINT32_MAX;
    decoder.probs = state.workspace_addr;
    decoder.dic = output;
    decoder.dicBufSize = output_size;
    LzmaDec_Init(&decoder);
    LzmaDec_InitStateReal(&decoder);
    // Left to start the range decoder itself, the SDK would refuse a non-zero first byte.
    LzmaDec_InitRc(&decoder, input);

    SizeT rest_size = input_size - RC_INIT_SIZE;
    ELzmaStatus status;
    const SRes result = LzmaDec_DecodeToDic(&decoder, output_size, input + RC_INIT_SIZE, &rest_size,
                                            LZMA_FINISH_ANY, &status);

    // The SDK calls an end marker that leaves a non-zero code an error; we take any end marker.
    const bool end_marker = decoder.remainLen == kMatchSpecLenStart;
    // The SDK answers SZ_OK to a stream that is cut short and waits for more; we have no more.
    const bool output_full = result == SZ_OK && status != LZMA_STATUS_NEEDS_MORE_INPUT;
    return end_marker || output_full ? DecodeResult::success : DecodeResult::data_error;
}
