#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace grelvin {

// The name a voice says for a code page 437 character, where the character alone would be said
// wrongly or not at all: "u umlaut" for ü, "capital u umlaut" for Ü, "full block" for the block,
// "tilde" for ~. "" for the letters A to Z and a to z, the digits and the blank, which a voice says
// as they are.
std::string_view characterName(std::uint8_t cp437Character);

// A narration line (UTF-8) as a voice should be given it: what a person reads in the game's
// abbreviations and marks ("E~mail" as "E-mail", "(yes/no)" as "(yes or no)"), a character that
// stands alone (a letter of the puzzle, a guess) by its name, and a character no voice says (a
// block, a box line) by its name wherever it stands.
std::string spokenLine(std::string_view line);

}  // namespace grelvin
