// korvane-board IMAGE: boots an image file or a flat image with the console on standard output.
// The exit status is 0 if the kernel was entered, whatever the kernel then does.

#include "emulator/bytes.h"
#include "emulator/firmware.h"

#include <cstdlib>
#include <iostream>

namespace {

using namespace emulator;

// Plenty for a kernel that needs only the UART; any other meets missing hardware long before.
constexpr uint64_t kernel_budget = 100'000'000;

int boot(const std::string& image) {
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

    const Outcome kernel = board.run(std::nullopt, kernel_budget);
    std::cout << "board: the kernel was entered";
    if (kernel.stop == Stop::halted) {
        std::cout << " and has halted\n";
    } else {
        std::cout << "; this board can take it no further: " << kernel.reason << '\n';
    }
    return EXIT_SUCCESS;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: korvane-board IMAGE\n";
        return EXIT_FAILURE;
    }
    try {
        return boot(read_file(argv[1]));
    } catch (const std::exception& error) {
        std::cerr << "board: " << error.what() << '\n';
        return EXIT_FAILURE;
    }
}
