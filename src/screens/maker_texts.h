#pragma once

#include <string_view>

namespace grelvin {

// The lines in which the game names its makers. The title lines must fit the rest of their rows
// (30 and 28 columns); the credits lines take one row each (at most 40 columns).
inline constexpr std::string_view titleCreditLine = "By the Grel Vin team";
inline constexpr std::string_view titleRightsLine = "(c) 2026 MIT licence";
inline constexpr std::string_view creditsMakerLine = "Made by the Grel Vin team";
inline constexpr std::string_view creditsEmailLine = "E~mail: grelvin@example.org";
inline constexpr std::string_view creditsMessengerLine = "Chat: #grelvin on the project forum";
inline constexpr std::string_view creditsThanksLine = "Everyone who played the trial run";

static_assert(titleCreditLine.size() <= 30 && titleRightsLine.size() <= 28);
static_assert(creditsMakerLine.size() <= 40 && creditsEmailLine.size() <= 40 &&
              creditsMessengerLine.size() <= 40 && creditsThanksLine.size() <= 40);

}  // namespace grelvin
