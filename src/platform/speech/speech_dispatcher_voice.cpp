/*
 * Speaks narration lines through a speech-dispatcher connection opened in the constructor. A null
 * connection means speech is off: fail() reports the reason and clears it, after which narrate()
 * and narrateNewScreen() do nothing. No reconnection is tried.
 */
#include "platform/speech/speech_dispatcher_voice.h"

#include <speech-dispatcher/libspeechd.h>

#include <cstdlib>
#include <iostream>

namespace grelvin {

struct SpeechDispatcherVoice::Service {
  SPDConnection* connection = nullptr;
};

SpeechDispatcherVoice::SpeechDispatcherVoice() : service_(std::make_unique<Service>()) {
  Service& service = *service_;
  char* error = nullptr;
  // The address comes from SPEECHD_ADDRESS or the user's own socket; a missing daemon is
  // started as the desktop would start it.
  service.connection =
      ::spd_open2("grelvin", "narration", nullptr, SPD_MODE_SINGLE, nullptr, 1, &error);
  if (service.connection == nullptr) {
    // The text is copied before the library's buffer is freed.
    std::string reason = error != nullptr ? error : "no connection";
    std::free(error);
    // Trims trailing blanks, line ends and colons so the reason fits inside the brackets. If
    // nothing else is left, npos + 1 wraps to 0 and the whole string is erased.
    reason.erase(reason.find_last_not_of(" \n:") + 1);
    fail(reason);
  }
}

SpeechDispatcherVoice::~SpeechDispatcherVoice() {
  if (service_->connection != nullptr) {
    ::spd_close(service_->connection);
  }
}

bool SpeechDispatcherVoice::speaking() const {
  return service_->connection != nullptr;
}

void SpeechDispatcherVoice::fail(const std::string& reason) {
  std::cerr << "grelvin: speech is off: speech-dispatcher is not available (" << reason
            << "); playing on without it\n";
  if (service_->connection != nullptr) {
    ::spd_close(service_->connection);
    // Keeps the destructor from closing it twice and later lines from repeating the message.
    service_->connection = nullptr;
  }
}

void SpeechDispatcherVoice::narrate(std::string_view line) {
  if (!speaking()) {
    return;
  }
  // A string_view need not end in a null character, which the C call requires.
  const std::string text(line);
  if (::spd_say(service_->connection, SPD_TEXT, text.c_str()) < 0) {
    fail("the service stopped answering");
  }
}

void SpeechDispatcherVoice::narrateNewScreen(bool newTurn) {
  // A new turn cuts off what is still being spoken or queued; other new screens let it finish.
  if (newTurn && speaking()) {
    ::spd_cancel(service_->connection);
  }
}

}  // namespace grelvin
