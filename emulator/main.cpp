// korvane-board [--count] IMAGE
// Boots an image file or a flat image with the console on standard output. The exit status is 0 if
// the kernel was entered, whatever the kernel then does. With --count, the run ends at the kernel's
// entry, with the number of instructions executed.

#include "emulator/bytes.h"
#include "emulator/firmware.h"

#include <algorithm>
#include <cstdlib>
#include <iomanip>
#include <iostream>

namespace {

using namespace emulator;

// Plenty for a kernel that needs only the UART; any other meets missing hardware long before.
constexpr uint64_t kernel_budget = 100'000'000;

void print_count(const Board& board) {
    const Range lowest = board.written().front();
    const uint32_t decoded = std::min<uint32_t>(lowest.end, LINK_ADDR) - lowest.start;
    std::cout << "boot:   " << board.instructions() << " instructions";
    if (decoded > 0) {
        std::cout << ", " << std::fixed << std::setprecision(2)
                  << static_cast<double>(board.instructions()) / decoded << " for each of "
                  << decoded << " decoded bytes";
    }
    std::cout << '\n';
}

void run_kernel(Board& board) {
    board.allow_any_segment();
    const Outcome kernel = board.run(std::nullopt, kernel_budget);
    std::cout << "board: the kernel was entered";
    if (kernel.stop == Stop::halted) {
        std::cout << " and has halted\n";
    } else {
        std::cout << "; this board can take it no further: " << kernel.reason << '\n';
    }
}

int boot(const std::string& image, bool count) {
    Board board;
    board.uart().echo_to(std::cout);
    if (is_elf(image)) {
        enter_elf(board, image);
    } else {
        enter_flat_image(board, image);
    }

    const Outcome loader = board.run(KERNEL_LOAD_ADDR);
    if (loader.stop != Stop::arrived) {
        std::cerr << "board: the kernel was not entered: " << loader.reason << '\n';
        return EXIT_FAILURE;
    }

    if (count) {
        print_count(board);
    } else {
        run_kernel(board);
    }
    return EXIT_SUCCESS;
}

} // namespace

int main(int argc, char** argv) {
    const bool count = argc > 1 && argv[1] == std::string_view("--count");
    if (argc != (count ? 3 : 2)) {
        std::cerr << "usage: korvane-board [--count] IMAGE\n";
        return EXIT_FAILURE;
    }
    try {
        return boot(read_file(argv[argc - 1]), count);
    } catch (const std::exception& error) {
        std::cerr << "board: " << error.what() << '\n';
        return EXIT_FAILURE;
    }
}
