// The notes list from blocks of samples and their frames: each played note once, dated from its
// attack within a few milliseconds, whatever the block grid.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>
#include <vector>

#include "host/outputs/NoteEvents.h"

namespace host {
namespace {

constexpr double kRate = 10240.0;
constexpr std::size_t kBlock = 1024;
constexpr double kBlockSeconds = kBlock / kRate;

struct Played {
    double onset;
    double length;  // until its release
    int note;       // the program's index: 58 is A4
    bool plucked;   // dies away from its attack, else held at one level
};

double frequencyOf(int note) { return 440.0 * std::pow(2.0, (note - 58) / 12.0); }

struct Case {
    std::string name;
    std::vector<Played> played;
    double seconds;
    // A frame that reads this note (the program's index) from this time on: a decay's stray
    // low reading, once the note has died away.
    double strayFrom = 1e9;
    int strayNote = 0;
    bool glide = false;  // the notes follow without an attack, the tone changing its pitch only
};

// The card's samples: each note a few harmonics under its envelope, 8-bit as the card gives them.
std::vector<std::int16_t> render(const Case& c) {
    std::vector<std::int16_t> samples(static_cast<std::size_t>(c.seconds * kRate));
    double phase = 0.0;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        double value = 0.0;
        for (const Played& p : c.played) {
            const double age = t - p.onset;
            if (age < 0.0 || age > p.length + 0.02) continue;
            double level = p.plucked ? std::exp(-age / 0.25) : 1.0;
            if (!c.glide) level *= std::min(1.0, age / 0.005);
            if (age > p.length && !c.glide) level *= 1.0 - (age - p.length) / 0.02;
            if (age > p.length && c.glide) continue;
            const double f = frequencyOf(p.note);
            if (c.glide) {
                phase += 2.0 * std::numbers::pi * f / kRate;
                value += level * std::sin(phase);
            } else {
                for (int k = 1; k <= 3; ++k) value += level / k * std::sin(2.0 * std::numbers::pi * f * k * age);
            }
        }
        samples[i] = static_cast<std::int16_t>(std::lround(std::clamp(value * 60.0, -128.0, 127.0)));
    }
    return samples;
}

// What the tuner reads in a block: the note that sounds over most of it, if any.
NoteFrame frameAt(const Case& c, double time) {
    NoteFrame frame;
    frame.time = time;
    frame.blockSeconds = kBlockSeconds;
    frame.note = -1;
    double most = 0.3 * kBlockSeconds;
    for (const Played& p : c.played) {
        const double heard = p.plucked ? std::min(p.length, 1.2) : p.length;
        const double overlap = std::min(time + kBlockSeconds, p.onset + heard) - std::max(time, p.onset);
        if (overlap > most) {
            most = overlap;
            frame.note = p.note;
        }
    }
    if (time >= c.strayFrom) frame.note = c.strayNote;
    frame.inRange = frame.note > 0;
    frame.frequency = frame.inRange ? frequencyOf(frame.note) : 0.0;
    return frame;
}

std::vector<NoteEvent> track(const Case& c) {
    const std::vector<std::int16_t> samples = render(c);
    NoteTracker tracker;
    std::vector<NoteEvent> notes;
    for (std::size_t start = 0; start + kBlock <= samples.size(); start += kBlock) {
        const auto ended = tracker.add(frameAt(c, static_cast<double>(start) / kRate),
                                       std::span<const std::int16_t>(samples.data() + start, kBlock));
        notes.insert(notes.end(), ended.begin(), ended.end());
    }
    const auto last = tracker.finish();
    notes.insert(notes.end(), last.begin(), last.end());
    return notes;
}

TEST(NoteTracker, EveryNotePlayedOnceFromItsAttack) {
    const std::vector<Case> cases = {
        {"re-attacks of one pitch",
         {{0.31, 0.28, 46, false}, {0.61, 0.28, 46, false}, {0.91, 0.28, 46, false}, {1.21, 0.5, 46, false}},
         2.2},
        {"one pitch played again without a gap", {{0.3, 0.5, 47, false}, {0.8, 0.5, 47, false}}, 1.8},
        {"a fast run",
         {{0.25, 0.14, 46, false},
          {0.40, 0.14, 48, false},
          {0.55, 0.14, 50, false},
          {0.70, 0.14, 51, false},
          {0.85, 0.14, 53, false},
          {1.00, 0.40, 55, false}},
         2.0},
        {"a pluck's decay ends it, not its stray low reading", {{0.2, 3.0, 32, true}}, 4.0, 1.2, 4},
        {"a rest between two notes", {{0.4, 0.5, 58, false}, {1.55, 0.6, 61, false}}, 2.8},
        {"plucks in a row, each ringing until the next",
         {{0.3, 0.4, 53, true}, {0.7, 0.4, 53, true}, {1.1, 0.9, 56, true}},
         2.6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<NoteEvent> notes = track(c);
        ASSERT_EQ(notes.size(), c.played.size());
        for (std::size_t i = 0; i < notes.size(); ++i) {
            EXPECT_EQ(notes[i].note, c.played[i].note) << i;
            EXPECT_NEAR(notes[i].onset, c.played[i].onset, 0.01) << i;
            EXPECT_NEAR(notes[i].frequency, frequencyOf(c.played[i].note), 1e-9) << i;
            EXPECT_GE(notes[i].frames, 1) << i;
            EXPECT_GT(notes[i].end, notes[i].onset) << i;
            if (i + 1 < notes.size()) {
                EXPECT_LE(notes[i].end, notes[i + 1].onset + 1e-9) << i;
            }
        }
    }
}

// A change of pitch without an attack (a slur) is a new note from the first frame that reads it.
TEST(NoteTracker, ASlurStartsANoteAtTheFrameThatReadsIt) {
    const Case c{"slur", {{0.3, 0.6, 46, false}, {0.9, 0.8, 50, false}}, 2.2, 1e9, 0, true};
    const std::vector<NoteEvent> notes = track(c);
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_EQ(notes[0].note, 46);
    EXPECT_EQ(notes[1].note, 50);
    EXPECT_NEAR(notes[0].onset, 0.3, 0.01);
    EXPECT_NEAR(notes[1].onset, 0.9, kBlockSeconds);
}

// Before a rest the note ends where it is let go and its sound falls away, not at the next attack.
TEST(NoteTracker, ANoteEndsWhereItsSoundFallsAway) {
    const Case c{"rest", {{0.4, 0.5, 58, false}, {1.55, 0.6, 61, false}}, 2.8};
    const std::vector<NoteEvent> notes = track(c);
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_NEAR(notes[0].end, 0.9, 0.02);
}

}  // namespace
}  // namespace host
