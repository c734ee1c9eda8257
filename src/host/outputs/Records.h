#pragma once
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "host/base/Options.h"

namespace host {

// One line of a table the host writes for scripts (a frame of the log, a note of --notes): its
// fields in column order, written tab-separated, comma-separated, or as one JSON object with
// the columns' names. A field without a value is "-" in the first two and null in JSON.
class Record {
public:
    void integer(long long value) { fields_.emplace_back(value); }
    // Written with `decimals` places; in JSON the number rounded to them.
    void fixed(double value, int decimals) { fields_.emplace_back(Fixed{value, decimals}); }
    // Written as printf's %g does.
    void real(double value) { fields_.emplace_back(Real{value}); }
    void text(std::string value) { fields_.emplace_back(std::move(value)); }
    void none() { fields_.emplace_back(std::monostate{}); }

    std::string line(std::span<const char* const> columns, LogFormat format) const;

private:
    struct Fixed {
        double value;
        int decimals;
    };
    struct Real {
        double value;
    };
    std::vector<std::variant<std::monostate, long long, Fixed, Real, std::string>> fields_;
};

// The header line for those columns: "# a\tb" for tab-separated, "a,b" for comma-separated, and
// none (an empty text) for JSON lines.
std::string recordHeader(std::span<const char* const> columns, LogFormat format);

}  // namespace host
