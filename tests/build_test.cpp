// The commands as a user gives them: what they write, print and refuse.

#include "emulator/board.h"
#include "emulator/bytes.h"
#include "tests/support.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <vector>

using namespace std::string_literals;

namespace {

using emulator::big_endian;
using emulator::read_file;

constexpr uint32_t room = 0x017A0000;

void expect_mentions(const CommandResult& result, const std::vector<std::string>& texts) {
    for (const std::string& text : texts) {
        EXPECT_NE(result.output.find(text), std::string::npos) << text << " in:\n" << result.output;
    }
}

void expect_refusal(const std::string& arguments, const std::vector<std::string>& texts) {
    SCOPED_TRACE(arguments);
    const std::string stale[] = {scratch_file("build/loader.elf", "old"),
                                 scratch_file("build/loader.bin", "old")};
    const CommandResult result = make("image " + arguments);
    EXPECT_NE(result.status, 0);
    expect_mentions(result, texts);
    for (const std::string& path : stale) {
        EXPECT_FALSE(std::filesystem::exists(path)) << path;
    }
}

std::string payload_argument(const std::string& bytes) {
    return "PAYLOAD=" + scratch_file("stream.lzma", bytes);
}

size_t code_size() {
    return build_image(payload_argument(header(0, 1))).size() - header_size;
}

// A copy of the tree, to be changed or built elsewhere.
std::string copy_tree(const std::string& name) {
    std::string tree = "'" + scratch(name) + "'";
    const std::string parts = "Makefile console demo image loader scripts startup";
    EXPECT_EQ(shell("mkdir " + tree + " && cp -r " + parts + " " + tree).status, 0);
    return tree;
}

std::string fields(size_t size, std::initializer_list<size_t> values) {
    std::string bytes;
    for (const size_t value : values) {
        bytes += big_endian(value, size);
    }
    return bytes;
}

std::string expected_image_file(const std::string& image) {
    constexpr size_t base = 0x80060000;
    const auto aligned = [](size_t offset) { return (offset + 3) / 4 * 4; };
    const size_t size = image.size();
    const size_t symbols = aligned(0x1000 + size);
    const size_t sections = aligned(symbols + 96 + 81 + 33);
    const auto symbol = [](size_t name, size_t value, size_t info, size_t section) {
        return fields(4, {name, value, 0}) + fields(1, {info, 0}) + fields(2, {section});
    };

    std::string file = "\177ELF\1\2\1" + std::string(9, '\0') + fields(2, {2, 8}) +
                       fields(4, {1, base, 52, sections, 0}) + fields(2, {52, 32, 1, 40, 5, 4}) +
                       fields(4, {1, 0x1000, base, base, size, size, 5, 0x1000});
    file.resize(0x1000);
    file += image;
    file.resize(symbols);
    file += symbol(0, 0, 0, 0) + symbol(0, base, 3, 1) + symbol(1, base, 0x10, 1) +
            symbol(9, size, 0x10, 0xFFF1) + symbol(33, base, 0x10, 1) +
            symbol(58, base + size, 0x10, 1);
    file +=
        "\0startup\0_binary_loader_bin_size\0_binary_loader_bin_start\0_binary_loader_bin_end\0"s;
    file += "\0.symtab\0.strtab\0.shstrtab\0.text\0"s;
    file.resize(sections + 40);
    return file + fields(4, {27, 1, 6, base, 0x1000, size, 0, 0, 1, 0}) +
           fields(4, {1, 2, 0, 0, symbols, 96, 3, 2, 4, 16}) +
           fields(4, {9, 3, 0, 0, symbols + 96, 81, 0, 0, 1, 0}) +
           fields(4, {17, 3, 0, 0, symbols + 96 + 81, 33, 0, 0, 1, 0});
}

TEST(Build, ImageEndsWithThePayloadAndItsFileIsExact) {
    const size_t code = code_size();
    EXPECT_LE(code, 12U * 1024);
    // Every remainder by four, and with it an image that needs no filler before the globals.
    const std::pair<uint8_t, uint32_t> workspaces[] = {
        {0x6D, 31'960}, {0, 10'456}, {0x5D, 31'960}, {224, 12'590'296}};
    for (size_t over = 0; over < 4; ++over) {
        const auto [properties, workspace_size] = workspaces[over];
        const size_t size = (code + 100) / 32 * 32 + over;
        const std::string payload = header(properties, 777) + sample(size - code - header_size);
        const CommandResult result = make("image " + payload_argument(payload));
        ASSERT_EQ(result.status, 0) << result.output;

        const std::string image = read_file(scratch("build/loader.bin"));
        EXPECT_EQ(image.substr(code), payload);
        EXPECT_TRUE(read_file(scratch("build/loader.elf")) == expected_image_file(image)) << over;
        const uint32_t workspace_end =
            0x81800000 + (size + 31) / 32 * 32 + 32 + 0x2000 + workspace_size;
        expect_mentions(result,
                        {std::to_string(size) + " bytes", "777 bytes", emulator::hex(workspace_end),
                         std::to_string(workspace_end - 0x80000000) + " bytes",
                         properties == 224 ? "(37 MiB)" : "(25 MiB)"});
    }
}

TEST(Build, CompressesAKernelAndRebuildsForAnOlderOne) {
    const std::string older = scratch_file("an older kernel's file", sample(3000));
    std::filesystem::last_write_time(older, std::filesystem::last_write_time(older) -
                                                std::chrono::hours(48));
    const size_t code = code_size();
    build_image("KERNEL=" + scratch_file("newer", sample(2000)));
    const std::string payload = build_image("KERNEL=\"" + older + "\"").substr(code);
    EXPECT_EQ(payload.substr(0, header_size), header(0x6D, 3000, 8 << 20));
    EXPECT_TRUE(payload == compress(sample(3000)));
}

TEST(Build, GivesTheSameBytesInAnotherFolderAndOneStepAtATime) {
    const std::string kernel = "KERNEL=" + scratch_file("kernel", sample(2000));
    build_image("-j4 " + kernel);
    const CommandResult result =
        make("-j1 -C " + copy_tree("other tree") + " BUILD=sortie-é_1.c++ " + kernel);
    ASSERT_EQ(result.status, 0) << result.output;
    EXPECT_TRUE(read_file(scratch("other tree/sortie-é_1.c++/loader.elf")) ==
                read_file(scratch("build/loader.elf")));
}

TEST(Build, CompilesAgainAfterAHeaderOrAFlagHasChanged) {
    const std::string tree = copy_tree("edited");
    const std::string touch_header = "touch " + tree + "/image/memory_map.h";
    // Each differs from the one before in the header, in one setting, or in both.
    const std::pair<std::string, std::string> steps[] = {
        {"true", "BUILD=out"},
        {touch_header, "BUILD=out"},
        {"true", "BUILD=out DECODER_OPTIMISE=-Os"},
        {"true", "BUILD=out DECODER_OPTIMISE=-Os OPTIMISE=-O1"},
        {touch_header, "BUILD=out/ DECODER_OPTIMISE=-Os OPTIMISE=-O1"},
    };
    const std::string in_tree = "-C " + tree + " ";
    for (const auto& [edit, settings] : steps) {
        const auto before = std::filesystem::last_write_time(scratch_file("clock", "now"));
        ASSERT_EQ(shell(edit).status, 0);
        ASSERT_EQ(make(in_tree + settings).status, 0);
        for (const std::string file : {"console/uart.o", "startup/startup.o", "image/loader.ld"}) {
            const std::string path = scratch("edited/out/korvane-work/board/" + file);
            EXPECT_TRUE(std::filesystem::last_write_time(path) > before)
                << file << " after " << edit << "; make " << settings;
        }
    }
}

TEST(Build, NamingAnOutputPacksAfresh) {
    for (const std::string output : {"build/loader.bin", "build/loader.elf", "build//loader.bin"}) {
        const std::string payload = header(0, 1) + output;
        const CommandResult result = make(scratch(output) + " " + payload_argument(payload));
        ASSERT_EQ(result.status, 0) << result.output;
        EXPECT_NE(read_file(scratch(output)).find(payload), std::string::npos) << output;
    }
    EXPECT_NE(make(scratch_file("loader.bin", "outside BUILD")).status, 0);
}

TEST(Build, TwoAtOnceTakeTurns) {
    const std::string one = "KERNEL=" + scratch_file("one", sample(900'000));
    const std::string other = "KERNEL=" + scratch_file("other", sample(1'000'000));
    const std::string images[] = {build_image(one), build_image(other)};
    const CommandResult result =
        shell(make_command(one) + " & " + make_command(other) + " && wait $!");
    ASSERT_EQ(result.status, 0) << result.output;
    expect_mentions(result, {"kernel: 900000 bytes", "kernel: 1000000 bytes"});
    const std::string image = read_file(scratch("build/loader.bin"));
    EXPECT_TRUE(image == images[0] || image == images[1]);
}

TEST(Build, OneThatWasKilledDoesNotHinderTheNext) {
    const std::string image = build_image("");
    // Killed outright, in a process group of its own, with an object half written.
    const std::string object = scratch("build/korvane-work/board/loader/decoder.o");
    const std::string linker = "BOARD_LD='truncate -s 100 " + object + "; kill -KILL 0;'";
    shell("setsid --wait " + make_command(linker) + " || true");
    ASSERT_EQ(std::filesystem::file_size(object), 100U);

    const CommandResult result = shell("timeout 60 " + make_command("image"));
    ASSERT_EQ(result.status, 0) << result.output;
    EXPECT_TRUE(read_file(scratch("build/loader.bin")) == image);
}

TEST(Build, RefusesInputsThatCannotBoot) {
    build_image("");
    const std::string limit = std::to_string(room);
    const std::string over = std::to_string(room + 1);
    expect_refusal("PAYLOAD=absent.lzma", {"absent.lzma", "no such file"});
    expect_refusal("KERNEL=" + scratch_file("void", ""), {"void", "empty"});
    expect_refusal("KERNEL=" + scratch_file("linked", "\177ELF\1\2\1"),
                   {"linked", "vmlinux.bin", "objcopy -O binary"});
    expect_refusal("PAYLOAD=one KERNEL=two", {"one", "two", "only one"});
    expect_refusal(payload_argument(header(0, 1).substr(0, 12)), {"stream.lzma", "12 bytes", "13"});
    expect_refusal(payload_argument(header(225, 1)), {"stream.lzma", "is 225", "below 225"});
    expect_refusal(payload_argument(header(0, 1ULL << 32)), {"stream.lzma", "0 bytes", limit});
    expect_refusal(payload_argument(header(0, room + 1)), {"stream.lzma", over, limit});
    expect_refusal(payload_argument(header(0, ~0ULL)), {"stream.lzma", "lzma_alone", "KERNEL="});
    expect_refusal("KERNEL=" + scratch_file("fat", std::string(room + 1, 0)), {"fat", over, limit});
    expect_refusal("CROSS_COMPILE=absent-", {"absent-g++", "g++-mips-linux-gnu"});
    expect_refusal("LZMA_SDK=absent", {"absent/LzmaDec.c", "lzma-dev"});
}

TEST(Build, AllowsAnImageUpToItsLinkAddressAndNoFurther) {
    std::string payload = header(224, room);
    payload.resize(room - code_size());
    EXPECT_EQ(build_image(payload_argument(payload)).size(), room);
    expect_refusal(payload_argument(payload + '\0'),
                   {"stream.lzma", std::to_string(room + 1), std::to_string(room)});
}

TEST(Build, RefusesVariablesAndUnplacedSectionsInTheLoader) {
    const std::string in_tree = "-C " + copy_tree("tree") + " BUILD=" + scratch("tree/out");
    const std::pair<std::string, std::string> cases[] = {
        {"int counter = 1;", ".data"},
        {"int counter;", ".bss"},
        {"[[gnu::section(\".odd\")]] extern const int odd = 1;", ".odd"},
    };
    for (const auto& [source, section] : cases) {
        ASSERT_EQ(make(in_tree).status, 0);
        const std::string extra = scratch_file("tree/loader/extra.cpp", source);
        const CommandResult result = make(in_tree);
        EXPECT_NE(result.status, 0);
        expect_mentions(result, {"extra.o", section, "limit is 0"});
        EXPECT_FALSE(std::filesystem::exists(scratch("tree/out/loader.elf")));
        std::filesystem::remove(extra);
    }
}

// Each is a dry run in a copy of the tree: accepted, it could remove anything.
TEST(Build, RefusesAFolderThatMakeOrTheShellWouldMisread) {
    const std::string clean = "-n -C " + copy_tree("unsafe") + " clean BUILD=";
    for (const char* folder :
         {"'R&D/out'", "'R;x'", "'R|x'", "'R '", "'R x'", "'R\n'", "'*'", "'?'", "'[R]'", "'~'",
          "'a:b'", "'a%'", "'$$R'", "'`R`'", "\"R'\"", "-R", "+R", "''"}) {
        const CommandResult result = make(clean + folder);
        EXPECT_NE(result.status, 0) << folder;
        expect_mentions(result, {"letters, digits and . _ / + -"});
    }
}

TEST(Build, CleanRemovesAllOfOursAndNothingElse) {
    const std::string folder = scratch("mixed");
    const std::string list = "cd " + folder + " && find . | sort";
    ASSERT_EQ(shell("mkdir " + folder + " && cd " + folder +
                    " && mkdir board host bench run test-linux && touch loader.txt")
                  .status,
              0);
    const std::string before = shell(list).output;
    ASSERT_EQ(make("image BUILD=" + folder).status, 0);
    EXPECT_EQ(make("clean BUILD=" + folder).status, 0);
    EXPECT_EQ(shell(list).output, before);
}

TEST(Run, SucceedsExactlyWhenTheKernelIsEnteredAndLeavesTheUsersImage) {
    struct Case {
        std::string arguments;
        bool entered;
        std::vector<std::string> texts;
    };
    // It reads RAM uncached, as a kernel may, and then a register that the board lacks.
    const std::string needs_more_hardware =
        fields(4, {0x3C08A010, 0x8D090000, 0x3C08B806, 0x8D090090});
    const Case cases[] = {
        {"", true, {"\n\rDemo kernel: a0=a0a0a0a0 a1=a1a1a1a1 a2=a2a2a2a2 a3=a3a3a3a3\n\r"}},
        {"KERNEL=" + scratch_file("probe", needs_more_hardware),
         true,
         {"was entered", "0x18060090"}},
        {payload_argument(header(0, 1)), false, {"data error!", "not entered: halted"}},
    };
    const std::string users_image = build_image("KERNEL=" + scratch_file("kernel", sample(2000)));
    for (const Case& test : cases) {
        const CommandResult result = make("run " + test.arguments);
        EXPECT_EQ(result.status == 0, test.entered) << result.output;
        expect_mentions(result, test.texts);
        EXPECT_TRUE(read_file(scratch("build/loader.bin")) == users_image);
        EXPECT_TRUE(read_file(scratch("build/loader.elf")) == expected_image_file(users_image));
    }
}

} // namespace
