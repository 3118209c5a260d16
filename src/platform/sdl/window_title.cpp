/*
 * Stores the notes as plain strings and picks the one to show only when asked. An expired passing
 * note is not erased: text and nextChangeSeconds apply the same time test to it, so they agree on
 * the moment it ends.
 */
#include "platform/sdl/window_title.h"

#include <limits>

namespace grelvin {
namespace {

constexpr char kGameName[] = "Grel Vin";

}  // namespace

void WindowTitle::setLasting(const std::string& note) {
  // Setting the same lasting note again leaves a passing note on show.
  if (note != lasting_) {
    lasting_ = note;
    passing_.clear();
  }
}

void WindowTitle::pass(const std::string& note, double nowSeconds) {
  passing_ = note;
  passingUntilSeconds_ = nowSeconds + kPassingNoteSeconds;
}

std::string WindowTitle::text(double nowSeconds) const {
  if (!passing_.empty() && nowSeconds < passingUntilSeconds_) {
    return std::string(kGameName) + " - " + passing_;
  }
  if (!lasting_.empty()) {
    return std::string(kGameName) + " - " + lasting_;
  }
  // The result line names the game itself.
  return resultLine_.empty() ? std::string(kGameName) : resultLine_ + " (Ctrl+C copies it)";
}

double WindowTitle::nextChangeSeconds(double nowSeconds) const {
  return !passing_.empty() && nowSeconds < passingUntilSeconds_
             ? passingUntilSeconds_
             : std::numeric_limits<double>::infinity();
}

}  // namespace grelvin
