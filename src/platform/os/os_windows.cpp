/*
 * Answers the same questions through the Windows API, which speaks UTF-16: wideFromUtf8 and
 * utf8FromWide convert at that border, and windowsErrorText puts error codes into words. Sleeps go
 * through one waitable timer per thread, and as there are no descriptors to watch, waitForReadable
 * is such a sleep. hasGraphicsDevice asks DXGI for the first adapter, then OpenGL for its
 * renderer's name, and each probe releases what it made before it returns. The lock and the
 * silenced standard error last as long as their objects.
 */
#include <windows.h>
// shellapi.h, shlobj.h, dxgi.h and GL/gl.h need what windows.h declares.
#include <GL/gl.h>
#include <dxgi.h>
#include <shellapi.h>
#include <shlobj.h>

#include <fcntl.h>
#include <io.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/os/os.h"
#include "platform/os/windows_text.h"
#include "platform/renderer_names.h"

#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
// Older SDK headers lack this flag. A system that does not know it refuses to make the timer,
// which SleepTimer handles.
#define CREATE_WAITABLE_TIMER_HIGH_RESOLUTION 0x00000002
#endif

namespace grelvin::os {

std::wstring wideFromUtf8(std::string_view text) {
  // The system call takes its length as an int, and a length of zero is an error to it.
  if (text.empty() || text.size() > INT_MAX) {
    return {};
  }
  const int length = static_cast<int>(text.size());
  // The first call only counts, the second fills. With the length passed, no ending zero is needed
  // or counted: the two bytes of "é" give one wide character.
  const int wideLength = MultiByteToWideChar(CP_UTF8, 0, text.data(), length, nullptr, 0);
  // A failed count is 0 and gives an empty string.
  std::wstring wide(static_cast<std::size_t>(std::max(wideLength, 0)), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), length, wide.data(), wideLength);
  return wide;
}

std::string utf8FromWide(std::wstring_view text) {
  if (text.empty() || text.size() > INT_MAX) {
    return {};
  }
  const int length = static_cast<int>(text.size());
  // Counted first here too, as one wide character can take up to three bytes in UTF-8.
  const int utf8Length =
      WideCharToMultiByte(CP_UTF8, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(std::max(utf8Length, 0)), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), length, utf8.data(), utf8Length, nullptr, nullptr);
  return utf8;
}

std::string windowsErrorText(unsigned long error) {
  // Codes with a C counterpart get the C library's text, as the POSIX side does with errno. A file
  // that another program holds open or locked reads as permission denied; other codes keep their
  // number, as in "Windows error 1450".
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_NETPATH:
      return std::strerror(ENOENT);
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return std::strerror(EACCES);
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return std::strerror(ENOSPC);
    case ERROR_FILENAME_EXCED_RANGE:
      return std::strerror(ENAMETOOLONG);
    case ERROR_WRITE_PROTECT:
      return std::strerror(EROFS);
    default:
      return "Windows error " + std::to_string(error);
  }
}

namespace {

bool isOpen(DWORD which) {
  const HANDLE handle = GetStdHandle(which);
  // Null means that the process has no such stream, the invalid value that the query failed.
  return handle != nullptr && handle != INVALID_HANDLE_VALUE;
}

}  // namespace

void openClosedStandardStreams() {
  // A program of the window subsystem has no console: started from one (cmd, PowerShell) its
  // messages and --help go to that console; with no console, and for input, nowhere.
  const bool outputOpen = isOpen(STD_OUTPUT_HANDLE);
  const bool errorOpen = isOpen(STD_ERROR_HANDLE);
  // Attaching works only when the parent has a console. A stream that was already open, such as
  // one redirected to a file, keeps its target, since only the closed ones are reopened below.
  const bool console = (!outputOpen || !errorOpen) && AttachConsole(ATTACH_PARENT_PROCESS) != 0;
  if (console) {
    // The console would otherwise read the UTF-8 messages in its own code page.
    SetConsoleOutputCP(CP_UTF8);
  }
  const char* const sink = console ? "CONOUT$" : "NUL";
  if (!isOpen(STD_INPUT_HANDLE)) {
    (void)std::freopen("NUL", "r", stdin);
  }
  if (!outputOpen) {
    (void)std::freopen(sink, "w", stdout);
  }
  if (!errorOpen) {
    (void)std::freopen(sink, "w", stderr);
  }
}

std::vector<std::string> utf8Arguments(int argc, char** argv) {
  int count = 0;
  // argv is in the system's code page, which cannot hold every name, so the wide command line is
  // split afresh; argv serves only when that fails.
  LPWSTR* const wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (wide == nullptr) {
    return std::vector<std::string>(argv, argv + argc);
  }
  std::vector<std::string> arguments;
  arguments.reserve(static_cast<std::size_t>(count));
  for (int index = 0; index < count; ++index) {
    arguments.push_back(utf8FromWide(wide[index]));
  }
  // The array and its strings are one block, freed once the last of them is converted.
  LocalFree(wide);
  return arguments;
}

std::string programPath() {
  std::wstring path(MAX_PATH, L'\0');
  // The buffer doubles from 260 characters; the eighth try has 33,280, more than the longest path
  // Windows allows (32,767).
  for (int attempt = 0; attempt < 8; ++attempt) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) {
      return {};
    }
    // A path that does not fit is cut and the full buffer size returned, so only a smaller length
    // means a whole path.
    if (length < path.size()) {
      path.resize(length);
      return utf8FromWide(path);
    }
    path.resize(path.size() * 2);
  }
  return {};
}

void keepRunningPastFileSizeLimit() {
  // Windows has no file size signal: a write beyond a limit just fails.
}

namespace {

// A folder the shell knows (local application data, pictures), as UTF-8; "" when it has none.
std::string knownFolder(const KNOWNFOLDERID& which) {
  PWSTR path = nullptr;
  std::string folder;
  if (SHGetKnownFolderPath(which, KF_FLAG_DEFAULT, nullptr, &path) == S_OK) {
    folder = utf8FromWide(path);
  }
  // Has to be called whether or not the look-up worked; null is allowed.
  CoTaskMemFree(path);
  return folder;
}

}  // namespace

std::string playerStateFolder() {
  const std::string data = knownFolder(FOLDERID_LocalAppData);
  return data.empty() ? std::string{} : data + "\\Grel Vin";
}

std::string playerSettingsFolder() {
  const std::string data = knownFolder(FOLDERID_RoamingAppData);
  return data.empty() ? std::string{} : data + "\\Grel Vin";
}

std::string picturesFolder() {
  return knownFolder(FOLDERID_Pictures);
}

double localTimeOfDaySeconds() {
  FILETIME universal{};
  GetSystemTimePreciseAsFileTime(&universal);
  FILETIME local{};
  // If the conversion fails, the time of day is that of UTC.
  if (FileTimeToLocalFileTime(&universal, &local) == 0) {
    local = universal;
  }
  constexpr unsigned long long kTicksPerSecond = 10'000'000;  // of 100 ns
  constexpr unsigned long long kTicksPerDay = kTicksPerSecond * 86'400;
  const unsigned long long ticks =
      (static_cast<unsigned long long>(local.dwHighDateTime) << 32) | local.dwLowDateTime;
  // The count starts at a midnight, so the remainder of whole days is the time since the last one:
  // 06:00 leaves 216,000,000,000 ticks, or 21,600 s.
  return static_cast<double>(ticks % kTicksPerDay) / static_cast<double>(kTicksPerSecond);
}

namespace {

// One timer per thread, made once: a high-resolution one where Windows has them (10 and later),
// else an ordinary one with the system's timer at its finest (1 ms).
class SleepTimer {
 public:
  SleepTimer()
      : timer_(CreateWaitableTimerExW(nullptr, nullptr, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION,
                                      TIMER_ALL_ACCESS)) {
    // coarse_ records that the system's timer was made finer, as each timeBeginPeriod needs its
    // matching timeEndPeriod; the destructor makes that call when the thread ends.
    if (timer_ == nullptr) {
      coarse_ = true;
      timeBeginPeriod(1);
      timer_ = CreateWaitableTimerExW(nullptr, nullptr, 0, TIMER_ALL_ACCESS);
    }
  }
  ~SleepTimer() {
    if (timer_ != nullptr) {
      CloseHandle(timer_);
    }
    if (coarse_) {
      timeEndPeriod(1);
    }
  }
  SleepTimer(const SleepTimer&) = delete;
  SleepTimer& operator=(const SleepTimer&) = delete;

  void sleep(double seconds) {
    // Negative: a time from now, in 100 ns.
    LARGE_INTEGER due{};
    // Rounded up so that the sleep is not cut short: 0.5 s is -5,000,000.
    due.QuadPart = -static_cast<LONGLONG>(std::ceil(seconds * 1e7));
    if (timer_ == nullptr || SetWaitableTimer(timer_, &due, 0, nullptr, nullptr, FALSE) == 0) {
      // Also rounded up: 0.0004 s becomes 1 ms, where cutting it would give Sleep(0), no sleep at
      // all.
      Sleep(static_cast<DWORD>(std::ceil(seconds * 1000.0)));
      return;
    }
    // The timer resets itself when the wait ends, so it can be set again for the next sleep.
    WaitForSingleObject(timer_, INFINITE);
  }

 private:
  HANDLE timer_;
  bool coarse_ = false;
};

}  // namespace

void sleepPrecisely(double seconds) {
  // Written this way round so that NaN returns as well.
  if (!(seconds > 0)) {
    return;
  }
  thread_local SleepTimer timer;
  // The cap lets infinity through as a number that fits: a day is 86,400,000 ms, within a DWORD.
  // An unlimited waitForReadable therefore returns after a day at the latest.
  timer.sleep(std::min(seconds, 86'400.0));
}

void waitForReadable(std::span<const int> /*descriptors*/, double seconds) {
  // No X server connection on Windows: only the wait.
  sleepPrecisely(seconds);
}

int watchFolderChanges(const char* /*folder*/) {
  return -1;
}

int watchDeviceFile(const char* /*path*/) {
  return -1;
}

bool discardReadable(int /*descriptor*/) {
  return false;
}

void closeWatch(int /*descriptor*/) {}

std::optional<long> openFileLimit() {
  return std::nullopt;  // handles are not limited as POSIX files are
}

namespace {

// Whether the first graphics adapter is Windows' own that draws on the processor: the Basic
// Render Driver (WARP) of a machine without a graphics driver, Microsoft's vendor number.
bool firstAdapterIsSoftware() {
  constexpr UINT kMicrosoftVendor = 0x1414;
  IDXGIFactory1* factory = nullptr;
  // Without DXGI nothing is known of the adapter, so the decision is left to the OpenGL name.
  if (FAILED(CreateDXGIFactory1(__uuidof(IDXGIFactory1), reinterpret_cast<void**>(&factory)))) {
    return false;
  }
  bool software = false;
  IDXGIAdapter1* adapter = nullptr;
  if (factory->EnumAdapters1(0, &adapter) == S_OK) {
    DXGI_ADAPTER_DESC1 description{};
    // Either sign is enough, the software flag or the vendor number; an adapter that cannot be
    // described does not count as software.
    software = SUCCEEDED(adapter->GetDesc1(&description)) &&
               ((description.Flags & DXGI_ADAPTER_FLAG_SOFTWARE) != 0 ||
                description.VendorId == kMicrosoftVendor);
    adapter->Release();
  }
  factory->Release();
  return software;
}

// The name OpenGL gives its renderer (GL_RENDERER), from a context on a hidden window; "" when
// there is none. Under Wine, Direct3D is drawn through the host's OpenGL, which this names: the
// adapter Direct3D reports is made up.
std::string openGlRendererName() {
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  constexpr const wchar_t* kClass = L"GrelVinGraphicsProbe";
  WNDCLASSW windowClass{};
  // The window keeps a device context of its own, so the pixel format set on it stays.
  windowClass.style = CS_OWNDC;
  windowClass.lpfnWndProc = DefWindowProcW;
  windowClass.hInstance = instance;
  windowClass.lpszClassName = kClass;
  if (RegisterClassW(&windowClass) == 0) {
    return {};
  }
  std::string name;
  // Created without WS_VISIBLE, so the player never sees it.
  if (const HWND window = CreateWindowExW(0, kClass, L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                                          instance, nullptr);
      window != nullptr) {
    const HDC device = GetDC(window);
    PIXELFORMATDESCRIPTOR format{};
    format.nSize = sizeof format;
    format.nVersion = 1;
    format.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    format.iPixelType = PFD_TYPE_RGBA;
    format.cColorBits = 32;
    const int chosen = device != nullptr ? ChoosePixelFormat(device, &format) : 0;
    // An OpenGL context can be made only once the device has a pixel format, and a window's format
    // can be set only once, hence a window just for this.
    if (chosen != 0 && SetPixelFormat(device, chosen, &format) != 0) {
      if (const HGLRC context = wglCreateContext(device); context != nullptr) {
        if (wglMakeCurrent(device, context) != 0) {
          // glGetString answers only while a context is current. The text belongs to OpenGL, so it
          // is copied before the context goes.
          const GLubyte* const renderer = glGetString(GL_RENDERER);
          name = renderer != nullptr ? reinterpret_cast<const char*>(renderer) : "";
          wglMakeCurrent(nullptr, nullptr);
        }
        wglDeleteContext(context);
      }
    }
    if (device != nullptr) {
      ReleaseDC(window, device);
    }
    DestroyWindow(window);
  }
  // The class can be removed only after its window is destroyed; left registered, it would make
  // the next call's RegisterClassW fail.
  UnregisterClassW(kClass, instance);
  return name;
}

}  // namespace

bool hasGraphicsDevice() {
  // The OpenGL probe, which needs a window and a context, is skipped when the adapter is already
  // known to be software.
  return !firstAdapterIsSoftware() && !namesSoftwareRenderer(openGlRendererName());
}

QuietStandardError::QuietStandardError() : saved_(_dup(2)) {
  const int nul = _open("NUL", _O_WRONLY);
  // Redirected only when the old stream was saved, as the destructor could not bring it back
  // otherwise.
  if (saved_ >= 0 && nul >= 0) {
    _dup2(nul, 2);
  }
  if (nul >= 0) {
    _close(nul);
  }
}

QuietStandardError::~QuietStandardError() {
  if (saved_ >= 0) {
    _dup2(saved_, 2);
    _close(saved_);
  }
}

ExclusiveFileLock::ExclusiveFileLock(const std::string& path, double longestWaitSeconds) {
  // Sharing lets other games open the file while this one has it, so that they meet at the lock,
  // where they can wait, and not at the opening.
  const HANDLE file = CreateFileW(wideFromUtf8(path).c_str(), GENERIC_READ | GENERIC_WRITE,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    error_ = windowsErrorText(GetLastError());
    return;
  }
  // Kept before locking, so that the destructor closes the file even when the lock is never had.
  handle_ = reinterpret_cast<std::intptr_t>(file);
  const ULONGLONG giveUp =
      GetTickCount64() + static_cast<ULONGLONG>(std::max(longestWaitSeconds, 0.0) * 1000);
  for (;;) {
    // All zero, so the range starts at byte 0; with both halves of the length at their largest it
    // covers the whole file, even an empty or growing one.
    OVERLAPPED whole{};
    if (LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD, MAXDWORD,
                   &whole)) {
      locked_ = true;
      return;
    }
    const DWORD error = GetLastError();
    // Only a lock held elsewhere is worth another try. The time is checked after the attempt, so a
    // wait of zero still tries once.
    if (error != ERROR_LOCK_VIOLATION || GetTickCount64() > giveUp) {
      error_ = error == ERROR_LOCK_VIOLATION ? "another game holds it" : windowsErrorText(error);
      return;
    }
    Sleep(5);
  }
}

ExclusiveFileLock::~ExclusiveFileLock() {
  // -1 is both the starting value and INVALID_HANDLE_VALUE, so a file that never opened is not
  // closed.
  if (handle_ != -1) {
    CloseHandle(reinterpret_cast<HANDLE>(handle_));  // lets the lock go
  }
}

}  // namespace grelvin::os
