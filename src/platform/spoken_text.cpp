/*
 * Turns a line of UTF-8 narration into words a speech voice can say. Known phrases are swapped
 * first, on the raw text; the result is decoded into whole characters, and each one is looked up
 * in code page 437 and either replaced by its name or kept, depending on its code and its
 * neighbours. Blanks are added freely around names and squeezed at the end, so the tidying has to
 * come last. The functions share only constant tables, and each call stands on its own.
 */
#include "platform/spoken_text.h"

#include <array>
#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

#include "platform/codepage437.h"
#include "platform/utf8.h"

namespace grelvin {
namespace {

// The position in the table is the character's code: 129, one after the row marked 128, is "u
// umlaut". Entries must stay in order, since one dropped would shift the names after it and still
// compile, leaving the last entry empty. An empty entry makes spokenLine keep the character
// itself.
constexpr std::array<std::string_view, 256> kCharacterNames = {
    // 0
    "",
    "white smiling face",
    "black smiling face",
    "heart",
    "diamond",
    "club",
    "spade",
    "bullet",
    // 8
    "inverse bullet",
    "white circle",
    "inverse white circle",
    "male sign",
    "female sign",
    "eighth note",
    "beamed eighth notes",
    "sun",
    // 16
    "right pointer",
    "left pointer",
    "up down arrow",
    "double exclamation mark",
    "pilcrow",
    "section sign",
    "black rectangle",
    "up down arrow with base",
    // 24
    "up arrow",
    "down arrow",
    "right arrow",
    "left arrow",
    "right angle",
    "left right arrow",
    "up pointer",
    "down pointer",
    // 32
    "",
    "exclamation mark",
    "quotation mark",
    "number sign",
    "dollar",
    "percent",
    "ampersand",
    "apostrophe",
    // 40
    "left parenthesis",
    "right parenthesis",
    "asterisk",
    "plus",
    "comma",
    "hyphen",
    "full stop",
    "slash",
    // 48
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    // 56
    "",
    "",
    "colon",
    "semicolon",
    "less than",
    "equals",
    "greater than",
    "question mark",
    // 64
    "at sign",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    // 72
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    // 80
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    // 88
    "",
    "",
    "",
    "left bracket",
    "backslash",
    "right bracket",
    "caret",
    "underscore",
    // 96
    "grave accent",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    // 104
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    // 112
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    // 120
    "",
    "",
    "",
    "left brace",
    "vertical bar",
    "right brace",
    "tilde",
    "house",
    // 128
    "capital c cedilla",
    "u umlaut",
    "e acute",
    "a circumflex",
    "a umlaut",
    "a grave",
    "a ring",
    "c cedilla",
    // 136
    "e circumflex",
    "e umlaut",
    "e grave",
    "i umlaut",
    "i circumflex",
    "i grave",
    "capital a umlaut",
    "capital a ring",
    // 144
    "capital e acute",
    "a e",
    "capital a e",
    "o circumflex",
    "o umlaut",
    "o grave",
    "u circumflex",
    "u grave",
    // 152
    "y umlaut",
    "capital o umlaut",
    "capital u umlaut",
    "cent",
    "pound",
    "yen",
    "peseta",
    "f hook",
    // 160
    "a acute",
    "i acute",
    "o acute",
    "u acute",
    "n tilde",
    "capital n tilde",
    "feminine ordinal",
    "masculine ordinal",
    // 168
    "inverted question mark",
    "reversed not sign",
    "not sign",
    "one half",
    "one quarter",
    "inverted exclamation mark",
    "left angle quotes",
    "right angle quotes",
    // 176
    "light shade",
    "medium shade",
    "dark shade",
    "box vertical",
    "box vertical and left",
    "box vertical single and left double",
    "box vertical double and left single",
    "box down double and left single",
    // 184
    "box down single and left double",
    "box double vertical and left",
    "box double vertical",
    "box double down and left",
    "box double up and left",
    "box up double and left single",
    "box up single and left double",
    "box down and left",
    // 192
    "box up and right",
    "box up and horizontal",
    "box down and horizontal",
    "box vertical and right",
    "box horizontal",
    "box vertical and horizontal",
    "box vertical single and right double",
    "box vertical double and right single",
    // 200
    "box double up and right",
    "box double down and right",
    "box double up and horizontal",
    "box double down and horizontal",
    "box double vertical and right",
    "box double horizontal",
    "box double vertical and horizontal",
    "box up single and horizontal double",
    // 208
    "box up double and horizontal single",
    "box down single and horizontal double",
    "box down double and horizontal single",
    "box up double and right single",
    "box up single and right double",
    "box down single and right double",
    "box down double and right single",
    "box vertical double and horizontal single",
    // 216
    "box vertical single and horizontal double",
    "box up and left",
    "box down and right",
    "full block",
    "lower half block",
    "left half block",
    "right half block",
    "upper half block",
    // 224
    "alpha",
    "sharp s",
    "capital gamma",
    "pi",
    "capital sigma",
    "sigma",
    "micro",
    "tau",
    // 232
    "capital phi",
    "capital theta",
    "capital omega",
    "delta",
    "infinity",
    "phi",
    "epsilon",
    "intersection",
    // 240
    "identical to",
    "plus or minus",
    "greater than or equal to",
    "less than or equal to",
    "top half integral",
    "bottom half integral",
    "division sign",
    "almost equal to",
    // 248
    "degree",
    "bullet operator",
    "middle dot",
    "square root",
    "superscript n",
    "superscript two",
    "black square",
    "no-break space",
};

// The game's own texts, as a person reads them aloud.
constexpr std::array<std::pair<std::string_view, std::string_view>, 13> kSpokenPhrases = {{
    {"(c)", "copyright"},
    {"G R E L V I N", "Grel Vin"},
    {"E~mail", "E-mail"},
    {"e~mail", "e-mail"},
    {"1Plyr", "1 player"},
    {"2Plyr", "2 player"},
    {"1plyr", "1 player"},
    {"plyr", "player"},
    {"Creds&Info", "Credits and Info"},
    {"Creds:", "Credits:"},
    {"(yes/no)", "(yes or no)"},
    {"(5 - 10)", "(5 to 10)"},
    {"(5-10)", "(5 to 10)"},
}};

// Said as they are inside a word: letters (accented and Greek ones too) and digits.
bool isLetterOrDigit(std::uint8_t character) {
  // Takes a code page 437 code, not a Unicode one. The gaps are deliberate in effect: 155 to 158
  // are currency signs, and 166 and 167 the ordinals, so spokenLine names them even in the middle
  // of a word.
  return (character >= '0' && character <= '9') || (character >= 'A' && character <= 'Z') ||
         (character >= 'a' && character <= 'z') || (character >= 128 && character <= 154) ||
         character == 159 || (character >= 160 && character <= 165) ||
         (character >= 224 && character <= 235);
}

// Takes a Unicode character, unlike the test above. These marks may follow a lone character
// without ending its being alone, and they stay attached to its name.
bool isPunctuationAfterAWord(char32_t character) {
  return character == U',' || character == U'.' || character == U':' || character == U'!' ||
         character == U'?';
}

// Applies the phrases in table order, each to the result of those before, and case matters. A
// longer phrase must therefore precede one it contains: with "plyr" ahead of "1plyr", the text
// "1plyr" would become "1player" and never "1 player".
std::string replacedPhrases(std::string_view line) {
  std::string text(line);
  for (const auto& [shown, spoken] : kSpokenPhrases) {
    // The search resumes after the inserted words, whose length may differ from the phrase's, so a
    // replacement is not searched again for the same phrase.
    for (std::size_t at = text.find(shown); at != std::string::npos;
         at = text.find(shown, at + spoken.size())) {
      text.replace(at, shown.size(), spoken);
    }
  }
  return text;
}

}  // namespace

std::string_view characterName(std::uint8_t cp437Character) {
  // A byte cannot exceed 255, so the index is in range for every argument. The view points into
  // the constant table and stays valid.
  return kCharacterNames[cp437Character];
}

std::string spokenLine(std::string_view line) {
  // Must come before the naming below: in "(5 - 10)" the hyphen stands between blanks and would
  // otherwise be said as "hyphen".
  const std::string text = replacedPhrases(line);
  std::vector<char32_t> characters;
  // Whole characters are gathered first so that the tests below can look at neighbours without
  // cutting through a multi-byte sequence.
  for (std::string_view rest = text; !rest.empty();) {
    const Utf8Character next = decodeUtf8(rest);
    rest.remove_prefix(next.byteCount);
    // Bytes that give no character become a blank, which also parts the words on either side.
    characters.push_back(next.character.value_or(U' '));
  }
  std::string spoken;
  for (std::size_t at = 0; at < characters.size(); ++at) {
    const char32_t character = characters[at];
    // A character outside code page 437 has no code here and is passed on unchanged.
    const std::optional<std::uint8_t> shown = cp437FromUnicode(character);
    // The start and the end of the line count as blanks, so a line of one character has it
    // standing alone.
    const bool blankBefore = at == 0 || characters[at - 1] == U' ';
    const char32_t after = at + 1 < characters.size() ? characters[at + 1] : U' ';
    // Lets "ü's" count as a lone letter, giving "u umlaut's".
    const bool possessive =
        after == U'\'' && at + 2 < characters.size() && characters[at + 2] == U's';
    const bool alone =
        blankBefore && (after == U' ' || isPunctuationAfterAWord(after) || possessive);
    // A letter alone is said by its name; a mark no voice says, wherever it stands.
    const bool named =
        shown && !characterName(*shown).empty() &&
        (alone || *shown < ' ' || *shown == 127 || (*shown >= 128 && !isLetterOrDigit(*shown)));
    // So "ü" alone becomes "u umlaut" but stays as it is in "für", and "-" is named in "a - b" but
    // kept in "E-mail". Codes below 32, such as the heart, are named anywhere.
    if (named) {
      spoken += ' ';
      spoken += characterName(*shown);
      // Keeps a name apart from a word that follows directly: "a█b" becomes "a full block b".
      // Before punctuation or an apostrophe no blank is added, so "ü," becomes "u umlaut,".
      if (after != U' ' && after != U'\'' && !isPunctuationAfterAWord(after)) {
        spoken += ' ';
      }
    } else {
      appendUtf8(character, spoken);
    }
  }
  // One blank between words, none at either end.
  std::string tidy;
  // Going byte by byte is sound because no byte of a multi-byte UTF-8 sequence equals a blank.
  for (const char byte : spoken) {
    if (byte != ' ' || (!tidy.empty() && tidy.back() != ' ')) {
      tidy += byte;
    }
  }
  // A line of nothing but blanks comes out empty.
  while (!tidy.empty() && tidy.back() == ' ') {
    tidy.pop_back();
  }
  return tidy;
}

}  // namespace grelvin
