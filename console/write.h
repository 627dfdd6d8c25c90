#pragma once

#include <stdint.h>

// Sends `length` bytes, each line feed followed by a carriage return. A run that is a single NUL,
// with which lp_Print closes every call, is dropped. `context` is not used.
extern "C" void console_write(uint32_t context, const char* run, int32_t length);
