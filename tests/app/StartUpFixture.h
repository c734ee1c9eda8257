#pragma once
// A fresh machine with the tuner on it, in a fresh working folder (where KORAVEL.INI is looked
// for), with the console captured.
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/Program.h"
#include "machine/Machine.h"

namespace app_test {

class WorkingFolder {
public:
    WorkingFolder() {
        static std::atomic<int> serial{0};
        previous_ = std::filesystem::current_path();
        path_ = std::filesystem::temp_directory_path() /
                ("koravel-app-" + std::to_string(::getpid()) + "-" + std::to_string(serial++));
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
        std::filesystem::current_path(path_);
    }
    ~WorkingFolder() {
        std::error_code ignored;
        std::filesystem::current_path(previous_, ignored);
        std::filesystem::remove_all(path_, ignored);
    }
    WorkingFolder(const WorkingFolder&) = delete;
    WorkingFolder& operator=(const WorkingFolder&) = delete;

    void writeSettings(const std::string& text) const { std::ofstream(path_ / "KORAVEL.INI") << text; }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path previous_;
    std::filesystem::path path_;
};

// The console lines as the program printed them.
inline std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

class TunerRig {
public:
    explicit TunerRig(machine::MachineConfig config = {}, std::string argument = {})
        : config_(withConsole(std::move(config))), machine_(config_), program_(machine_, std::move(argument)) {}

    machine::Machine& machine() { return machine_; }
    app::Program& program() { return program_; }
    WorkingFolder& folder() { return folder_; }

    // Runs body as the program on the machine, then the exit chain; gives the exit code.
    int run(const std::function<void(app::Program&)>& body) {
        return machine_.run([&] { body(program_); });
    }
    // The program up to its main loop: subsystems, start-up and the main window.
    int runToMainLoop(const std::function<void(app::Program&)>& then) {
        return run([&](app::Program& p) {
            p.initSubsystems();
            p.startUp();
            p.drawMainBody();
            then(p);
        });
    }
    std::vector<std::string> console() const { return linesOf(console_.str()); }

    // Host input: the machine takes it at its next poll point.
    void click(int x, int y, int button = 0) {
        machine_.mouse().hostMove(static_cast<std::int16_t>(x), static_cast<std::int16_t>(y));
        machine_.mouse().hostButton(button, true);
        machine_.mouse().hostButton(button, false);
    }
    void key(std::uint16_t code) { machine_.bios().pushKey(code); }

private:
    machine::MachineConfig withConsole(machine::MachineConfig config) {
        config.dos.console = &console_;
        return config;
    }

    WorkingFolder folder_;  // first: the program reads its settings from here
    std::ostringstream console_;
    machine::MachineConfig config_;
    machine::Machine machine_;
    app::Program program_;
};

}  // namespace app_test
