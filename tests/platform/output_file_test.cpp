/*
 * Checks how OutputFile puts bytes at a path: regular files are replaced whole by a temporary file
 * on commit(), while pipes, devices and the process's own descriptors are written directly. Most
 * cases go through write(), which opens, writes and commits in one go and returns the reason for a
 * failure, or an empty string. The folder is then listed to show that nothing else was left in it.
 * Signals and changes of user are tried in a forked child, which reports through a pipe or its
 * exit status, so the test process itself goes on.
 */
#include "platform/files/output_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/ordinary_user.h"
#include "support/test_folder.h"

namespace grelvin {
namespace {

namespace fs = std::filesystem;
using Temporary = OutputFile::Temporary;
// The two ways to hold unfinished output. Tests loop over both, because a file without a name and
// a named one beside the target need different steps to commit and to clean up.
constexpr std::array<Temporary, 2> kTemporaries = {Temporary::UnnamedWherePossible,
                                                   Temporary::Named};

// A file that cannot be opened reads as an empty string, the same as an empty one.
std::string contentsOf(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Includes hidden files, so leftovers are seen. The order is not defined, so compare whole lists
// only where at most one name is expected.
std::vector<std::string> namesIn(const fs::path& folder) {
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  return names;
}

std::string write(const std::string& path, std::string_view bytes,
                  Temporary temporary = Temporary::UnnamedWherePossible) {
  OutputFile output(path, temporary);
  // The result is not looked at here, because commit() also gives the reason when opening or
  // writing failed.
  output.write(bytes);
  return output.commit();
}

mode_t modeOf(const fs::path& path) {
  // Uses lstat, so a link is described and not its target. The result also holds the file type, so
  // mask it with 07777 to compare permissions.
  struct stat status {};
  EXPECT_EQ(::lstat(path.c_str(), &status), 0) << path;
  return status.st_mode;
}

// Sets the umask for one scope. The umask belongs to the whole process, so without the destructor
// it would carry over into later tests. Copying is barred because each copy would set the old mask
// again at its own end.
class UmaskSet {
 public:
  explicit UmaskSet(mode_t mask) : previous_(::umask(mask)) {}
  ~UmaskSet() { ::umask(previous_); }
  UmaskSet(const UmaskSet&) = delete;
  UmaskSet& operator=(const UmaskSet&) = delete;

 private:
  mode_t previous_;
};

TEST(OutputFile, ANewFileFollowsTheUmaskAndNothingIsLeftBeside) {
  struct Case {
    mode_t umask;
    mode_t mode;
  };
  for (const Temporary temporary : kTemporaries) {
    // A new file starts from 0666 less the bits of the mask: 022 gives 0644, 077 gives 0600 and
    // 002 gives 0664. A temporary file's own private mode must not show through.
    for (const Case& expected : {Case{022, 0644}, Case{077, 0600}, Case{002, 0664}}) {
      const TestFolder folder("grelvin-output");
      const UmaskSet mask(expected.umask);
      ASSERT_EQ(write(folder.path("out"), "bytes", temporary), "");
      EXPECT_EQ(contentsOf(folder.path("out")), "bytes");
      EXPECT_EQ(modeOf(folder.path("out")) & 07777, expected.mode) << std::oct << expected.umask;
      EXPECT_EQ(namesIn(folder.folder()), std::vector<std::string>{"out"});
    }
  }
}

// Root rewriting another user's private file leaves it theirs and private.
TEST(OutputFile, ARewrittenFileKeepsItsModeOwnerAndGroup) {
  for (const Temporary temporary : kTemporaries) {
    const TestFolder folder("grelvin-output");
    const std::string path = folder.path("private");
    std::ofstream(path) << "old";
    ASSERT_EQ(::chmod(path.c_str(), 0600), 0);
    ASSERT_TRUE(giveToOrdinaryUser(path));
    // Taken after the change of owner, so it holds the ids that the rewrite has to keep.
    struct stat before {};
    ASSERT_EQ(::stat(path.c_str(), &before), 0);
    ASSERT_EQ(write(path, "new", temporary), "");
    struct stat after {};
    ASSERT_EQ(::stat(path.c_str(), &after), 0);
    EXPECT_EQ(contentsOf(path), "new");
    EXPECT_EQ(after.st_mode & 07777, 0600u);
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_gid, before.st_gid);
    // A new inode shows that the file was replaced and not overwritten, so its mode and owner had
    // to be carried over.
    EXPECT_NE(after.st_ino, before.st_ino) << "written beside, then renamed";
    EXPECT_EQ(namesIn(folder.folder()), std::vector<std::string>{"private"});
  }
}

TEST(OutputFile, ALinkIsFollowedToItsTargetAndStays) {
  const TestFolder folder("grelvin-output");
  fs::create_directory(folder.path("elsewhere"));
  std::ofstream(folder.path("elsewhere/target")) << "old";
  // The target is relative to the folder of the link, not to the working directory.
  fs::create_symlink("elsewhere/target", folder.path("link"));
  fs::create_symlink("elsewhere/missing", folder.path("dangling"));
  ASSERT_EQ(write(folder.path("link"), "new"), "");
  // The target does not exist yet, so the write makes it where the link points and leaves the link
  // in place.
  ASSERT_EQ(write(folder.path("dangling"), "made"), "");
  EXPECT_TRUE(fs::is_symlink(folder.path("link")));
  EXPECT_TRUE(fs::is_symlink(folder.path("dangling")));
  EXPECT_EQ(contentsOf(folder.path("elsewhere/target")), "new");
  EXPECT_EQ(contentsOf(folder.path("elsewhere/missing")), "made");
}

TEST(OutputFile, AFifoIsWrittenStraightThroughAndStaysAFifo) {
  const TestFolder folder("grelvin-output");
  const std::string path = folder.path("pipe");
  ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
  // Nobody reads yet: refused at once instead of waiting for a reader.
  const OutputFile unread(path);
  EXPECT_NE(unread.error().find("nothing reads the pipe"), std::string::npos) << unread.error();

  // Without O_NONBLOCK this open would wait for a writer, and the only one is this same thread
  // further down.
  const int reader = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  // The few bytes fit in the pipe's buffer, so the write ends before anything is read.
  EXPECT_EQ(write(path, "through the pipe"), "");
  std::array<char, 64> received{};
  const ssize_t count = ::read(reader, received.data(), received.size());
  ::close(reader);
  // A failed read returns -1, which would become a huge length when made unsigned, so it is raised
  // to 0.
  EXPECT_EQ(std::string(received.data(), static_cast<std::size_t>(std::max<ssize_t>(count, 0))),
            "through the pipe");
  EXPECT_TRUE(S_ISFIFO(modeOf(path)));
  EXPECT_EQ(namesIn(folder.folder()), std::vector<std::string>{"pipe"});
}

TEST(OutputFile, ATerminalDeviceIsWrittenStraightThroughAndStaysADevice) {
  int controller = -1;
  int terminal = -1;
  std::array<char, 128> name{};
  ASSERT_EQ(::openpty(&controller, &terminal, name.data(), nullptr, nullptr), 0);
  // Has no line end, because a terminal may turn "\n" into "\r\n" on its way to the controller.
  EXPECT_EQ(write(name.data(), "on screen"), "");
  std::array<char, 64> received{};
  // The terminal side is still open here. On Linux a read from the controller can fail once the
  // last one is closed.
  const ssize_t count = ::read(controller, received.data(), received.size());
  // Has to come before the closes, since the device's name goes away with the terminal.
  EXPECT_TRUE(S_ISCHR(modeOf(name.data())));
  ::close(terminal);
  ::close(controller);
  EXPECT_EQ(std::string(received.data(), static_cast<std::size_t>(std::max<ssize_t>(count, 0))),
            "on screen");
}

// Standard output sent to a file in append mode gets the bytes added, not the file replaced.
TEST(OutputFile, OneOfTheProcesssOwnDescriptorsIsWrittenAsItIs) {
  const TestFolder folder("grelvin-output");
  const std::string log = folder.path("log");
  std::ofstream(log) << "earlier ";
  const int appending = ::open(log.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
  ASSERT_GE(appending, 0);
  for (const std::string prefix : {"/dev/fd/", "/proc/self/fd/"}) {
    // Each round writes its own prefix as the text, so the log shows that both names reached the
    // descriptor and in which order.
    EXPECT_EQ(write(prefix + std::to_string(appending), prefix), "");
  }
  ::close(appending);
  // The earlier text is still in front. A replacement would have left just the last prefix.
  EXPECT_EQ(contentsOf(log), "earlier /dev/fd//proc/self/fd/");
  EXPECT_EQ(namesIn(folder.folder()), std::vector<std::string>{"log"});
  // A number with no open descriptor behind it is an error, not a new file.
  EXPECT_NE(OutputFile("/dev/fd/999999").error(), "");
}

TEST(OutputFile, AFolderOrASocketIsRefusedAndLeftAlone) {
  const TestFolder folder("grelvin-output");
  fs::create_directory(folder.path("folder"));
  const std::string socketPath = folder.path("socket");
  const int listening = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(listening, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // A socket address has a small fixed space for the path. The strict comparison leaves room for
  // the closing zero byte, which the copy below includes.
  ASSERT_LT(socketPath.size(), sizeof(address.sun_path));
  std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
  // Binding is what makes the socket appear as an entry in the folder.
  ASSERT_EQ(::bind(listening, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
  struct Case {
    std::string path;
    std::string reason;
  };
  for (const Case& refused :
       {Case{folder.path("folder"), ": Is a directory"},
        Case{socketPath, ": it is not a file, a character device or a pipe"}}) {
    // Opening alone must find the reason, before a byte is written.
    const OutputFile output(refused.path);
    EXPECT_TRUE(output.error().ends_with(refused.reason)) << output.error();
  }
  ::close(listening);
  EXPECT_TRUE(fs::is_directory(folder.path("folder")));
  EXPECT_TRUE(S_ISSOCK(modeOf(socketPath)));
  EXPECT_EQ(namesIn(folder.folder()).size(), 2u);
}

TEST(OutputFile, WithoutACommitTheEarlierFileStaysAndNothingIsLeft) {
  for (const Temporary temporary : kTemporaries) {
    const TestFolder folder("grelvin-output");
    std::ofstream(folder.path("out")) << "earlier";
    {
      OutputFile output(folder.path("out"), temporary);
      // The block ends without commit(), so the destructor has to drop the half-written output.
      ASSERT_TRUE(output.write("half of it"));
    }
    EXPECT_EQ(contentsOf(folder.path("out")), "earlier");
    EXPECT_EQ(namesIn(folder.folder()), std::vector<std::string>{"out"});
  }
}

// A folder that took the name while the output was written makes the rename fail: the reason
// is given and the temporary file goes.
TEST(OutputFile, AFailedRenameLeavesNoTemporaryFile) {
  for (const Temporary temporary : kTemporaries) {
    const TestFolder folder("grelvin-output");
    OutputFile output(folder.path("out"), temporary);
    ASSERT_TRUE(output.write("bytes"));
    // Made after the output was opened, so the earlier check of the path could not see it. A file
    // cannot be renamed over a folder.
    fs::create_directories(folder.path("out/inside"));
    EXPECT_NE(output.commit(), "");
    EXPECT_EQ(namesIn(folder.folder()), std::vector<std::string>{"out"});
    EXPECT_TRUE(fs::is_directory(folder.path("out/inside")));
  }
}

// A child process opens an output in a subfolder, says how many names that subfolder holds
// while the output is being written, and is ended by the signal.
struct SignalledWrite {
  // The raw status from waitpid, to be read with the W... macros.
  int childStatus = 0;
  // Stays -1 when the child reported nothing, which matches no expected count.
  int namesWhileWriting = -1;
};

SignalledWrite writeUntilSignal(const fs::path& target, Temporary temporary, int signalNumber) {
  int report[2];
  if (::pipe(report) != 0) {
    // The defaults hold a status of 0 and a count of -1, so the caller's checks fail.
    return {};
  }
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(report[0]);
    OutputFile output(target.string(), temporary);
    output.write(std::string(1 << 20, 'x'));
    // One byte is enough, as the subfolder holds at most the one temporary file.
    const char names = static_cast<char>(
        std::distance(fs::directory_iterator(target.parent_path()), fs::directory_iterator()));
    (void)!::write(report[1], &names, 1);
    ::raise(signalNumber);
    ::_exit(99);  // the signal did not end the child
  }
  ::close(report[1]);
  SignalledWrite result;
  char names = 0;
  // The parent has closed its own writing end, so a child that dies early gives end of file here
  // instead of an endless wait.
  if (::read(report[0], &names, 1) == 1) {
    result.namesWhileWriting = names;
  }
  ::close(report[0]);
  ::waitpid(child, &result.childStatus, 0);
  return result;
}

TEST(OutputFile, ASignalDuringTheWriteLeavesNothingBehind) {
  struct Case {
    Temporary temporary;
    int signalNumber;
    int namesWhileWriting;  // the named temporary file sits beside its target
  };
  // SIGTERM, SIGHUP and SIGINT can be caught, so a named file can be removed before the process
  // ends. SIGKILL cannot, so it is tried with the unnamed file, which the system frees by itself.
  for (const Case& signalled :
       {Case{Temporary::Named, SIGTERM, 1}, Case{Temporary::Named, SIGHUP, 1},
        Case{Temporary::Named, SIGINT, 1}, Case{Temporary::UnnamedWherePossible, SIGKILL, 0}}) {
    const TestFolder folder("grelvin-output");
    fs::create_directory(folder.path("outputs"));
    const SignalledWrite result =
        writeUntilSignal(folder.path("outputs/out"), signalled.temporary, signalled.signalNumber);
    SCOPED_TRACE(strsignal(signalled.signalNumber));
    // Cleaning up must not swallow the signal: the child still has to die by it, as its parent
    // would expect.
    EXPECT_TRUE(WIFSIGNALED(result.childStatus) &&
                WTERMSIG(result.childStatus) == signalled.signalNumber)
        << result.childStatus;
    EXPECT_EQ(result.namesWhileWriting, signalled.namesWhileWriting);
    EXPECT_EQ(namesIn(folder.path("outputs")), std::vector<std::string>{});
    EXPECT_EQ(namesIn(folder.folder()), std::vector<std::string>{"outputs"});
  }
}

// Under nohup (SIGHUP ignored) a hangup stays ignored once an output has replaced a file through
// a named temporary file, and while the next one is written.
TEST(OutputFile, AnIgnoredHangupStaysIgnoredPastTheFirstReplacement) {
  const TestFolder folder("grelvin-output");
  const std::string target = folder.path("out");
  const pid_t child = ::fork();
  if (child == 0) {
    ::signal(SIGHUP, SIG_IGN);
    // A full replacement first, so that what is done with signals at the end of one output is
    // tested by the hangup that follows.
    if (!write(target, "first", Temporary::Named).empty()) {
      ::_exit(2);
    }
    ::raise(SIGHUP);
    // The second hangup comes while this output is open, when its own signal handling is in force.
    OutputFile next(target, Temporary::Named);
    next.write("second");
    ::raise(SIGHUP);
    ::_exit(next.commit().empty() ? 0 : 3);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  // A hangup that got through would have ended the child by signal. Exit status 2 means that the
  // first write failed, and 3 that the second commit did.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(contentsOf(target), "second");
  EXPECT_EQ(namesIn(folder.folder()), std::vector<std::string>{"out"});
}

// As an ordinary user (root writes anywhere): a folder that may not be written keeps the earlier
// file, and the reason is given.
TEST(OutputFile, AReadOnlyFolderKeepsTheEarlierFile) {
  const TestFolder folder("grelvin-output");
  const std::string path = folder.path("out");
  std::ofstream(path) << "earlier";
  ASSERT_TRUE(giveToOrdinaryUser(path));
  ASSERT_TRUE(giveToOrdinaryUser(folder.folder()));
  // Comes after the file is made, since nothing can be added to the folder from here on. The file
  // itself is not locked; it is making the temporary beside it that is refused.
  ASSERT_EQ(::chmod(folder.folder().c_str(), 0555), 0);
  int report[2];
  ASSERT_EQ(::pipe(report), 0);
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(report[0]);
    // Done in the child so that the test process keeps its own rights for the checks and the tests
    // that follow.
    const bool ordinary = becomeOrdinaryUser();
    for (const Temporary temporary : kTemporaries) {
      const std::string error =
          (ordinary ? write(path, "new", temporary) : "cannot become an ordinary user") + "\n";
      (void)!::write(report[1], error.data(), error.size());
    }
    ::_exit(0);
  }
  ::close(report[1]);
  std::string said;
  std::array<char, 256> chunk{};
  // The lines may arrive in pieces, so this reads until the child has exited and its end of the
  // pipe is closed.
  for (ssize_t count; (count = ::read(report[0], chunk.data(), chunk.size())) > 0;) {
    said.append(chunk.data(), static_cast<std::size_t>(count));
  }
  ::close(report[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  const std::string denied = "cannot create " + path + ": Permission denied\n";
  // One line for each kind of temporary file, with the same reason in both. The message names the
  // target, not a temporary file.
  EXPECT_EQ(said, denied + denied);
  EXPECT_EQ(contentsOf(path), "earlier");
  EXPECT_EQ(namesIn(folder.folder()), std::vector<std::string>{"out"});
}

}  // namespace
}  // namespace grelvin
