/*
 * Runs game screens on a headless backend fed by a key script, and reads PNG files back for
 * comparison. A screen runs until it returns or a ProgramExit unwinds it, which becomes a plain
 * status for the test. The PNG reader keeps libpng's jumps inside two small helpers that return
 * false, and turns that into exceptions only once they have returned.
 */
#include "support/scripted_run.h"

#include <png.h>

#include <array>
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>

#include "platform/file_path.h"
#include "platform/headless/key_script.h"
#include "platform/program_exit.h"

namespace grelvin {

ScriptedRun::ScriptedRun(std::string_view keyScript, std::optional<double> untilSeconds,
                         double clockSeconds)
    : backend(HeadlessOptions{parseKeyScript(keyScript), untilSeconds, clockSeconds}),
      services(backend) {}

// Only ProgramExit is caught; another exception, such as a failure in the screen, passes through
// to the test.
std::optional<int> ScriptedRun::runScreen(const std::function<void()>& screen) {
  try {
    screen();
  } catch (const ProgramExit& exit) {
    return exit.status;
  }
  return std::nullopt;
}

namespace {

// libpng reports errors by longjmp; everything it can jump over is plain data.
struct PngReadState {
  png_structp png = nullptr;
  png_infop info = nullptr;
  std::array<char, 256> message{};
};

// libpng requires that an error handler not return. The text is copied, cut to 255 characters if
// longer, so that it outlives the jump.
void onPngError(png_structp png, png_const_charp message) {
  auto* state = static_cast<PngReadState*>(png_get_error_ptr(png));
  std::snprintf(state->message.data(), state->message.size(), "%s", message);
  png_longjmp(png, 1);
}

void onPngWarning(png_structp /*png*/, png_const_charp /*message*/) {}

bool readPngInfo(PngReadState* state, std::FILE* file) {
  // A jump may only land in a function that is still running, so each helper sets its own target
  // before calling libpng.
  if (setjmp(png_jmpbuf(state->png))) {
    return false;
  }
  png_init_io(state->png, file);
  png_read_info(state->png, state->info);
  return true;
}

bool readPngRows(PngReadState* state, std::uint8_t* pixels, std::size_t rowBytes,
                 std::uint32_t height) {
  if (setjmp(png_jmpbuf(state->png))) {
    return false;
  }
  // Row y starts at y * rowBytes: with 640 bytes a row, row 2 starts at 1280. The caller provides
  // room for all the rows.
  for (std::uint32_t y = 0; y < height; ++y) {
    png_read_row(state->png, pixels + y * rowBytes, nullptr);
  }
  // Reads on to the end of the file, so damage after the last row is reported too.
  png_read_end(state->png, nullptr);
  return true;
}

}  // namespace

IndexedPng readIndexedPng(const std::string& path) {
#ifdef _WIN32
  std::FILE* const opened = ::_wfopen(filePath(path).c_str(), L"rb");
#else
  std::FILE* const opened = std::fopen(path.c_str(), "rb");
#endif
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(opened, &std::fclose);
  if (!file) {
    throw std::runtime_error("cannot open " + path + ": " + std::strerror(errno));
  }
  PngReadState state;
  state.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &state, onPngError, onPngWarning);
  if (state.png != nullptr) {
    state.info = png_create_info_struct(state.png);
  }
  const auto destroy = [](PngReadState* s) {
    png_destroy_read_struct(&s->png, s->info != nullptr ? &s->info : nullptr, nullptr);
  };
  // Set up before the check below, so that a png without its info is freed as well. Declared after
  // the file, it is destroyed before the file closes.
  const std::unique_ptr<PngReadState, decltype(destroy)> guard(&state, destroy);
  if (state.info == nullptr) {
    throw std::runtime_error("out of memory reading " + path);
  }
  if (!readPngInfo(&state, file.get())) {
    throw std::runtime_error("cannot read " + path + ": " + state.message.data());
  }
  IndexedPng image;
  image.width = static_cast<int>(png_get_image_width(state.png, state.info));
  image.height = static_cast<int>(png_get_image_height(state.png, state.info));
  image.bitDepth = png_get_bit_depth(state.png, state.info);
  image.colourType = png_get_color_type(state.png, state.info);
  png_colorp colours = nullptr;
  int colourCount = 0;
  // The entries belong to libpng and are copied; an image without a palette leaves the vector
  // empty.
  if (png_get_PLTE(state.png, state.info, &colours, &colourCount) != 0) {
    for (int i = 0; i < colourCount; ++i) {
      image.palette.push_back({colours[i].red, colours[i].green, colours[i].blue});
    }
  }
  // Bytes, not pixels: a row of 10 pixels takes 10 bytes at 8 bits each in one channel, but 5 at 4
  // bits.
  const std::size_t rowBytes = png_get_rowbytes(state.png, state.info);
  image.pixels.resize(rowBytes * static_cast<std::size_t>(image.height));
  if (!readPngRows(&state, image.pixels.data(), rowBytes,
                   static_cast<std::uint32_t>(image.height))) {
    throw std::runtime_error("cannot read " + path + ": " + state.message.data());
  }
  return image;
}

}  // namespace grelvin
