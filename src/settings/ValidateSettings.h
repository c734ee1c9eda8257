#pragma once

#include <cstdint>

#include "settings/Settings.h"
#include "settings/Text.h"

namespace settings {

// Brings every setting into its range, in an order that matters: the frequency limits depend on
// the clamped sampling rate. Nothing is reported; a bad value is clamped or replaced by its
// default. Also derives the note indices of TemperamentKey and ReferenceNote.
void validateSettings(Settings& settings);

// The index 1..12 of a note text: cut to two characters, a one-letter name completed with a
// blank, then matched against the twelve note names; no match gives `fallback`. The text is
// left in its completed form.
std::uint16_t noteIndexOf(Text& noteText, std::uint16_t fallback);

// The estimator a name (in canonical form) selects: HARMONIC, or else the original rule.
[[nodiscard]] EstimatorKind estimatorKindOf(const Text& name) noexcept;

}  // namespace settings
