#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "flow/game_flow.h"
#include "platform/key_session.h"
#include "platform/services.h"
#include "puzzles/puzzle_list.h"

namespace grelvin {

// What a run plays, as the options or the page's address chose it.
struct RunChoices {
  // What the one-player game picks from: not empty.
  PuzzleList onePlayerPuzzles;
  // The list as the statistics name it; "" for the built-in puzzles.
  std::string puzzleListName;
  // The list as a saved session names it, so that a replay finds it; "" for the built-in ones.
  std::string sessionPuzzles;
  // A challenge code as typed (the run opens with its puzzle when it reads well), or today's
  // puzzle first (from the one-player list when it is a shipped list in a language).
  std::optional<std::string> challengeCode;
  bool daily = false;
  // Whether the run's keys are kept as a session that a replay plays again.
  bool keepSession = false;
};

// Where a run keeps what outlasts it: files on the desktop, the browser's storage on the page.
class RunStores {
 public:
  virtual ~RunStores() = default;
  // A round was won or lost, under its source's name in the statistics.
  virtual void countRound(const std::string& sourceName, bool won, int misses) = 0;
  // A game of today's puzzle ended with this result line; `languageCode` names the list's
  // language ("de"), "" for the general list's puzzle. Each language keeps a result of its own.
  virtual void keepDailyResult(std::int64_t dayNumber, const std::string& line,
                               std::string_view languageCode) = 0;
  // The challenge code does not read (the run opens at the menu instead): `reason` says whether
  // it is damaged or was made by a newer Grel Vin.
  virtual void challengeRefused(std::string_view reason) = 0;
};

// One game run, set up once for every entry: the opening game, the one-player list, the rounds
// counted, today's result kept and the session's keys recorded.
class GameRun {
 public:
  GameRun(RunChoices choices, RunStores& stores);

  // Plays the game on `services` until the player declines to play again (ProgramExit, which
  // the entry catches: on the page only main may).
  [[noreturn]] void play(Services& services);
  // The game is over: its keys are no longer recorded.
  void ended(Services& services);

  // The list the one-player game picks from, which the page replaces while the game runs (never
  // while it picks a puzzle).
  PuzzleList& onePlayerPuzzles() { return setup_.onePlayerPuzzles; }
  // The page's player chose another one-player list, named `name`, now in onePlayerPuzzles().
  void puzzleListChosen(const std::string& name);

  // The session so far as a key script that ends at `gameSeconds`; "" with `why` filled when
  // there is none to give.
  std::string sessionScript(double gameSeconds, std::string& why) const;

 private:
  RunChoices choices_;
  RunStores& stores_;
  GameFlowSetup setup_;
  PuzzleState state_;
  KeySession session_;
  // A replay plays one list from its start: once a round of one list was played, a session
  // whose list then changed cannot be replayed.
  bool onePlayerPicked_ = false;
  bool listChangedAfterPick_ = false;
};

}  // namespace grelvin
