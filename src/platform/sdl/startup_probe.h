#pragma once

#include <SDL.h>

#include "platform/os/os.h"

namespace grelvin {

// Quiets standard error while it lives: display and sound libraries that find nothing print
// their own complaints, and the game says it in one line.
using os::QuietStandardError;

// Whether SDL fell back to a video driver that shows nothing (offscreen, dummy) although nobody
// asked for it by SDL_VIDEODRIVER: then there is no display.
bool showsNothingUnasked();

// Whether SDL's offscreen driver holds the window: it stays in memory, and a graphics card
// would gain nothing.
bool keepsWindowsInMemory();

// Whether a graphics card could run OpenGL here. Without a render node OpenGL could only run on
// the processor; finding that out by trying costs a tenth of a second and some 60 MiB.
using os::hasGraphicsDevice;

// Whether the renderer is OpenGL carried out by the processor, such as Mesa's llvmpipe.
bool drawsOpenGlInSoftware(SDL_Renderer* renderer);

}  // namespace grelvin
