/*
 * Turns a button press into the key strings a keyboard would send, judged by the last notice of
 * what the game waits for. Menu and "any key" screens map buttons to fixed keys; in entries, step
 * walks the offered characters and types one in place. inputAwaited must run before press when the
 * wait changes, because both the branch taken and the character set come from that notice. Keys
 * are appended in typing order.
 */
#include "platform/controller.h"

#include "platform/keys.h"

namespace grelvin {
namespace {

constexpr std::string_view kLetters = "abcdefghijklmnopqrstuvwxyz";
constexpr std::string_view kDigits = "0123456789";
// The space last, one step up from a new character.
constexpr std::string_view kText = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ ";
constexpr int kShoulderJump = 5;

// Any other awaited value counts as an entry, so a value added to AwaitedInput gets the entry
// buttons, with the letters from offered().
bool isEntry(AwaitedInput awaited) {
  return awaited != AwaitedInput::MenuChoice && awaited != AwaitedInput::AnyKeyToGoOn;
}

}  // namespace

void ControllerMapping::inputAwaited(const AwaitedInputNotice& notice) {
  // A new Letter prompt that only adds a tried letter keeps a character typed during the
  // message before it: it stands behind the prompt.
  if (notice.awaited != awaited_.awaited) {
    inPlace_.reset();
  }
  awaited_ = notice;
}

std::string_view ControllerMapping::offered() const {
  switch (awaited_.awaited) {
    case AwaitedInput::NumberEntry:
      return kDigits;
    case AwaitedInput::CategoryEntry:
      return kText;
    default:
      return kLetters;  // the setter's letters, the yes/no answers, the Letter prompt
  }
}

// The comparison is exact, so a tried letter is left out only if triedLetters holds it in lower
// case, as kLetters does.
bool ControllerMapping::isOffered(char character) const {
  return awaited_.awaited != AwaitedInput::LetterGuess ||
         awaited_.triedLetters.find(character) == std::string::npos;
}

// The sign of count is the direction and its size the number of offered characters to move; it
// must not be 0, which would leave place outside the set when nothing is in place.
void ControllerMapping::step(int count, std::vector<std::string>& keys) {
  const std::string_view characters = offered();
  const int size = static_cast<int>(characters.size());
  int offeredCount = 0;
  for (const char character : characters) {
    offeredCount += isOffered(character) ? 1 : 0;
  }
  // With all letters tried, the skipping loop below would never end.
  if (offeredCount == 0) {
    return;
  }
  const int direction = count > 0 ? 1 : -1;
  const std::size_t found = inPlace_ ? characters.find(*inPlace_) : std::string_view::npos;
  // A new character starts just outside the set, so the first step lands on an end: of 26 letters,
  // Down goes from -1 to 0 and Up from 26 to 25.
  int place =
      found != std::string_view::npos ? static_cast<int>(found) : (direction > 0 ? -1 : size);
  for (int steps = 0; steps < count * direction; ++steps) {
    do {
      // Adding size keeps the remainder from going negative: five steps up from 'c' pass b, a, z,
      // y and reach 'x' if none is tried.
      place = (place + direction + size) % size;
    } while (!isOffered(characters[static_cast<std::size_t>(place)]));
  }
  if (inPlace_) {
    keys.push_back(keys::kBackspace);
  }
  inPlace_ = characters[static_cast<std::size_t>(place)];
  keys.emplace_back(1, *inPlace_);
}

void ControllerMapping::press(PadButton button, std::vector<std::string>& keys) {
  // Tested before the awaited input, so Back sends the same key on all screens.
  if (button == PadButton::Back) {
    keys.push_back(keys::kRepeatNarration);
    return;
  }
  if (awaited_.awaited == AwaitedInput::AnyKeyToGoOn) {
    keys.push_back(keys::kSpace);
    return;
  }
  if (awaited_.awaited == AwaitedInput::MenuChoice) {
    switch (button) {
      case PadButton::Up:
        keys.push_back(keys::kUp);
        break;
      case PadButton::Down:
        keys.push_back(keys::kDown);
        break;
      case PadButton::A:
        keys.push_back(keys::kSpace);
        break;
      default:
        break;
    }
    return;
  }
  if (!isEntry(awaited_.awaited)) {
    return;
  }
  switch (button) {
    case PadButton::Up:
      step(-1, keys);
      break;
    case PadButton::Down:
      step(1, keys);
      break;
    case PadButton::LeftShoulder:
      step(-kShoulderJump, keys);
      break;
    case PadButton::RightShoulder:
      step(kShoulderJump, keys);
      break;
    case PadButton::A:
      // With no character in place, A sends nothing, so it cannot enter an empty guess.
      if (inPlace_ && awaited_.awaited == AwaitedInput::LetterGuess) {
        keys.push_back(keys::kEnter);
      }
      inPlace_.reset();
      break;
    case PadButton::B:
      keys.push_back(keys::kBackspace);
      // The Backspace has already removed the character; if it still counted as in place, the next
      // step would delete the one before it too.
      inPlace_.reset();
      break;
    case PadButton::X:
    case PadButton::Start:
      keys.push_back(keys::kEnter);
      inPlace_.reset();
      break;
    case PadButton::Back:
    case PadButton::Other:
      break;
  }
}

}  // namespace grelvin
