#pragma once

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/picture.h"
#include "platform/frame.h"
#include "platform/screen_mode.h"

namespace grelvin {

// The backend conformance kit: key scripts (conformance/cases.txt) whose headless pictures are
// the reference that every backend must show. A backend's test presses a case's keys one at a
// time and, once the game waits for the next key, compares what the backend shows with
// conformanceReference(the keys so far):
//
//   for (const std::string& key : scriptKeys(testCase.keys)) {
//     press(key);                      // the backend's own way: xdotool, a browser, a terminal
//     typed += key;
//     const ConformanceReference reference = conformanceReference(typed);
//     EXPECT_EQ(pictureDifference(shownColours(), reference), "");  // retried while it settles
//   }
struct ConformanceCase {
  std::string name;
  // As --keys takes them.
  std::string keys;
};

inline void PrintTo(const ConformanceCase& testCase, std::ostream* out) {
  *out << testCase.name;
}

// The cases of tests/support/conformance/cases.txt in `sourceDir`; throws std::runtime_error
// when the file cannot be read.
std::vector<ConformanceCase> readConformanceCases(const std::filesystem::path& sourceDir);

// What a backend must show once the game has read some keys and waits for the next.
struct ConformanceReference {
  // The headless program's last frame for the keys, the line-entry cursor included.
  Picture picture;
  // An area a live backend may show differently: on the main menu, every place of the pulsing
  // selection box, which follows real time.
  std::optional<PixelArea> unsteady;
  // The text grid, rows 1 to 25 of 40 characters (code page 437), for a backend that shows the
  // text rather than the pixels.
  std::vector<std::string> textRows;
};

// The headless game's reference for the keys (run in this process, on the virtual clock).
ConformanceReference conformanceReference(std::string_view keys);

// The keys of a key script one by one: "{Name}", or one character (its UTF-8 bytes). Pauses
// are left out.
std::vector<std::string> scriptKeys(std::string_view keys);

// "" when `shown` (320x200 colours, row by row) is the reference outside its unsteady area;
// else how many pixels differ, and the first.
std::string pictureDifference(const std::vector<Rgb>& shown, const ConformanceReference& reference);

}  // namespace grelvin
