#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/NoteTable.h"
#include "views/DataFileTestSupport.h"
#include "views/PtcFile.h"

namespace {

using PtcEntry = views::PitchRecord;

const analysis::NoteTable& table() {
    static const analysis::NoteTable notes = views_test::defaultNoteTable();
    return notes;
}

std::vector<std::string> rowsOf(const std::vector<PtcEntry>& entries) {
    const std::vector<std::string> lines = views_test::dosLines(views::ptcText(entries, table()));
    return {lines.begin() + 2, lines.end()};
}

TEST(PtcWriter, NoRecordsGiveTheTwoCommentLinesOnly) {
    EXPECT_EQ(views::ptcText({}, table()),
              ";Time, s.\tFrequency, Hz\tPitch\tShift, cents\r\n;" + std::string(50, '-') + "\r\n");
}

TEST(PtcWriter, A440TwentySevenTicksLater) {
    const auto rows = rowsOf({{440.0, 1000}, {440.0, 1027}});
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], "0.00\t\t440.00\t\t5A \t\t+ 0");
    EXPECT_EQ(rows[1], "1.48\t\t440.00\t\t5A \t\t+ 0");
}

TEST(PtcWriter, OnlyNotesTwelveToEightyThreeAreNamed) {
    struct Case {
        double frequency;
        const char* row;
    };
    const Case cases[] = {
        {table()[11], "0.00\t\t-----\t\t--\t\t---"},
        {table()[12], "0.00\t\t30.87\t\t1B \t\t+ 0"},
        {table()[60], "0.00\t\t493.88\t\t5B \t\t+ 0"},
        {table()[61], "0.00\t\t523.25\t\t6C \t\t+ 0"},
        {table()[83], "0.00\t\t1864.66\t\t7A#\t\t+ 0"},
        {table()[84], "0.00\t\t-----\t\t--\t\t---"},
        {0.0, "0.00\t\t-----\t\t--\t\t---"},
        {440.0 * std::pow(2.0, -10.0 / 1200.0), "0.00\t\t437.47\t\t5A \t\t-10"},
        {440.0 * std::pow(2.0, 5.0 / 1200.0), "0.00\t\t441.27\t\t5A \t\t+ 5"},
    };
    for (const Case& c : cases) {
        const auto rows = rowsOf({{c.frequency, 7}});
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0], c.row) << c.frequency;
    }
}

TEST(PtcWriter, TimeSurvivesTheWrapOfTheTickWord) {
    const auto rows = rowsOf({{0.0, 65530}, {0.0, 65535}, {0.0, 20}});
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[1].substr(0, 4), "0.27");  // 5 ticks
    EXPECT_EQ(rows[2].substr(0, 4), "1.43");  // 26 ticks
}

TEST(PtcReader, ReadsBackOneNoteIndexPerRowAndZeroForDashedRows) {
    std::vector<PtcEntry> entries;
    std::vector<std::int16_t> expected;
    for (int note : {11, 12, 49, 58, 60, 61, 73, 83, 84}) {
        entries.push_back({table()[note], static_cast<std::uint16_t>(note)});
        expected.push_back(static_cast<std::int16_t>(note >= 12 && note <= 83 ? note : 0));
    }
    entries.push_back({0.0, 100});
    expected.push_back(0);

    std::istringstream input(views::ptcText(entries, table()));
    views::LoadedNotes notes;
    EXPECT_EQ(views::readPtc(input, table(), notes), entries.size());
    ASSERT_EQ(notes.count, expected.size());
    EXPECT_EQ(std::vector<std::int16_t>(notes.notes.begin(), notes.notes.begin() + notes.count), expected);
}

TEST(PtcReader, AFrequencyOfSevenCharactersIsRead) {
    std::istringstream input("  12.50\t\t1046.50\t\t6C \t\t+ 0\r\n3.00\t\t4186.01\t\t--\t\t---\r\n");
    views::LoadedNotes notes;
    views::readPtc(input, table(), notes);
    ASSERT_EQ(notes.count, 2);
    EXPECT_EQ(notes.notes[0], 73);
    EXPECT_EQ(notes.notes[1], 97);  // C8
}

TEST(PtcReader, SkipsLinesThatAreNoRows) {
    std::istringstream input(
        ";Time, s.\tFrequency, Hz\r\n"
        "no tab here 440\r\n"
        "abc\t\t440.00\r\n"
        "1.0 \t\t440.00\r\n"  // a blank after the time spoils it
        "\t\t440.00\r\n"
        "1.0\t\r\n"          // no frequency field at all: note 0
        "1.0\t\tjunk\r\n"    // not a number: note 0
        "2.0\t\t440.00\n");  // a bare LF ends a line too
    views::LoadedNotes notes;
    EXPECT_EQ(views::readPtc(input, table(), notes), 3u);
    ASSERT_EQ(notes.count, 3);
    EXPECT_EQ(notes.notes[0], 0);
    EXPECT_EQ(notes.notes[1], 0);
    EXPECT_EQ(notes.notes[2], 58);
}

TEST(PtcReader, KeepsTheFirst1024RowsOfALongerFile) {
    std::string text;
    for (int i = 0; i < 1500; ++i) {
        text += "1.00\t\t" + std::string(i < 1024 ? "440.00" : "880.00") + "\r\n";
    }
    std::istringstream input(text);
    views::LoadedNotes notes;
    EXPECT_EQ(views::readPtc(input, table(), notes), 1024u);
    EXPECT_EQ(notes.count, 1024);
    EXPECT_EQ(notes.notes[1023], 58);
}

TEST(PtcReader, MissingFilesAndFoldersChangeNothing) {
    const views_test::ScratchFolder scratch("ptc_missing");
    views::LoadedNotes notes;
    notes.count = 2;
    notes.notes[0] = 58;
    EXPECT_FALSE(views::loadPtc(scratch.file("absent.ptc"), table(), notes));
    EXPECT_FALSE(views::loadPtc(scratch.folder(), table(), notes));
    EXPECT_FALSE(views::loadPtc("", table(), notes));
    EXPECT_EQ(notes.count, 2);
    EXPECT_EQ(notes.notes[0], 58);

    scratch.write("take1.ptc", views::ptcText(std::vector<PtcEntry>{{440.0, 0}}, table()));
    EXPECT_TRUE(views::loadPtc(scratch.file("take1.ptc"), table(), notes));
    EXPECT_EQ(notes.count, 1);
}

}  // namespace
