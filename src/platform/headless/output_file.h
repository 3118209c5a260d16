#pragma once

#include <string>
#include <string_view>

namespace grelvin {

// Writes `bytes` to the file at `path` so that the file ends up either with all of them or as it
// was: they go to a temporary file in the same folder, which replaces the old file only after
// every byte was written and the close succeeded. Returns "" on success, else the reason.
std::string writeFileAtomically(const std::string& path, std::string_view bytes);

// Whether two names lead to one file: the same file where both exist (links included), else the
// same name once resolved.
bool nameTheSameFile(const std::string& first, const std::string& second);

}  // namespace grelvin
