# Builds and runs the tests. Run through the top-level Makefile.

include emulator/emulator.mk

# The loader's portable sources, run on the host with their tests under the sanitizers.
SANITIZED := $(HOST)/sanitized
SANITIZERS := -fsanitize=address,undefined -fno-sanitize-recover=all
SOURCE_TESTS := $(addprefix $(SANITIZED)/,tests/console_test.o tests/decoding_test.o \
    console/format_number.o console/print.o console/write.o loader/decoder.o)

# Optimising the tests would take longer than it saves.
$(HOST)/tests/%.o: HOST_OPTIMISE := -O0

# Separate programs, so that they run side by side.
RUNS := run/source_tests run/boot_tests run/build_tests

.PHONY: test $(RUNS)
test: $(RUNS)

$(RUNS): run/%: $(HOST)/%
	$<

$(HOST)/source_tests: $(SOURCE_TESTS) $(HOST)/tests/support.o
	@$(HOST_CXX) $(SANITIZERS) -Wl,--wrap=console_write -o $@ $^ -lgtest_main -lgtest

$(HOST)/boot_tests: $(HOST)/tests/boot_test.o $(HOST)/tests/board_test.o
$(HOST)/build_tests: $(HOST)/tests/build_test.o
$(HOST)/boot_tests $(HOST)/build_tests: $(HOST)/tests/support.o $(BOARD_LIBRARY)
	@$(HOST_CXX) -o $@ $^ -lgtest_main -lgtest -lunicorn

$(SANITIZED)/%.o: %.cpp emulator/emulator.mk tests/tests.mk
	@mkdir -p $(@D)
	@$(HOST_CXX) $(HOST_FLAGS) -isystem $(LZMA_SDK) $(SANITIZERS) -g -c $< -o $@

-include $(wildcard $(SANITIZED)/*/*.d)
