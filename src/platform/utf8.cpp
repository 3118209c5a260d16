#include "platform/utf8.h"

#include <array>
#include <cstdint>

namespace grelvin {
namespace {

// The well-formed sequences, by lead byte: how many continuation bytes follow, the payload bits
// the lead carries, and the range the first continuation byte must fall in. Narrowing that one
// range is what rules out overlong forms (E0, F0), surrogates (ED) and characters beyond
// U+10FFFF (F4); every later continuation byte is 80-BF.
struct LeadForm {
  std::uint8_t firstLead;
  std::uint8_t lastLead;
  std::size_t continuations;
  std::uint8_t payloadMask;
  std::uint8_t firstContinuationLow;
  std::uint8_t firstContinuationHigh;
};

constexpr std::array<LeadForm, 9> kLeadForms{{
    {0x00, 0x7F, 0, 0x7F, 0x80, 0xBF},
    {0xC2, 0xDF, 1, 0x1F, 0x80, 0xBF},
    {0xE0, 0xE0, 2, 0x0F, 0xA0, 0xBF},
    {0xE1, 0xEC, 2, 0x0F, 0x80, 0xBF},
    {0xED, 0xED, 2, 0x0F, 0x80, 0x9F},
    {0xEE, 0xEF, 2, 0x0F, 0x80, 0xBF},
    {0xF0, 0xF0, 3, 0x07, 0x90, 0xBF},
    {0xF1, 0xF3, 3, 0x07, 0x80, 0xBF},
    {0xF4, 0xF4, 3, 0x07, 0x80, 0x8F},
}};

constexpr std::uint8_t kContinuationLow = 0x80;
constexpr std::uint8_t kContinuationHigh = 0xBF;
constexpr std::uint8_t kContinuationPayload = 0x3F;
constexpr unsigned kBitsPerContinuation = 6;

// The smallest character each length carries; the lead bits of each length.
constexpr std::array<char32_t, 4> kSmallestOfLength = {0x0000, 0x0080, 0x0800, 0x10000};
constexpr std::array<std::uint8_t, 4> kLeadBitsOfLength = {0x00, 0xC0, 0xE0, 0xF0};

const LeadForm* formOfLead(std::uint8_t lead) {
  for (const LeadForm& form : kLeadForms) {
    if (lead >= form.firstLead && lead <= form.lastLead) {
      return &form;
    }
  }
  return nullptr;
}

}  // namespace

Utf8Character decodeUtf8(std::string_view text) {
  if (text.empty()) {
    return {std::nullopt, 0};
  }
  const auto lead = static_cast<std::uint8_t>(text[0]);
  const LeadForm* form = formOfLead(lead);
  if (form == nullptr) {
    return {std::nullopt, 1};
  }
  char32_t character = lead & form->payloadMask;
  for (std::size_t k = 1; k <= form->continuations; ++k) {
    if (k >= text.size()) {
      return {std::nullopt, k};
    }
    const auto next = static_cast<std::uint8_t>(text[k]);
    const std::uint8_t low = k == 1 ? form->firstContinuationLow : kContinuationLow;
    const std::uint8_t high = k == 1 ? form->firstContinuationHigh : kContinuationHigh;
    if (next < low || next > high) {
      return {std::nullopt, k};
    }
    character = (character << kBitsPerContinuation) | (next & kContinuationPayload);
  }
  return {character, form->continuations + 1};
}

void appendUtf8(char32_t character, std::string& text) {
  std::size_t continuations = 0;
  while (continuations + 1 < kSmallestOfLength.size() &&
         character >= kSmallestOfLength[continuations + 1]) {
    ++continuations;
  }
  text.push_back(static_cast<char>(kLeadBitsOfLength[continuations] |
                                   (character >> (kBitsPerContinuation * continuations))));
  for (std::size_t k = continuations; k-- > 0;) {
    text.push_back(static_cast<char>(
        kContinuationLow | ((character >> (kBitsPerContinuation * k)) & kContinuationPayload)));
  }
}

}  // namespace grelvin
