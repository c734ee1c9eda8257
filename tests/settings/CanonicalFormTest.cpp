#include "settings/CanonicalForm.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace settings {
namespace {

struct CanonicalCase {
    std::string text;
    std::string canonical;
};

class CanonicalFormTest : public ::testing::TestWithParam<CanonicalCase> {};

TEST_P(CanonicalFormTest, RemovesBlanksAndUpperCases) {
    EXPECT_EQ(canonicalForm(GetParam().text), GetParam().canonical);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CanonicalFormTest,
    ::testing::Values(CanonicalCase{"SampleRate", "SAMPLERATE"}, CanonicalCase{" sample\trate ", "SAMPLERATE"},
                      CanonicalCase{"11 025", "11025"}, CanonicalCase{"\t1\t0 , -5 ,\t3", "10,-5,3"},
                      CanonicalCase{"", ""}, CanonicalCase{" \t \t", ""},
                      CanonicalCase{"az AZ 09 $_-.,=", "AZAZ09$_-.,="},
                      // Code page 437: ä ü ö å æ é ñ ç become Ä Ü Ö Å Æ É Ñ Ç.
                      CanonicalCase{"\x84\x81\x94\x86\x91\x82\xA4\x87", "\x8E\x9A\x99\x8F\x92\x90\xA5\x80"},
                      // Upper-case letters of that page and every other byte stay as they are.
                      CanonicalCase{"\x8E\x9A\x99\x8F\x92\x90\xA5\x80", "\x8E\x9A\x99\x8F\x92\x90\xA5\x80"},
                      CanonicalCase{"\x83\x85\xE1\xFF\x7F", "\x83\x85\xE1\xFF\x7F"},
                      CanonicalCase{std::string("a\0b", 3), std::string("A\0B", 3)},
                      // Other blank-like characters are not removed.
                      CanonicalCase{"a\rb\nc\vd", "A\rB\nC\vD"}));

TEST(CanonicalUpperTest, ChangesOnlyTheListedLetters) {
    int changed = 0;
    for (int byte = 0; byte < 256; ++byte) {
        const char c = static_cast<char>(byte);
        if (canonicalUpper(c) != c) {
            ++changed;
        }
    }
    EXPECT_EQ(changed, 26 + 8);
}

}  // namespace
}  // namespace settings
