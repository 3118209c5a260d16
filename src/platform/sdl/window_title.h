#pragma once

#include <string>

namespace grelvin {

// What the window's title says: the game's name, then what the player should know now. A passing
// note (a capture saved, today's result copied) shows for a few seconds; else a lasting one (a
// recording running, a capture that failed); else, once today's game has ended, its result
// line, which Ctrl+C copies. Times are the backend's clock.
class WindowTitle {
 public:
  static constexpr double kPassingNoteSeconds = 4;

  // "" for none. A new lasting note ends a passing one.
  void setLasting(const std::string& note);
  void pass(const std::string& note, double nowSeconds);
  void setResultLine(const std::string& line) { resultLine_ = line; }
  const std::string& resultLine() const { return resultLine_; }

  std::string text(double nowSeconds) const;
  // When the text changes by itself next; infinity when it does not.
  double nextChangeSeconds(double nowSeconds) const;

 private:
  std::string lasting_;
  std::string passing_;
  double passingUntilSeconds_ = 0;
  std::string resultLine_;
};

}  // namespace grelvin
