// The headless key-script parser, and the game itself played with whatever script parses: a
// few hundred keys through the whole flow on the virtual clock.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <utility>

#include "flow/game_flow.h"
#include "game/puzzle_state.h"
#include "platform/headless/headless_backend.h"
#include "platform/headless/key_script.h"
#include "platform/program_exit.h"
#include "platform/services.h"
#include "platform/shown_text.h"
#include "platform/utf8.h"

namespace {

constexpr std::size_t kMostKeysPlayed = 400;
constexpr double kRunSeconds = 600.0;  // virtual seconds, enough for a few screens

void require(bool holds) {
  if (!holds) {
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view script(reinterpret_cast<const char*>(data), size);
  grelvin::KeyScript keys;
  try {
    keys = grelvin::parseKeyScript(script);
  } catch (const grelvin::KeyScriptError& error) {
    // The message says where, and shows the script's control characters by name.
    const std::string_view message = error.what();
    require(message.find("at position") != std::string_view::npos);
    // Well-formed UTF-8, every character that does not print shown by name.
    for (std::string_view rest = message; !rest.empty();) {
      const grelvin::Utf8Character next = grelvin::decodeUtf8(rest);
      require(next.character && !grelvin::isNonPrinting(*next.character));
      rest.remove_prefix(next.byteCount);
    }
    return 0;
  }
  double pausesSeconds = 0;
  for (std::size_t index = 0; index < keys.size(); ++index) {
    const grelvin::ScriptedKey key = keys[index];
    const bool endingPause = key.key.empty() && index + 1 == keys.size() && key.pauseSeconds;
    require(key.key.size() == 1 || (key.key.size() == 2 && key.key[0] == '\0') || endingPause);
    require(!key.pauseSeconds || *key.pauseSeconds >= 0);
    pausesSeconds += key.pauseSeconds.value_or(0);
  }
  // The parser adds the pauses up in another order: allow for the rounding.
  require(pausesSeconds <= grelvin::kLongestScriptSeconds * (1 + 1e-12));

  grelvin::HeadlessOptions options;
  for (std::size_t index = 0; index < keys.size() && index < kMostKeysPlayed; ++index) {
    options.keys.push_back(keys[index].key, keys[index].pauseSeconds);
  }
  options.untilSeconds = kRunSeconds;
  grelvin::HeadlessBackend backend(std::move(options));
  grelvin::Services services(backend);
  grelvin::PuzzleState state;
  try {
    grelvin::runGameFlow(services, state);
  } catch (const grelvin::ProgramExit& exit) {
    require(exit.status == 0);
  }
  require(backend.nowSeconds() <= kRunSeconds);
  return 0;
}
