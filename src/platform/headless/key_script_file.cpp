/*
 * Reads a key script file into memory and returns either its text or a message that names the
 * file, never both; the text is not parsed here.
 */
#include "platform/headless/key_script_file.h"

#include <string_view>
#include <utility>

#include "platform/file_reading.h"
#include "platform/headless/key_script.h"
#include "platform/key_session.h"
#include "platform/shown_text.h"

namespace grelvin {

// A saved session must read back as a key script.
static_assert(KeySession::kMostScriptBytes == kMostKeyScriptFileBytes);
static_assert(KeySession::kLongestScriptSeconds == kLongestScriptSeconds);
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// "<start> '<path>'<end>", the path quoted as a message may show it.
std::string aboutFile(std::string_view start, const std::string& path, std::string_view end) {
  std::string message(start);
  message.append(" '").append(shownExcerpt(path, kFileNameCharacters)).append("'").append(end);
  return message;
}

}  // namespace

KeyScriptFile readKeyScriptFile(const std::string& path) {
  FileReading file = readFileAtMost(path, kMostKeyScriptFileBytes, FileKinds::AnyReadable);
  if (!file.error.empty()) {
    return {"", aboutFile("cannot read the key script file", path, ": ") + file.error};
  }
  // A file of exactly the cap is accepted. A byte-order mark counts towards the size, as it is
  // removed only afterwards.
  if (file.contents.size() > kMostKeyScriptFileBytes) {
    return {"", aboutFile("the key script file", path, " holds more than ") +
                    std::to_string(kMostKeyScriptFileBytes / (1024 * 1024)) + " MiB"};
  }
  // Moved rather than copied, as the contents may be as large as 16 MiB.
  std::string bytes = std::move(file.contents);
  // Left in place, the mark would reach the parser as the script's first character and shift the
  // positions in its messages by one.
  if (std::string_view(bytes).starts_with(kByteOrderMark)) {
    bytes.erase(0, kByteOrderMark.size());
  }
  return {std::move(bytes), ""};
}

}  // namespace grelvin
