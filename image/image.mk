# Builds loader.elf, loader.bin and loader.map in $(DESTINATION). Run through the top-level Makefile.

OUT := $(KORVANE_WORK)/board

BOARD_CXX := $(CROSS_COMPILE)g++
BOARD_LD := $(CROSS_COMPILE)ld -EB --fatal-warnings
BOARD_OBJCOPY := $(CROSS_COMPILE)objcopy

BOARD_CPU := -EB -mabi=32 -march=mips32r2 -msoft-float -mno-abicalls -fno-pic -G0
# The only headers are the compiler's own, the SDK's and ours.
BOARD_INCLUDES = -nostdinc -isystem $(shell $(BOARD_CXX) -print-file-name=include) \
    -I. -Iloader/libc -isystem $(LZMA_SDK)
BOARD_FLAGS = $(BOARD_CPU) $(BOARD_INCLUDES) -Wall -Wextra -Werror -Wa,--fatal-warnings
BOARD_CXXFLAGS = $(BOARD_FLAGS) -std=c++17 -ffreestanding -fno-exceptions -fno-rtti \
    -fno-asynchronous-unwind-tables -fno-stack-protector -fno-jump-tables \
    -fno-tree-switch-conversion -ffunction-sections -Wconversion -Wshadow $(OPTIMISE)

# Decoding is nearly all of a boot, so only the decoder is built for speed; `make bench` measures it.
#   -O3                  gives each outcome of a decoded bit its own way round the bit loops, and
#                        copies long aligned matches by the word.
#   -fno-schedule-insns  scheduling before register allocation hoists work out of both arms of each
#                        bit's branch, half of it in vain. The pass after allocation remains.
# -mtune=24kc is left out: it saves 1% of the instructions with branch-likely forms, which a 24K
# always predicts taken, on branches that mostly are not.
DECODER_OPTIMISE := -O3 -fno-schedule-insns
OPTIMISE := -Os
$(OUT)/loader/decoder.o: private OPTIMISE := $(DECODER_OPTIMISE)

objects_of = $(patsubst %,$(OUT)/%.o,$(basename $(sort $(wildcard $(1)/*.S $(1)/*.cpp))))
CONSOLE_OBJECTS := $(call objects_of,console)
LOADER_OBJECTS := $(call objects_of,startup) $(call objects_of,loader) $(CONSOLE_OBJECTS)

# Packing is done afresh each time, and the old image goes first: no timestamp decides which
# kernel an image holds, and a build that fails leaves none behind.
.PHONY: image begin payload link
.DELETE_ON_ERROR:

image: link $(OUT)/image/wrapper.ld
	@cd $(OUT) && $(BOARD_OBJCOPY) -I binary -O elf32-tradbigmips \
	    --rename-section .data=.text,alloc,load,readonly,code,contents loader.bin wrapped.o
	@$(BOARD_LD) -z max-page-size=0x1000 -T $(OUT)/image/wrapper.ld -o $(OUT)/loader.elf \
	    $(OUT)/wrapped.o
	@image/report.sh $(OUT)/linked.elf $(OUT)/payload.lzma $(OUT)/loader.bin $(DESTINATION)
	@mv $(OUT)/loader.bin $(OUT)/loader.elf $(DESTINATION)

link: payload $(LOADER_OBJECTS) $(OUT)/image/loader.ld
	@image/check-sections.sh $(LOADER_OBJECTS)
	@$(BOARD_LD) --gc-sections --orphan-handling=error -T $(OUT)/image/loader.ld \
	    -Map $(DESTINATION)/loader.map -o $(OUT)/linked.elf $(LOADER_OBJECTS) $(OUT)/payload.o
	@$(BOARD_OBJCOPY) -O binary $(OUT)/linked.elf $(OUT)/loader.bin
	@image/check-size.sh $(OUT)/loader.bin

payload: begin $(if $(PAYLOAD)$(KERNEL),,$(OUT)/demo.bin)
	@image/make-payload.sh $(OUT)/payload.lzma $(OUT)/demo.bin
	@$(BOARD_CXX) $(BOARD_FLAGS) -DPAYLOAD_FILE='"$(OUT)/payload.lzma"' -c image/payload.S \
	    -o $(OUT)/payload.o

begin:
	@rm -f $(DESTINATION)/loader.elf $(DESTINATION)/loader.bin $(DESTINATION)/loader.map
	@image/check-tools.sh
	@mkdir -p $(OUT) $(DESTINATION)

$(OUT)/demo.bin: $(OUT)/demo/demo.o $(CONSOLE_OBJECTS) $(OUT)/demo/demo.ld
	@$(BOARD_LD) -T $(OUT)/demo/demo.ld -o $(OUT)/demo.elf $(filter %.o,$^)
	@$(BOARD_OBJCOPY) -O binary $(OUT)/demo.elf $@

# Changes only with the compiler, its flags or the spelling of the folder, by which the .d files name
# the objects, and then has everything compiled again.
$(OUT)/flags: begin
	@echo '$(BOARD_CXX) $(BOARD_CXXFLAGS) $(DECODER_OPTIMISE) $(OUT)' >$@.new
	@cmp -s $@.new $@ || cp $@.new $@

$(OUT)/%.o: %.cpp $(OUT)/flags image/image.mk
	@mkdir -p $(@D)
	@$(BOARD_CXX) $(BOARD_CXXFLAGS) -MD -MP -c $< -o $@

$(OUT)/%.o: %.S $(OUT)/flags image/image.mk
	@mkdir -p $(@D)
	@$(BOARD_CXX) $(BOARD_FLAGS) -MD -MP -c $< -o $@

$(OUT)/%.ld: %.ld $(OUT)/flags image/image.mk
	@mkdir -p $(@D)
	@$(BOARD_CXX) -E -P -undef -nostdinc -I. -x c -MD -MP -MT $@ -MF $@.d $< -o $@

-include $(wildcard $(OUT)/*/*.d)
