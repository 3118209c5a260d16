#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "game/round.h"
#include "puzzles/puzzle_list.h"

namespace grelvin {

// Today's puzzle: one puzzle of the general list and a number of guesses for each date, the same
// for everyone. The list is walked in one fixed shuffled order, a puzzle a day, so no puzzle
// comes back before every other one has had its day; the guesses come from the date alone.
struct DailyPuzzle {
  Puzzle puzzle;
  int guesses = 0;
};

// A shipped list in another language, named by the language's code ("de"), which also gives
// today's puzzle in that language.
struct PuzzleLanguage {
  std::string_view code;
  std::string_view name;  // in English, as the game's own texts are

  friend bool operator==(const PuzzleLanguage&, const PuzzleLanguage&) = default;
};
inline constexpr std::array<PuzzleLanguage, 10> kPuzzleLanguages = {{{"ca", "Catalan"},
                                                                     {"da", "Danish"},
                                                                     {"de", "German"},
                                                                     {"es", "Spanish"},
                                                                     {"fi", "Finnish"},
                                                                     {"fr", "French"},
                                                                     {"it", "Italian"},
                                                                     {"nl", "Dutch"},
                                                                     {"pt", "Portuguese"},
                                                                     {"sv", "Swedish"}}};

// The language of the shipped list of that name; nullopt for the other lists.
std::optional<PuzzleLanguage> puzzleLanguage(std::string_view listName);

// The general list as the game ships it, read once.
const PuzzleList& generalPuzzles();

// The puzzle of the date `dayNumber` (days since 1970-01-01) from `puzzles` (not empty).
DailyPuzzle dailyPuzzle(const PuzzleList& puzzles, std::int64_t dayNumber);

// What a player shares after today's puzzle, which gives nothing of the answer away:
// "Grel Vin 2026-12-21: won with 2 misses of 7 guesses", or in a language,
// "Grel Vin 2026-12-21 in German: won with 2 misses of 7 guesses".
std::string dailyResultLine(std::int64_t dayNumber, RoundOutcome outcome, int misses, int guesses,
                            std::optional<PuzzleLanguage> language = std::nullopt);

}  // namespace grelvin
