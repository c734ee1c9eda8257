#include "machine/Dos.h"

#include <cstdlib>
#include <iostream>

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
