// Line entry under arbitrary input: the entry rules on raw text, and the whole inputLine and
// inputNumber through Services with the fuzz bytes typed as keys.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "platform/backend.h"
#include "platform/program_exit.h"
#include "platform/services.h"
#include "platform/text_format.h"
#include "support/services_probe.h"

namespace {

using grelvin::Backend;
using grelvin::TextCell;

void require(bool holds) {
  if (!holds) {
    std::abort();
  }
}

// Hands keys over in bursts, as a fast typist or a held key would, so that the 15-key buffer
// overflows now and then; the run ends when the keys are used up.
class BurstBackend : public Backend {
 public:
  BurstBackend(std::deque<std::string> keys, std::size_t burstSize)
      : keys_(std::move(keys)), burstSize_(burstSize) {}

  double nowSeconds() override { return clockSeconds_; }
  double startTimeOfDaySeconds() override { return 0; }
  // Every frame stays on the screen and every pixel indexes the frame's palette.
  void present(const grelvin::Frame& frame) override {
    const grelvin::PixelArea& changed = frame.changed;
    require(changed.x >= 0 && changed.y >= 0 &&
            changed.x + changed.width <= grelvin::kScreenWidth &&
            changed.y + changed.height <= grelvin::kScreenHeight);
    require(!frame.palette.empty());
    for (const std::uint8_t pixel : frame.pixels) {
      require(pixel < frame.palette.size());
    }
  }
  void collectKeys(bool readingEmptyBuffer, std::vector<std::string>& pressed) override {
    if (keys_.empty()) {
      if (readingEmptyBuffer) {
        throw grelvin::ProgramExit{0};
      }
      return;
    }
    for (std::size_t count = 0; count < burstSize_ && !keys_.empty(); ++count) {
      pressed.push_back(std::move(keys_.front()));
      keys_.pop_front();
    }
  }
  void waitUntil(double deadlineSeconds) override {
    clockSeconds_ = std::isinf(deadlineSeconds) ? clockSeconds_ + 1 : deadlineSeconds;
  }
  void startTone(double, double) override {}

 private:
  std::deque<std::string> keys_;
  std::size_t burstSize_;
  double clockSeconds_ = 0;
};

// Each byte is a key; byte 0 and the byte after it make an extended key.
std::deque<std::string> keysFrom(std::string_view bytes) {
  std::deque<std::string> keys;
  for (std::size_t at = 0; at < bytes.size(); ++at) {
    if (bytes[at] == '\0' && at + 1 < bytes.size()) {
      keys.push_back(std::string{'\0', bytes[at + 1]});
      ++at;
    } else {
      keys.emplace_back(1, bytes[at]);
    }
  }
  return keys;
}

void checkEntryRules(std::string_view typed) {
  if (const auto text = grelvin::parseEnteredText(typed)) {
    require(text->size() <= typed.size());
    const bool quoted = typed.find_first_not_of(" \t") != std::string_view::npos &&
                        typed[typed.find_first_not_of(" \t")] == '"';
    if (!quoted) {
      require(text->find(',') == std::string::npos);
      require(text->empty() || (text->front() != ' ' && text->front() != '\t'));
      require(text->empty() || text->back() != ' ');
    } else {
      require(text->find('"') == std::string::npos);
    }
  }
  if (const auto number = grelvin::parseEnteredNumber(typed)) {
    require(std::isfinite(*number));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  checkEntryRules(bytes);
  if (size < 3) {
    return 0;
  }
  // Control bytes: burst size, where the prompt starts, which kind of entry.
  const std::size_t burstSize = 1 + data[0] % 40;
  const int row = 1 + data[1] % grelvin::kTextRows;
  const bool numbers = (data[2] & 1) != 0;
  const int column = 1 + (data[2] >> 1) % grelvin::kTextColumns;

  BurstBackend backend(keysFrom(bytes.substr(3)), burstSize);
  grelvin::Services services(backend);
  services.moveCursor(row, column);
  try {
    while (true) {
      if (numbers) {
        require(std::isfinite(services.inputNumber("Amount:  ")));
      } else {
        const std::string line = services.inputLine("Letter:  ");
        require(line.size() <= grelvin::Services::kMaxEntryLength);
      }
      require(grelvin::ServicesProbe::bufferedKeys(services) <= 15);
      require(services.display().cursor().row >= 1 &&
              services.display().cursor().row <= grelvin::kTextRows);
    }
  } catch (const grelvin::ProgramExit&) {
  }
  return 0;
}
