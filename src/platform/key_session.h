#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace grelvin {

// The keys of one game as they reached it, each at the game's time, with what else a replay
// needs to take the same paths (the time of day at the start, the one-player puzzle list, the
// challenge or today's puzzle it opened with). Its script is a key script that the headless mode
// plays again exactly: {clock S}, {puzzles NAME} and {puzzles-content DIGEST}, {challenge CODE} or
// {daily YYYY-MM-DD}, every key after its {at S}, and {until S}. A key that came at the time of the
// key before, but in a later look at the keyboard that asked for it (the game read its empty
// buffer), has no time: a replay presses it, as a script's plain key, when the game next asks for a
// key.
class KeySession {
 public:
  // A saved session is at most as long as a key script file may be, and lasts at most a day.
  static constexpr std::size_t kMostScriptBytes = std::size_t{16} * 1024 * 1024;
  static constexpr double kLongestScriptSeconds = 24.0 * 60 * 60;

  // The game's time is 0 at `clockSeconds` since midnight.
  void started(double clockSeconds) { clockSeconds_ = clockSeconds; }
  // The one-player puzzle list, as --puzzles named it, and what it held (puzzleListDigest; ""
  // when unknown), so that a replay of a list changed since is refused; not called for the
  // built-in puzzles.
  void usePuzzles(std::string nameOrPath, std::string content = {}) {
    puzzles_ = std::move(nameOrPath);
    puzzlesContent_ = std::move(content);
  }
  // The game opened with the challenge of `code`.
  void openedWithChallenge(std::string code) { challengeCode_ = std::move(code); }
  // The game opened with today's puzzle, on a run that started on the date `dayNumber` (days
  // since 1970-01-01).
  void openedWithDaily(std::int64_t dayNumber) { dailyDayNumber_ = dayNumber; }
  // A key reached the game at `atSeconds` of the game's time (never earlier than the last), in
  // the game's look at the keyboard number `delivery`; `askedFor` when the game was reading the
  // keyboard with its buffer empty then.
  void keyArrived(std::string_view key, double atSeconds, std::uint64_t delivery = 0,
                  bool askedFor = false);
  // The game ended at `atSeconds`.
  void ended(double atSeconds);

  // The script; "" with `why` filled when there is none to give.
  std::string script(std::string& why) const;
  std::size_t keyCount() const { return keyCount_; }

 private:
  double clockSeconds_ = 0;
  std::string puzzles_;
  std::string puzzlesContent_;
  std::string challengeCode_;
  std::optional<std::int64_t> dailyDayNumber_;
  std::string keys_;
  std::size_t keyCount_ = 0;
  double lastKeySeconds_ = 0;
  std::uint64_t lastDelivery_ = 0;
  double endSeconds_ = 0;
  bool tooLong_ = false;
};

// `seconds` in the shortest fixed form that reads back as the same number ("12.5", "0").
std::string exactSeconds(double seconds);

}  // namespace grelvin
