/*
 * Turns a picture into PNG bytes, or a display's text rows into UTF-8, then hands the result to an
 * OutputFile and commits it. The PNG is built completely in memory first, so an encoding error
 * comes back before anything is written to the output. libpng reports such an error by jumping
 * back into the encoder, with the message carried in a plain struct owned by the caller.
 */
#include "platform/files/run_outputs.h"

#include <png.h>

#include <array>
#include <csetjmp>
#include <cstdio>

#include "platform/codepage437.h"

namespace grelvin {
namespace {

// Where libpng's error message lands. Plain data: libpng leaves its functions by longjmp, which
// must not skip any C++ destructor.
struct PngErrorState {
  std::array<char, 256> message{};
};

void appendToString(png_structp png, png_bytep data, png_size_t length) {
  auto* bytes = static_cast<std::string*>(png_get_io_ptr(png));
  bytes->append(reinterpret_cast<const char*>(data), length);
}

void flushNothing(png_structp /*png*/) {}

// libpng requires that an error handler does not return, so this one jumps to the setjmp in
// encodeIndexedPng. A message longer than 255 characters is cut to leave room for the terminator.
void onPngError(png_structp png, png_const_charp message) {
  auto* state = static_cast<PngErrorState*>(png_get_error_ptr(png));
  std::snprintf(state->message.data(), state->message.size(), "%s", message);
  png_longjmp(png, 1);
}

void onPngWarning(png_structp /*png*/, png_const_charp /*message*/) {}

// Encodes 320x200 one-byte pixels as an 8-bit indexed PNG into `bytes`. Only plain data and the
// caller's string live here, since a libpng error comes back through setjmp.
bool encodeIndexedPng(std::string* bytes, const std::uint8_t* pixels, const png_color* palette,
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
  // Returns 0 when first reached and 1 after onPngError jumps here. It must come before the calls
  // below, which may all fail. Both pointers were set earlier and the writing calls do not change
  // them, so they are still valid for the cleanup.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, bytes, appendToString, flushNothing);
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

std::string writeScreenshotPng(const Picture& picture, OutputFile& output) {
  std::array<png_color, 256> colours{};
  const int paletteSize = static_cast<int>(picture.palette.size());
  for (std::size_t i = 0; i < picture.palette.size(); ++i) {
    const Rgb& rgb = picture.palette[i];
    colours[i] = png_color{rgb.red, rgb.green, rgb.blue};
  }
  std::string bytes;
  PngErrorState errorState;
  if (!encodeIndexedPng(&bytes, picture.pixels.data(), colours.data(), paletteSize, &errorState)) {
    // Nothing is committed here, so the output's destructor discards it.
    return errorState.message.data();
  }
  // A failure here is not lost, since commit() returns the stored reason.
  output.write(bytes);
  return output.commit();
}

std::string textDump(const Display& display) {
  std::string dump;
  // Text rows count from 1, so the last one is kTextRows itself.
  for (int row = 1; row <= kTextRows; ++row) {
    dump += utf8FromCp437(display.textRow(row));
    dump += '\n';
  }
  return dump;
}

std::string writeTextDump(const Display& display, OutputFile& output) {
  output.write(textDump(display));
  return output.commit();
}

}  // namespace grelvin
