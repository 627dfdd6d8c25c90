# Builds the test kernel, once. Run through the top-level Makefile.

LINUX_SOURCE := /usr/src/linux-source-6.1.tar.xz
INPUTS := $(addprefix tests/linux/,build-kernel.sh kernel.config board.dts init.cpp initramfs.list)

.PHONY: kernel
kernel: $(KORVANE_WORK)/test-linux/kernel.bin
	@:

$(KORVANE_WORK)/test-linux/kernel.bin: $(LINUX_SOURCE) $(INPUTS)
	@tests/linux/build-kernel.sh $< $@
