/*
 * Turns the bytes of a puzzle list file into puzzles or line-numbered faults, and builds, loads
 * and digests puzzles. readPuzzleList refuses some contents as a whole, then cuts the rest into
 * lines for ListReader, which writes into the caller's PuzzleListReading. Each line is judged by
 * itself and yields a puzzle only when it added no fault. Puzzles of good lines stay in the
 * reading even when other lines have faults, so a caller must ask good() before using them.
 */
#include "puzzles/puzzle_list.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string_view>
#include <utility>

#include "platform/codepage437.h"
#include "platform/shown_text.h"
#include "platform/utf8.h"

namespace grelvin {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kBlanks = " \t";
constexpr char kCommentMark = '#';
// The code page 437 capitals and their small letters, by cell.
constexpr std::array<std::pair<char, char>, 8> kCapitalCells = {{{'\x80', '\x87'},    // Ç ç
                                                                 {'\x8E', '\x84'},    // Ä ä
                                                                 {'\x8F', '\x86'},    // Å å
                                                                 {'\x90', '\x82'},    // É é
                                                                 {'\x92', '\x91'},    // Æ æ
                                                                 {'\x99', '\x94'},    // Ö ö
                                                                 {'\x9A', '\x81'},    // Ü ü
                                                                 {'\xA5', '\xA4'}}};  // Ñ ñ

char smallLetterOf(char cell) {
  if (cell >= 'A' && cell <= 'Z') {
    return static_cast<char>(cell - 'A' + 'a');
  }
  // The accented capitals lie at no fixed distance from their small letters (Ç 0x80 to ç 0x87 is
  // +7, Ä 0x8E to ä 0x84 is -10), hence a table instead of arithmetic.
  for (const auto& [capital, small] : kCapitalCells) {
    if (cell == capital) {
      return small;
    }
  }
  return cell;
}

// A UTF-16 text starts with its byte-order mark, or has a zero byte in its first character.
bool looksLikeUtf16(std::string_view contents) {
  // Without a mark, a plain 'a' is 61 00 or 00 61 in UTF-16, so a zero in either of the first two
  // bytes gives it away.
  return contents.starts_with("\xFF\xFE") || contents.starts_with("\xFE\xFF") ||
         (contents.size() >= 2 && (contents[0] == '\0' || contents[1] == '\0'));
}

std::string_view trimmedOfBlanks(std::string_view text) {
  const std::size_t first = text.find_first_not_of(kBlanks);
  // Without this return, a text of blanks alone would make substr throw, since `first` would be
  // npos.
  if (first == std::string_view::npos) {
    return {};
  }
  return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

// A word or category (UTF-8 already checked) as the game's cells: its code page 437 text, how
// many characters it has, the first character that has no cell, and the first that the Letter
// prompt does not take.
struct Cells {
  std::string text;
  std::size_t characterCount = 0;
  std::optional<std::string_view> firstNotShown;  // its UTF-8 sequence
  std::optional<std::string_view> firstNotTyped;  // its UTF-8 sequence
};

// Walks the text one UTF-8 sequence at a time. Characters without a cell are counted but add
// nothing to `text`, so characterCount can exceed text.size(). The two optional views point into
// the bytes of utf8Text and last only as long as those do.
Cells cellsOf(std::string_view utf8Text) {
  Cells cells;
  while (!utf8Text.empty()) {
    // The text must be valid UTF-8, which readLine checks first: a sequence of zero bytes would
    // keep this loop from ending.
    const std::string_view sequence = utf8Text.substr(0, decodeUtf8(utf8Text).byteCount);
    utf8Text.remove_prefix(sequence.size());
    ++cells.characterCount;
    const std::string cell = cp437FromUtf8(sequence).value_or("");
    if (cell.empty()) {
      if (!cells.firstNotShown) {
        cells.firstNotShown = sequence;
      }
    } else {
      if (!cells.firstNotTyped && !typedAtTheLetterPrompt(cell.front())) {
        cells.firstNotTyped = sequence;
      }
      cells.text += cell;
    }
  }
  return cells;
}

// "U+20AC "€"", or "U+0009" alone for a character that does not print, which would upset a
// terminal.
std::string describeCharacter(std::string_view sequence) {
  const char32_t codePoint = decodeUtf8(sequence).character.value_or(0);
  std::string text = codePointName(codePoint);
  // A no-break space would look like a plain blank between the quotes, so it gets its name alone.
  if (!isNonPrinting(codePoint) && codePoint != U'\u00A0') {
    text += " \"" + shownExcerpt(sequence) + '"';
  }
  return text;
}

std::string characters(std::size_t count) {
  return std::to_string(count) + (count == 1 ? " character" : " characters");
}

// Checks lines one after another and adds the results to a reading it only borrows, which must
// outlive it. line_ and faultsBefore_ belong to the line in hand; readLine sets them anew.
class ListReader {
 public:
  explicit ListReader(PuzzleListReading& reading) : reading_(reading) {}

  // Takes a line without its line end. The early checks stop at one fault, while the later ones go
  // on, so one line can give several: "abc" is both too short and without a category.
  void readLine(int lineNumber, std::string_view line) {
    line_ = lineNumber;
    faultsBefore_ = faultCount();
    if (line.size() > kLongestPuzzleListLineBytes) {
      fault(PuzzleListFaultKind::LineTooLong, "the line is longer than 4 KiB");
      return;
    }
    // Runs before comments are skipped, so a comment line must be UTF-8 as well.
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
    // A word alone leaves wordEnd at npos, and substr throws when asked to start there.
    const std::string_view category = wordEnd == std::string_view::npos
                                          ? std::string_view{}
                                          : trimmedOfBlanks(line.substr(wordEnd));

    // readPuzzleList has already taken one carriage return off the end, so any found here is an
    // extra one. Comment lines have returned above and may hold them.
    if (line.find('\r') != std::string_view::npos) {
      fault(PuzzleListFaultKind::LineEnds,
            "a carriage return stands inside the line; lines end in a line feed (or CR LF)");
      return;
    }
    Cells answer = cellsOf(word);
    if (answer.firstNotShown) {
      fault(PuzzleListFaultKind::WordNotShown, "the word has a character the game cannot show: " +
                                                   describeCharacter(*answer.firstNotShown));
    } else if (answer.firstNotTyped) {
      fault(PuzzleListFaultKind::WordNotTyped,
            "the word has a character that cannot be typed at the Letter prompt: " +
                describeCharacter(*answer.firstNotTyped));
    }
    // Must come before puzzleFromAnswer counts the letters: "Radar" becomes "radar" with two r's,
    // where 'R' and 'r' would otherwise count as different characters.
    std::transform(answer.text.begin(), answer.text.end(), answer.text.begin(), smallLetterOf);
    // Uses characterCount, not text.size(): a five-character word with one unshown character has
    // only four cells, but is not too short as well.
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
    // Tested first so that a tab gets its own message and not one about a character that cannot be
    // shown. The length is checked separately, so a category can have both faults.
    if (category.find('\t') != std::string_view::npos) {
      fault(PuzzleListFaultKind::TabInCategory,
            "the category has a tab; tabs may stand only between the word and its category");
    } else if (shownCategory.firstNotShown) {
      fault(PuzzleListFaultKind::CategoryNotShown,
            "the category has a character the game cannot show: " +
                describeCharacter(*shownCategory.firstNotShown));
    }
    if (shownCategory.characterCount > kLongestCategory) {
      fault(PuzzleListFaultKind::CategoryTooLong,
            "the category has " + characters(shownCategory.characterCount) +
                "; a category has at most " + std::to_string(kLongestCategory) +
                ", as many as the round's line holds");
    }
    // An unchanged count means that this line is good. Its word then has 5 to 10 cells, as
    // puzzleFromAnswer needs.
    if (faultCount() == faultsBefore_) {
      reading_.puzzles.push_back(puzzleFromAnswer(answer.text, shownCategory.text));
    }
  }

  // Records a fault under the current line_. Of 23 faults, 20 are kept with their text and
  // unlistedFaultCount ends at 3.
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
  // Counts the unlisted faults too: once the list is full its size stops growing, and a bad line
  // would pass for a good one in readLine.
  std::size_t faultCount() const { return reading_.faults.size() + reading_.unlistedFaultCount; }

  PuzzleListReading& reading_;
  int line_ = 0;
  std::size_t faultsBefore_ = 0;
};

}  // namespace

bool typedAtTheLetterPrompt(char cell) {
  // Where char is signed, cells from 0x80 up are negative and would fail the first comparison
  // without this cast.
  const auto byte = static_cast<unsigned char>(cell);
  return byte >= 0x20 && byte != 0x7F && byte != 0xFF;
}

// For "radar" the counts are 2, 2, 1, 2, 2, and the positions after them stay 0. The answer must
// not be longer than kPositionCount, or the loop writes past the array.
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
  // Positions in the state count from 1, characters in the answer from 0. The isRevealed marks of
  // the letters themselves are left alone, so they must already be reset.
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
  // Comes before the split into lines, so that a UTF-16 file gives one clear message instead of a
  // fault for line after line.
  if (looksLikeUtf16(contents)) {
    reader.wholeFileFault(PuzzleListFaultKind::NotUtf8,
                          "the file is not UTF-8: it looks like UTF-16; save it as UTF-8");
    return reading;
  }
  if (contents.find('\n') == std::string_view::npos &&
      contents.find('\r') != std::string_view::npos) {
    reader.wholeFileFault(PuzzleListFaultKind::LineEnds,
                          "the lines end in carriage returns alone; save it with line feeds");
    return reading;
  }
  // Left in place, the mark would become part of the first word or hide a '#' that starts the
  // file.
  if (contents.starts_with(kByteOrderMark)) {
    contents.remove_prefix(kByteOrderMark.size());
  }
  int lineNumber = 0;
  while (!contents.empty()) {
    const std::size_t end = contents.find('\n');
    std::string_view line = contents.substr(0, end);
    // The last line may lack its line feed; a final line feed starts no further, empty line.
    contents.remove_prefix(end == std::string_view::npos ? contents.size() : end + 1);
    if (line.ends_with('\r')) {
      line.remove_suffix(1);
    }
    // Blank and comment lines are numbered too, so the numbers match those in a text editor.
    reader.readLine(++lineNumber, line);
  }
  // Added only when nothing else is wrong, as for an empty file or one of comments alone.
  if (reading.puzzles.empty() && reading.good()) {
    reader.wholeFileFault(PuzzleListFaultKind::NoPuzzle, "the file holds no puzzle");
  }
  return reading;
}

std::vector<std::string> faultMessages(std::string_view fileName,
                                       const PuzzleListReading& reading) {
  std::vector<std::string> messages;
  const std::string file = shownExcerpt(fileName, kFileNameCharacters);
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

std::string puzzleListDigest(const PuzzleList& puzzles) {
  // FNV-1a over each puzzle's answer and category, each after its length in eight bytes (the
  // same on every system: the page's sessions replay on the desktop), so that no two
  // lists give the same bytes.
  std::uint64_t hash = 0xcbf29ce484222325;
  const auto addByte = [&hash](unsigned char byte) { hash = (hash ^ byte) * 0x100000001b3; };
  const auto add = [&addByte](std::string_view text) {
    // The length keeps "ab" + "c" apart from "a" + "bc". It goes in lowest byte first, by shifts,
    // so the machine's byte order does not matter: 5 gives 05, then seven zero bytes.
    for (std::uint64_t length = text.size(), byte = 0; byte < sizeof length; ++byte) {
      addByte(static_cast<unsigned char>(length >> (8 * byte)));
    }
    for (const char byte : text) {
      addByte(static_cast<unsigned char>(byte));
    }
  };
  for (const Puzzle& puzzle : puzzles) {
    add(puzzle.answer);
    add(puzzle.category);
  }
  // Sixteen hexadecimal digits and the closing zero; leading zeros are printed, so each digest has
  // the same length.
  std::array<char, 17> text{};
  std::snprintf(text.data(), text.size(), "%016llx", static_cast<unsigned long long>(hash));
  return text.data();
}

}  // namespace grelvin
