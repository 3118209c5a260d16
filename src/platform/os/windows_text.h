#pragma once

#include <string>
#include <string_view>

// UTF-8 and Windows' UTF-16, both ways (the Windows side of the operating-system layer only).
namespace grelvin::os {

std::wstring wideFromUtf8(std::string_view text);
std::string utf8FromWide(std::wstring_view text);

// What a Windows error code means, in the words the POSIX side uses where there are such
// ("No such file or directory").
std::string windowsErrorText(unsigned long error);

}  // namespace grelvin::os
