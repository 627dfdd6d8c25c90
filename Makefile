# The settings and the commands; README.md explains them. scripts/commands.mk has their steps.

export BUILD ?= build
export CROSS_COMPILE ?= mips-linux-gnu-
export LZMA_SDK ?= /usr/include/lzma
export PAYLOAD KERNEL

# BUILD goes unquoted into rules and commands, rm among them, so it may hold only what make and the
# shell take literally. Bytes from \200 up are the letters beyond ASCII. A leading - would make an
# option, and a leading + a recipe's prefix.
safe_build := $(filter-out -% +%,$(shell printf %s '$(subst ','\'',$(BUILD))' | \
    LC_ALL=C tr -cd 'A-Za-z0-9\200-\377._/+-'))
ifneq ($(BUILD),$(or $(safe_build),not empty))
$(error BUILD must be a path of letters, digits and . _ / + - that does not start with + or -, \
    not "$(BUILD)")
endif

# All that the build makes. Anything else in BUILD is the user's.
outputs := loader.elf loader.bin loader.map
export KORVANE_WORK := $(BUILD)/korvane-work

# An output named as a goal means `make image`: left to itself, make would call an old one up to date.
named_outputs := $(filter $(addprefix %,$(outputs)),$(MAKECMDGOALS))
ifneq ($(abspath $(named_outputs)),$(abspath $(addprefix $(BUILD)/,$(notdir $(named_outputs)))))
$(error $(named_outputs): the image is built in "$(BUILD)"; set BUILD to build it elsewhere)
endif

MAKEFLAGS += --no-print-directory

.PHONY: image run test test-linux bench lint clean $(named_outputs)
.NOTPARALLEL:

image run test test-linux bench:
	@scripts/lock-build.sh $(BUILD) $(MAKE) -f scripts/commands.mk $@

lint:
	@$(MAKE) -f scripts/commands.mk $@

$(named_outputs): image
	@:

clean:
	test ! -d $(BUILD) || flock $(BUILD) rm -rf $(addprefix $(BUILD)/,$(outputs)) $(KORVANE_WORK)
