#include "views/NoteNameDisplay.h"

#include <gtest/gtest.h>

#include <string>

#include "analysis/PitchResult.h"

namespace views_test {
namespace {

struct Case {
    int note;
    int cents;
    std::string name;
    std::string centsText;
};

// The names are the log's: C4 is middle C, sharps only; the cents always carry a sign.
TEST(NoteNameDisplayTest, TextsOfAReading) {
    for (const Case& c :
         {Case{58, 0, "A4", "+0"}, Case{49, -12, "C4", "-12"}, Case{50, 50, "C#4", "+50"}, Case{1, -50, "C0", "-50"},
          Case{108, 3, "B8", "+3"}, Case{0, 0, "", ""}, Case{-1, 7, "", ""}, Case{109, 0, "", ""}}) {
        analysis::PitchResult reading;
        reading.note = static_cast<std::int16_t>(c.note);
        reading.cents = static_cast<std::int16_t>(c.cents);
        EXPECT_EQ(views::NoteNameDisplay::nameText(reading), c.name) << "note " << c.note;
        EXPECT_EQ(views::NoteNameDisplay::centsText(reading), c.centsText) << "note " << c.note;
    }
}

}  // namespace
}  // namespace views_test
