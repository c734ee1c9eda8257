#pragma once
#include <memory>
#include <string>

#include "machine/AudioSource.h"
#include "machine/SoundCard.h"

namespace host {

// Where the program's blocks lie in its input. An input the machine paces (a file, a tone, the
// demo) waits, as silence, until the program first asks the card for a block after its
// start-up: the start-up's silence level and rate measurement hear a quiet room, and the input
// is heard from its first sample. A live device runs from the moment capture starts.
class InputClock {
public:
    // What the card should read for `source`: the source itself when the host paces it, else the
    // source behind a gate that listening() opens.
    std::unique_ptr<machine::AudioSource> gate(std::unique_ptr<machine::AudioSource> source);
    // The card's feed says where its blocks lie in the input.
    void attach(const machine::SoundCard* card) { feed_ = card != nullptr ? &card->feed() : nullptr; }

    // The program is about to ask for its first block: a waiting input starts with the next
    // sample the card takes.
    void listening();

    // Seconds into the input of the first sample of the last block the card finished: negative
    // for a block heard before a waiting input began.
    double lastBlockTime() const;

    // Why the input gives no sound now, or empty (machine::AudioSource::unavailable).
    std::string unavailable() const { return watched_ ? watched_->unavailable() : std::string(); }

private:
    class Gate;
    Gate* gate_ = nullptr;                           // owned by the card's source
    const machine::AudioSource* watched_ = nullptr;  // the source gate() was given, owned by the card
    const machine::AdcFeed* feed_ = nullptr;
    machine::AdcFeed::StreamPlace origin_;
};

}  // namespace host
