#include "platform/sdl/game_pads.h"

#include <array>
#include <cstdlib>

#include "platform/os/os.h"

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#endif

namespace grelvin {
namespace {

// The left stick's travel, of 32767, that counts as a push, and the travel it must come back
// within before it counts again.
constexpr Sint16 kStickPush = 16000;
constexpr Sint16 kStickRest = 8000;

// A watch for each pad and the folder's: more pads than this are played, not watched, so the
// wait wakes for them with the next other event.
constexpr std::size_t kMostWatchedPads = 8;

PadButton padButton(Uint8 button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
      return PadButton::Up;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
      return PadButton::Down;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
      return PadButton::LeftShoulder;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
      return PadButton::RightShoulder;
    case SDL_CONTROLLER_BUTTON_A:
      return PadButton::A;
    case SDL_CONTROLLER_BUTTON_B:
      return PadButton::B;
    case SDL_CONTROLLER_BUTTON_X:
      return PadButton::X;
    case SDL_CONTROLLER_BUTTON_START:
      return PadButton::Start;
    case SDL_CONTROLLER_BUTTON_BACK:
      return PadButton::Back;
    default:
      return PadButton::Other;
  }
}

#ifdef _WIN32
// SDL hears from the pads on Windows through messages to the game's thread: their raw input,
// and word of a pad plugged in or pulled out (with timers after it, for the slower drivers).
// Such a message ends the wait with an event of the game's own, once until it is handled.
void SDLCALL wakeForPadMessage(void* pads, void* window, unsigned int message, Uint64 /*w*/,
                               Sint64 /*l*/) {
  const bool fromPads = message == WM_INPUT || message == WM_INPUT_DEVICE_CHANGE ||
                        message == WM_DEVICECHANGE || (message == WM_TIMER && window != nullptr);
  if (fromPads) {
    static_cast<GamePads*>(pads)->wake();
  }
}

// SDL asks Windows for the raw input of game pads; many plain pads call themselves joysticks or
// multi-axis controllers, whose input is asked for here, while the window has the keyboard (when
// their presses count), so that their presses end the wait too.
void askForJoystickInput(bool ask) {
  constexpr USHORT kGenericDesktop = 0x01;
  constexpr std::array<USHORT, 2> kUsages{0x04, 0x08};
  std::array<RAWINPUTDEVICE, kUsages.size()> devices{};
  for (std::size_t at = 0; at < devices.size(); ++at) {
    devices[at] = {kGenericDesktop, kUsages[at], ask ? 0u : DWORD{RIDEV_REMOVE}, nullptr};
  }
  RegisterRawInputDevices(devices.data(), devices.size(), sizeof(RAWINPUTDEVICE));
}
#endif

}  // namespace

GamePads::GamePads() {
  // Both stay the player's to choose by the environment.
  SDL_SetHint(SDL_HINT_JOYSTICK_HIDAPI, "0");
#ifdef __linux__
  setenv("SDL_JOYSTICK_DISABLE_UDEV", "1", 0);
#endif
#ifdef _WIN32
  // SDL's own wait would look at every pad each millisecond while one is connected; instead it
  // waits for messages, and update() has the drivers read the pads.
  SDL_SetHint(SDL_HINT_AUTO_UPDATE_JOYSTICKS, "0");
#endif
  // Without controllers the game plays on the keyboard.
  started_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
  if (started_) {
    folderWatch_ = os::watchFolderChanges("/dev/input");
#ifdef _WIN32
    wakeEvent_ = SDL_RegisterEvents(1);
    SDL_SetWindowsMessageHook(wakeForPadMessage, this);
    askForJoystickInput(true);
#endif
  }
  listDescriptors();
}

GamePads::~GamePads() {
#ifdef _WIN32
  if (started_) {
    askForJoystickInput(false);
    SDL_SetWindowsMessageHook(nullptr, nullptr);
  }
#endif
  while (!pads_.empty()) {
    close(pads_.begin()->first);
  }
  os::closeWatch(folderWatch_);
  if (started_) {
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  }
}

void GamePads::open(int deviceIndex) {
  SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
  if (controller == nullptr) {
    return;
  }
  const SDL_JoystickID instance = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
  if (pads_.contains(instance)) {
    SDL_GameControllerClose(controller);  // told twice: once at the start, once when added
    return;
  }
  Pad pad{.controller = controller, .deviceFile = -1, .stickPushed = false};
  // A virtual pad has no file; it is this process's own and moves only when the game runs.
  if (const char* path = SDL_GameControllerPath(controller);
      path != nullptr && pads_.size() < kMostWatchedPads) {
    pad.deviceFile = os::watchDeviceFile(path);
  }
  pads_.emplace(instance, pad);
  listDescriptors();
}

void GamePads::close(SDL_JoystickID instance) {
  const auto found = pads_.find(instance);
  if (found == pads_.end()) {
    return;
  }
  os::closeWatch(found->second.deviceFile);
  SDL_GameControllerClose(found->second.controller);
  pads_.erase(found);
  listDescriptors();
}

void GamePads::listDescriptors() {
  descriptors_.clear();
  if (folderWatch_ >= 0) {
    descriptors_.push_back(folderWatch_);
  }
  for (const auto& [instance, pad] : pads_) {
    if (pad.deviceFile >= 0) {
      descriptors_.push_back(pad.deviceFile);
    }
  }
}

void GamePads::readAwayWatched() {
  bool ended = false;
  if (folderWatch_ >= 0 && !os::discardReadable(folderWatch_)) {
    os::closeWatch(folderWatch_);
    folderWatch_ = -1;
    ended = true;
  }
  for (auto& [instance, pad] : pads_) {
    if (pad.deviceFile >= 0 && !os::discardReadable(pad.deviceFile)) {
      os::closeWatch(pad.deviceFile);
      pad.deviceFile = -1;
      ended = true;
    }
  }
  if (ended) {
    listDescriptors();
  }
}

void GamePads::wake() {
  if (wakeEvent_ != kNoEvent && !wakePending_) {
    wakePending_ = true;
    SDL_Event event{};
    event.type = wakeEvent_;
    SDL_PushEvent(&event);
  }
}

void GamePads::update() {
#ifdef _WIN32
  if (started_) {
    SDL_GameControllerUpdate();
  }
#endif
}

bool GamePads::handleEvent(const SDL_Event& event, std::vector<std::string>& keys) {
  if (event.type == wakeEvent_) {
    wakePending_ = false;
    return true;
  }
  switch (event.type) {
    case SDL_CONTROLLERDEVICEADDED:
      open(event.cdevice.which);
      return true;
    case SDL_CONTROLLERDEVICEREMOVED:
      close(event.cdevice.which);
      return true;
    case SDL_CONTROLLERBUTTONDOWN:
      mapping_.press(padButton(event.cbutton.button), keys);
      return true;
    case SDL_CONTROLLERAXISMOTION: {
      const auto found = pads_.find(event.caxis.which);
      if (event.caxis.axis != SDL_CONTROLLER_AXIS_LEFTY || found == pads_.end()) {
        return true;
      }
      Pad& pad = found->second;
      const Sint16 value = event.caxis.value;
      if (!pad.stickPushed && (value <= -kStickPush || value >= kStickPush)) {
        pad.stickPushed = true;
        mapping_.press(value < 0 ? PadButton::Up : PadButton::Down, keys);
      } else if (pad.stickPushed && value > -kStickRest && value < kStickRest) {
        pad.stickPushed = false;
      }
      return true;
    }
    case SDL_CONTROLLERBUTTONUP:
    case SDL_CONTROLLERDEVICEREMAPPED:
      return true;
    default:
      return false;
  }
}

}  // namespace grelvin
