// The web page's program entry: the game on the web backend. The page starts it once the wasm has
// loaded; it returns when the player declines to play again (or the game fails), and the page
// then says so. A page address ending in #challenge=CODE or #daily opens with that puzzle; the
// page's "Make a puzzle for a friend" form makes its codes here, with the game's own rules.

#include <emscripten.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <exception>
#include <optional>
#include <string>

#include "game/game_flow.h"
#include "platform/program_exit.h"
#include "platform/services.h"
#include "platform/web/web_backend.h"
#include "puzzles/catalogue.h"
#include "puzzles/challenge_code.h"
#include "puzzles/daily_puzzle.h"

// The sharing side of the page (share.js, the object Module.grelvinShare).

// What the page's address asks for: 0 nothing, 1 a challenge (its code, at most `capacity` bytes
// of it, copied to `out` and its whole length in bytes returned in `length`), 2 today's puzzle.
EM_JS(int, grelvin_share_opening, (char* out, int capacity, int* length), {
  const opening = Module.grelvinShare.opening();
  if (opening.kind == 'challenge') {
    const bytes = new TextEncoder().encode(opening.code);
    HEAPU8.set(bytes.subarray(0, capacity), out);
    HEAP32[length >> 2] = bytes.length;
    return 1;
  }
  return opening.kind == 'daily' ? 2 : 0;
});

EM_JS(void, grelvin_share_damaged, (), { Module.grelvinShare.damaged(); });

EM_JS(void, grelvin_share_daily_result, (const char* line, const char* dayStart),
      { Module.grelvinShare.dailyResult(UTF8ToString(line), UTF8ToString(dayStart)); });

// Field 0, 1 or 2 of the form (word, category, guesses), at most `capacity` bytes copied to
// `out`; returns its whole length in bytes.
EM_JS(int, grelvin_share_field, (int field, char* out, int capacity), {
  const bytes = new TextEncoder().encode(Module.grelvinShare.field(field));
  HEAPU8.set(bytes.subarray(0, capacity), out);
  return bytes.length;
});

EM_JS(void, grelvin_share_made, (const char* code, const char* fault),
      { Module.grelvinShare.made(UTF8ToString(code), UTF8ToString(fault)); });

namespace {

// More than any code or form field the game takes, so that a longer one is still refused whole.
constexpr int kMostTextBytes = 1024;

std::string formField(int field) {
  std::array<char, kMostTextBytes> text{};
  const int length = grelvin_share_field(field, text.data(), kMostTextBytes);
  // A text longer than the room is cut short here and refused by its length all the same.
  return std::string(text.data(), static_cast<std::size_t>(std::min(length, kMostTextBytes)));
}

// The game the address asks for first, as in the desktop's --challenge and --daily.
grelvin::GameFlowSetup gameSetup() {
  grelvin::GameFlowSetup setup{grelvin::builtinPuzzles(), std::nullopt, {}, {}};
  std::array<char, kMostTextBytes> code{};
  int length = 0;
  const int opening = grelvin_share_opening(code.data(), kMostTextBytes, &length);
  if (opening == 1) {
    const std::optional<grelvin::Challenge> challenge = grelvin::readChallengeCode(
        length > kMostTextBytes ? std::string(kMostTextBytes, '0')
                                : std::string(code.data(), static_cast<std::size_t>(length)));
    if (!challenge) {
      grelvin_share_damaged();
      return setup;
    }
    setup.opening = grelvin::OpeningGame{
        grelvin::PuzzleSource::Challenge,
        {grelvin::puzzleFromAnswer(challenge->word, challenge->category), challenge->guesses}};
  } else if (opening == 2) {
    setup.opening = grelvin::OpeningGame{grelvin::PuzzleSource::Daily, {}};
    setup.gameEnded = [](const grelvin::GameEnd& end) {
      if (end.state.source != grelvin::PuzzleSource::Daily) {
        return;
      }
      const std::string line = grelvin::dailyResultLine(end.dayNumber, end.outcome,
                                                        static_cast<int>(end.state.wrongGuesses),
                                                        static_cast<int>(end.state.guessAllowance));
      // The page keeps the first result of each day; it knows the day by this start.
      const std::string dayStart = line.substr(0, line.find(':') + 1);
      grelvin_share_daily_result(line.c_str(), dayStart.c_str());
    };
  }
  return setup;
}

}  // namespace

// The form's puzzle, checked and made into a code; the answer goes to the page. The page calls
// this while the game waits, and it never waits itself.
extern "C" EMSCRIPTEN_KEEPALIVE void grelvin_make_challenge() {
  const grelvin::TypedChallenge made =
      grelvin::challengeFromTyped(formField(0), formField(1), formField(2));
  if (!made.fault.empty()) {
    grelvin_share_made("", std::string(made.fault).c_str());
  } else {
    grelvin_share_made(grelvin::makeChallengeCode(made.challenge).c_str(), "");
  }
}

int main() {
  grelvin::WebBackend backend;
  grelvin::Services services(backend);
  grelvin::PuzzleState state;
  try {
    const grelvin::GameFlowSetup setup = gameSetup();
    grelvin::runGameFlow(services, state, setup);
  } catch (const grelvin::ProgramExit& exit) {
    backend.showEnded();
    return exit.status;
  } catch (const std::exception& error) {
    backend.showFailure(error.what());
    return 1;
  } catch (...) {
    backend.showFailure("an unknown error");
    return 1;
  }
}
