#pragma once

#include <SDL.h>

#include <map>
#include <span>
#include <string>
#include <vector>

#include "platform/awaited_input.h"
#include "platform/controller.h"

namespace grelvin {

// The game controllers SDL knows (the common pads), plugged in before the game or during it,
// turned into the keys a keyboard would type (ControllerMapping). A pad pulled out takes
// nothing with it: what it typed stays typed.
//
// Waiting costs nothing with a pad as without one: SDL's own event wait polls every millisecond
// while a controller is plugged in, so the backend waits on the display's connection and on
// descriptors(): the pads' device files (they have something to read only when a button or a
// stick moved) and a watch of the device folder for pads plugged in or pulled out. SDL is told
// to use that same folder watch for finding pads, not the device manager's messages, so that
// it finds a new pad when the wait wakes for it; and to read the pads through the system's input
// devices, which report changes only, not through their raw reports, which some pads send
// hundreds of times a second. On Windows SDL waits for the window's messages, and a pad's
// messages end the wait (see wake()).
class GamePads {
 public:
  GamePads();
  ~GamePads();
  GamePads(const GamePads&) = delete;
  GamePads& operator=(const GamePads&) = delete;

  // Handles SDL's controller events; appends the keys a button or the left stick gave. False
  // for any other event.
  bool handleEvent(const SDL_Event& event, std::vector<std::string>& keys);

  // Has SDL read the pads, where the game does that itself (Windows): before each look at the
  // events.
  void update();
  // Ends the event wait with an event of the game's own, once until it is handled (a pad's
  // message on Windows).
  void wake();

  void inputAwaited(const AwaitedInputNotice& notice) { mapping_.inputAwaited(notice); }
  void keyboardUsed() { mapping_.keyboardUsed(); }

  // What a wait watches beside the display; readAwayWatched after each wake reads what they
  // said, and stops watching a file that has ended (a pad pulled out before SDL says so), which
  // would wake every wait at once.
  std::span<const int> descriptors() const { return descriptors_; }
  void readAwayWatched();

 private:
  struct Pad {
    SDL_GameController* controller = nullptr;
    int deviceFile = -1;
    // The left stick counts as the D-pad's Up or Down once it is pushed well over, and again
    // only after it came back near the middle.
    bool stickPushed = false;
  };

  void open(int deviceIndex);
  void close(SDL_JoystickID instance);
  void listDescriptors();

  bool started_ = false;
  // What SDL_RegisterEvents gives when it has no event type left: no SDL event has that type.
  static constexpr Uint32 kNoEvent = static_cast<Uint32>(-1);
  Uint32 wakeEvent_ = kNoEvent;
  bool wakePending_ = false;
  int folderWatch_ = -1;
  ControllerMapping mapping_;
  std::map<SDL_JoystickID, Pad> pads_;
  std::vector<int> descriptors_;
};

}  // namespace grelvin
