#include "machine/Dos.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

namespace machine {

Dos::Dos(DosConfig config)
    : config_(std::move(config)),
      console_(config_.console != nullptr ? config_.console : &std::cout),
      heap_(config_.heapStart, config_.heapEnd) {}

std::optional<std::string> Dos::getEnv(std::string_view name) const {
    if (config_.environment) {
        const auto it = config_.environment->find(std::string(name));
        if (it == config_.environment->end()) return std::nullopt;
        return it->second;
    }
    const char* value = std::getenv(std::string(name).c_str());
    if (value == nullptr) return std::nullopt;
    return std::string(value);
}

std::string Dos::argument(std::size_t index) const {
    if (index == 0) return config_.programPath;
    if (index > config_.arguments.size()) return {};
    return config_.arguments[index - 1];
}

std::unique_ptr<std::istream> Dos::openFile(std::string_view name) const {
    std::string upper(name);
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    if (const auto handed = config_.files.find(upper); handed != config_.files.end())
        return std::make_unique<std::istringstream>(handed->second);
    std::error_code error;
    if (std::filesystem::is_regular_file(std::string(name), error)) {
        auto file = std::make_unique<std::ifstream>(std::string(name), std::ios::binary);
        if (*file) return file;
    }
    for (const auto& entry : std::filesystem::directory_iterator(".", error)) {
        std::string found = entry.path().filename().string();
        std::transform(found.begin(), found.end(), found.begin(),
                       [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
        if (found != upper || !entry.is_regular_file(error)) continue;
        auto file = std::make_unique<std::ifstream>(entry.path(), std::ios::binary);
        if (*file) return file;
    }
    return nullptr;
}

void Dos::printLine(std::string_view line) {
    *console_ << line << '\n';
    console_->flush();
}

std::uint16_t Dos::multiplex(std::uint16_t ax) const {
    if (ax == 0x1600) return static_cast<std::uint16_t>(ax & 0xFF00);
    return ax;
}

void Dos::terminate(int code) { throw ProgramTerminated{code & 0xFF}; }

}  // namespace machine
