#include <gtest/gtest.h>

#include <array>
#include <random>
#include <sstream>
#include <string>

#include "views/DataFileTestSupport.h"
#include "views/OscFile.h"
#include "views/PtcFile.h"
#include "views/SpcFile.h"

namespace {

std::string randomBytes(std::size_t size, unsigned seed) {
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char& c : bytes) {
        c = static_cast<char>(random() & 0xFF);
    }
    return bytes;
}

// Inputs no writer makes: each reader must end, stay inside its buffer and store only rows.
std::vector<std::string> garbageInputs() {
    std::vector<std::string> inputs = {
        "",
        "\r\n\r\n\r",
        std::string(1'000'000, 'x'),                   // one huge line without an end
        std::string(300, '1') + "\t\t440\t1 2 3\r\n",  // a huge number cut by the line limit
        std::string(5000, '\t'),
        "1\t\t1\t1\n" + std::string(100000, '\n'),
        "1e308 1e308 1e308\n-1e308\t-1e308\t-1e308\n",
        std::string("1\0\t\t440\0 2 3\n", 14),
    };
    for (unsigned seed = 1; seed <= 20; ++seed) {
        inputs.push_back(randomBytes(4096 * seed, seed));
    }
    std::string manyRows;
    for (int i = 0; i < 5000; ++i) {
        manyRows += "1\t\t2 3 4\r\n";
    }
    inputs.push_back(manyRows);
    return inputs;
}

TEST(DataFileGarbage, ReadersEndInsideTheirBuffers) {
    const analysis::NoteTable table = views_test::defaultNoteTable();
    for (const std::string& input : garbageInputs()) {
        std::istringstream ptc(input);
        views::LoadedNotes notes;
        views::readPtc(ptc, table, notes);
        EXPECT_LE(notes.count, views::LoadedNotes::kCapacity);
        for (std::size_t i = 0; i < notes.count; ++i) {
            EXPECT_GE(notes.notes[i], 0);
            EXPECT_LE(notes.notes[i], 108);
        }

        std::istringstream spc(input);
        std::array<std::int32_t, views::kSpcBins> power{};
        EXPECT_LE(views::readSpc(spc, power), views::kSpcBins);
        for (const std::int32_t value : power) {
            EXPECT_GE(value, 0);
        }

        std::istringstream osc(input);
        views::ScopeSamples samples;
        EXPECT_LE(views::readOsc(osc, samples), views::ScopeSamples::kLength);
        for (const std::int16_t value : samples.values) {
            EXPECT_GE(value, -128);
            EXPECT_LE(value, 127);
        }
    }
}

TEST(DataFileGarbage, ManyRowsFillEachBufferExactly) {
    const analysis::NoteTable table = views_test::defaultNoteTable();
    std::string text;
    for (int i = 0; i < 5000; ++i) {
        text += "1\t\t2 3 4\r\n";
    }
    std::istringstream ptc(text);
    views::LoadedNotes notes;
    EXPECT_EQ(views::readPtc(ptc, table, notes), 1024u);
    std::istringstream spc(text);
    std::array<std::int32_t, views::kSpcBins> power{};
    EXPECT_EQ(views::readSpc(spc, power), 512u);
    std::istringstream osc(text);
    views::ScopeSamples samples;
    EXPECT_EQ(views::readOsc(osc, samples), 1024u);
}

}  // namespace
