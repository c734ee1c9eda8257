#include "host/outputs/Records.h"

#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>

namespace host {

namespace {

// to_chars with a precision writes what printf writes for the same conversion in the C locale
// (%.Nf for fixed, %.Ng for general), without parsing a format or taking the locale's lock for
// every field of every frame. The room holds any double in fixed form with the decimals a log
// column asks for.
void appendFormatted(std::string& text, double value, std::chars_format form, int precision) {
    char buffer[400];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, form, precision);
    if (error == std::errc()) text.append(buffer, end);
}

// Fixed decimals; a value that rounds to zero from below is written 0, not -0.
void appendFixed(std::string& text, double value, int decimals) {
    const std::size_t start = text.size();
    appendFormatted(text, value, std::chars_format::fixed, decimals);
    if (text.size() > start && text[start] == '-' && text.find_first_not_of("-0.", start) == std::string::npos)
        text.erase(start, 1);
}

double roundedTo(double value, int decimals) {
    const double scale = std::pow(10.0, decimals);
    const double rounded = std::round(value * scale) / scale;
    return rounded == 0.0 ? 0.0 : rounded;
}

}  // namespace

std::string Record::line(std::span<const char* const> columns, LogFormat format) const {
    if (format == LogFormat::Jsonl) {
        nlohmann::ordered_json object = nlohmann::ordered_json::object();
        for (std::size_t i = 0; i < fields_.size() && i < columns.size(); ++i) {
            nlohmann::ordered_json& field = object[columns[i]];
            std::visit(
                [&field](const auto& value) {
                    using T = std::decay_t<decltype(value)>;
                    if constexpr (std::is_same_v<T, std::monostate>)
                        field = nullptr;
                    else if constexpr (std::is_same_v<T, Fixed>)
                        field = roundedTo(value.value, value.decimals);
                    else if constexpr (std::is_same_v<T, Real>)
                        field = value.value;
                    else
                        field = value;
                },
                fields_[i]);
        }
        return object.dump();
    }
    const char separator = format == LogFormat::Csv ? ',' : '\t';
    std::string text;
    for (std::size_t i = 0; i < fields_.size(); ++i) {
        if (i > 0) text += separator;
        std::visit(
            [&text](const auto& value) {
                using T = std::decay_t<decltype(value)>;
                if constexpr (std::is_same_v<T, std::monostate>)
                    text += "-";
                else if constexpr (std::is_same_v<T, long long>)
                    text += std::to_string(value);
                else if constexpr (std::is_same_v<T, Fixed>)
                    appendFixed(text, value.value, value.decimals);
                else if constexpr (std::is_same_v<T, Real>)
                    appendFormatted(text, value.value, std::chars_format::general, 6);
                else
                    text += value;
            },
            fields_[i]);
    }
    return text;
}

std::string recordHeader(std::span<const char* const> columns, LogFormat format) {
    if (format == LogFormat::Jsonl) return {};
    const char separator = format == LogFormat::Csv ? ',' : '\t';
    std::string text = format == LogFormat::Csv ? "" : "# ";
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (i > 0) text += separator;
        text += columns[i];
    }
    return text;
}

}  // namespace host
