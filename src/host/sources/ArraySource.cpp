#include "host/sources/ArraySource.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <limits>

#include "host/sources/FileSource.h"

namespace host {

namespace {

constexpr std::uint16_t kPcm = 1;
constexpr std::uint16_t kIeeeFloat = 3;

void put16(std::string& bytes, std::uint16_t value) {
    bytes += static_cast<char>(value & 0xFF);
    bytes += static_cast<char>(value >> 8);
}

void put32(std::string& bytes, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) bytes += static_cast<char>((value >> shift) & 0xFF);
}

template <typename Sample>
std::string wavHeader(std::size_t count, unsigned rate, std::uint16_t format) {
    constexpr std::uint16_t kBytes = sizeof(Sample);
    const auto dataBytes = static_cast<std::uint32_t>(count * kBytes);
    std::string bytes;
    bytes += "RIFF";
    put32(bytes, 36 + dataBytes);
    bytes += "WAVEfmt ";
    put32(bytes, 16);
    put16(bytes, format);
    put16(bytes, 1);  // mono
    put32(bytes, rate);
    put32(bytes, rate * kBytes);
    put16(bytes, kBytes);
    put16(bytes, kBytes * 8);
    bytes += "data";
    put32(bytes, dataBytes);
    return bytes;
}

// The samples as the file holds them, which is little-endian, as this machine is.
template <typename Sample>
std::span<const char> dataBytes(std::span<const Sample> samples) {
    return {reinterpret_cast<const char*>(samples.data()), samples.size_bytes()};
}

std::string systemError(const char* doing) { return std::string(doing) + ": " + std::strerror(errno); }

bool writeAll(int descriptor, std::span<const char> bytes) {
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(descriptor, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        written += static_cast<std::size_t>(n);
    }
    return true;
}

// The file input reads the WAV file from a file in memory that has no name in any folder: the
// source is then exactly the file input over the same WAV file, and nothing is left behind. The
// samples are written to it straight from the caller's memory.
OpenedSource openWav(const std::string& header, std::span<const char> data) {
    // The WAV file's sizes are 32-bit.
    if (data.size() > std::numeric_limits<std::uint32_t>::max() - header.size())
        return OpenedSource::failure("the samples are more than a WAV file holds (4 GB)");
    const int descriptor = ::memfd_create("koravel-samples", MFD_CLOEXEC);
    if (descriptor < 0) return OpenedSource::failure(systemError("cannot hold the samples"));
    if (!writeAll(descriptor, header) || !writeAll(descriptor, data)) {
        const std::string why = systemError("cannot hold the samples");
        ::close(descriptor);
        return OpenedSource::failure(why);
    }
    OpenedSource opened =
        FileSource::open("/proc/self/fd/" + std::to_string(descriptor), FileSource::Decoding::OnTheCallersThread);
    ::close(descriptor);
    if (!opened) return OpenedSource::failure("the samples cannot be read as sound: " + opened.error);
    return opened;
}

}  // namespace

std::string wavFileBytes(std::span<const float> samples, unsigned rate) {
    const std::span<const char> data = dataBytes(samples);
    return wavHeader<float>(samples.size(), rate, kIeeeFloat).append(data.data(), data.size());
}

std::string wavFileBytes(std::span<const std::int16_t> samples, unsigned rate) {
    const std::span<const char> data = dataBytes(samples);
    return wavHeader<std::int16_t>(samples.size(), rate, kPcm).append(data.data(), data.size());
}

OpenedSource openArraySource(std::span<const float> samples, unsigned rate) {
    return openWav(wavHeader<float>(samples.size(), rate, kIeeeFloat), dataBytes(samples));
}

OpenedSource openArraySource(std::span<const std::int16_t> samples, unsigned rate) {
    return openWav(wavHeader<std::int16_t>(samples.size(), rate, kPcm), dataBytes(samples));
}

}  // namespace host
