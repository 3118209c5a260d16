// Statistics: rounds won and lost give the counts and streaks a player expects; the file's text
// reads back as it was written, and text that no game could have written is refused.

#include "game/statistics.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace grelvin {
namespace {

struct SequenceCase {
  const char* name;
  // One letter a round: W won, L lost; a digit after a W is that round's misses.
  std::string rounds;
  SourceStatistics expected;
};

class StatisticsSequence : public ::testing::TestWithParam<SequenceCase> {};

TEST_P(StatisticsSequence, GivesCountsAndStreaks) {
  Statistics statistics;
  const std::string& rounds = GetParam().rounds;
  for (std::size_t index = 0; index < rounds.size(); ++index) {
    if (rounds[index] == 'W' || rounds[index] == 'L') {
      // "W3" records a win with 3 misses; the digit itself is then passed over, being neither W
      // nor L. A letter without a digit after it counts as 0 misses, and the index check covers a
      // letter at the very end.
      const bool misses = index + 1 < rounds.size() && std::isdigit(rounds[index + 1]) != 0;
      statistics.recordRound("built-in", rounds[index] == 'W',
                             misses ? rounds[index + 1] - '0' : 0);
    }
  }
  EXPECT_EQ(statistics.bySource.at("built-in"), GetParam().expected);
  EXPECT_EQ(statistics.bySource.size(), 1U);
}

// A short list for byMisses is filled up with zeros: {0, 0, 0, 1} is one win with three misses,
// and {} is no win at all.
SourceStatistics counts(std::uint64_t played, std::uint64_t won, std::uint64_t streak,
                        std::uint64_t best, std::array<std::uint64_t, kMissCounts> byMisses) {
  return {played, won, streak, best, byMisses};
}

// In "W0W1W2LW4" the streak climbs to 3, falls to 0 at the loss and ends at 1, while the best
// stays 3. In "W0LW0W0W9" the later run of 3 replaces the best of 1.
INSTANTIATE_TEST_SUITE_P(
    Rounds, StatisticsSequence,
    ::testing::Values(SequenceCase{"OneWin", "W3", counts(1, 1, 1, 1, {0, 0, 0, 1})},
                      SequenceCase{"OneLoss", "L", counts(1, 0, 0, 0, {})},
                      SequenceCase{"StreakBrokenThenShorter", "W0W1W2LW4",
                                   counts(5, 4, 1, 3, {1, 1, 1, 0, 1})},
                      SequenceCase{"StreakGrowingPastTheBest", "W0LW0W0W9",
                                   counts(5, 4, 3, 3, {3, 0, 0, 0, 0, 0, 0, 0, 0, 1})},
                      SequenceCase{"EndingOnALoss", "W1W1L", counts(3, 2, 0, 2, {0, 2})}),
    [](const ::testing::TestParamInfo<SequenceCase>& info) {
      return std::string(info.param.name);
    });

// Each kind of source counts under its own name, and a named list apart from the built-in words.
// The tab in the path becomes a question mark, since tabs separate the fields of the file's text.
TEST(Statistics, SourcesCountApart) {
  Statistics statistics;
  statistics.recordRound(sourceName(PuzzleSource::TwoPlayerEntry), true, 2);
  statistics.recordRound(sourceName(PuzzleSource::OnePlayerPick, "/home/a\tb.txt"), false, 5);
  statistics.recordRound(sourceName(PuzzleSource::OnePlayerPick), true, 0);
  statistics.recordRound(sourceName(PuzzleSource::Daily), true, 0);
  statistics.recordRound(sourceName(PuzzleSource::Challenge), false, 0);
  ASSERT_EQ(statistics.bySource.size(), 5U);
  EXPECT_EQ(statistics.bySource.at("today's puzzle").won, 1U);
  EXPECT_EQ(statistics.bySource.at("challenges").played, 1U);
  EXPECT_EQ(statistics.bySource.at("two-player").won, 1U);
  EXPECT_EQ(statistics.bySource.at("list /home/a?b.txt").played, 1U);
  EXPECT_EQ(statistics.bySource.at("built-in").winsByMisses[0], 1U);
}

// The built-in words lose rounds 0, 3 and 6 and end with 4 wins of 7, no streak and a best of 2;
// the list ends on a win. With such unlike counts, mixed-up fields or lines would show.
TEST(StatisticsText, ReadsBackAsWritten) {
  Statistics statistics;
  for (int round = 0; round < 7; ++round) {
    statistics.recordRound("built-in", round % 3 != 0, round);
    statistics.recordRound("list general", round % 2 == 0, 1);
  }
  const std::string text = statisticsText(statistics);
  EXPECT_TRUE(text.starts_with("grelvin statistics 1\n"));
  EXPECT_EQ(readStatisticsText(text), statistics);
  // An empty text is not damage: it reads as statistics without any source.
  EXPECT_EQ(readStatisticsText(""), Statistics{});
}

struct DamagedCase {
  const char* name;
  std::string text;
};

class StatisticsDamaged : public ::testing::TestWithParam<DamagedCase> {};

TEST_P(StatisticsDamaged, IsRefused) {
  EXPECT_EQ(readStatisticsText(GetParam().text), std::nullopt);
}

// A readable text starts with this line. Each source follows on its own line: the name, then
// played, won, streak, best and ten counts of wins by misses, with a tab before each number.
const std::string kHeader = "grelvin statistics 1\n";

// The rows about wins and streaks each break one rule: no more wins than games, no best above the
// wins, no streak above the best, and wins by misses that add up to the wins. The count past its
// range is above 2^64 - 1, the largest that fits.
INSTANTIATE_TEST_SUITE_P(
    Texts, StatisticsDamaged,
    ::testing::Values(
        DamagedCase{"OtherFormat", "grelvin statistics 2\n"},
        DamagedCase{"Garbage", "\x89PNG\r\n\x1a\n"},
        DamagedCase{"CutShort", kHeader + "built-in\t1\t1\t1\t1\t0\t1"},
        DamagedCase{"TooFewCounts", kHeader + "built-in\t1\t1\t1\t1\t0\t1\n"},
        DamagedCase{"NotANumber", kHeader + "built-in\t1\tx\t1\t1\t1\t0\t0\t0\t0\t0\t0\t0\t0\t0\n"},
        DamagedCase{"NegativeCount",
                    kHeader + "built-in\t-1\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\n"},
        DamagedCase{
            "CountPastItsRange",
            kHeader + "built-in\t99999999999999999999\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\n"},
        DamagedCase{"MoreWinsThanGames",
                    kHeader + "built-in\t1\t2\t2\t2\t2\t0\t0\t0\t0\t0\t0\t0\t0\t0\n"},
        DamagedCase{"WinsByMissesNotAddingUp",
                    kHeader + "built-in\t2\t1\t1\t1\t2\t0\t0\t0\t0\t0\t0\t0\t0\t0\n"},
        DamagedCase{"SourceTwice", kHeader +
                                       "built-in\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\n" +
                                       "built-in\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\n"},
        DamagedCase{"NoName", kHeader + "\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\n"},
        DamagedCase{"StreakOverBest",
                    kHeader + "built-in\t3\t3\t3\t2\t3\t0\t0\t0\t0\t0\t0\t0\t0\t0\n"},
        DamagedCase{"BestOverWins",
                    kHeader + "built-in\t3\t2\t2\t3\t2\t0\t0\t0\t0\t0\t0\t0\t0\t0\n"},
        // 2^63 twice adds up to 0 where the sum wraps.
        DamagedCase{"WinsByMissesWrappingRound",
                    kHeader + "built-in\t0\t0\t0\t0\t9223372036854775808\t9223372036854775808"
                              "\t0\t0\t0\t0\t0\t0\t0\t0\n"},
        DamagedCase{"ValidTextOverOneMebibyte",
                    [] {
                      // Each source has a number of its own and counts of 0, so nothing but the
                      // size can refuse this text. The loop stops with the first line that takes
                      // it over the limit.
                      std::string text = kHeader;
                      for (int source = 0; text.size() <= kLargestStatisticsBytes; ++source) {
                        text += std::string(1000, 'n') + std::to_string(source) +
                                "\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\n";
                      }
                      return text;
                    }()}),
    [](const ::testing::TestParamInfo<DamagedCase>& info) { return std::string(info.param.name); });

TEST(StatisticsText, AValidTextUpToOneMebibyteReadsBack) {
  Statistics statistics;
  // A source adds a little over 1000 bytes. The last one goes in with more than 2000 to spare, so
  // the text ends near the limit but under it.
  for (int source = 0; statisticsText(statistics).size() < kLargestStatisticsBytes - 2000;
       ++source) {
    statistics.recordRound(std::string(1000, 'n') + std::to_string(source), true, 0);
  }
  EXPECT_EQ(readStatisticsText(statisticsText(statistics)), statistics);
}

// A line break in a list's name would split its line in the file, so sourceName turns it into a
// question mark. The name of 4090 letters must be kept whole; for the one of 5000 only the reading
// back is checked.
TEST(StatisticsText, ListNamesWithLineBreaksOrOfAnyLengthReadBack) {
  Statistics statistics;
  for (const std::string& list :
       {std::string("two\nlines\r"), std::string(4090, 'x'), std::string(5000, 'y')}) {
    statistics.recordRound(sourceName(PuzzleSource::OnePlayerPick, list), true, 1);
  }
  const std::optional<Statistics> read = readStatisticsText(statisticsText(statistics));
  ASSERT_TRUE(read);
  EXPECT_EQ(*read, statistics);
  EXPECT_TRUE(read->bySource.contains("list two?lines?"));
  EXPECT_TRUE(read->bySource.contains("list " + std::string(4090, 'x')));
}

// A further win must not wrap a full count round to 0, nor raise the wins with 3 misses, as the
// wins by misses would then add up to more than the wins. A loss still ends the streak.
TEST(Statistics, CountsAtTheirLargestStayThereAndReadBack) {
  constexpr std::uint64_t kLargest = std::numeric_limits<std::uint64_t>::max();
  Statistics statistics;
  statistics.bySource["built-in"] =
      SourceStatistics{kLargest, kLargest, kLargest, kLargest, {kLargest}};
  const Statistics before = statistics;
  statistics.recordRound("built-in", true, 3);
  EXPECT_EQ(statistics, before);
  statistics.recordRound("built-in", false, 3);
  EXPECT_EQ(statistics.bySource.at("built-in").currentStreak, 0U);
  EXPECT_EQ(readStatisticsText(statisticsText(statistics)), statistics);
}

TEST(StatisticsText, AFileOfALaterFormatIsToldFromADamagedOne) {
  // The number is read whole: 10 is later than 1 although it begins with the same digit. What
  // follows the first line does not matter.
  for (const std::string text : {"grelvin statistics 2\n", "grelvin statistics 10\nanything"}) {
    EXPECT_TRUE(writtenByNewerGame(text)) << text;
  }
  for (const std::string text : {"grelvin statistics 1\nbroken\n", "grelvin statistics 0\n",
                                 "grelvin statistics x\n", "grelvin statistics \n", "\x89PNG"}) {
    EXPECT_FALSE(writtenByNewerGame(text)) << text;
  }
}

// Written out as it is, the escape character could start a terminal command. The first column
// widens to the name as shown, here 16 characters.
TEST(StatisticsTable, ShowsNamesWithoutControlCharacters) {
  Statistics statistics;
  statistics.recordRound("list \x1b[2J", true, 0);
  EXPECT_EQ(statisticsTable(statistics),
            "source             played      won   streak     best  wins by misses 0-9\n"
            "list <U+001B>[2J        1        1        1        1  1 0 0 0 0 0 0 0 0 0\n");
}

// Rows stand by name, not in order of recording: "built-in" comes first here though it was
// recorded last.
TEST(StatisticsTable, HasARowASource) {
  Statistics statistics;
  statistics.recordRound("two-player", true, 1);
  statistics.recordRound("built-in", false, 0);
  EXPECT_EQ(statisticsTable(statistics),
            "source       played      won   streak     best  wins by misses 0-9\n"
            "built-in          1        0        0        0  0 0 0 0 0 0 0 0 0 0\n"
            "two-player        1        1        1        1  0 1 0 0 0 0 0 0 0 0\n");
  EXPECT_EQ(statisticsTable(Statistics{}), "No games played yet.\n");
}

}  // namespace
}  // namespace grelvin
