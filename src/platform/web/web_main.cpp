// The web page's program entry: the game on the web backend. The page starts it once the wasm has
// loaded; it returns when the player declines to play again (or the game fails), and the page
// then says so. A page address ending in #challenge=CODE or #daily opens with that puzzle; the
// page's "Make a puzzle for a friend" form makes its codes here, with the game's own rules. The
// page's "Save session" and statistics controls (keep.js) are answered here too.

#include <emscripten.h>

#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <string_view>

#include "game/statistics.h"
#include "game_run.h"
#include "platform/program_exit.h"
#include "platform/services.h"
#include "platform/web/page_text.h"
#include "platform/web/web_backend.h"
#include "platform/web/web_puzzle_lists.h"
#include "puzzles/catalogue.h"
#include "puzzles/challenge_code.h"
#include "puzzles/daily_puzzle.h"
#include "puzzles/general_list.h"

// The sharing side of the page (share.js, the object Module.grelvinShare).

// What the page's address asks for: 0 nothing, 1 a challenge, 2 today's puzzle.
EM_JS(int, grelvin_share_opening, (), {
  const kind = Module.grelvinShare.opening().kind;
  return kind == 'challenge' ? 1 : kind == 'daily' ? 2 : 0;
});

// The code of the challenge the address asks for (page_text.h).
EM_JS(int, grelvin_share_challenge_code, (char* out, int capacity), {
  return Module.grelvinCopyText(HEAPU8, Module.grelvinShare.opening().code, out, capacity);
});

// A code the game cannot play, and why ("this code is damaged").
EM_JS(void, grelvin_share_refused, (const char* reason),
      { Module.grelvinShare.refused(UTF8ToString(reason)); });

EM_JS(void, grelvin_share_daily_unavailable, (), { Module.grelvinShare.dailyUnavailable(); });

EM_JS(void, grelvin_share_daily_result,
      (const char* line, const char* dayStart, const char* languageCode), {
        Module.grelvinShare.dailyResult(UTF8ToString(line), UTF8ToString(dayStart),
                                        UTF8ToString(languageCode));
      });

// Field 0, 1 or 2 of the form (word, category, guesses), as page_text.h reads it.
EM_JS(int, grelvin_share_field, (int field, char* out, int capacity),
      { return Module.grelvinCopyText(HEAPU8, Module.grelvinShare.field(field), out, capacity); });

EM_JS(void, grelvin_share_made, (const char* code, const char* fault),
      { Module.grelvinShare.made(UTF8ToString(code), UTF8ToString(fault)); });

// The keeping side of the page (keep.js, the object Module.grelvinKeep).

// The statistics the browser keeps (none when it keeps nothing), as page_text.h reads them.
EM_JS(int, grelvin_keep_stored_statistics, (char* out, int capacity), {
  return Module.grelvinCopyText(HEAPU8, Module.grelvinKeep.storedStatistics(), out, capacity);
});

// The kept statistics are damaged: the page keeps them aside under another name (or, with its
// storage full, leaves them untouched) and says which, once.
EM_JS(void, grelvin_keep_set_aside_statistics, (), { Module.grelvinKeep.setAsideStatistics(); });

EM_JS(void, grelvin_keep_store_statistics, (const char* text, const char* table),
      { Module.grelvinKeep.storeStatistics(UTF8ToString(text), UTF8ToString(table)); });

// The text of the file the player chose to import.
EM_JS(int, grelvin_keep_imported_statistics, (char* out, int capacity),
      { return Module.grelvinCopyText(HEAPU8, Module.grelvinKeep.importedText(), out, capacity); });

EM_JS(void, grelvin_keep_import_refused, (), { Module.grelvinKeep.importRefused(); });

EM_JS(void, grelvin_keep_session, (const char* script, const char* why),
      { Module.grelvinKeep.session(UTF8ToString(script), UTF8ToString(why)); });

namespace {

constexpr int kMostStatisticsBytes = static_cast<int>(grelvin::kLargestStatisticsBytes);

// A text from the page of at most kMostStatisticsBytes; nullopt when there is none, or a text
// that is no statistics (one byte too many) when it is longer.
template <typename Read>
std::optional<std::string> statisticsFromPage(Read read) {
  return grelvin::textFromPage(read, kMostStatisticsBytes + 1);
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

// The page's stores: the statistics in the browser's storage (each round added to them as they
// are then, so that another tab's rounds are not lost), today's result and a refused code said
// on the page.
class PageStores : public grelvin::RunStores {
 public:
  void countRound(const std::string& sourceName, bool won, int misses) override {
    grelvin::Statistics statistics = storedStatistics();
    statistics.recordRound(sourceName, won, misses);
    storeStatistics(statistics);
  }
  void keepDailyResult(std::int64_t, const std::string& line,
                       std::string_view languageCode) override {
    // The page keeps the first result of each day in each language; it knows the day by this
    // start.
    const std::string dayStart = line.substr(0, line.find(':') + 1);
    grelvin_share_daily_result(line.c_str(), dayStart.c_str(), std::string(languageCode).c_str());
  }
  void challengeRefused(std::string_view reason) override {
    grelvin_share_refused(std::string(reason).c_str());
  }
};

// The running game as the page's exported functions reach it, set up by main before the game
// starts: they have no other way to reach it.
struct PageRun {
  const grelvin::GameRun* run = nullptr;
  // The game's services while it runs; null before and after.
  const grelvin::Services* services = nullptr;
  // The game's time at its end, once it has ended.
  std::optional<double> endedSeconds;
};
PageRun* runForThePage = nullptr;

// More than any code or form field the game takes, so that a longer one is still refused whole.
constexpr int kMostTextBytes = 1024;

// A text longer than the room is cut short here and refused by its length all the same.
std::string formField(int field) {
  return grelvin::textFromPage(
             [field](char* out, int capacity) { return grelvin_share_field(field, out, capacity); },
             kMostTextBytes + 1)
      .value_or("");
}

// What the address asks for first, as the desktop's --challenge and --daily, with the list the
// page starts with (a list in a language gives today's puzzle in that language); the page keeps
// every session, so that "Save session" can give it.
grelvin::RunChoices pageChoices() {
  grelvin::RunChoices choices;
  choices.onePlayerPuzzles = grelvin::builtinPuzzles();
  if (const std::optional<std::string> name =
          grelvin::takeChosenPuzzleList(choices.onePlayerPuzzles)) {
    choices.puzzleListName = *name;
    choices.sessionPuzzles = *name;
  }
  choices.keepSession = true;
  const int opening = grelvin_share_opening();
  if (opening == 1) {
    // A code longer than the room is cut short and refused by its length all the same.
    choices.challengeCode =
        grelvin::textFromPage(grelvin_share_challenge_code, kMostTextBytes + 1).value_or("");
  } else if (opening == 2) {
    const std::optional<grelvin::PuzzleLanguage> language =
        grelvin::puzzleLanguage(choices.puzzleListName);
    if (!language && grelvin::generalListText().empty()) {
      grelvin_share_daily_unavailable();
    } else {
      choices.daily = true;
    }
  }
  return choices;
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
  const PageRun* page = runForThePage;
  if (page == nullptr || (page->services == nullptr && !page->endedSeconds)) {
    grelvin_keep_session("", "the game has not started yet");
    return;
  }
  std::string why;
  const std::string script = page->run->sessionScript(
      page->endedSeconds ? *page->endedSeconds : page->services->gameSeconds(), why);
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
  static PageStores stores;
  static grelvin::GameRun run(pageChoices(), stores);
  static PageRun page{&run, nullptr, std::nullopt};
  grelvin::WebBackend backend;
  // A list chosen on the page replaces the one-player list as the game wakes.
  backend.onWake([] {
    if (const std::optional<std::string> chosen =
            grelvin::takeChosenPuzzleList(run.onePlayerPuzzles())) {
      run.puzzleListChosen(*chosen);
    }
  });
  grelvin::Services services(backend);
  backend.followPage(services.display());
  services.narration().listen(backend);
  page.services = &services;
  runForThePage = &page;
  grelvin_show_statistics();
  int status = 0;
  try {
    run.play(services);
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
  run.ended(services);
  page.endedSeconds = services.gameSeconds();
  page.services = nullptr;
  return status;
}
