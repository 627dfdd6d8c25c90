# The commands; README.md explains them. Each one builds through the makefile of its folder, in
# parallel, once the packages that it needs are there.

export BUILD ?= build
export CROSS_COMPILE ?= mips-linux-gnu-
export LZMA_SDK ?= /usr/include/lzma
export PAYLOAD KERNEL

# Make would take anything else for other paths, and `make clean` would remove those.
ifneq ($(words $(BUILD) $(filter ~%,$(BUILD))),1)
$(error BUILD must be one path, without spaces or a leading ~, not "$(BUILD)")
endif

MAKEFLAGS += --no-print-directory
jobs = $(if $(filter -j%,$(MAKEFLAGS)),,-j$(shell nproc))
install = scripts/install-packages.sh
linux_kernel = $(BUILD)/test-linux/kernel.bin

.PHONY: image run test test-linux bench lint clean
.NOTPARALLEL:

image:
	@$(MAKE) $(jobs) -f image/image.mk image

run:
	@$(install) image run
	@$(MAKE) $(jobs) -f image/image.mk image
	@$(MAKE) $(jobs) -f emulator/emulator.mk emulator
	@$(BUILD)/host/korvane-board $(BUILD)/loader.elf

test:
	@$(install) image run test
	@$(MAKE) $(jobs) --output-sync -f tests/tests.mk test

# These two pack into folders of their own, so that they do not replace a user's image.
test-linux:
	@$(install) image linux qemu
	@$(MAKE) -f tests/linux/linux.mk kernel
	@$(MAKE) image BUILD=$(BUILD)/test-linux KERNEL=$(linux_kernel) PAYLOAD=
	@tests/linux/boot.sh $(BUILD)/test-linux/loader.elf

bench:
	@$(install) image run
ifeq ($(PAYLOAD)$(KERNEL),)
	@$(install) linux
	@$(MAKE) -f tests/linux/linux.mk kernel
endif
	@$(MAKE) image BUILD=$(BUILD)/bench $(if $(PAYLOAD)$(KERNEL),,KERNEL=$(linux_kernel))
	@$(MAKE) $(jobs) -f emulator/emulator.mk emulator
	@$(BUILD)/host/korvane-board --count $(BUILD)/bench/loader.elf

lint:
	@$(install) image run test lint
	@$(MAKE) $(jobs) -f scripts/lint.mk lint

clean:
	rm -rf $(addprefix $(BUILD)/,loader.elf loader.bin loader.map board host test-linux bench)
