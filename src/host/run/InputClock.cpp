/*
 * Holds a machine-paced source behind silence until listening() opens it, and notes that moment as
 * the zero from which lastBlockTime() counts.
 */
#include "host/run/InputClock.h"

#include <algorithm>

namespace host {

// Silence until opened, then the source.
class InputClock::Gate : public machine::AudioSource {
public:
    explicit Gate(std::unique_ptr<machine::AudioSource> source) : source_(std::move(source)) {}

    std::size_t read(float* out, std::size_t n, unsigned rate) override {
        if (open_) return source_->read(out, n, rate);
        // The initial 0 makes the first silent read start the source; later ones do so only when
        // the rate changes.
        if (rate != expectedRate_) {
            expectedRate_ = rate;
            source_->start(rate);
        }
        std::fill(out, out + n, 0.0f);
        return n;
    }
    // While the gate is shut, even a source that has run out does not count as ended.
    bool ended() const override { return open_ && source_->ended(); }
    std::string unavailable() const override { return source_->unavailable(); }
    void open() { open_ = true; }

private:
    std::unique_ptr<machine::AudioSource> source_;
    bool open_ = false;
    unsigned expectedRate_ = 0;
};

std::unique_ptr<machine::AudioSource> InputClock::gate(std::unique_ptr<machine::AudioSource> source) {
    // Taken before the move below empties source.
    watched_ = source.get();
    if (!source || source->hostPaced()) return source;
    auto gate = std::make_unique<Gate>(std::move(source));
    gate_ = gate.get();
    return gate;
}

void InputClock::listening() {
    if (gate_ == nullptr || feed_ == nullptr) return;
    gate_->open();
    origin_ = feed_->nextBytePlace();
    gate_ = nullptr;  // opened once
}

double InputClock::lastBlockTime() const {
    if (feed_ == nullptr) return 0.0;
    // With origin_ at 3 s, a block starting at 2.5 s gives -0.5.
    return feed_->lastBlockPlace().secondsSince(origin_);
}

}  // namespace host
