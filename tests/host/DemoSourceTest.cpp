/*
 * Checks the demo phrase as a source of samples: its length, its closing silence, its
 * repeatability and the tuning of its notes. Reading moves a source on, so each test that reads
 * makes its own DemoSource and takes the samples in order. The phrase table gives each note's
 * start, nominal frequency and offset in cents, and the last test measures the sound against that
 * table.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "AudioTestSupport.h"
#include "host/sources/DemoSource.h"

namespace host {
namespace {

using testing::centsBetween;
using testing::peakNear;
using testing::readAll;
using testing::readSome;

constexpr unsigned kRate = 11025;

TEST(DemoSource, PlaysNineSecondsThenEnds) {
    DemoSource demo;
    const auto all = readAll(demo, kRate, 1000);
    EXPECT_TRUE(demo.ended());
    // Nine seconds at 11025 samples a second are 99225 samples, give or take one for rounding.
    EXPECT_NEAR(static_cast<double>(all.size()), DemoSource::kTotalSeconds * kRate, 1.0);
    std::vector<float> more(100);
    EXPECT_EQ(demo.read(more.data(), more.size(), kRate), 0u);
    // The phrase, then a silence before the end.
    const auto lastNoteEnds = DemoSource::phrase().back().start + DemoSource::phrase().back().length;
    EXPECT_LT(lastNoteEnds, DemoSource::kTotalSeconds - 0.5);
    const auto silenceFrom = static_cast<std::size_t>(std::ceil(lastNoteEnds * kRate));
    EXPECT_TRUE(std::all_of(all.begin() + static_cast<std::ptrdiff_t>(silenceFrom), all.end(),
                            [](float x) { return x == 0.0f; }));
    EXPECT_GT(*std::max_element(all.begin(), all.end()), 0.3f);
}

TEST(DemoSource, IsTheSameOnEveryRunWhateverTheBlocks) {
    DemoSource a;
    DemoSource b;
    const auto whole = readAll(a, kRate, 4096);
    std::vector<float> pieces;
    std::size_t n = 1;
    while (!b.ended()) {
        const auto part = readSome(b, kRate, n);
        pieces.insert(pieces.end(), part.begin(), part.end());
        // Block sizes run 1, 4, 13, 40, 121 and so on, staying within 1 to 2000. The added one
        // rules out a zero-sized read, which would not move the source on.
        n = n * 3 % 2000 + 1;
    }
    EXPECT_EQ(pieces, whole);
}

TEST(DemoSource, AChangeOfRateKeepsItsLengthInSeconds) {
    DemoSource demo;
    const auto first = readSome(demo, kRate, 3 * kRate);
    const auto rest = readAll(demo, 2 * kRate, 1000);
    EXPECT_EQ(first.size(), 3 * kRate);
    // Three of the nine seconds are gone, so six remain: 132300 samples at the doubled rate.
    EXPECT_NEAR(static_cast<double>(rest.size()), 6.0 * 2 * kRate, 1.0);
}

TEST(DemoSource, TheChosenNotesAreOffByTheirCents) {
    // A4 in tune and a few deliberately off, as the phrase promises.
    const std::vector<std::pair<std::string, double>> promised{{"A4", 0.0}, {"E4", -7.0}, {"G3", 12.0}, {"C5", -3.0}};
    const auto phrase = DemoSource::phrase();
    for (const auto& [name, cents] : promised) {
        const auto note = std::find_if(phrase.begin(), phrase.end(), [&](const DemoNote& n) { return n.name == name; });
        ASSERT_NE(note, phrase.end()) << name;
        EXPECT_EQ(note->cents, cents) << name;
    }
    EXPECT_GE(std::count_if(phrase.begin(), phrase.end(), [](const DemoNote& n) { return std::fabs(n.cents) >= 3.0; }),
              4);
}

TEST(DemoSource, EachNoteSoundsAtItsPitch) {
    DemoSource demo;
    const auto all = readAll(demo, kRate, 1024);
    for (const DemoNote& note : DemoSource::phrase()) {
        // Starting 0.05 s in leaves out the note's onset. The half-second window, 5512 samples,
        // then ends 0.55 s after the start, so a shorter note would let other sound into the
        // measurement.
        const auto from = static_cast<std::size_t>((note.start + 0.05) * kRate);
        const auto n = static_cast<std::size_t>(0.5 * kRate);
        const double found = peakNear(all, from, n, kRate, note.nominalFrequency());
        EXPECT_NEAR(centsBetween(found, note.nominalFrequency()), note.cents, 0.5) << note.name;
    }
}

}  // namespace
}  // namespace host
