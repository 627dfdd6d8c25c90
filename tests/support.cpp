#include "tests/support.h"

#include "emulator/bytes.h"

#include <cstdlib>
#include <filesystem>
#include <random>
#include <sys/wait.h>

namespace {

struct ScratchFolder {
    std::string path = std::filesystem::temp_directory_path() / "korvane-XXXXXX";

    ScratchFolder() {
        if (mkdtemp(path.data()) == nullptr) {
            throw std::runtime_error("cannot make " + path);
        }
    }
    ~ScratchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

void require_success(const CommandResult& result) {
    if (result.status != 0) {
        throw std::runtime_error(result.output);
    }
}

std::string little_endian(uint64_t value, size_t size) {
    std::string bytes;
    for (size_t i = 0; i < size; ++i) {
        bytes += static_cast<char>(value >> (8 * i));
    }
    return bytes;
}

} // namespace

std::string scratch(const std::string& name) {
    static const ScratchFolder folder;
    return folder.path + "/" + name;
}

std::string scratch_file(const std::string& name, const std::string& bytes) {
    std::ofstream(scratch(name), std::ios::binary) << bytes;
    return scratch(name);
}

CommandResult shell(const std::string& command) {
    const int status = std::system(("(" + command + ") >" + scratch("output") + " 2>&1").c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, emulator::read_file(scratch("output"))};
}

std::string make_command(const std::string& arguments) {
    return "env -u MAKEFLAGS -u MAKELEVEL -u PAYLOAD -u KERNEL make BUILD=" + scratch("build") +
           " " + arguments;
}

CommandResult make(const std::string& arguments) {
    return shell(make_command(arguments));
}

std::string build_image(const std::string& arguments) {
    require_success(make("image " + arguments));
    return emulator::read_file(scratch("build/loader.bin"));
}

std::string sample(size_t size) {
    std::mt19937 random(1);
    std::string data = "seed";
    size_t distances[4] = {1, 2, 3, 4};
    while (data.size() < size) {
        for (size_t literals = random() % 6; literals > 0; --literals) {
            data += static_cast<char>(random());
        }
        size_t& distance = distances[random() % 4];
        if (random() % 2 == 0) {
            distance = 1 + random() % data.size();
        }
        for (size_t length = random() % (random() % 16 == 0 ? 300 : 10); length > 0; --length) {
            data += data[data.size() - distance];
        }
    }
    return data.substr(0, size);
}

std::string encoder_options(uint32_t lc, uint32_t lp, uint32_t pb) {
    return "-lc" + std::to_string(lc) + " -lp" + std::to_string(lp) + " -pb" + std::to_string(pb);
}

std::string compress(const std::string& data, const std::string& options) {
    require_success(shell("lzma_alone e " + options + " " + scratch_file("plain", data) + " " +
                          scratch("packed")));
    return emulator::read_file(scratch("packed"));
}

std::string header(uint8_t properties, uint64_t size, uint32_t dictionary_size) {
    return little_endian(properties, 1) + little_endian(dictionary_size, 4) +
           little_endian(size, 8);
}
