#pragma once

#include <string>

#include "platform/display.h"
#include "platform/files/output_file.h"
#include "platform/files/picture.h"

namespace grelvin {

// The files a headless run leaves behind, each written to its OutputFile and committed: whole or
// not at all (an earlier file of the same name stays when writing fails). Each returns "" on
// success, else the reason.

// The picture as an 8-bit indexed PNG of 320x200 with the picture's palette, so each pixel's
// value is its palette index.
std::string writeScreenshotPng(const Picture& picture, OutputFile& output);

// The text grid as 25 lines of 40 characters in UTF-8, a space for an empty cell, each line
// ending in a line feed.
std::string textDump(const Display& display);
std::string writeTextDump(const Display& display, OutputFile& output);

}  // namespace grelvin
