#pragma once
#include <cstdint>
#include <iosfwd>
#include <istream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "machine/DosHeap.h"
#include "machine/ExitChain.h"

namespace machine {

struct DosVersion {
    std::uint8_t major = 6;
    std::uint8_t minor = 22;
};

// What DOS tells the program about its surroundings.
struct DosConfig {
    DosVersion version{};
    // The program's environment. Unset: the host's own, so the user's BLASTER reaches the program.
    std::optional<std::map<std::string, std::string>> environment;
    std::string programPath = "C:\\KORAVEL.EXE";  // argument 0
    std::vector<std::string> arguments;           // arguments 1..n
    std::uint16_t heapStart = 0x1234;             // first paragraph of the heap; not on a 64 KB boundary
    std::uint16_t heapEnd = 0xA000;               // conventional memory ends where video memory begins
    std::ostream* console = nullptr;              // where console lines go; unset: standard output
    // Files the host hands the program by their names in upper case, with their contents: they
    // are opened instead of anything in the current folder.
    std::map<std::string, std::string> files;
};

// The DOS services the program calls (int 21h and the multiplex int 2Fh), and the end of the
// program: terminate and its exit chain. Interrupt vectors are the machine's own business.
class Dos {
public:
    explicit Dos(DosConfig config);

    // Function 30h.
    DosVersion version() const { return config_.version; }
    // The value of an environment variable, or nothing when it is not set.
    std::optional<std::string> getEnv(std::string_view name) const;
    // ParamCount / ParamStr: argument 0 is the program's own full path.
    std::size_t argumentCount() const { return config_.arguments.size(); }
    std::string argument(std::size_t index) const;
    const std::string& programPath() const { return config_.programPath; }

    DosHeap& heap() { return heap_; }
    const DosHeap& heap() const { return heap_; }

    // Function 3Dh, opening a file of the current folder to read it: the name is matched without
    // regard to case, as DOS does, and only a regular file opens. A file the host handed over
    // comes first. Nothing when there is no such file.
    std::unique_ptr<std::istream> openFile(std::string_view name) const;

    // One line of console output (the line ends are DOS's business, not the caller's).
    void printLine(std::string_view line);
    std::ostream& console() { return *console_; }

    // int 2Fh: there is no Windows here. AX=1600h (enhanced mode check) answers AL=00h;
    // AX=4680h (real/standard mode check) leaves AX unchanged; every other call too.
    std::uint16_t multiplex(std::uint16_t ax) const;

    // Function 4Ch: ends the program with `code` (kept to a byte, as DOS does). Never returns.
    [[noreturn]] void terminate(int code);
    ExitChain& exitChain() { return exitChain_; }

private:
    DosConfig config_;
    std::ostream* console_;
    DosHeap heap_;
    ExitChain exitChain_;
};

}  // namespace machine
