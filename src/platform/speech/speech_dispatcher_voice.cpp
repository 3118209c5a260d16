#include "platform/speech/speech_dispatcher_voice.h"

#include <dlfcn.h>
#include <speech-dispatcher/libspeechd.h>

#include <cstdlib>
#include <iostream>

namespace grelvin {

struct SpeechDispatcherVoice::Service {
  void* library = nullptr;
  decltype(&spd_open2) open = nullptr;
  decltype(&spd_say) say = nullptr;
  decltype(&spd_cancel) cancel = nullptr;
  decltype(&spd_close) close = nullptr;
  SPDConnection* connection = nullptr;
};

namespace {

template <typename Function>
bool find(void* library, const char* name, Function& function) {
  function = reinterpret_cast<Function>(::dlsym(library, name));
  return function != nullptr;
}

}  // namespace

SpeechDispatcherVoice::SpeechDispatcherVoice() : service_(std::make_unique<Service>()) {
  Service& service = *service_;
  service.library = ::dlopen("libspeechd.so.2", RTLD_NOW | RTLD_LOCAL);
  if (service.library == nullptr) {
    const char* why = ::dlerror();
    fail(std::string("libspeechd cannot be loaded") +
         (why != nullptr ? ": " + std::string(why) : ""));
    return;
  }
  if (!find(service.library, "spd_open2", service.open) ||
      !find(service.library, "spd_say", service.say) ||
      !find(service.library, "spd_cancel", service.cancel) ||
      !find(service.library, "spd_close", service.close)) {
    fail("libspeechd lacks the calls it needs");
    return;
  }
  char* error = nullptr;
  // The address comes from SPEECHD_ADDRESS or the user's own socket; a missing daemon is
  // started as the desktop would start it.
  service.connection =
      service.open("grelvin", "narration", nullptr, SPD_MODE_SINGLE, nullptr, 1, &error);
  if (service.connection == nullptr) {
    std::string reason = error != nullptr ? error : "no connection";
    std::free(error);
    reason.erase(reason.find_last_not_of(" \n:") + 1);
    fail(reason);
  }
}

SpeechDispatcherVoice::~SpeechDispatcherVoice() {
  if (service_->connection != nullptr) {
    service_->close(service_->connection);
  }
  // The library stays loaded: libspeechd may leave handlers behind it.
}

bool SpeechDispatcherVoice::speaking() const {
  return service_->connection != nullptr;
}

void SpeechDispatcherVoice::fail(const std::string& reason) {
  std::cerr << "grelvin: speech is off: speech-dispatcher is not available (" << reason
            << "); playing on without it\n";
  if (service_->connection != nullptr) {
    service_->close(service_->connection);
    service_->connection = nullptr;
  }
}

void SpeechDispatcherVoice::narrate(std::string_view line) {
  if (!speaking()) {
    return;
  }
  const std::string text(line);
  if (service_->say(service_->connection, SPD_TEXT, text.c_str()) < 0) {
    fail("the service stopped answering");
  }
}

void SpeechDispatcherVoice::narrateNewScreen(bool newTurn) {
  if (newTurn && speaking()) {
    service_->cancel(service_->connection);
  }
}

}  // namespace grelvin
