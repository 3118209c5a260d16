/*
 * Draws a frame into SDL surfaces of several pixel formats and compares the result with SDL's own
 * conversion. Both sides are turned back into ARGB before the comparison, so one check serves
 * formats of two, three and four bytes a pixel. The picture sits inside a larger surface, which
 * also shows whether drawing respects the offset, the pitch and the border.
 */
#include "platform/sdl/surface_presenter.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace grelvin {
namespace {

// Whatever format the window's surface has, the frame lands in it as SDL itself would convert
// it. At scale 1 the picture is the frame.
TEST(DrawIntoSurface, EveryPixelFormatGetsTheFrameAsSdlConvertsIt) {
  const Uint32 formats[] = {SDL_PIXELFORMAT_RGB888,     SDL_PIXELFORMAT_ARGB8888,
                            SDL_PIXELFORMAT_ABGR8888,   SDL_PIXELFORMAT_BGRX8888,
                            SDL_PIXELFORMAT_RGB565,     SDL_PIXELFORMAT_RGB24,
                            SDL_PIXELFORMAT_ARGB2101010};
  std::vector<std::uint32_t> frame(static_cast<std::size_t>(kScreenWidth) * kScreenHeight);
  for (std::size_t i = 0; i < frame.size(); ++i) {
    // The multiplier is odd, so no two of the 64,000 pixels share a colour and a misplaced pixel
    // cannot go unnoticed.
    frame[i] = 0xFF000000u | static_cast<std::uint32_t>(i * 0x9E3779u & 0xFFFFFFu);
  }
  const PixelArea picture{3, 2, kScreenWidth, kScreenHeight};
  for (const Uint32 format : formats) {
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, kScreenWidth + 6, kScreenHeight + 4, 32, format);
    ASSERT_NE(surface, nullptr) << SDL_GetError();
    SharpScaler scaler({kScreenWidth, kScreenHeight}, picture, {1, 1});
    std::vector<std::uint32_t> staging;
    drawIntoSurface(*surface, scaler, frame.data(), picture, staging);

    // SDL's own conversion of the frame into the format, and both read back as ARGB.
    std::vector<std::uint8_t> converted(static_cast<std::size_t>(surface->pitch) * kScreenHeight);
    ASSERT_EQ(SDL_ConvertPixels(kScreenWidth, kScreenHeight, SDL_PIXELFORMAT_ARGB8888, frame.data(),
                                kScreenWidth * 4, format, converted.data(), surface->pitch),
              0);
    std::vector<std::uint32_t> expected(frame.size());
    // The expected picture makes the same round trip as the shown one. RGB565 drops low bits of
    // each colour, so comparing with the frame itself would fail even for a correct draw.
    ASSERT_EQ(
        SDL_ConvertPixels(kScreenWidth, kScreenHeight, format, converted.data(), surface->pitch,
                          SDL_PIXELFORMAT_ARGB8888, expected.data(), kScreenWidth * 4),
        0);
    std::vector<std::uint32_t> shown(frame.size());
    // Skips two rows and three pixels to the picture's corner. Rows are stepped by the surface's
    // pitch, which also spans the border.
    const auto* origin = static_cast<const std::uint8_t*>(surface->pixels) +
                         picture.y * surface->pitch + picture.x * surface->format->BytesPerPixel;
    ASSERT_EQ(SDL_ConvertPixels(kScreenWidth, kScreenHeight, format, origin, surface->pitch,
                                SDL_PIXELFORMAT_ARGB8888, shown.data(), kScreenWidth * 4),
              0);
    EXPECT_TRUE(shown == expected) << SDL_GetPixelFormatName(format);
    // The border around the picture is left alone.
    std::vector<std::uint32_t> topRow(static_cast<std::size_t>(surface->w));
    SDL_ConvertPixels(surface->w, 1, format, surface->pixels, surface->pitch,
                      SDL_PIXELFORMAT_ARGB8888, topRow.data(), surface->w * 4);
    for (const std::uint32_t pixel : topRow) {
      // A new surface is zeroed, so black means untouched. Alpha is masked out because formats
      // without it read back as opaque.
      EXPECT_EQ(pixel & 0xFFFFFFu, 0u) << SDL_GetPixelFormatName(format);
    }
    SDL_FreeSurface(surface);
  }
}

}  // namespace
}  // namespace grelvin
