// The headless run's inputs through the real binary: the key script file, the virtual time a
// run may take, the option values, and the files it writes. Every bad input ends the run with
// status 2 and a short message that names the fault and shows nothing raw on the terminal; a
// failed write leaves the earlier file as it was.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <string_view>
#include <thread>
#include <tuple>
#include <vector>

#include "platform/headless/key_script_file.h"
#include "platform/shown_text.h"
#include "platform/utf8.h"
#include "support/ordinary_user.h"
#include "support/run_program.h"

namespace grelvin {
namespace {

constexpr double kTimeoutSeconds = 60;
// A message names its fault in a line or two, whatever the input held.
constexpr std::size_t kLongestMessageBytes = 400;
// Stands for the test's own folder in the arguments of a case.
constexpr std::string_view kFolderMark = "@DIR@";

std::string readWhole(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

void writeWhole(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// Whether a terminal shows the text as it is: well-formed UTF-8, line feeds apart, with no
// character that does not print.
bool printsSafely(std::string_view text) {
  while (!text.empty()) {
    const Utf8Character next = decodeUtf8(text);
    if (!next.character || (*next.character != U'\n' && isNonPrinting(*next.character))) {
      return false;
    }
    text.remove_prefix(next.byteCount);
  }
  return true;
}

class HeadlessInputs : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = testing::TempDir() + "grelvin-inputs-XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
  }
  void TearDown() override {
    std::filesystem::permissions(folder_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add);
    std::filesystem::remove_all(folder_);
  }

  // The text with the test's folder put in for kFolderMark.
  std::string inFolder(std::string text) const {
    for (std::size_t at; (at = text.find(kFolderMark)) != std::string::npos;) {
      text.replace(at, kFolderMark.size(), folder_.string());
    }
    return text;
  }

  // Runs the program with the arguments, in which kFolderMark stands for the test's folder.
  ProgramResult run(std::vector<std::string> arguments) {
    for (std::string& argument : arguments) {
      argument = inFolder(argument);
    }
    arguments.insert(arguments.begin(), GRELVIN_BINARY);
    return runProgram({arguments, {}, kTimeoutSeconds});
  }

  std::filesystem::path folder_;
};

void expectRefused(const ProgramResult& result, std::string_view named) {
  EXPECT_FALSE(result.timedOut);
  EXPECT_EQ(result.exitStatus, 2) << result.standardError;
  EXPECT_EQ(result.standardOutput, "");
  EXPECT_TRUE(result.standardError.starts_with("grelvin: ")) << result.standardError;
  EXPECT_NE(result.standardError.find(named), std::string::npos) << result.standardError;
  EXPECT_LE(result.standardError.size(), kLongestMessageBytes) << result.standardError;
  EXPECT_TRUE(printsSafely(result.standardError)) << result.standardError;
}

// --- Refused inputs -----------------------------------------------------------------------------

struct RefusedCase {
  const char* name;
  std::vector<std::string> arguments;
  std::string named;  // what the message must say
};

void PrintTo(const RefusedCase& refused, std::ostream* out) {
  *out << refused.name;
}

class Refused : public HeadlessInputs, public testing::WithParamInterface<RefusedCase> {};

TEST_P(Refused, WithStatus2AndAShortMessageNamingTheFault) {
  // A file of its own for the cases that read one, and an earlier output for those that would
  // write over it.
  writeWhole(folder_ / "keys.txt", "{Space}x");
  writeWhole(folder_ / "words.txt", "apple Fruit\n");
  const ProgramResult result = run(GetParam().arguments);
  expectRefused(result, inFolder(GetParam().named));
  EXPECT_EQ(readWhole(folder_ / "keys.txt"), "{Space}x");
  EXPECT_EQ(readWhole(folder_ / "words.txt"), "apple Fruit\n");
}

// Longer than any message should quote, and short enough for one argument (128 KiB at most).
const std::string kLongNumber(100'000, '9');
const std::string kLongKeysValue = "{" + std::string(100'000, 'x') + "}";

INSTANTIATE_TEST_SUITE_P(
    KeyScriptFiles, Refused,
    testing::Values(
        RefusedCase{"EndlessZeros",
                    {"--headless", "--keys-file", "/dev/zero"},
                    "the key script file '/dev/zero' holds more than 16 MiB"},
        RefusedCase{"EndlessRandomBytes",
                    {"--headless", "--keys-file", "/dev/urandom"},
                    "the key script file '/dev/urandom' holds more than 16 MiB"},
        RefusedCase{"AFolder",
                    {"--headless", "--keys-file", "@DIR@"},
                    "cannot read the key script file '@DIR@': Is a directory"},
        RefusedCase{"UnreadableFile",
                    {"--headless", "--keys-file", "/proc/self/mem"},
                    "cannot read the key script file '/proc/self/mem': Input/output error"},
        RefusedCase{
            "EmptyName", {"--headless", "--keys-file", ""}, "--keys-file: the file name is empty"}),
    [](const testing::TestParamInfo<RefusedCase>& info) { return info.param.name; });

INSTANTIATE_TEST_SUITE_P(
    VirtualTime, Refused,
    testing::Values(
        RefusedCase{"UntilInfinity",
                    {"--headless", "--until", "inf"},
                    "--until: must be a number of seconds from 0 to 86400"},
        RefusedCase{"UntilPastADay",
                    {"--headless", "--until", "1e300"},
                    "--until: must be a number of seconds from 0 to 86400"},
        RefusedCase{"UntilNotANumber", {"--headless", "--until", "nan"}, "--until: must be"},
        RefusedCase{"PauseLongerThanADay",
                    {"--headless", "--keys", "{pause 86401}x"},
                    "pause '86401' is longer than a day (86400 seconds) at position 1"},
        RefusedCase{"PauseOfAMillionDigits",
                    {"--headless", "--keys", "{pause " + kLongNumber + "}x"},
                    "is longer than a day"},
        RefusedCase{"PausesAddingUpPastADay",
                    {"--headless", "--keys", "{pause 86400}{Space}{pause 86400}x"},
                    "the pauses add up to more than a day (86400 seconds) at position 21"},
        RefusedCase{"ClockNotANumber",
                    {"--headless", "--clock", "nan"},
                    "--clock: must be a number of seconds from 0 to 86399.999"}),
    [](const testing::TestParamInfo<RefusedCase>& info) { return info.param.name; });

INSTANTIATE_TEST_SUITE_P(
    OptionValues, Refused,
    testing::Values(
        RefusedCase{"ScaleNotANumber", {"--scale", "abc"}, "--scale: 'abc' is not a number"},
        RefusedCase{
            "ScaleOutOfRange", {"--scale", "17"}, "--scale: must be a whole number from 1 to 16"},
        RefusedCase{"ScaleWithoutValue", {"--scale"}, "--scale needs a value (N)"},
        RefusedCase{"ClockOutOfRange",
                    {"--headless", "--clock", "99999"},
                    "--clock: must be a number of seconds from 0 to 86399.999"},
        RefusedCase{"VersionWithAnUnknownOption",
                    {"--version", "--bogus"},
                    "unexpected argument '--bogus'"},
        RefusedCase{
            "HelpWithAnUnknownOption", {"--help", "--bogus"}, "unexpected argument '--bogus'"},
        RefusedCase{"EmptyScreenshotName",
                    {"--headless", "--screenshot", ""},
                    "--screenshot: the file name is empty"}),
    [](const testing::TestParamInfo<RefusedCase>& info) { return info.param.name; });

INSTANTIATE_TEST_SUITE_P(
    SharedFiles, Refused,
    testing::Values(
        RefusedCase{"ScreenshotAndTextDump",
                    {"--headless", "--screenshot", "@DIR@/screen", "--text-dump", "@DIR@/screen"},
                    "--screenshot and --text-dump name the same file '@DIR@/screen'"},
        RefusedCase{"TheSameFileByAnotherName",
                    {"--headless", "--screenshot", "@DIR@/screen", "--text-dump",
                     "@DIR@/missing/../screen"},
                    "--screenshot and --text-dump name the same file"},
        RefusedCase{
            "ScreenshotOverTheKeys",
            {"--headless", "--keys-file", "@DIR@/keys.txt", "--screenshot", "@DIR@/keys.txt"},
            "--keys-file and --screenshot name the same file '@DIR@/keys.txt'"},
        RefusedCase{
            "TextDumpOverTheKeys",
            {"--headless", "--keys-file", "@DIR@/keys.txt", "--text-dump", "@DIR@/./keys.txt"},
            "--keys-file and --text-dump name the same file"},
        RefusedCase{
            "TextDumpOverThePuzzles",
            {"--headless", "--puzzles", "@DIR@/words.txt", "--text-dump", "@DIR@/words.txt"},
            "--puzzles and --text-dump name the same file '@DIR@/words.txt'"},
        RefusedCase{"RecordingOverTheScreenshot",
                    {"--headless", "--screenshot", "@DIR@/run", "--record", "@DIR@/run"},
                    "--screenshot and --record name the same file '@DIR@/run'"},
        RefusedCase{
            "NarrationOverThePuzzles",
            {"--headless", "--puzzles", "@DIR@/words.txt", "--narration", "@DIR@/words.txt"},
            "--puzzles and --narration name the same file '@DIR@/words.txt'"},
        RefusedCase{
            "SavedKeysOverThePuzzles",
            {"--headless", "--puzzles", "@DIR@/words.txt", "--save-keys", "@DIR@/words.txt"},
            "--puzzles and --save-keys name the same file '@DIR@/words.txt'"},
        RefusedCase{
            "StatisticsOverThePuzzles",
            {"--headless", "--puzzles", "@DIR@/./words.txt", "--stats-file", "@DIR@/words.txt"},
            "--puzzles and --stats-file name the same file '@DIR@/words.txt'"},
        RefusedCase{
            "ScreenshotOverTheStatistics",
            {"--headless", "--stats-file", "@DIR@/shot.png", "--screenshot", "@DIR@/shot.png"},
            "--screenshot and --stats-file name the same file '@DIR@/shot.png'"},
        RefusedCase{
            "NarrationOverTheScriptsPuzzles",
            {"--headless", "--keys", "{puzzles @DIR@/words.txt}", "--narration", "@DIR@/words.txt"},
            "the key script's {puzzles} and --narration name the same file "
            "'@DIR@/words.txt'"}),
    [](const testing::TestParamInfo<RefusedCase>& info) { return info.param.name; });

// Outside text is quoted short, with whatever does not print named.
INSTANTIATE_TEST_SUITE_P(
    Messages, Refused,
    testing::Values(
        RefusedCase{"LongUnknownKeyName",
                    {"--headless", "--keys", kLongKeysValue},
                    "unknown key name '{" + std::string(kExcerptCharacters, 'x') + "...}'"},
        RefusedCase{"LongOptionValue", {"--scale", kLongNumber}, "--scale: must be"},
        RefusedCase{"LongUnknownArgument",
                    {kLongNumber},
                    "unexpected argument '" + std::string(kExcerptCharacters, '9') + "...'"},
        RefusedCase{"ControlsInAKeyName",
                    {"--headless", "--keys", "{\x1b]0;title\x07\xC2\x9B\xFF}"},
                    "'{<U+001B>]0;title<U+0007><U+009B><0xFF>}'"},
        RefusedCase{"ControlsInAnArgument",
                    {"--\x1b[2J\xC2\x85"},
                    "unexpected argument '--<U+001B>[2J<U+0085>'"},
        RefusedCase{
            "ControlsInAValue", {"--scale", "\r\x1b[A"}, "'<U+000D><U+001B>[A' is not a number"},
        RefusedCase{"ControlsInAFileName",
                    {"--headless", "--keys-file", "@DIR@/\x1b[2J"},
                    "/<U+001B>[2J': No such file or directory"}),
    [](const testing::TestParamInfo<RefusedCase>& info) { return info.param.name; });

// --- What is taken ------------------------------------------------------------------------------

// A byte-order mark that an editor put at the start of the file is not a key.
TEST_F(HeadlessInputs, AByteOrderMarkAtTheStartOfAKeysFileIsSkipped) {
  writeWhole(folder_ / "plain.txt", "{Space}x");
  writeWhole(folder_ / "marked.txt", "\xEF\xBB\xBF{Space}x");
  const ProgramResult plain = run(
      {"--headless", "--keys-file", "@DIR@/plain.txt", "--text-dump", "@DIR@/plain-screen.txt"});
  const ProgramResult marked = run(
      {"--headless", "--keys-file", "@DIR@/marked.txt", "--text-dump", "@DIR@/marked-screen.txt"});
  EXPECT_EQ(plain.exitStatus, 0) << plain.standardError;
  EXPECT_EQ(marked.exitStatus, 0) << marked.standardError;
  EXPECT_EQ(marked.standardError, "");
  EXPECT_EQ(readWhole(folder_ / "marked-screen.txt"), readWhole(folder_ / "plain-screen.txt"));
}

// Only at the start: anywhere else it is a character with no code page 437 form.
TEST_F(HeadlessInputs, AByteOrderMarkAfterTheStartIsRefused) {
  writeWhole(folder_ / "keys.txt", "x\xEF\xBB\xBF");
  expectRefused(run({"--headless", "--keys-file", "@DIR@/keys.txt"}),
                "character (U+FEFF) has no code page 437 form at position 2");
}

// The bounds themselves are taken: a day of pauses, --until a day, the last moment of the day.
// The pauses wait at the title screen, which waits for its key without drawing, so the day
// passes at once.
TEST_F(HeadlessInputs, RunsUpToTheBoundsAreTaken) {
  const ProgramResult result =
      run({"--headless", "--keys", "{Space}{pause 43200}{pause 43200}x", "--until", "86400",
           "--clock", "86399.999", "--text-dump", "@DIR@/screen.txt"});
  EXPECT_EQ(result.exitStatus, 0) << result.standardError;
  EXPECT_EQ(result.standardError, "");
}

// A file at the cap is read, and its script stays compact: the run's memory is a small
// multiple of the file, not the hundreds of bytes a key once took.
TEST_F(HeadlessInputs, AKeysFileAtTheCapIsTakenAndParsedCompactly) {
  writeWhole(folder_ / "keys.txt", std::string(kMostKeyScriptFileBytes, 'a'));
  const ProgramResult result = run({"--headless", "--keys-file", "@DIR@/keys.txt", "--until", "0"});
  EXPECT_EQ(result.exitStatus, 0) << result.standardError;
  EXPECT_EQ(result.standardError, "");
#if !defined(__SANITIZE_ADDRESS__)
  // The largest child this test waited for; the sanitizers' own memory would swamp the figure.
  rusage usage{};
  ASSERT_EQ(getrusage(RUSAGE_CHILDREN, &usage), 0);
  const std::size_t peakBytes = static_cast<std::size_t>(usage.ru_maxrss) * 1024;
  EXPECT_LT(peakBytes, 6 * kMostKeyScriptFileBytes) << peakBytes / (1024 * 1024) << " MiB";
#endif
}

// Each option's smallest and largest value is taken: with --version the program says its version
// and ends, as with any good command line.
TEST_F(HeadlessInputs, EveryOptionTakesItsSmallestAndLargestValue) {
  const std::vector<std::vector<std::string>> commandLines = {
      {"--scale", "1"},
      {"--scale", "16"},
      {"--headless", "--until", "0"},
      {"--headless", "--until", "86400"},
      {"--headless", "--clock", "0"},
      {"--headless", "--clock", "86399.999"},
      {"--headless", "--keys", "{pause 0}"},
      {"--headless", "--keys", "{pause 86400}"},
      {"--headless", "--record", "@DIR@/r.gif", "--record-scale", "1"},
      {"--headless", "--record", "@DIR@/r.gif", "--record-scale", "5x6"},
  };
  for (std::vector<std::string> arguments : commandLines) {
    arguments.emplace_back("--version");
    const ProgramResult result = run(arguments);
    EXPECT_EQ(result.exitStatus, 0) << arguments[1] << ": " << result.standardError;
    EXPECT_TRUE(result.standardOutput.starts_with("grelvin ")) << arguments[1];
    EXPECT_EQ(result.standardError, "") << arguments[1];
  }
  EXPECT_TRUE(std::filesystem::is_empty(folder_)) << "--version writes nothing";
}

// A key script from a pipe whose writer sends it in parts is read to its end.
TEST_F(HeadlessInputs, AKeysFileFromASlowPipeIsReadWhole) {
  const std::filesystem::path fifo = folder_ / "keys";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // Open for both ends, so that opening it does not wait for the game; not passed on to it, so
  // that closing it ends the file.
  const int writer = ::open(fifo.c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(writer, 0);
  RunningProgram game({{GRELVIN_BINARY, "--headless", "--keys-file", fifo.string(), "--text-dump",
                        inFolder("@DIR@/screen.txt")},
                       {},
                       kTimeoutSeconds});
  ASSERT_EQ(::write(writer, "{Down}{Down}", 12), 12);
  // The second part comes only once the game has taken the first.
  for (int waiting = 0; waiting < 1'000'000; ++waiting) {
    int unread = 0;
    if (::ioctl(writer, FIONREAD, &unread) != 0 || unread == 0) {
      break;
    }
    std::this_thread::yield();
  }
  ASSERT_EQ(::write(writer, "{Space}", 7), 7);
  ::close(writer);
  const ProgramResult result = game.finish();
  EXPECT_EQ(result.exitStatus, 0) << result.standardError;
  // Down twice and Space: the credits, as from the same keys given directly.
  EXPECT_EQ(readWhole(folder_ / "screen.txt"), [&] {
    const ProgramResult direct =
        run({"--headless", "--keys", "{Down}{Down}{Space}", "--text-dump", "@DIR@/direct.txt"});
    EXPECT_EQ(direct.exitStatus, 0);
    return readWhole(folder_ / "direct.txt");
  }());
}

TEST_F(HeadlessInputs, TheHelpGivesEachRangeAndKeepsTheNamesPlain) {
  const ProgramResult result = run({"--help"});
  EXPECT_EQ(result.exitStatus, 0);
  const std::string& help = result.standardOutput;
  for (const char* shown : {"--scale N  ", "1 to 16", "0 to 86400", "0 to 86399.999", "16 MiB",
                            "not with --headless"}) {
    EXPECT_NE(help.find(shown), std::string::npos) << shown << " in\n" << help;
  }
  EXPECT_EQ(help.find("Excludes"), std::string::npos) << help;
  EXPECT_EQ(help.find("Needs"), std::string::npos) << help;
}

// --- Output files -------------------------------------------------------------------------------

enum class Output { Screenshot, TextDump };

const char* optionOf(Output output) {
  return output == Output::Screenshot ? "--screenshot" : "--text-dump";
}

struct FailedWriteCase {
  const char* name;
  std::string path;     // where the output goes
  std::string reason;   // what the message gives as the reason
  bool earlierFile;     // an earlier file is there and must stay
  bool readOnlyFolder;  // the test's folder may not be written (run as an ordinary user)
  std::string limit;    // a shell `ulimit` the run is started under, or ""
};

void PrintTo(const FailedWriteCase& failure, std::ostream* out) {
  *out << failure.name;
}

void PrintTo(Output output, std::ostream* out) {
  *out << optionOf(output);
}

class FailedWrite : public HeadlessInputs,
                    public testing::WithParamInterface<std::tuple<FailedWriteCase, Output>> {};

TEST_P(FailedWrite, NamesTheReasonAndKeepsTheEarlierFile) {
  const auto& [failure, output] = GetParam();
  const std::string path = inFolder(failure.path);
  if (failure.earlierFile) {
    writeWhole(path, "the earlier file");
  }
  std::vector<std::string> arguments{GRELVIN_BINARY, "--headless", optionOf(output), path};
  if (failure.readOnlyFolder) {
    // Root writes into folders whatever their permissions: the run is an ordinary user's.
    ASSERT_TRUE(giveToOrdinaryUser(folder_));
    ASSERT_TRUE(giveToOrdinaryUser(path));
    std::filesystem::permissions(folder_, std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::remove);
    arguments = asOrdinaryUser(arguments);
  }
  if (!failure.limit.empty()) {
    arguments.insert(arguments.begin(),
                     {"sh", "-c", "ulimit " + failure.limit + " && exec \"$0\" \"$@\""});
  }
  const ProgramResult result = runProgram({arguments, {}, kTimeoutSeconds});
  EXPECT_EQ(result.exitStatus, 1) << result.standardError;
  const std::string what = output == Output::Screenshot ? "cannot write the screenshot: "
                                                        : "cannot write the text dump: ";
  EXPECT_TRUE(result.standardError.starts_with("grelvin: " + what)) << result.standardError;
  EXPECT_NE(result.standardError.find(": " + failure.reason + "\n"), std::string::npos)
      << result.standardError;
  EXPECT_TRUE(printsSafely(result.standardError)) << result.standardError;
  std::filesystem::permissions(folder_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add);
  if (failure.earlierFile) {
    EXPECT_EQ(readWhole(path), "the earlier file");
    // Nothing is left behind beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_),
                            std::filesystem::directory_iterator()),
              1);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Outputs, FailedWrite,
    testing::Combine(
        testing::Values(
            // A full disk, as far as the run can tell: no file may grow at all.
            FailedWriteCase{"FileSizeLimit", "@DIR@/screen", "File too large", true, false, "-f 0"},
            FailedWriteCase{"NameTooLong", "@DIR@/" + std::string(256, 'n'), "File name too long",
                            false, false, ""},
            FailedWriteCase{"NoSuchFolder", "@DIR@/missing/screen", "No such file or directory",
                            false, false, ""},
            FailedWriteCase{"AFolderInTheWay", "@DIR@", "Is a directory", false, false, ""},
            FailedWriteCase{"ProcFile", "/proc/self/screen", "No such file or directory", false,
                            false, ""},
            FailedWriteCase{"ReadOnlyFolder", "@DIR@/screen", "Permission denied", true, true, ""}),
        testing::Values(Output::Screenshot, Output::TextDump)),
    [](const testing::TestParamInfo<std::tuple<FailedWriteCase, Output>>& info) {
      return std::string(std::get<0>(info.param).name) +
             (std::get<1>(info.param) == Output::Screenshot ? "Screenshot" : "TextDump");
    });

// The temporary file beside the output has a short name of its own, so an output may have the
// longest name the folder allows.
TEST_F(HeadlessInputs, AnOutputMayHaveTheLongestNameTheFolderAllows) {
  const std::string name(255, 'n');
  const ProgramResult result = run({"--headless", "--text-dump", "@DIR@/" + name});
  EXPECT_EQ(result.exitStatus, 0) << result.standardError;
  EXPECT_EQ(readWhole(folder_ / name).size(), 25u * 41u);
}

// An output that cannot be opened ends the run before it starts, and every such output is named;
// the outputs that fail only at the end are each named too.
TEST_F(HeadlessInputs, EveryFailedOutputIsNamed) {
  const ProgramResult early =
      run({"--headless", "--until", "3600", "--screenshot", "/nonexistent/x.png", "--text-dump",
           "@DIR@/t.txt", "--record", "@DIR@/missing/r.gif"});
  EXPECT_EQ(early.exitStatus, 1);
  EXPECT_EQ(early.standardError,
            inFolder("grelvin: cannot write the screenshot: cannot create /nonexistent/x.png: No "
                     "such file or directory\n"
                     "grelvin: cannot write the recording: cannot create @DIR@/missing/r.gif: No "
                     "such file or directory\n"));
  EXPECT_FALSE(std::filesystem::exists(folder_ / "t.txt"));

  const ProgramResult late =
      runProgram({{"sh", "-c", "ulimit -f 0 && exec \"$@\"", "sh", GRELVIN_BINARY, "--headless",
                   "--screenshot", inFolder("@DIR@/s.png"), "--text-dump", inFolder("@DIR@/t.txt")},
                  {},
                  kTimeoutSeconds});
  EXPECT_EQ(late.exitStatus, 1);
  EXPECT_NE(late.standardError.find("the screenshot: cannot write"), std::string::npos)
      << late.standardError;
  EXPECT_NE(late.standardError.find("the text dump: cannot write"), std::string::npos)
      << late.standardError;
  EXPECT_TRUE(std::filesystem::is_empty(folder_));
}

// Running out of memory ends the run with a plain message, not an abort.
TEST_F(HeadlessInputs, OutOfMemoryEndsWithStatusOneAndSaysSo) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer reserves more address space than the limit allows";
#endif
  writeWhole(folder_ / "keys.txt", std::string(kMostKeyScriptFileBytes, 'a'));
  const ProgramResult result =
      runProgram({{"sh", "-c", "ulimit -v 40000 && exec \"$@\"", "sh", GRELVIN_BINARY, "--headless",
                   "--keys-file", inFolder("@DIR@/keys.txt"), "--until", "0"},
                  {},
                  kTimeoutSeconds});
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_EQ(result.standardError, "grelvin: out of memory\n");
}

// A pipe or a terminal takes the output as it is, and stays what it was.
TEST_F(HeadlessInputs, AnOutputMayGoToStandardOutputOrAFifo) {
  const ProgramResult toStandardOutput = run({"--headless", "--text-dump", "/dev/stdout"});
  EXPECT_EQ(toStandardOutput.exitStatus, 0) << toStandardOutput.standardError;
  EXPECT_EQ(toStandardOutput.standardOutput.size(), 25u * 41u);
  const ProgramResult toStandardError = run({"--headless", "--text-dump", "/dev/stderr"});
  EXPECT_EQ(toStandardError.exitStatus, 0);
  EXPECT_EQ(toStandardError.standardOutput, "");
  EXPECT_EQ(toStandardError.standardError, toStandardOutput.standardOutput);

  const std::filesystem::path fifo = folder_ / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const ProgramResult unread = run({"--headless", "--text-dump", fifo.string()});
  EXPECT_EQ(unread.exitStatus, 1);
  EXPECT_NE(unread.standardError.find("nothing reads the pipe"), std::string::npos)
      << unread.standardError;
  // The dump fits in the pipe's buffer, read once the run is over.
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  const ProgramResult read = run({"--headless", "--text-dump", fifo.string()});
  std::string received(4096, '\0');
  const ssize_t count = ::read(reader, received.data(), received.size());
  ::close(reader);
  EXPECT_EQ(read.exitStatus, 0) << read.standardError;
  EXPECT_EQ(count, static_cast<ssize_t>(25 * 41));
  EXPECT_TRUE(std::filesystem::is_fifo(fifo));
}

}  // namespace
}  // namespace grelvin
