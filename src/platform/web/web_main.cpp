// The web page's program entry: the game on the web backend. The page starts it once the wasm has
// loaded; it returns when the player declines to play again (or the game fails), and the page
// then says so. A page address ending in #challenge=CODE or #daily opens with that puzzle; the
// page's "Make a puzzle for a friend" form makes its codes here, with the game's own rules. The
// page's "Save session" and statistics controls (keep.js) are answered here too.

#include <emscripten.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <exception>
#include <optional>
#include <string>

#include "game/game_flow.h"
#include "game/statistics.h"
#include "platform/key_session.h"
#include "platform/program_exit.h"
#include "platform/services.h"
#include "platform/web/web_backend.h"
#include "puzzles/catalogue.h"
#include "puzzles/challenge_code.h"
#include "puzzles/daily_puzzle.h"
#include "puzzles/general_list.h"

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

EM_JS(void, grelvin_share_daily_unavailable, (), { Module.grelvinShare.dailyUnavailable(); });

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

// The keeping side of the page (keep.js, the object Module.grelvinKeep).

// The statistics the browser keeps, at most `capacity` bytes of them copied to `out`; returns
// their whole length in bytes, or -1 when there are none (or the browser keeps nothing).
EM_JS(int, grelvin_keep_stored_statistics, (char* out, int capacity), {
  const text = Module.grelvinKeep.storedStatistics();
  if (text == null) {
    return -1;
  }
  const bytes = new TextEncoder().encode(text);
  HEAPU8.set(bytes.subarray(0, capacity), out);
  return bytes.length;
});

// The kept statistics are damaged: the page keeps them aside under another name and says so once.
EM_JS(void, grelvin_keep_set_aside_statistics, (), { Module.grelvinKeep.setAsideStatistics(); });

EM_JS(void, grelvin_keep_store_statistics, (const char* text, const char* table),
      { Module.grelvinKeep.storeStatistics(UTF8ToString(text), UTF8ToString(table)); });

// The text of the file the player chose to import, as share's fields are read.
EM_JS(int, grelvin_keep_imported_statistics, (char* out, int capacity), {
  const bytes = new TextEncoder().encode(Module.grelvinKeep.importedText());
  HEAPU8.set(bytes.subarray(0, capacity), out);
  return bytes.length;
});

EM_JS(void, grelvin_keep_import_refused, (), { Module.grelvinKeep.importRefused(); });

EM_JS(void, grelvin_keep_session, (const char* script, const char* why),
      { Module.grelvinKeep.session(UTF8ToString(script), UTF8ToString(why)); });

namespace {

constexpr int kMostStatisticsBytes = static_cast<int>(grelvin::kLargestStatisticsBytes);

// A text from the page of at most kMostStatisticsBytes; nullopt when there is none, or a text
// that is no statistics (one byte too many) when it is longer.
template <typename Read>
std::optional<std::string> statisticsFromPage(Read read) {
  std::string text(kMostStatisticsBytes + 1, '\0');
  const int length = read(text.data(), kMostStatisticsBytes + 1);
  if (length < 0) {
    return std::nullopt;
  }
  text.resize(static_cast<std::size_t>(std::min(length, kMostStatisticsBytes + 1)));
  return text;
}

// The statistics the browser keeps; damaged ones are set aside and counting starts anew.
grelvin::Statistics storedStatistics() {
  const std::optional<std::string> text = statisticsFromPage(grelvin_keep_stored_statistics);
  if (!text) {
    return {};
  }
  std::optional<grelvin::Statistics> statistics = grelvin::readStatisticsText(*text);
  if (!statistics) {
    grelvin_keep_set_aside_statistics();
    return {};
  }
  return std::move(*statistics);
}

void storeStatistics(const grelvin::Statistics& statistics) {
  grelvin_keep_store_statistics(grelvin::statisticsText(statistics).c_str(),
                                grelvin::statisticsTable(statistics).c_str());
}

// What the page asks of the game while it runs, set up by main before the game starts: the
// exported functions below have no other way to reach the running game's services.
struct PageKeeping {
  grelvin::KeySession session;
  // The game's services while it runs; null before and after.
  const grelvin::Services* services = nullptr;
  // The game's time at its end, once it has ended.
  std::optional<double> endedSeconds;
  // The one-player puzzle list in use, as the session and the statistics name it ("" for the
  // built-in puzzles).
  std::string puzzleListName;
  // Whether a one-player puzzle has been picked, and whether the list changed after that: a
  // replay plays one list from its start, so such a session cannot be replayed.
  bool onePlayerPicked = false;
  bool listChangedAfterPick = false;
};
PageKeeping* keepingForThePage = nullptr;

// More than any code or form field the game takes, so that a longer one is still refused whole.
constexpr int kMostTextBytes = 1024;

std::string formField(int field) {
  std::array<char, kMostTextBytes> text{};
  const int length = grelvin_share_field(field, text.data(), kMostTextBytes);
  // A text longer than the room is cut short here and refused by its length all the same.
  return std::string(text.data(), static_cast<std::size_t>(std::min(length, kMostTextBytes)));
}

// The game the address asks for first, as in the desktop's --challenge and --daily; a saved
// session names it too.
grelvin::GameFlowSetup gameSetup(grelvin::KeySession& session) {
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
    session.openedWithChallenge(grelvin::makeChallengeCode(*challenge));
    setup.opening = grelvin::OpeningGame{
        grelvin::PuzzleSource::Challenge,
        {grelvin::puzzleFromAnswer(challenge->word, challenge->category), challenge->guesses}};
  } else if (opening == 2) {
    if (grelvin::generalListText().empty()) {
      grelvin_share_daily_unavailable();
      return setup;
    }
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

// The session so far as a key script for the headless mode, ending now, handed to the page.
extern "C" EMSCRIPTEN_KEEPALIVE void grelvin_save_session() {
  const PageKeeping* keeping = keepingForThePage;
  if (keeping == nullptr || (keeping->services == nullptr && !keeping->endedSeconds)) {
    grelvin_keep_session("", "the game has not started yet");
    return;
  }
  if (keeping->listChangedAfterPick) {
    grelvin_keep_session("",
                         "the one-player puzzle list changed during the game, and a replay plays "
                         "one list; reload the page to start a session with the list chosen");
    return;
  }
  grelvin::KeySession session = keeping->session;
  session.ended(keeping->endedSeconds ? *keeping->endedSeconds : keeping->services->gameSeconds());
  std::string why;
  const std::string script = session.script(why);
  grelvin_keep_session(script.c_str(), why.c_str());
}

// The statistics the browser keeps, shown on the page.
extern "C" EMSCRIPTEN_KEEPALIVE void grelvin_show_statistics() {
  storeStatistics(storedStatistics());
}

// The chosen file's statistics in place of the kept ones; a file that is not one is refused.
extern "C" EMSCRIPTEN_KEEPALIVE void grelvin_import_statistics() {
  const std::optional<std::string> text = statisticsFromPage(grelvin_keep_imported_statistics);
  const std::optional<grelvin::Statistics> statistics =
      text ? grelvin::readStatisticsText(*text) : std::nullopt;
  if (!statistics) {
    grelvin_keep_import_refused();
    return;
  }
  storeStatistics(*statistics);
}

int main() {
  // Kept beyond main's return: the page may save the session of a game that has ended.
  static PageKeeping keeping;
  // The page may replace the one-player list while the game runs (the one the player chose).
  grelvin::GameFlowSetup setup = gameSetup(keeping.session);
  grelvin::WebBackend backend(setup.onePlayerPuzzles);
  grelvin::Services services(backend);
  services.narration().listen(backend);
  grelvin::PuzzleState state;
  keeping.services = &services;
  keepingForThePage = &keeping;
  services.recordKeysInto(&keeping.session);
  backend.onPuzzleListChosen([&state](const std::string& name) {
    if (state.source == grelvin::PuzzleSource::OnePlayerPick && state.letterCount > 0) {
      keeping.onePlayerPicked = true;  // a round of the list before is under way
    }
    keeping.listChangedAfterPick = keeping.listChangedAfterPick || keeping.onePlayerPicked;
    keeping.puzzleListName = name;
    keeping.session.usePuzzles(name);
  });
  if (setup.opening && setup.opening->source == grelvin::PuzzleSource::Daily) {
    keeping.session.openedWithDaily(services.localDayNumber());
  }
  grelvin_show_statistics();
  int status = 0;
  try {
    // Each round is added to the statistics as the browser keeps them then, as on the desktop,
    // so that another tab's rounds are not lost.
    setup.roundEnded = [](grelvin::RoundOutcome outcome, const grelvin::PuzzleState& ended) {
      keeping.onePlayerPicked =
          keeping.onePlayerPicked || ended.source == grelvin::PuzzleSource::OnePlayerPick;
      grelvin::Statistics statistics = storedStatistics();
      statistics.recordRound(grelvin::sourceName(ended.source, keeping.puzzleListName),
                             outcome == grelvin::RoundOutcome::Won,
                             static_cast<int>(ended.wrongGuesses));
      storeStatistics(statistics);
    };
    grelvin::runGameFlow(services, state, setup);
  } catch (const grelvin::ProgramExit& exit) {
    backend.showEnded();
    status = exit.status;
  } catch (const std::exception& error) {
    backend.showFailure(error.what());
    status = 1;
  } catch (...) {
    backend.showFailure("an unknown error");
    status = 1;
  }
  services.recordKeysInto(nullptr);
  keeping.endedSeconds = services.gameSeconds();
  keeping.services = nullptr;
  return status;
}
