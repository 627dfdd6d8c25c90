// Formatted output. A conversion is  %[l][-][0][width][.precision]character , where 'l' and the
// precision have no effect and the character is one of:
//   b  binary      o O  octal      d D  signed decimal      u U  unsigned decimal
//   x X  hexadecimal, in lower or upper case      c  character      s  string
// Any other character is printed as it stands. A field, or the text between two conversions, that
// is longer than 256 bytes ends in "fatal error in lp_Print!" and a halt.
#pragma once

#include <stdarg.h>

extern "C" void console_printf(const char* format, ...);
extern "C" void lp_Print(const char* format, va_list arguments);
