# Checks format and lint. Run through the top-level Makefile.

BOARD_SOURCES := $(wildcard console/*.cpp demo/*.cpp loader/*.cpp tests/linux/*.cpp)
HOST_SOURCES := $(wildcard emulator/*.cpp tests/*.cpp)
TIDY := $(addprefix tidy/,$(HOST_SOURCES) $(BOARD_SOURCES))

$(addprefix tidy/,$(BOARD_SOURCES)): TARGET := --target=mips-linux-gnu -march=mips32r2 \
    -msoft-float -ffreestanding -nostdlibinc -Iloader/libc -isystem $(LZMA_SDK)

.PHONY: lint format $(TIDY)

lint: format $(TIDY)
	@echo "format and lint: clean"

format:
	@clang-format --dry-run --Werror $(BOARD_SOURCES) $(HOST_SOURCES) $(wildcard */*.h loader/*/*.h)

$(TIDY): tidy/%:
	@clang-tidy --quiet $* -- -std=c++17 -I. -fno-caret-diagnostics $(TARGET)
