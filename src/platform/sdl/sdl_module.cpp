#include "platform/sdl/sdl_module.h"

#include <cstdio>
#include <exception>

#include "platform/sdl/sdl_backend.h"

extern "C" grelvin::Backend* grelvinOpenSdlBackend(const grelvin::SdlOptions* options,
                                                   grelvin::SdlOpenFailure* failure) {
  try {
    return new grelvin::SdlBackend(*options);
  } catch (const grelvin::DisplayUnavailable& error) {
    failure->noDisplay = true;
    std::snprintf(failure->message, sizeof failure->message, "%s", error.what());
  } catch (const std::exception& error) {
    std::snprintf(failure->message, sizeof failure->message, "%s", error.what());
  }
  return nullptr;
}
