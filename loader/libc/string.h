// All that the LZMA SDK needs of a C library; the board has none.
#pragma once

#include <stddef.h>

inline void* memcpy(void* destination, const void* source, size_t size) {
    auto* to = static_cast<unsigned char*>(destination);
    const auto* from = static_cast<const unsigned char*>(source);
    for (size_t i = 0; i < size; ++i) {
        to[i] = from[i];
    }
    return destination;
}
