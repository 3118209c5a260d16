/*
 * Saves a display as a PNG file and turns its text grid into UTF-8 lines. For the PNG, the palette
 * is copied into libpng's colour type, the file is opened and the rows are handed to libpng one by
 * one. A libpng error leaves its message in a PngErrorState that the caller owns and jumps back to
 * the setjmp, and the message then becomes part of the returned reason.
 */
#include <png.h>

#include <array>
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include "platform/codepage437.h"
#include "platform/headless/headless_backend.h"

namespace grelvin {
namespace {

// Where libpng's error message lands. Plain data: libpng leaves its functions by longjmp, which
// must not skip any C++ destructor.
struct PngErrorState {
  std::array<char, 256> message{};
};

void onPngError(png_structp png, png_const_charp message) {
  auto* state = static_cast<PngErrorState*>(png_get_error_ptr(png));
  // Copied, so that the text outlasts the png struct; a longer message is cut to 255 characters.
  std::snprintf(state->message.data(), state->message.size(), "%s", message);
  // An error handler must not return to libpng, so it jumps to the setjmp in writeIndexedPng().
  png_longjmp(png, 1);
}

void onPngWarning(png_structp /*png*/, png_const_charp /*message*/) {}

// Writes 320x200 one-byte pixels as an 8-bit indexed PNG. Only plain data lives here, since a
// libpng error comes back through setjmp.
bool writeIndexedPng(std::FILE* file, const std::uint8_t* pixels, const png_color* palette,
                     int paletteSize, PngErrorState* errorState) {
  png_structp png =
      png_create_write_struct(PNG_LIBPNG_VER_STRING, errorState, onPngError, onPngWarning);
  if (png == nullptr) {
    std::snprintf(errorState->message.data(), errorState->message.size(), "out of memory");
    return false;
  }
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    std::snprintf(errorState->message.data(), errorState->message.size(), "out of memory");
    return false;
  }
  // An error in a libpng call below comes back here with a non-zero value. png and info are set
  // before the setjmp and not changed until they are destroyed, so both still hold their values
  // after the jump.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, kScreenWidth, kScreenHeight, 8, PNG_COLOR_TYPE_PALETTE,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_PLTE(png, info, palette, paletteSize);
  png_write_info(png, info);
  for (int y = 0; y < kScreenHeight; ++y) {
    png_write_row(png, pixels + y * kScreenWidth);
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

std::string writeScreenshotPng(const Display& display, const std::string& path) {
  const Palette& palette = display.palette();
  std::array<png_color, 256> colours{};
  // Entries past the palette's size stay unused, as libpng is given palette.size as the count.
  for (int i = 0; i < palette.size; ++i) {
    const Rgb& rgb = palette.colours[static_cast<std::size_t>(i)];
    colours[static_cast<std::size_t>(i)] = png_color{rgb.red, rgb.green, rgb.blue};
  }
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) {
    return "cannot open " + path + " for writing: " + std::strerror(errno);
  }
  PngErrorState errorState;
  const bool written =
      writeIndexedPng(file, display.pixels().data(), colours.data(), palette.size, &errorState);
  // Closed whether or not the encoding worked. Closing also flushes the buffered bytes, so a full
  // disk may show only here.
  const bool closed = std::fclose(file) == 0;
  if (!written) {
    return "cannot write " + path + ": " + errorState.message.data();
  }
  if (!closed) {
    return "cannot write " + path + ": " + std::strerror(errno);
  }
  return {};
}

std::string textDump(const Display& display) {
  std::string dump;
  for (int row = 1; row <= kTextRows; ++row) {
    dump += utf8FromCp437(display.textRow(row));
    dump += '\n';
  }
  return dump;
}

}  // namespace grelvin
