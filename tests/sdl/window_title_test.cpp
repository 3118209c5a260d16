/*
 * Walks one WindowTitle through result line, passing notes and a lasting note, with the time given
 * by hand. The calls share that title, so their order matters: the result line set first is what
 * must show again at the end.
 */
#include "platform/sdl/window_title.h"

#include <gtest/gtest.h>

#include <limits>

namespace grelvin {
namespace {

// Stands for a title that has no change ahead of it.
constexpr double kNever = std::numeric_limits<double>::infinity();

TEST(WindowTitle, APassingNoteShowsForAFewSecondsOverWhatLasts) {
  WindowTitle title;
  EXPECT_EQ(title.text(0), "Grel Vin");
  title.setResultLine("Grel Vin 2027-01-02: won with 1 miss of 7 guesses");
  const std::string result = "Grel Vin 2027-01-02: won with 1 miss of 7 guesses (Ctrl+C copies it)";
  EXPECT_EQ(title.text(1), result);
  title.pass("today's result copied", 10);
  struct Moment {
    double seconds;
    const char* text;
    double nextChange;
  };
  // A note passed at 10 still shows at 13.9 and is gone at exactly 14.
  const Moment moments[] = {
      {10, "Grel Vin - today's result copied", 14},
      {13.9, "Grel Vin - today's result copied", 14},
      {14, result.c_str(), kNever},
  };
  for (const Moment& moment : moments) {
    EXPECT_EQ(title.text(moment.seconds), moment.text) << moment.seconds;
    EXPECT_EQ(title.nextChangeSeconds(moment.seconds), moment.nextChange) << moment.seconds;
  }
  title.setLasting("recording");
  EXPECT_EQ(title.text(20), "Grel Vin - recording");
  title.pass("Picture saved: grelvin-20270102-140000.png", 20);
  EXPECT_EQ(title.text(21), "Grel Vin - Picture saved: grelvin-20270102-140000.png");
  // A new lasting note ends the passing one.
  title.setLasting("");
  EXPECT_EQ(title.text(21), result);
  EXPECT_EQ(title.nextChangeSeconds(21), kNever);
}

}  // namespace
}  // namespace grelvin
