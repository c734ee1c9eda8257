#pragma once
// Runs the real program as a user would and reads what it wrote: the exit code, the console,
// the per-frame log.
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace e2e {

// A fresh folder for one test, removed afterwards; the program runs with it as its current
// folder, so a KORAVEL.INI written there is the one it reads.
class WorkDir {
public:
    WorkDir() {
        static std::atomic<int> serial{0};
        path_ = std::filesystem::temp_directory_path() /
                ("koravel-e2e-" + std::to_string(::getpid()) + "-" + std::to_string(serial++));
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~WorkDir() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    WorkDir(const WorkDir&) = delete;
    WorkDir& operator=(const WorkDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::string file(const std::string& name) const { return (path_ / name).string(); }
    void write(const std::string& name, const std::string& text) const { std::ofstream(file(name)) << text; }
    std::string read(const std::string& name) const {
        std::ifstream in(file(name), std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }

private:
    std::filesystem::path path_;
};

struct ProgramRun {
    int exitCode = -1;
    std::string out;  // standard output: the console lines, and the log with --log=-
    std::string err;
};

inline std::string shellQuoted(const std::string& word) {
    std::string quoted = "'";
    for (char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// Runs the program in dir with the given arguments, no standard input.
inline ProgramRun runProgram(const WorkDir& dir, const std::vector<std::string>& args,
                             const std::string& binary = KORAVEL_BINARY) {
    std::string command = "cd " + shellQuoted(dir.path().string()) + " && " + shellQuoted(binary);
    for (const std::string& arg : args) command += " " + shellQuoted(arg);
    command += " >" + shellQuoted(dir.file(".stdout")) + " 2>" + shellQuoted(dir.file(".stderr")) + " </dev/null";
    const int status = std::system(command.c_str());
    ProgramRun run;
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = dir.read(".stdout");
    run.err = dir.read(".stderr");
    return run;
}

// One line of the --log output.
struct LogLine {
    long frame = 0;
    double time = 0.0;     // seconds into the input
    double machine = 0.0;  // machine seconds at the hand-over, the clock of a script's times
    int peak = 0;
    double gain = 0.0;
    double frequency = 0.0;
    int note = 0;
    std::string midi;  // "-" without a note
    std::string name;
    int cents = 0;
    int tolerance = 0;
    std::string range;
};

// The log lines of a text, without the header and without any line that is not a log line
// (console lines share standard output with --log=-).
inline std::vector<LogLine> parseLog(const std::string& text) {
    std::vector<LogLine> lines;
    std::istringstream in(text);
    std::string row;
    while (std::getline(in, row)) {
        if (row.empty() || row[0] == '#') continue;
        std::istringstream fields(row);
        LogLine line;
        if (!(fields >> line.frame >> line.time >> line.peak >> line.gain >> line.frequency >> line.note >> line.midi >>
              line.name >> line.cents >> line.tolerance >> line.range >> line.machine)) {
            continue;
        }
        if (row.find('\t') == std::string::npos) continue;
        lines.push_back(line);
    }
    return lines;
}

// The console lines the program printed before the log began, in order.
inline std::vector<std::string> consoleLines(const std::string& out) {
    std::vector<std::string> lines;
    std::istringstream in(out);
    std::string row;
    while (std::getline(in, row)) {
        if (!row.empty() && row.back() == '\r') row.pop_back();
        if (!row.empty() && row[0] == '#') break;
        lines.push_back(row);
    }
    return lines;
}

// A headless run of the given input for some machine seconds, logging to a file in dir.
inline ProgramRun runHeadless(const WorkDir& dir, const std::string& input, double seconds,
                              std::vector<std::string> extra = {}) {
    std::vector<std::string> args = {"--headless", "--input=" + input, "--seconds=" + std::to_string(seconds),
                                     "--log=" + dir.file("frames.log")};
    args.insert(args.end(), extra.begin(), extra.end());
    return runProgram(dir, args);
}

inline std::vector<LogLine> loggedFrames(const WorkDir& dir) { return parseLog(dir.read("frames.log")); }

}  // namespace e2e
