#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace grelvin {

// Every file the game writes (screenshots, text dumps, recordings, and any output added later)
// goes through OutputFile, so that each one:
// - ends up with all of its bytes or as it was: the bytes go to a temporary file in the target's
//   folder, flushed to disk and then put in place, only by commit();
// - keeps what it replaces: a file rewritten keeps its mode, and its owner and group where the
//   process may give them; a new file gets the mode the umask leaves of 0666;
// - leaves nothing behind: the temporary file has no name until commit() where the file system
//   allows (O_TMPFILE), and otherwise a hidden ".grelvin-XXXXXX" that SIGTERM, SIGHUP and SIGINT
//   remove before the process ends;
// - respects what the name stands for: a symbolic link is followed to its target, a character
//   device (/dev/null, a terminal) or a FIFO is written straight to, one of the process's own
//   descriptors (/dev/stdout, /dev/fd/N) is written to as it is, whatever it leads to, and
//   anything else (a folder, a socket, a block device) is refused.
//
// Open the output before the work that makes its bytes (so that a bad name fails at once), write
// as the bytes come, then commit(). An OutputFile destroyed without a commit leaves the target as
// it was. Errors are sentences naming the file, for "grelvin: cannot write the ...: ERROR".
class OutputFile {
 public:
  // How the temporary file is made: unnamed where the file system allows, or always named (the
  // way taken where it does not; for tests).
  enum class Temporary { UnnamedWherePossible, Named };

  // Opens the output for `path`; error() says why when it cannot be written.
  explicit OutputFile(const std::string& path,
                      Temporary temporary = Temporary::UnnamedWherePossible);
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Adds the bytes; false, the reason in error(), when they cannot be written. After a failure
  // nothing more is written.
  bool write(std::string_view bytes);

  // Puts the file in place (or, for a device or FIFO, closes it). "" on success, else the reason
  // (also in error()). Nothing may be written afterwards.
  std::string commit();

  // "" while all is well, else the first failure.
  const std::string& error() const { return error_; }

 private:
  enum class Kind { Closed, Replacing, Straight };

  void failWith(const std::string& what);
  // The system's side (output_file_posix.cpp, output_file_windows.cpp).
  void discard();
  std::string commitReplacing();  // the temporary file takes the name
  static bool writeAll(int descriptor, std::string_view bytes);
  static bool closeDescriptor(int descriptor);

  std::string path_;    // the name as given, for messages
  std::string target_;  // where the bytes end up: the name with its links followed
  Kind kind_ = Kind::Closed;
  int descriptor_ = -1;
  std::string temporaryName_;  // the named temporary file, or "" for an unnamed one
  bool replacesFile_ = false;  // a regular file is there, whose mode and owner the new one takes
  mode_t oldMode_ = 0;
  std::uint32_t oldOwner_ = 0;  // its user and group IDs (Windows has no uid_t and gid_t)
  std::uint32_t oldGroup_ = 0;
  std::string error_;
};

// Writes `bytes` to `path` through an OutputFile. Returns "" on success, else the reason.
std::string writeOutputFile(const std::string& path, std::string_view bytes);

// Whether two names lead to one file: the same file where both exist (links included), else the
// same name once resolved.
bool nameTheSameFile(const std::string& first, const std::string& second);

// A file a run reads or writes, with the option that named it ("--puzzles").
struct RunFile {
  std::string_view option;
  std::string path;  // "" for none
};

// The first two of `files` that lead to one file, as a message ("--puzzles and --narration name
// the same file 'words.txt'"): the one would be written over the other. "" when all are apart.
std::string sameFileMessage(const std::vector<RunFile>& files);

}  // namespace grelvin
