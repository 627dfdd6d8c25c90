// The test kernel's /init: prints the kernel's command line. It uses no C library, because
// Debian's is hard-float and the 24Kc has no FPU.

namespace {

enum class Call { read = 4003, write = 4004, open = 4005, mount = 4021, pause = 4029 };

// An o32 system call. Its fourth and fifth arguments are zero; the fifth travels on the stack.
template <typename A = long, typename B = long, typename C = long>
long system_call(Call call, A first = {}, B second = {}, C third = {}) {
    register long v0 asm("$2") = static_cast<long>(call);
    register A a0 asm("$4") = first;
    register B a1 asm("$5") = second;
    register C a2 asm("$6") = third;
    register long a3 asm("$7") = 0;
    asm volatile("addiu $sp, -32; sw $0, 16($sp); syscall; addiu $sp, 32"
                 : "+r"(v0), "+r"(a3)
                 : "r"(a0), "r"(a1), "r"(a2)
                 : "$1", "$3", "$8", "$9", "$10", "$11", "$12", "$13", "$14", "$15", "$24", "$25",
                   "hi", "lo", "memory");
    return a3 == 0 ? v0 : -1;
}

constexpr long standard_output = 1;
constexpr char label[] = "init: command line: ";

} // namespace

extern "C" [[noreturn]] void init_main() {
    char line[256];
    system_call(Call::mount, "proc", "/proc", "proc");
    const long file = system_call(Call::open, "/proc/cmdline");
    const long length = system_call(Call::read, file, line, sizeof line);
    system_call(Call::write, standard_output, label, sizeof label - 1);
    system_call(Call::write, standard_output, line, length);

    // The machine cannot power off, and the kernel panics if init exits.
    for (;;) {
        system_call(Call::pause);
    }
}
