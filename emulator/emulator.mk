# Builds the emulated board for the host. Run through the top-level Makefile.

HOST := $(KORVANE_WORK)/host
HOST_CXX ?= g++
HOST_FLAGS := -std=c++17 -I. -Wall -Wextra -Wshadow -Werror -MD -MP
HOST_OPTIMISE := -O2

BOARD_LIBRARY := $(addprefix $(HOST)/emulator/,board.o firmware.o uart.o)

.PHONY: emulator
.DELETE_ON_ERROR:

emulator: $(HOST)/korvane-board
	@:

$(HOST)/korvane-board: $(HOST)/emulator/main.o $(BOARD_LIBRARY)
	@$(HOST_CXX) -o $@ $^ -lunicorn

$(HOST)/%.o: %.cpp emulator/emulator.mk
	@mkdir -p $(@D)
	@$(HOST_CXX) $(HOST_FLAGS) $(HOST_OPTIMISE) -c $< -o $@

-include $(wildcard $(HOST)/*/*.d)
