#pragma once

#include <algorithm>
#include <array>
#include <cctype>
#include <string>
#include <string_view>

namespace grelvin {

// Whether an OpenGL renderer's name (GL_RENDERER) is one that draws on the processor: Mesa's
// llvmpipe, softpipe and swrast, and Windows' own "GDI Generic" when no graphics driver is
// installed.
inline bool namesSoftwareRenderer(std::string_view renderer) {
  std::string lowered(renderer);
  std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  constexpr std::array<std::string_view, 5> kSoftwareNames{"llvmpipe", "softpipe", "software",
                                                           "swrast", "gdi generic"};
  return std::any_of(
      kSoftwareNames.begin(), kSoftwareNames.end(),
      [&lowered](std::string_view soft) { return lowered.find(soft) != std::string::npos; });
}

}  // namespace grelvin
