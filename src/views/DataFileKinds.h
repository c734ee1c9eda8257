#pragma once

#include <cstddef>
#include <istream>
#include <iterator>
#include <string>
#include <string_view>

namespace views {

// One kind of data file the views show: told by its extension anywhere in a name, with this
// case, and read from its start to count the rows its view can show (0: none it can).
struct DataFileKind {
    std::string_view extension;
    std::size_t (*countRows)(std::istream& file);
};

std::size_t countPtcRows(std::istream& file);
std::size_t countSpcRows(std::istream& file);
std::size_t countOscRows(std::istream& file);

inline constexpr DataFileKind kPtcFile{".ptc", &countPtcRows};  // the pitch view's history
inline constexpr DataFileKind kSpcFile{".spc", &countSpcRows};  // the spectrum view's frame
inline constexpr DataFileKind kOscFile{".osc", &countOscRows};  // the oscillogram's block

// In the order of the views' buttons. A name holding several extensions is taken as the kind
// last in this list.
inline constexpr const DataFileKind* kDataFileKinds[] = {&kPtcFile, &kSpcFile, &kOscFile};

// The kind a name holds, or nullptr for a name that holds none.
[[nodiscard]] constexpr const DataFileKind* dataFileKindOf(std::string_view name) {
    for (auto kind = std::rbegin(kDataFileKinds); kind != std::rend(kDataFileKinds); ++kind)
        if (name.find((*kind)->extension) != std::string_view::npos) return *kind;
    return nullptr;
}

// The extensions as a sentence lists them: ".ptc, .spc or .osc".
[[nodiscard]] std::string dataFileExtensionList();

}  // namespace views
