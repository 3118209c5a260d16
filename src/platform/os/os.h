#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

// The few things the program asks of the operating system that differ between POSIX systems and
// Windows, each side in a file of its own (os_posix.cpp, os_windows.cpp). The file reader
// (file_reading.h) has its Windows side here too (file_reading_windows.cpp); the output writer's
// sides are beside it in files/.
namespace grelvin::os {

// Gives each of standard input, output and error that is closed a harmless file (/dev/null), so
// that the next file the program opens cannot take its number and receive what is written to
// it. On Windows, where the program has no console of its own, messages go to the console of the
// program that started it, when there is one. Call it first thing in main.
void openClosedStandardStreams();

// The program's arguments as UTF-8, whatever the system's code page.
std::vector<std::string> utf8Arguments(int argc, char** argv);

// The program's own file, as UTF-8; "" when the system does not tell.
std::string programPath();

// The folder in which the game keeps the player's files between runs (statistics, today's
// result): $XDG_STATE_HOME/grelvin, else ~/.local/state/grelvin; on Windows the local application
// data folder's "Grel Vin". "" when the system names no such place.
std::string playerStateFolder();

// The folder of the player's settings: $XDG_CONFIG_HOME/grelvin, else ~/.config/grelvin; on
// Windows the roaming application data folder's "Grel Vin" (%APPDATA%). "" when the system names
// no such place.
std::string playerSettingsFolder();

// The player's pictures folder: $XDG_PICTURES_DIR, else the one ~/.config/user-dirs.dirs names,
// else ~/Pictures; on Windows the Pictures folder. "" when the system names none.
std::string picturesFolder();

// Beyond a file size limit a write fails with a message instead of ending the program.
void keepRunningPastFileSizeLimit();

// The local time of day now, in seconds since midnight.
double localTimeOfDaySeconds();

// Sleeps for `seconds`, as precisely as the system can (on Windows, whose usual sleep is
// 1-15.6 ms coarse, with a high-resolution timer).
void sleepPrecisely(double seconds);

// Waits up to `seconds` (infinity: no limit) for one of the file descriptors to have something
// to read (a signal ends the wait too). For the X server's connection and the game controllers'
// device files, which only POSIX systems have.
void waitForReadable(std::span<const int> descriptors, double seconds);

// File descriptors that only say that something happened, for waitForReadable; -1 where the
// system has none. A change to the folder's entries (a device plugged in or pulled out, or its
// permissions set); input from a device file, which the watch's owner reads away with
// discardReadable after each wake and before looking at what came.
int watchFolderChanges(const char* folder);
int watchDeviceFile(const char* path);
// False when the file has ended or failed (a device gone), so that it is closed.
bool discardReadable(int descriptor);
void closeWatch(int descriptor);

// How many files the process may have open (ulimit -n) where the system limits that.
std::optional<long> openFileLimit();

// Whether the machine has a graphics device a renderer may use: on Linux a render node; on
// Windows a graphics adapter that is not Windows' own software one (WARP) and an OpenGL that
// does not draw on the processor (under Wine, Direct3D is drawn through it).
bool hasGraphicsDevice();

// Holds an exclusive lock on the file at `path` (made when missing) for its lifetime, for games
// that update one file at once. Another holder keeps it only for milliseconds, so the lock is
// tried again every few milliseconds for up to `longestWaitSeconds`, then given up.
class ExclusiveFileLock {
 public:
  ExclusiveFileLock(const std::string& path, double longestWaitSeconds);
  ~ExclusiveFileLock();
  ExclusiveFileLock(const ExclusiveFileLock&) = delete;
  ExclusiveFileLock& operator=(const ExclusiveFileLock&) = delete;

  bool locked() const { return locked_; }
  // Why the lock was not had; "" when it was.
  const std::string& error() const { return error_; }

 private:
  std::intptr_t handle_ = -1;  // a descriptor, or a Windows handle
  bool locked_ = false;
  std::string error_;
};

// Sends standard error to nowhere while it lives (for libraries that chatter on start-up).
class QuietStandardError {
 public:
  QuietStandardError();
  ~QuietStandardError();
  QuietStandardError(const QuietStandardError&) = delete;
  QuietStandardError& operator=(const QuietStandardError&) = delete;

 private:
  int saved_;
};

}  // namespace grelvin::os
