#pragma once
#include <string>

#include "host/run/Png.h"
#include "machine/Vga.h"

namespace host {

// The picture the card shows now, as an RGB image.
RgbImage captureScreen(const machine::Vga& vga);

// Writes the picture the card shows now to a PNG file; an empty string or the reason.
std::string writeScreenPng(const machine::Vga& vga, const std::string& path);

}  // namespace host
