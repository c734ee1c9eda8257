#include "app/ProgramValues.h"

#include <cmath>

namespace app {

bool rateWithinTolerance(double effectiveRate, std::uint16_t actualRate) {
    if (actualRate == 0) return false;
    const double rate = static_cast<double>(actualRate);
    // A measurement that came to nothing (not a number) is not believed either.
    return std::fabs(effectiveRate - rate) / rate <= kRateTolerance;
}

double correctedRate(std::uint16_t actualRate, int rateCorrection) {
    return static_cast<double>(actualRate) * std::pow(2.0, static_cast<double>(rateCorrection) / 1200.0);
}

double smoothingFactorOf(double timeConstant, double effectiveRate, unsigned blockLength) {
    if (timeConstant == 0.0 || !(effectiveRate > 0.0)) return 0.0;
    return std::exp(-static_cast<double>(blockLength) / (timeConstant * effectiveRate));
}

namespace {

bool isSeparator(char c) { return c == '\\' || c == '/'; }
bool endsFolder(char c) { return c == ':' || isSeparator(c); }

}  // namespace

std::string programDirOf(std::string_view executablePath) {
    const std::size_t last = executablePath.find_last_of(":\\/");
    if (last == std::string_view::npos) return {};
    if (last == 0) return std::string(executablePath.substr(0, 1));

    std::string dir(executablePath.substr(0, last + 1));
    const char separator = dir.back();
    // A separator right after the drive colon is the root and stays; any other trailing one is
    // dropped here and put back below, so the folder always ends in exactly one.
    if (isSeparator(separator) && dir[last - 1] != ':') dir.pop_back();
    if (!endsFolder(dir.back())) dir.push_back(separator);
    return dir;
}

}  // namespace app
