#include "puzzles/puzzle_list.h"

#include <algorithm>
#include <cstdint>
#include <optional>

#include "platform/codepage437.h"
#include "platform/utf8.h"

namespace grelvin {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kBlanks = " \t";
constexpr char kCommentMark = '#';

std::string_view trimmedOfBlanks(std::string_view text) {
  const std::size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) {
    return {};
  }
  return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

// A word or category (UTF-8 already checked) as the game's cells: its code page 437 text, how
// many characters it has, and the first character that has no cell.
struct Cells {
  std::string text;
  std::size_t characterCount = 0;
  std::optional<std::string_view> firstNotShown;  // its UTF-8 sequence
};

Cells cellsOf(std::string_view utf8Text) {
  Cells cells;
  while (!utf8Text.empty()) {
    const std::string_view sequence = utf8Text.substr(0, decodeUtf8(utf8Text).byteCount);
    utf8Text.remove_prefix(sequence.size());
    ++cells.characterCount;
    const std::string cell = cp437FromUtf8(sequence).value_or("");
    if (cell.empty()) {
      if (!cells.firstNotShown) {
        cells.firstNotShown = sequence;
      }
    } else {
      cells.text += cell;
    }
  }
  return cells;
}

// "U+20AC "€"", or "U+0009" alone for a control character, which would upset a terminal.
std::string describeCharacter(std::string_view sequence) {
  const char32_t codePoint = decodeUtf8(sequence).character.value_or(0);
  // Formatted by hand: a string stream would bring the whole of iostreams into the web page.
  constexpr std::string_view kHexDigits = "0123456789ABCDEF";
  std::string digits;
  for (std::uint32_t rest = static_cast<std::uint32_t>(codePoint); rest != 0 || digits.size() < 4;
       rest >>= 4) {
    digits.insert(digits.begin(), kHexDigits[rest & 0xF]);
  }
  std::string text = "U+" + digits;
  const bool control = codePoint < 0x20 || (codePoint >= 0x7F && codePoint < 0xA0);
  if (!control) {
    text += " \"" + std::string(sequence) + '"';
  }
  return text;
}

std::string characters(std::size_t count) {
  return std::to_string(count) + (count == 1 ? " character" : " characters");
}

class ListReader {
 public:
  explicit ListReader(PuzzleListReading& reading) : reading_(reading) {}

  void readLine(int lineNumber, std::string_view line) {
    line_ = lineNumber;
    faultsBefore_ = faultCount();
    if (line.size() > kLongestPuzzleListLineBytes) {
      fault(PuzzleListFaultKind::LineTooLong, "the line is longer than 4 KiB");
      return;
    }
    if (!cp437FromUtf8(line)) {
      fault(PuzzleListFaultKind::NotUtf8, "the line is not UTF-8 text");
      return;
    }
    line = trimmedOfBlanks(line);
    if (line.empty() || line.front() == kCommentMark) {
      return;
    }
    const std::size_t wordEnd = line.find_first_of(kBlanks);
    const std::string_view word = line.substr(0, wordEnd);
    const std::string_view category = wordEnd == std::string_view::npos
                                          ? std::string_view{}
                                          : trimmedOfBlanks(line.substr(wordEnd));

    const Cells answer = cellsOf(word);
    if (answer.firstNotShown) {
      fault(PuzzleListFaultKind::WordNotShown, "the word has a character the game cannot show: " +
                                                   describeCharacter(*answer.firstNotShown));
    }
    if (answer.characterCount < static_cast<std::size_t>(kShortestAnswer)) {
      fault(PuzzleListFaultKind::WordTooShort,
            "the word has " + characters(answer.characterCount) + "; a word has 5 to 10");
    } else if (answer.characterCount > static_cast<std::size_t>(kLongestAnswer)) {
      fault(PuzzleListFaultKind::WordTooLong,
            "the word has " + characters(answer.characterCount) + "; a word has 5 to 10");
    }

    if (category.empty()) {
      fault(PuzzleListFaultKind::NoCategory, "the word has no category after it");
      return;
    }
    const Cells shownCategory = cellsOf(category);
    if (shownCategory.firstNotShown) {
      fault(PuzzleListFaultKind::CategoryNotShown,
            "the category has a character the game cannot show: " +
                describeCharacter(*shownCategory.firstNotShown));
    }
    if (shownCategory.characterCount > kLongestCategory) {
      fault(PuzzleListFaultKind::CategoryTooLong, "the category has " +
                                                      characters(shownCategory.characterCount) +
                                                      "; a category has at most 40");
    }
    if (faultCount() == faultsBefore_) {
      reading_.puzzles.push_back(puzzleFromAnswer(answer.text, shownCategory.text));
    }
  }

  void fault(PuzzleListFaultKind kind, std::string text) {
    // Only the listed faults are kept whole, so that a file of faults takes little memory.
    if (reading_.faults.size() < kMostFaultMessages) {
      reading_.faults.push_back({line_, kind, std::move(text)});
    } else {
      ++reading_.unlistedFaultCount;
    }
  }

  void wholeFileFault(PuzzleListFaultKind kind, std::string text) {
    line_ = 0;
    fault(kind, std::move(text));
  }

 private:
  std::size_t faultCount() const { return reading_.faults.size() + reading_.unlistedFaultCount; }

  PuzzleListReading& reading_;
  int line_ = 0;
  std::size_t faultsBefore_ = 0;
};

}  // namespace

Puzzle puzzleFromAnswer(std::string_view answer, std::string_view category) {
  Puzzle puzzle{std::string(category), std::string(answer), {}};
  for (std::size_t position = 0; position < answer.size(); ++position) {
    puzzle.occurrences[position] =
        static_cast<float>(std::count(answer.begin(), answer.end(), answer[position]));
  }
  return puzzle;
}

void loadPuzzle(PuzzleState& state, const Puzzle& puzzle) {
  const int letterCount = static_cast<int>(puzzle.answer.size());
  for (int position = 1; position <= letterCount; ++position) {
    state.letter(position) = std::string(1, puzzle.answer[static_cast<std::size_t>(position - 1)]);
    state.occurrencesAt(position) = puzzle.occurrences[static_cast<std::size_t>(position - 1)];
  }
  // The positions after the answer belong to no letter and count as shown.
  for (int position = letterCount + 1; position <= kPositionCount; ++position) {
    state.isRevealed(position) = true;
  }
  state.letterCount = static_cast<float>(letterCount);
  state.category = puzzle.category;
}

PuzzleListReading readPuzzleList(std::string_view contents) {
  PuzzleListReading reading;
  ListReader reader(reading);
  if (contents.size() > kLargestPuzzleListBytes) {
    reader.wholeFileFault(PuzzleListFaultKind::FileTooLarge, "the file is larger than 1 MiB");
    return reading;
  }
  if (contents.starts_with(kByteOrderMark)) {
    contents.remove_prefix(kByteOrderMark.size());
  }
  int lineNumber = 0;
  while (!contents.empty()) {
    const std::size_t end = contents.find('\n');
    std::string_view line = contents.substr(0, end);
    contents.remove_prefix(end == std::string_view::npos ? contents.size() : end + 1);
    if (line.ends_with('\r')) {
      line.remove_suffix(1);
    }
    reader.readLine(++lineNumber, line);
  }
  if (reading.puzzles.empty() && reading.good()) {
    reader.wholeFileFault(PuzzleListFaultKind::NoPuzzle, "the file holds no puzzle");
  }
  return reading;
}

std::vector<std::string> faultMessages(std::string_view fileName,
                                       const PuzzleListReading& reading) {
  std::vector<std::string> messages;
  const std::string file(fileName);
  for (const PuzzleListFault& fault : reading.faults) {
    messages.push_back(fault.line == 0
                           ? file + ": " + fault.text
                           : file + ":" + std::to_string(fault.line) + ": " + fault.text);
  }
  if (reading.unlistedFaultCount > 0) {
    const std::size_t rest = reading.unlistedFaultCount;
    messages.push_back(file + ": and " + std::to_string(rest) +
                       (rest == 1 ? " more fault" : " more faults"));
  }
  return messages;
}

}  // namespace grelvin
