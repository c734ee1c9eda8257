#include "host/outputs/Records.h"

#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>

namespace host {

namespace {

std::string formatted(const char* format, double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

// Fixed decimals; a value that rounds to zero from below is written 0, not -0.
std::string fixedText(double value, int decimals) {
    std::string text = formatted(("%." + std::to_string(decimals) + "f").c_str(), value);
    if (text.starts_with("-") && text.find_first_not_of("-0.") == std::string::npos) text.erase(0, 1);
    return text;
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
                    if constexpr (std::is_same_v<T, std::monostate>) field = nullptr;
                    else if constexpr (std::is_same_v<T, Fixed>) field = roundedTo(value.value, value.decimals);
                    else if constexpr (std::is_same_v<T, Real>) field = value.value;
                    else field = value;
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
                if constexpr (std::is_same_v<T, std::monostate>) text += "-";
                else if constexpr (std::is_same_v<T, long long>) text += std::to_string(value);
                else if constexpr (std::is_same_v<T, Fixed>) text += fixedText(value.value, value.decimals);
                else if constexpr (std::is_same_v<T, Real>) text += formatted("%g", value.value);
                else text += value;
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
