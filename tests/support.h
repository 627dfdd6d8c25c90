// What several tests share. They run from the top of the tree.
#pragma once

#include <cstdint>
#include <string>

// A path in a folder that lasts as long as the test program.
std::string scratch(const std::string& name);

// Writes a scratch file and returns its path.
std::string scratch_file(const std::string& name, const std::string& bytes);

struct CommandResult {
    int status;
    std::string output; // standard output and standard error
};
CommandResult shell(const std::string& command);

// Runs make as a user would, with BUILD at scratch("build") unless the arguments name another.
CommandResult make(const std::string& arguments);
std::string make_command(const std::string& arguments); // the same, as part of a longer command

// The flat image that `make image` builds with these arguments. Throws if it fails.
std::string build_image(const std::string& arguments);

// Repeatable bytes in which an encoder finds literals, matches and repeats of every kind.
std::string sample(size_t size);

// A whole stream from the real encoder.
std::string encoder_options(uint32_t lc, uint32_t lp, uint32_t pb);
std::string compress(const std::string& data,
                     const std::string& options = encoder_options(1, 2, 2));

constexpr size_t header_size = 13;
std::string header(uint8_t properties, uint64_t size, uint32_t dictionary_size = 1 << 23);
