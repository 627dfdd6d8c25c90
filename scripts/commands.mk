# Each command builds through the makefile of its folder, in parallel, once the packages that it
# needs are there. Run through the top-level Makefile.

jobs = $(if $(filter -j%,$(MAKEFLAGS)),,-j$(shell nproc))
install = scripts/install-packages.sh
board = $(KORVANE_WORK)/host/korvane-board
linux_kernel = $(KORVANE_WORK)/test-linux/kernel.bin

.PHONY: image run test test-linux bench lint

# Only this command writes the user's image. The others pack into folders of their own.
image:
	@$(MAKE) $(jobs) -f image/image.mk image DESTINATION=$(BUILD)

run:
	@$(install) image run
	@$(MAKE) $(jobs) -f image/image.mk image DESTINATION=$(KORVANE_WORK)/run
	@$(MAKE) $(jobs) -f emulator/emulator.mk emulator
	@$(board) $(KORVANE_WORK)/run/loader.elf

test:
	@$(install) image run test
	@$(MAKE) $(jobs) --output-sync -f tests/tests.mk test

test-linux:
	@$(install) image linux qemu
	@$(MAKE) -f tests/linux/linux.mk kernel
	@$(MAKE) $(jobs) -f image/image.mk image DESTINATION=$(KORVANE_WORK)/test-linux \
	    KERNEL=$(linux_kernel) PAYLOAD=
	@tests/linux/boot.sh $(KORVANE_WORK)/test-linux/loader.elf

bench:
	@$(install) image run
ifeq ($(PAYLOAD)$(KERNEL),)
	@$(install) linux
	@$(MAKE) -f tests/linux/linux.mk kernel
endif
	@$(MAKE) $(jobs) -f image/image.mk image DESTINATION=$(KORVANE_WORK)/bench \
	    $(if $(PAYLOAD)$(KERNEL),,KERNEL=$(linux_kernel))
	@$(MAKE) $(jobs) -f emulator/emulator.mk emulator
	@$(board) --count $(KORVANE_WORK)/bench/loader.elf

lint:
	@$(install) image run test lint
	@$(MAKE) $(jobs) -f scripts/lint.mk lint
