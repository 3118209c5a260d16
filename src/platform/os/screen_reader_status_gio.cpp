// The screen reader's status from the accessibility bus, through GLib's D-Bus client, asked on a
// main context of its own so that the question waits for nothing else and nothing else for it.

#include <fcntl.h>
#include <gio/gio.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/os/screen_reader_status.h"

namespace grelvin::os {
namespace {

// After a question is given up, the cancelled connection or call reports back within this.
constexpr unsigned kCancelledAnswerMilliseconds = 100;

// The session bus's address: DBUS_SESSION_BUS_ADDRESS, else the user's bus in XDG_RUNTIME_DIR;
// "" for none. Never a bus started for the question, as GLib's own lookup may.
std::string sessionBusAddress() {
  if (const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
      address != nullptr && *address != '\0') {
    return address;
  }
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime == nullptr || runtime[0] != '/') {
    return {};
  }
  const std::string socket = std::string(runtime) + "/bus";
  std::error_code error;
  if (!std::filesystem::is_socket(socket, error)) {
    return {};
  }
  gchar* escaped = g_dbus_address_escape_value(socket.c_str());
  std::string address = std::string("unix:path=") + escaped;
  g_free(escaped);
  return address;
}

// GLib ends the program when it cannot make the files its main loops and the bus connection
// need; so the question is asked only when that many files may still be opened.
bool filesToSpare() {
  constexpr std::size_t kFilesTheQuestionNeeds = 6;
  std::array<int, kFilesTheQuestionNeeds> opened{};
  opened.fill(-1);
  bool spare = true;
  for (int& descriptor : opened) {
    descriptor = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    spare = spare && descriptor >= 0;
  }
  for (const int descriptor : opened) {
    if (descriptor >= 0) {
      ::close(descriptor);
    }
  }
  return spare;
}

std::string messageOf(GError* error) {
  std::string message = error != nullptr ? error->message : "no reason given";
  g_clear_error(&error);
  return message;
}

// One question to the bus, owned by its callbacks' data until answered.
struct Question {
  Question() : cancellable(g_cancellable_new()) {}
  ~Question() {
    if (connection != nullptr) {
      g_object_unref(connection);
    }
    g_object_unref(cancellable);
  }
  Question(const Question&) = delete;
  Question& operator=(const Question&) = delete;

  GCancellable* cancellable;
  GDBusConnection* connection = nullptr;
  int callMilliseconds = 0;
  ScreenReaderStatus status;
  bool answered = false;
};

void onReply(GObject* source, GAsyncResult* result, gpointer data) {
  auto* question = static_cast<Question*>(data);
  GError* error = nullptr;
  GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
  if (reply == nullptr) {
    question->status.found = "the accessibility bus gave no answer (" + messageOf(error) + ")";
  } else {
    GVariant* value = nullptr;
    g_variant_get(reply, "(v)", &value);
    if (g_variant_is_of_type(value, G_VARIANT_TYPE_BOOLEAN)) {
      const bool on = g_variant_get_boolean(value) != FALSE;
      question->status = {on, on ? "the screen reader is on" : "the screen reader is off"};
    } else {
      question->status.found = "the accessibility bus answered neither yes nor no";
    }
    g_variant_unref(value);
    g_variant_unref(reply);
  }
  question->answered = true;
}

void onConnected(GObject* /*source*/, GAsyncResult* result, gpointer data) {
  auto* question = static_cast<Question*>(data);
  GError* error = nullptr;
  question->connection = g_dbus_connection_new_for_address_finish(result, &error);
  if (question->connection == nullptr) {
    question->status.found = "the session bus cannot be reached (" + messageOf(error) + ")";
    question->answered = true;
    return;
  }
  // Not started for the question: without the accessibility bus no screen reader runs.
  g_dbus_connection_call(question->connection, "org.a11y.Bus", "/org/a11y/bus",
                         "org.freedesktop.DBus.Properties", "Get",
                         g_variant_new("(ss)", "org.a11y.Status", "ScreenReaderEnabled"),
                         G_VARIANT_TYPE("(v)"), G_DBUS_CALL_FLAGS_NO_AUTO_START,
                         question->callMilliseconds, question->cancellable, onReply, question);
}

gboolean onTimeout(gpointer data) {
  *static_cast<bool*>(data) = true;
  return G_SOURCE_REMOVE;
}

// Runs the context until the question is answered or `milliseconds` have passed.
void runUntilAnswered(GMainContext* context, const Question& question, unsigned milliseconds) {
  bool timedOut = false;
  GSource* timeout = g_timeout_source_new(milliseconds);
  g_source_set_callback(timeout, onTimeout, &timedOut, nullptr);
  g_source_attach(timeout, context);
  while (!question.answered && !timedOut) {
    g_main_context_iteration(context, TRUE);
  }
  g_source_destroy(timeout);
  g_source_unref(timeout);
}

}  // namespace

ScreenReaderStatus screenReaderStatus(double longestWaitSeconds) {
  const std::string address = sessionBusAddress();
  if (address.empty()) {
    return {std::nullopt, "no session bus, so no screen reader"};
  }
  if (!filesToSpare()) {
    return {std::nullopt, "too few files may be opened to ask the session bus"};
  }
  const auto milliseconds =
      static_cast<unsigned>(std::clamp(longestWaitSeconds * 1000.0, 1.0, 60'000.0));
  GMainContext* context = g_main_context_new();
  g_main_context_push_thread_default(context);
  auto* question = new Question;
  question->callMilliseconds = static_cast<int>(milliseconds);
  g_dbus_connection_new_for_address(
      address.c_str(),
      static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                        G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
      nullptr, question->cancellable, onConnected, question);
  runUntilAnswered(context, *question, milliseconds);
  const bool inTime = question->answered;
  ScreenReaderStatus status = question->status;
  if (!inTime) {
    g_cancellable_cancel(question->cancellable);
    runUntilAnswered(context, *question, kCancelledAnswerMilliseconds);
    status = {std::nullopt,
              "the session bus gave no answer within " + std::to_string(milliseconds) + " ms"};
  }
  g_main_context_pop_thread_default(context);
  // A question still unanswered is left to its callback, which will never run: a few bytes.
  if (question->answered) {
    delete question;
  }
  g_main_context_unref(context);
  return status;
}

}  // namespace grelvin::os
