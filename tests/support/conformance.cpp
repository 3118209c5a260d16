/*
 * Runs key scripts through the game in this process and turns the outcome into a reference picture
 * with its text rows, which a backend's own picture can be held against. Cases come from a text
 * file, scriptKeys() cuts a script into single presses, and pictureDifference() compares pixel by
 * pixel, skipping the area that conformanceReference() marks as unsteady when the run stops on the
 * menu.
 */
#include "support/conformance.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "flow/game_flow.h"
#include "game/puzzle_state.h"
#include "platform/utf8.h"
#include "support/scripted_run.h"

namespace grelvin {
namespace {

// The main menu's hint, on its screen only.
constexpr std::string_view kMenuHint = "Use Space Bar to select..";
// Every place of the menu's selection box, x 46 to 128 and y 83 to 146.
constexpr PixelArea kMenuSelectionBoxArea{46, 83, 83, 64};

bool showsTheMenu(const Display& display) {
  for (int row = 1; row <= kTextRows; ++row) {
    if (display.textRow(row).find(kMenuHint) != std::string::npos) {
      return true;
    }
  }
  return false;
}

// The right and bottom edges lie outside: for the selection box 46 + 83 = 129, so x 128 is inside
// and 129 is not.
bool inside(const PixelArea& area, int x, int y) {
  return x >= area.x && x < area.x + area.width && y >= area.y && y < area.y + area.height;
}

}  // namespace

std::vector<ConformanceCase> readConformanceCases(const std::filesystem::path& sourceDir) {
  const std::filesystem::path path = sourceDir / "tests/support/conformance/cases.txt";
  std::ifstream file(path);
  if (!file) {
    throw std::runtime_error("cannot read " + path.string());
  }
  std::vector<ConformanceCase> cases;
  for (std::string line; std::getline(file, line);) {
    if (line.empty() || line.front() == '#') {
      continue;
    }
    const std::size_t tab = line.find('\t');
    // The first tab ends the name. A line without one is all name, since substr(0, npos) takes
    // everything, and has no keys.
    cases.push_back({line.substr(0, tab), tab == std::string::npos ? "" : line.substr(tab + 1)});
  }
  return cases;
}

ConformanceReference conformanceReference(std::string_view keys) {
  ScriptedRun run(keys);
  PuzzleState state;
  run.runScreen([&] { runGameFlow(run.services, state); });
  const Display& display = run.services.display();
  ConformanceReference reference{run.backend.lastFrame(), std::nullopt, {}};
  if (showsTheMenu(display)) {
    reference.unsteady = kMenuSelectionBoxArea;
  }
  for (int row = 1; row <= kTextRows; ++row) {
    reference.textRows.push_back(display.textRow(row));
  }
  return reference;
}

std::vector<std::string> scriptKeys(std::string_view keys) {
  std::vector<std::string> split;
  for (std::size_t at = 0; at < keys.size();) {
    std::size_t length = decodeUtf8(keys.substr(at)).byteCount;
    // The doubled brace is tested before the single one, which would search on for a closing
    // brace. "a{{{Enter}" splits into "a", "{{" and "{Enter}".
    if (keys.substr(at, 2) == "{{") {
      length = 2;
    } else if (keys[at] == '{') {
      length = keys.find('}', at) - at + 1;
    }
    const std::string key(keys.substr(at, length));
    if (!key.starts_with("{pause") && key != "\n") {
      split.push_back(key);
    }
    at += length;
  }
  return split;
}

std::string pictureDifference(const std::vector<Rgb>& shown,
                              const ConformanceReference& reference) {
  // Checked first because the loop below indexes `shown` by the screen's size.
  if (shown.size() != reference.picture.pixels.size()) {
    return "the picture has " + std::to_string(shown.size()) + " pixels, not 320x200";
  }
  int differing = 0;
  std::ostringstream first;
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      if (reference.unsteady && inside(*reference.unsteady, x, y)) {
        continue;
      }
      const std::size_t at = static_cast<std::size_t>(y) * kScreenWidth + x;
      const Rgb expected = reference.picture.palette[reference.picture.pixels[at]];
      // The count goes up only on a mismatch, and its old value is 0 just once, so `first` keeps
      // the first differing pixel.
      if (shown[at] != expected && differing++ == 0) {
        first << " first at " << x << "," << y << ": " << int{shown[at].red} << ","
              << int{shown[at].green} << "," << int{shown[at].blue} << " instead of "
              << int{expected.red} << "," << int{expected.green} << "," << int{expected.blue};
      }
    }
  }
  return differing == 0 ? "" : std::to_string(differing) + " pixels differ," + first.str();
}

}  // namespace grelvin
