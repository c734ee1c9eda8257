// A record's numbers are written exactly as printf writes them with the same conversion: the
// logs of earlier runs, and the scripts that read them, stay valid whatever writes the digits.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "host/outputs/Records.h"

namespace host {
namespace {

std::string printed(const char* format, double value) {
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

// Halves on either side of a rounding step, values beyond the decimals a double holds, the
// powers of ten where %g changes form, and the ones without digits.
const std::vector<double> kValues = {
    0.0,
    -0.0,
    0.0005,
    0.0015,
    0.0025,
    -0.0005,
    -0.0004,
    -0.0000001,
    1.0005,
    2.5,
    -2.5,
    1.136,
    -0.795,
    261.632697,
    55.2435905,
    1e-7,
    123456.5,
    1234567.0,
    1e-5,
    0.0001,
    0.00012345,
    999999.5,
    9.9999995,
    64.0,
    0.1,
    1.0 / 3.0,
    -1.0 / 3.0,
    1e15,
    1e16 + 2,
    1.7976931348623157e308,
    4.9e-324,
    -1e300,
    600.0000005,
    32767.0,
    -32768.0,
    std::numeric_limits<double>::infinity(),
    -std::numeric_limits<double>::infinity(),
    std::numeric_limits<double>::quiet_NaN(),
};

// Fixed decimals drop the sign of a value that rounds to zero.
std::string printedFixed(double value, int decimals) {
    std::string text = printed(("%." + std::to_string(decimals) + "f").c_str(), value);
    if (text.starts_with("-") && text.find_first_not_of("-0.") == std::string::npos) text.erase(0, 1);
    return text;
}

TEST(RecordText, FixedFieldsAreWrittenAsPrintfWritesThem) {
    for (const int decimals : {0, 1, 3, 6, 9}) {
        for (const double value : kValues) {
            Record record;
            record.fixed(value, decimals);
            EXPECT_EQ(record.line({}, LogFormat::Tsv), printedFixed(value, decimals)) << value << " to " << decimals;
        }
    }
}

TEST(RecordText, RealFieldsAreWrittenAsPercentG) {
    for (const double value : kValues) {
        Record record;
        record.real(value);
        EXPECT_EQ(record.line({}, LogFormat::Csv), printed("%g", value)) << value;
    }
}

TEST(RecordText, FieldsJoinWithTheFormatsSeparator) {
    Record record;
    record.integer(-12);
    record.fixed(-0.0001, 3);
    record.real(64.0);
    record.none();
    record.text("A4");
    EXPECT_EQ(record.line({}, LogFormat::Tsv), "-12\t0.000\t64\t-\tA4");
    EXPECT_EQ(record.line({}, LogFormat::Csv), "-12,0.000,64,-,A4");
}

}  // namespace
}  // namespace host
