// The window on a desktop of the test's own (Xvfb): it speaks from its first screen when the
// accessibility bus says the screen reader is on, keeps its full screen and size in the settings
// for the next game, and shows today's result in its title, Ctrl+C copying it. The session bus is a
// real dbus-daemon of the test's own; the status service on it is a stand-in in this process (the
// desktop's own, at-spi-bus-launcher, answers only what a running screen reader set), and speech
// goes to a speech-dispatcher whose output module writes to a file. Without Xvfb, xdotool,
// dbus-daemon or speech-dispatcher the tests are skipped with the reason.

#include <SDL.h>
#include <gio/gio.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include "support/run_program.h"
#include "support/scoped_environment.h"
#include "support/speech_recorder.h"
#include "support/test_folder.h"
#include "support/x_server.h"

namespace grelvin {
namespace {

constexpr double kStartSeconds = 20.0;
using Environment = std::map<std::string, std::optional<std::string>>;

// A windowed game on the X server, its settings in `folder`.
Environment onDisplay(const XServer& server, const std::filesystem::path& folder) {
  const char* sanitizerOptions = std::getenv("ASAN_OPTIONS");
  return {{"DISPLAY", server.name()},
          {"SDL_VIDEODRIVER", "x11"},
          {"SDL_AUDIODRIVER", "dummy"},
          {"WAYLAND_DISPLAY", std::nullopt},
          {"XDG_CONFIG_HOME", folder.string()},
          {"ASAN_OPTIONS",
           std::string(sanitizerOptions != nullptr ? sanitizerOptions : "") + ":detect_leaks=0"}};
}

std::optional<unsigned long> gameWindow(const RunningProgram& game,
                                        const Environment& environment) {
  const ProgramResult search = runProgram(
      {{"xdotool", "search", "--sync", "--onlyvisible", "--pid", std::to_string(game.pid())},
       environment,
       kStartSeconds});
  return search.exitStatus == 0 ? std::optional<unsigned long>(std::stoul(search.standardOutput))
                                : std::nullopt;
}

bool xdotool(const Environment& environment, std::vector<std::string> command) {
  command.insert(command.begin(), "xdotool");
  return runProgram({command, environment, 30}).exitStatus == 0;
}

std::string readWhole(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

// A session bus of the test's own: dbus-daemon --session on a socket in `folder`.
class SessionBus {
 public:
  explicit SessionBus(const std::filesystem::path& folder)
      : address_("unix:path=" + (folder / "bus").string()),
        daemon_({{"dbus-daemon", "--session", "--nofork", "--nopidfile", "--address=" + address_,
                  "--print-address=1"},
                 {},
                 300}) {
    daemon_.waitForOutput("unix:", kStartSeconds);
  }
  const std::string& address() const { return address_; }

 private:
  std::string address_;
  RunningProgram daemon_;
};

// The stand-in status service: owns org.a11y.Bus on the bus and answers ScreenReaderEnabled of
// org.a11y.Status with `enabled`, on a thread of its own.
class StandInStatusService {
 public:
  StandInStatusService(const std::string& address, bool enabled)
      : context_(g_main_context_new()), loop_(g_main_loop_new(context_, FALSE)) {
    thread_ = std::thread([this, address, enabled] { serve(address, enabled); });
    std::unique_lock lock(mutex_);
    readyChanged_.wait(lock, [this] { return ready_; });
  }
  ~StandInStatusService() {
    g_main_loop_quit(loop_);
    thread_.join();
    g_main_loop_unref(loop_);
    g_main_context_unref(context_);
  }
  StandInStatusService(const StandInStatusService&) = delete;
  StandInStatusService& operator=(const StandInStatusService&) = delete;

  bool serving() const { return serving_; }

 private:
  static GVariant* property(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                            const gchar*, GError**, gpointer enabled) {
    return g_variant_new_boolean(*static_cast<bool*>(enabled) ? TRUE : FALSE);
  }

  void serve(const std::string& address, bool enabled) {
    g_main_context_push_thread_default(context_);
    enabled_ = enabled;
    GDBusConnection* connection = g_dbus_connection_new_for_address_sync(
        address.c_str(),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, nullptr);
    GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(
        "<node><interface name='org.a11y.Status'>"
        "<property name='ScreenReaderEnabled' type='b' access='read'/>"
        "</interface></node>",
        nullptr);
    if (connection != nullptr && node != nullptr) {
      static const GDBusInterfaceVTable vtable{nullptr, property, nullptr, {}};
      const guint object = g_dbus_connection_register_object(
          connection, "/org/a11y/bus", node->interfaces[0], &vtable, &enabled_, nullptr, nullptr);
      GVariant* owned = g_dbus_connection_call_sync(
          connection, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
          "RequestName", g_variant_new("(su)", "org.a11y.Bus", 4U), G_VARIANT_TYPE("(u)"),
          G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr);
      serving_ = object != 0 && owned != nullptr;
      if (owned != nullptr) {
        g_variant_unref(owned);
      }
    }
    {
      std::lock_guard lock(mutex_);
      ready_ = true;
    }
    readyChanged_.notify_all();
    g_main_loop_run(loop_);
    if (node != nullptr) {
      g_dbus_node_info_unref(node);
    }
    if (connection != nullptr) {
      g_object_unref(connection);
    }
    g_main_context_pop_thread_default(context_);
  }

  GMainContext* context_;
  GMainLoop* loop_;
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable readyChanged_;
  bool ready_ = false;
  bool serving_ = false;
  bool enabled_ = false;
};

// A socket that takes connections and never answers: a bus that hangs.
class SilentSocket {
 public:
  explicit SilentSocket(const std::filesystem::path& path)
      : descriptor_(::socket(AF_UNIX, SOCK_STREAM, 0)) {
    sockaddr_un place{};
    place.sun_family = AF_UNIX;
    std::strncpy(place.sun_path, path.c_str(), sizeof place.sun_path - 1);
    listening_ = ::bind(descriptor_, reinterpret_cast<sockaddr*>(&place), sizeof place) == 0 &&
                 ::listen(descriptor_, 8) == 0;
  }
  ~SilentSocket() { ::close(descriptor_); }
  SilentSocket(const SilentSocket&) = delete;
  SilentSocket& operator=(const SilentSocket&) = delete;
  bool listening() const { return listening_; }

 private:
  int descriptor_;
  bool listening_ = false;
};

enum class Bus { SaysOn, SaysOff, None, Silent };

struct ScreenReaderCase {
  const char* name;
  Bus bus;
  const char* settings;
  bool speaks;
  const char* found;
};

class ScreenReader : public testing::TestWithParam<ScreenReaderCase> {};

TEST_P(ScreenReader, SpeaksOrNot) {
  const ScreenReaderCase& c = GetParam();
  if (!onPath("Xvfb") || !onPath("xdotool") || !onPath("dbus-daemon") ||
      !onPath("speech-dispatcher")) {
    GTEST_SKIP() << "needs Xvfb, xdotool, dbus-daemon and speech-dispatcher";
  }
  const TestFolder folder("grelvin-sr");
  SpeechRecorder speech(folder.folder() / "speech");
  if (const std::string why = speech.start(); !why.empty()) {
    GTEST_SKIP() << why;
  }
  XServer server;
  ASSERT_FALSE(server.name().empty()) << "Xvfb did not start";
  std::filesystem::create_directories(folder.folder() / "grelvin");
  std::ofstream(folder.folder() / "grelvin" / "settings") << c.settings;
  Environment environment = onDisplay(server, folder.folder());
  environment["SPEECHD_ADDRESS"] = speech.address();
  environment["XDG_RUNTIME_DIR"] = folder.folder().string();  // holds no bus
  std::optional<SessionBus> bus;
  std::optional<StandInStatusService> status;
  std::optional<SilentSocket> silent;
  if (c.bus == Bus::SaysOn || c.bus == Bus::SaysOff) {
    bus.emplace(folder.folder());
    status.emplace(bus->address(), c.bus == Bus::SaysOn);
    ASSERT_TRUE(status->serving()) << "the stand-in did not get onto the bus";
    environment["DBUS_SESSION_BUS_ADDRESS"] = bus->address();
  } else if (c.bus == Bus::Silent) {
    silent.emplace(folder.folder() / "silent");
    ASSERT_TRUE(silent->listening());
    environment["DBUS_SESSION_BUS_ADDRESS"] = "unix:path=" + (folder.folder() / "silent").string();
  } else {
    environment["DBUS_SESSION_BUS_ADDRESS"] = std::nullopt;
  }

  RunningProgram game({{GRELVIN_BINARY, "--verbose"}, environment, 60});
  ASSERT_TRUE(game.waitForError(std::string("grelvin: ") + c.found, kStartSeconds))
      << game.errorSoFar();
  // No bus, or a silent one, holds the start up for a moment at most.
  EXPECT_LT(game.secondsSinceStart(), 5.0);
  if (c.bus == Bus::Silent) {
    // SDL's own use of the session bus then hangs the window: only the question is the game's.
    game.sendSignal(SIGKILL);
    return;
  }
  ASSERT_TRUE(gameWindow(game, environment)) << game.errorSoFar();
  // The menu's first item, as a voice says it.
  const std::string heard = speech.spokenWithin("1 player Game", c.speaks ? kStartSeconds : 1.0);
  game.sendSignal(SIGTERM);
  EXPECT_EQ(game.finish().exitStatus, 0);
  EXPECT_EQ(heard.find("1 player Game") != std::string::npos, c.speaks) << heard;
}

INSTANTIATE_TEST_SUITE_P(
    Desktop, ScreenReader,
    testing::Values(
        ScreenReaderCase{"On", Bus::SaysOn, "", true, "the screen reader is on: speaking\n"},
        ScreenReaderCase{"Off", Bus::SaysOff, "", false, "the screen reader is off\n"},
        ScreenReaderCase{"NoBus", Bus::None, "", false, "no session bus, so no screen reader\n"},
        ScreenReaderCase{"SilentBus", Bus::Silent, "", false,
                         "the session bus gave no answer within 500 ms\n"},
        // The settings' word is not overruled: the desktop is not even asked.
        ScreenReaderCase{"OnButTheSettingsSayNo", Bus::SaysOn, "speak = false\n", false,
                         "settings read from "}),
    [](const testing::TestParamInfo<ScreenReaderCase>& info) { return info.param.name; });

// F11's state and the window's size as the player leaves them start the next game; a scale on
// the command line wins over the kept size, and a game that changes neither leaves the file as
// it is.
TEST(DesktopSettings, FullScreenAndWindowSizeAreKeptForTheNextGame) {
  if (!onPath("Xvfb") || !onPath("xdotool")) {
    GTEST_SKIP() << "needs Xvfb and xdotool";
  }
  const TestFolder folder("grelvin-window-settings");
  const std::filesystem::path file = folder.folder() / "grelvin" / "settings";
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file) << "scale = 1\n";
  XServer server;
  ASSERT_FALSE(server.name().empty()) << "Xvfb did not start";
  XClient client(server.name());
  ASSERT_TRUE(client.connected());
  const Environment environment = onDisplay(server, folder.folder());

  const auto play = [&](const std::vector<std::string>& options, const std::string& size,
                        const std::vector<std::vector<std::string>>& actions) {
    std::vector<std::string> command = {GRELVIN_BINARY};
    command.insert(command.end(), options.begin(), options.end());
    RunningProgram game({command, environment, 60});
    const std::optional<unsigned long> window = gameWindow(game, environment);
    ASSERT_TRUE(window) << game.errorSoFar();
    game.runFor(0.5);
    const std::optional<XClient::Geometry> geometry = client.geometry(*window);
    ASSERT_TRUE(geometry);
    EXPECT_EQ(std::to_string(geometry->width) + "x" + std::to_string(geometry->height), size);
    for (std::vector<std::string> action : actions) {
      std::replace(action.begin(), action.end(), std::string("WINDOW"), std::to_string(*window));
      ASSERT_TRUE(xdotool(environment, action));
      game.runFor(0.5);
    }
    game.sendSignal(SIGTERM);
    const ProgramResult ended = game.finish();
    EXPECT_EQ(ended.exitStatus, 0);
    EXPECT_EQ(ended.standardError, "");
  };
  // The scale of the settings; the size the player leaves replaces it.
  const std::vector<std::string> f11 = {"windowfocus", "--sync", "WINDOW", "key", "F11"};
  play({}, "320x240", {{"windowsize", "WINDOW", "500", "400"}, f11});
  std::string kept = readWhole(file);
  EXPECT_TRUE(kept.ends_with("\nfullscreen = true\nwindow-size = 500x400\n")) << kept;
  EXPECT_EQ(kept.find("scale"), std::string::npos) << kept;
  // Starting full screen (which, with no window manager, leaves the window's size as it is), F11
  // leaves it.
  play({}, "500x400", {f11});
  kept = readWhole(file);
  EXPECT_TRUE(kept.ends_with("\nfullscreen = false\nwindow-size = 500x400\n")) << kept;
  play({}, "500x400", {});
  const auto time = std::filesystem::last_write_time(file);
  play({"--scale", "2"}, "640x480", {});
  EXPECT_EQ(readWhole(file), kept);
  EXPECT_EQ(std::filesystem::last_write_time(file), time);
}

// After today's game the title shows its result line, and Ctrl+C copies it, as the title says.
TEST(DesktopSettings, TodaysResultIsInTheTitleAndCtrlCCopiesIt) {
  if (!onPath("Xvfb") || !onPath("xdotool")) {
    GTEST_SKIP() << "needs Xvfb and xdotool";
  }
  const TestFolder folder("grelvin-result-title");
  XServer server;
  ASSERT_FALSE(server.name().empty()) << "Xvfb did not start";
  Environment environment = onDisplay(server, folder.folder());
  environment["XDG_STATE_HOME"] = folder.folder().string();  // the round is counted there
  RunningProgram game({{GRELVIN_BINARY, "--daily"}, environment, 120});
  const std::optional<unsigned long> window = gameWindow(game, environment);
  ASSERT_TRUE(window) << game.errorSoFar();
  const auto title = [&] {
    return runProgram({{"xdotool", "getwindowname", std::to_string(*window)}, environment, 30})
        .standardOutput;
  };
  EXPECT_EQ(title(), "Grel Vin\n");
  // Every letter, the commonest first: the game ends won or lost on the way.
  std::vector<std::string> keys = {
      "windowfocus", "--sync", std::to_string(*window), "key", "--delay", "30", "space"};
  for (const char letter : std::string("etaoinsrhldcumfpgwybvkxjqz")) {
    keys.insert(keys.end(), {std::string(1, letter), "Return"});
  }
  ASSERT_TRUE(xdotool(environment, keys));
  ASSERT_TRUE(game.waitForOutput(" guesses\n", kStartSeconds)) << game.outputSoFar();
  const std::string line = game.outputSoFar().substr(game.outputSoFar().rfind("Grel Vin "));
  ASSERT_TRUE(line.starts_with("Grel Vin 20")) << line;
  EXPECT_EQ(title(), line.substr(0, line.size() - 1) + " (Ctrl+C copies it)\n");
  ASSERT_TRUE(
      xdotool(environment, {"windowfocus", "--sync", std::to_string(*window), "key", "ctrl+c"}));
  game.runFor(0.3);
  EXPECT_EQ(title(), "Grel Vin - today's result copied\n");
  {
    // The clipboard as another program on the desktop reads it (the game owns it meanwhile).
    const ScopedEnvironment display("DISPLAY", server.name().c_str());
    const ScopedEnvironment driver("SDL_VIDEODRIVER", "x11");
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    char* copied = SDL_GetClipboardText();
    EXPECT_EQ(std::string(copied), line.substr(0, line.size() - 1));
    SDL_free(copied);
    SDL_Quit();
  }
  game.sendSignal(SIGTERM);
  const ProgramResult ended = game.finish();
  EXPECT_EQ(ended.exitStatus, 0);
  EXPECT_EQ(ended.standardError, "");
}

}  // namespace
}  // namespace grelvin
