// Turns an 8x8 PC screen font (PSF1 or PSF2, already decompressed) into the C++ table of the
// graphics library's built-in text font. Character codes are matched to glyphs through the
// font's unicode table when it has one, so a font whose glyphs are not in code-point order still
// gives the right letters; without a table, glyph i is character i.
//
// usage: FontToCpp <font.psf> <Font8x8.cpp>

#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct ParsedFont {
    uint32_t glyphCount = 0;
    uint32_t bytesPerGlyph = 0;
    uint32_t height = 0;
    uint32_t width = 0;
    size_t glyphOffset = 0;
    std::vector<std::vector<uint32_t>> codePoints;  // per glyph, empty without a unicode table
};

uint32_t le32(const std::vector<uint8_t>& d, size_t at) {
    return static_cast<uint32_t>(d[at]) | static_cast<uint32_t>(d[at + 1]) << 8 |
           static_cast<uint32_t>(d[at + 2]) << 16 | static_cast<uint32_t>(d[at + 3]) << 24;
}

bool fail(const std::string& why) {
    std::fprintf(stderr, "FontToCpp: %s\n", why.c_str());
    return false;
}

// PSF1: 36 04, mode (bit 0: 512 glyphs, bits 1/2: unicode table), bytes per glyph; the table
// holds 16-bit code points per glyph, FFFFh ends a glyph's list, FFFEh starts a sequence.
bool parsePsf1(const std::vector<uint8_t>& d, ParsedFont& f) {
    const uint8_t mode = d[2];
    f.bytesPerGlyph = d[3];
    f.height = d[3];
    f.width = 8;
    f.glyphCount = (mode & 0x01) ? 512 : 256;
    f.glyphOffset = 4;
    const size_t tableAt = f.glyphOffset + size_t{f.glyphCount} * f.bytesPerGlyph;
    if (d.size() < tableAt) return fail("PSF1 file shorter than its glyphs");
    if ((mode & 0x06) == 0) return true;
    f.codePoints.resize(f.glyphCount);
    size_t at = tableAt;
    for (uint32_t g = 0; g < f.glyphCount; ++g) {
        bool inSequence = false;
        while (true) {
            if (at + 2 > d.size()) return fail("PSF1 unicode table cut short");
            const uint32_t u = d[at] | static_cast<uint32_t>(d[at + 1]) << 8;
            at += 2;
            if (u == 0xFFFF) break;
            if (u == 0xFFFE) inSequence = true;
            if (!inSequence) f.codePoints[g].push_back(u);
        }
    }
    return true;
}

std::optional<uint32_t> utf8At(const std::vector<uint8_t>& d, size_t& at) {
    const uint8_t lead = d[at];
    int extra = lead < 0x80 ? 0 : (lead >> 5) == 6 ? 1 : (lead >> 4) == 14 ? 2 : (lead >> 3) == 30 ? 3 : -1;
    if (extra < 0 || at + static_cast<size_t>(extra) >= d.size()) return std::nullopt;
    uint32_t u = extra == 0 ? lead : (lead & (0x3Fu >> extra));
    for (int i = 1; i <= extra; ++i) u = u << 6 | (d[at + static_cast<size_t>(i)] & 0x3Fu);
    at += static_cast<size_t>(extra) + 1;
    return u;
}

// PSF2: 72 B5 4A 86, version, header size, flags (bit 0: unicode table), count, bytes per
// glyph, height, width; the table is UTF-8, FFh ends a glyph's list, FEh starts a sequence.
bool parsePsf2(const std::vector<uint8_t>& d, ParsedFont& f) {
    if (d.size() < 32) return fail("PSF2 header cut short");
    const uint32_t headerSize = le32(d, 8);
    const uint32_t flags = le32(d, 12);
    f.glyphCount = le32(d, 16);
    f.bytesPerGlyph = le32(d, 20);
    f.height = le32(d, 24);
    f.width = le32(d, 28);
    f.glyphOffset = headerSize;
    const size_t tableAt = headerSize + size_t{f.glyphCount} * f.bytesPerGlyph;
    if (f.glyphCount > 65536 || d.size() < tableAt) return fail("PSF2 file shorter than its glyphs");
    if ((flags & 1) == 0) return true;
    f.codePoints.resize(f.glyphCount);
    size_t at = tableAt;
    for (uint32_t g = 0; g < f.glyphCount; ++g) {
        bool inSequence = false;
        while (true) {
            if (at >= d.size()) return fail("PSF2 unicode table cut short");
            if (d[at] == 0xFF) {
                ++at;
                break;
            }
            if (d[at] == 0xFE) {
                ++at;
                inSequence = true;
                continue;
            }
            const auto u = utf8At(d, at);
            if (!u) return fail("PSF2 unicode table holds bad UTF-8");
            if (!inSequence) f.codePoints[g].push_back(*u);
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: FontToCpp <font.psf> <out.cpp>\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    const std::vector<uint8_t> data{std::istreambuf_iterator<char>(in), {}};
    ParsedFont font;
    bool ok = false;
    if (data.size() >= 4 && data[0] == 0x36 && data[1] == 0x04) {
        ok = parsePsf1(data, font);
    } else if (data.size() >= 4 && data[0] == 0x72 && data[1] == 0xB5 && data[2] == 0x4A && data[3] == 0x86) {
        ok = parsePsf2(data, font);
    } else {
        ok = fail(std::string(argv[1]) + " is not a PC screen font (no PSF1 or PSF2 magic)");
    }
    if (!ok) return 1;
    if (font.height != 8 || font.width != 8 || font.bytesPerGlyph != 8) {
        fail("the font must be 8x8 pixels, one byte a row");
        return 1;
    }

    // Character c takes the glyph that lists code point c; failing that, glyph c.
    std::array<uint32_t, 256> glyphOf{};
    for (uint32_t c = 0; c < 256; ++c) {
        glyphOf[c] = c < font.glyphCount ? c : 0;
        for (uint32_t g = 0; g < font.codePoints.size(); ++g) {
            bool found = false;
            for (uint32_t u : font.codePoints[g]) found = found || u == c;
            if (found) {
                glyphOf[c] = g;
                break;
            }
        }
    }
    if (!font.codePoints.empty()) {
        for (uint32_t c = 32; c < 127; ++c) {
            bool listed = false;
            for (uint32_t u : font.codePoints[glyphOf[c]]) listed = listed || u == c;
            if (!listed) {
                fail("the font has no glyph for printable ASCII " + std::to_string(c));
                return 1;
            }
        }
    }

    std::ostringstream out;
    out << "// Generated from " << argv[1] << " at build time. Do not edit.\n"
        << "#include \"platform/Font8x8.h\"\n\nnamespace platform {\n\n"
        << "const std::array<Glyph8x8, 256>& font8x8() {\n"
        << "    static constexpr std::array<Glyph8x8, 256> table{{\n";
    char buf[16];
    for (uint32_t c = 0; c < 256; ++c) {
        out << "        {{";
        for (uint32_t row = 0; row < 8; ++row) {
            std::snprintf(buf, sizeof buf, "0x%02X", data[font.glyphOffset + size_t{glyphOf[c]} * 8 + row]);
            out << buf << (row < 7 ? ", " : "");
        }
        out << "}},  // " << c << "\n";
    }
    out << "    }};\n    return table;\n}\n\n}  // namespace platform\n";
    std::ofstream(argv[2]) << out.str();
    return 0;
}
