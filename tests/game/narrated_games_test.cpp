// Whole games played by a player who cannot see the screen: the keys are chosen from the
// narration alone. The solver reads the "Puzzle:" line, guesses letters that fit the words it
// knows, and must win a game it can win; a careless one loses. No line may give away the answer
// before the game prints it.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <deque>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "flow/game_flow.h"
#include "game/puzzle_state.h"
#include "platform/keys.h"
#include "platform/program_exit.h"
#include "platform/services.h"

namespace grelvin {
namespace {

// The words the solver knows: every built-in answer and a few that look like them.
const std::vector<std::string> kKnownWords = {
    "cabinet",  "computer", "vorst",  "bloamsikam", "michael", "zelda",  "rocky", "universe",
    "skittles", "kleenex",  "coffee", "cabbage",    "commute", "rocket", "zebra", "toffee"};

// Solve picks letters by vote among kKnownWords. Miss types digits, which stand in no known word,
// so that no guess can hit.
enum class Strategy { Solve, Miss };

struct TwoPlayerPuzzle {
  std::string word;
  std::string category;
  int allowance = 0;
};

// A backend with a virtual clock whose keys come from a listener of the narration.
class ListeningPlayer : public Backend, public NarrationListener {
 public:
  // The puzzle may be left out only where the game asks for none: the answers to the entry prompts
  // read puzzle_ without a check.
  ListeningPlayer(int menuItem, Strategy strategy, std::optional<TwoPlayerPuzzle> puzzle,
                  double clockSeconds)
      : menuItem_(menuItem),
        strategy_(strategy),
        puzzle_(std::move(puzzle)),
        clockSeconds_(clockSeconds) {}

  double nowSeconds() override { return nowSeconds_; }
  double startTimeOfDaySeconds() override { return clockSeconds_; }
  void present(const Frame& /*frame*/) override {}
  // Hands over the whole queue and empties it, so that the game gets each key once however often
  // it asks.
  void collectKeys(bool /*readingEmptyBuffer*/, std::vector<std::string>& pressed) override {
    pressed.insert(pressed.end(), keys_.begin(), keys_.end());
    keys_.clear();
  }
  // Time passes only here: the clock jumps to the deadline, so long pauses cost no real time. A
  // deadline already past leaves the clock where it is.
  void waitUntil(double deadlineSeconds) override {
    // An infinite deadline leaves only a key to end the wait, and keys come only in answer to
    // narrated lines. The throw ends a game that could not go on.
    if (deadlineSeconds == std::numeric_limits<double>::infinity()) {
      ADD_FAILURE() << "the player has nothing to answer to; last line: " << lines_.back();
      throw ProgramExit{1};
    }
    nowSeconds_ = std::max(nowSeconds_, deadlineSeconds);
  }
  void startTone(double /*frequencyHertz*/, double /*durationSeconds*/) override {}

  void narrate(std::string_view line, bool /*unchanged*/) override {
    lines_.emplace_back(line);
    answer(lines_.back());
  }

  const std::vector<std::string>& lines() const { return lines_; }

 private:
  void type(std::string_view text) {
    for (const char character : text) {
      keys_.emplace_back(1, character);
    }
    keys_.push_back(keys::kEnter);
  }

  static bool startsWith(std::string_view line, std::string_view start) {
    return line.substr(0, start.size()) == start;
  }

  // Prompts queue keys, which the game gets at its next collectKeys. The "Puzzle:" and "Sorry
  // there are no" lines queue nothing and only update what nextGuess works from. A line that
  // matches no branch is passed over.
  void answer(const std::string& line) {
    static const std::array<std::string_view, 10> kOrdinals = {"1st", "2nd", "3rd", "4th", "5th",
                                                               "6th", "7th", "8th", "9th", "10th"};
    // With menuItem_ 2, "Selected: 1Plyr Game" neither ends in 2 nor is the wanted line, so Down
    // is pressed; "Selected: 2Plyr Game" gets Space.
    if (startsWith(line, "Selected: ")) {
      const bool wanted = line.back() - '0' == menuItem_ ||
                          line == "Selected: " + std::to_string(menuItem_) + "Plyr Game";
      keys_.push_back(wanted ? keys::kSpace : keys::kDown);
    } else if (startsWith(line, "Press Any Key")) {
      keys_.push_back(keys::kSpace);
    } else if (line == "Amount of Letters In Word (5 - 10):") {
      type(std::to_string(puzzle_->word.size()));
    } else if (startsWith(line, "Input ") && line.find(" letter:") != std::string::npos) {
      // In "Input 3rd letter:" the next space after index 6 is at 9, so three characters are cut
      // out: "3rd". It stands at index 2 of kOrdinals, which for "rocket" types c. An unknown
      // ordinal gives index 10, where at() throws for a word of up to ten letters.
      const std::string ordinal = line.substr(6, line.find(' ', 6) - 6);
      const auto at = std::find(kOrdinals.begin(), kOrdinals.end(), ordinal) - kOrdinals.begin();
      type(std::string(1, puzzle_->word.at(static_cast<std::size_t>(at))));
    } else if (line == "Is this correct? (yes/no):") {
      type("yes");
    } else if (line == "Input Category:") {
      type(puzzle_->category);
    } else if (line == "Input Amount of Guesses (5-10):") {
      type(std::to_string(puzzle_->allowance));
    } else if (startsWith(line, "Puzzle: ")) {
      pattern_ = parsePuzzle(line);
    } else if (line == "Letter:") {
      type(nextGuess());
    } else if (startsWith(line, "Sorry there are no ")) {
      missed_.insert(line.at(std::string_view("Sorry there are no ").size()));
    } else if (line == "Would you like to play again? (yes/no):") {
      type("n");
    }
  }

  // "Puzzle: c, blank, f." as {'c', 0, 'f'}.
  static std::vector<char> parsePuzzle(std::string_view line) {
    std::vector<char> pattern;
    std::string_view rest = line.substr(std::string_view("Puzzle: ").size());
    rest.remove_suffix(1);  // the full stop
    std::istringstream items{std::string(rest)};
    std::string item;
    while (std::getline(items, item, ',')) {
      // Splitting "c, blank, f" at the commas gives "c", " blank" and " f". With its leading
      // space, " blank" would not be taken for a blank.
      item.erase(0, item.find_first_not_of(' '));
      pattern.push_back(item == "blank" ? '\0' : item.at(0));
    }
    return pattern;
  }

  // Tells whether a known word can still be the answer. A shown letter must match in its place. A
  // blank rules out the letters already tried, on the understanding that a hit opens all places of
  // its letter.
  bool fits(const std::string& word) const {
    if (word.size() != pattern_.size()) {
      return false;
    }
    for (std::size_t at = 0; at < word.size(); ++at) {
      const char shown = pattern_[at];
      if (shown != '\0' ? word[at] != shown
                        : tried_.count(word[at]) != 0 || missed_.count(word[at]) != 0) {
        return false;
      }
    }
    return true;
  }

  std::string nextGuess() {
    char guess = '\0';
    if (strategy_ == Strategy::Miss) {
      guess = static_cast<char>('0' + tried_.size() % 10);  // never a letter of a word
    } else {
      // The untried letter that most of the fitting words hold.
      std::map<char, int> votes;
      for (const std::string& word : kKnownWords) {
        if (fits(word)) {
          // The set makes a double letter count once for a word: "coffee" gives f one vote, not
          // two.
          for (const char letter : std::set<char>(word.begin(), word.end())) {
            votes[letter] += tried_.count(letter) == 0 ? 1 : 0;
          }
        }
      }
      int best = 0;
      for (const auto& [letter, count] : votes) {
        // Strictly greater, so a tie goes to the earlier letter of the alphabet, and a tried
        // letter with its 0 votes is not taken. With six blanks and nothing tried, "coffee",
        // "rocket" and "toffee" fit; e and o get three votes each, and e is guessed.
        if (count > best) {
          best = count;
          guess = letter;
        }
      }
      // Needed when no known word fits or the fitting ones hold no untried letter. The first
      // untried letter in this order is taken; once guess is set, the rest of the loop changes
      // nothing.
      for (const char letter : std::string_view("etaoinshrdlucmfwypvbgkjqxz")) {
        if (guess == '\0' && tried_.count(letter) == 0) {
          guess = letter;
        }
      }
    }
    tried_.insert(guess);
    return std::string(1, guess);
  }

  int menuItem_;
  Strategy strategy_;
  std::optional<TwoPlayerPuzzle> puzzle_;
  double clockSeconds_;
  double nowSeconds_ = 0;
  std::deque<std::string> keys_;
  std::vector<std::string> lines_;
  std::vector<char> pattern_;
  std::set<char> tried_;
  std::set<char> missed_;
};

struct NarratedGame {
  const char* name;
  int menuItem;
  Strategy strategy;
  std::optional<TwoPlayerPuzzle> puzzle;
  double clockSeconds;
  bool expectWon;
};

class NarratedGames : public testing::TestWithParam<NarratedGame> {};

TEST_P(NarratedGames, ArePlayedFromTheNarrationAlone) {
  const NarratedGame& game = GetParam();
  // The player is both backend and listener, and is declared before services so that it outlives
  // them.
  ListeningPlayer player(game.menuItem, game.strategy, game.puzzle, game.clockSeconds);
  Services services(player);
  services.narration().listen(player);
  PuzzleState state;
  try {
    runGameFlow(services, state);
  } catch (const ProgramExit& exit) {
    // The status 1 that waitUntil throws when the player is stuck fails here as well.
    EXPECT_EQ(exit.status, 0);
  }
  const std::vector<std::string>& lines = player.lines();
  ASSERT_FALSE(lines.empty());
  const std::string ending = game.expectWon ? "CONGRATULATIONS!!!!" : "SORRY YOU LOST!!";
  EXPECT_NE(std::find(lines.begin(), lines.end(), ending), lines.end())
      << "the game did not end as expected; last line: " << lines.back();
  if (game.menuItem == 1) {
    // The answer shows first on the winning screen; nothing says it before.
    const auto answerLine = std::find_if(lines.begin(), lines.end(), [](const std::string& line) {
      return line.rfind("The answer was: ", 0) == 0;
    });
    // The state outlives the game flow, so the answer is read from it and not from the narration
    // under test.
    std::string answer;
    for (int position = 1; position <= kPositionCount; ++position) {
      answer += state.letter(position);
    }
    for (auto line = lines.begin(); line != answerLine && line != lines.end(); ++line) {
      EXPECT_EQ(line->find(answer), std::string::npos) << "gives the answer away: " << *line;
    }
  }
}

// The one-player wins differ only in the time of day the backend reports: 12:00:00, 08:20:01 and
// 22:13:37.
INSTANTIATE_TEST_SUITE_P(
    OneAndTwoPlayers, NarratedGames,
    testing::Values(
        NarratedGame{"OnePlayerWonAtNoon", 1, Strategy::Solve, std::nullopt, 43200, true},
        NarratedGame{"OnePlayerWonInTheMorning", 1, Strategy::Solve, std::nullopt, 30001, true},
        NarratedGame{"OnePlayerWonAtNight", 1, Strategy::Solve, std::nullopt, 80017, true},
        NarratedGame{"OnePlayerLost", 1, Strategy::Miss, std::nullopt, 43200, false},
        NarratedGame{"TwoPlayersWon", 2, Strategy::Solve, TwoPlayerPuzzle{"coffee", "Drinks", 7},
                     43200, true},
        NarratedGame{"TwoPlayersLost", 2, Strategy::Miss, TwoPlayerPuzzle{"rocket", "Toys", 5},
                     43200, false}),
    [](const testing::TestParamInfo<NarratedGame>& info) { return info.param.name; });

}  // namespace
}  // namespace grelvin
