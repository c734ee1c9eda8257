#pragma once
#include <functional>
#include <memory>

namespace machine {

// What an interrupt vector points at. Copies of one handler are the same handler: a program that
// saves a vector and puts it back later restores exactly what was there, and can tell whether a
// vector still holds its own handler. An empty handler is the BIOS's bare IRET: it does nothing.
class InterruptHandler {
public:
    InterruptHandler() = default;
    explicit InterruptHandler(std::function<void()> body)
        : body_(body ? std::make_shared<const std::function<void()>>(std::move(body)) : nullptr) {}

    void operator()() const {
        if (body_) (*body_)();
    }
    bool empty() const { return body_ == nullptr; }

    friend bool operator==(const InterruptHandler& a, const InterruptHandler& b) { return a.body_ == b.body_; }

private:
    // Identity is the address of the shared body, so no counter has to live anywhere.
    std::shared_ptr<const std::function<void()>> body_;
};

}  // namespace machine
