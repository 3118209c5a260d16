#include "platform/sdl/sdl_backend.h"

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <iterator>
#include <limits>
#include <string_view>
#include <system_error>
#include <thread>

#include "platform/codepage437.h"
#include "platform/font8x8.h"
#include "platform/keys.h"
#include "platform/program_exit.h"
#include "platform/sdl/square_wave.h"
#include "platform/sdl/surface_presenter.h"
#include "platform/sdl/window_geometry.h"

namespace grelvin {
namespace {

constexpr char kWindowTitle[] = "Grel Vin";
constexpr int kWantedSampleRate = 44100;
constexpr Uint16 kAudioBufferSamples = 512;
// Used when the renderer does not say how large a texture may be.
constexpr int kFallbackMaxTextureSize = 8192;
// The line-entry cursor underlines its cell with the cell's two bottom pixel rows.
// The end of a timed wait is slept, not waited for with events.
constexpr double kPreciseTailSeconds = 0.003;

// Keys that reach the game as one control character.
struct ControlKeyRow {
  SDL_Keycode keycode;
  char character;
};
constexpr std::array kControlKeys{
    ControlKeyRow{SDLK_RETURN, '\r'},    ControlKeyRow{SDLK_KP_ENTER, '\r'},
    ControlKeyRow{SDLK_BACKSPACE, '\b'}, ControlKeyRow{SDLK_ESCAPE, '\x1b'},
    ControlKeyRow{SDLK_TAB, '\t'},
};

// Keys that reach the game as code 0 and the PC's scan code.
struct ExtendedKeyRow {
  SDL_Keycode keycode;
  int scanCode;
};
constexpr std::array kExtendedKeys{
    ExtendedKeyRow{SDLK_UP, 'H'},     ExtendedKeyRow{SDLK_DOWN, 'P'},
    ExtendedKeyRow{SDLK_LEFT, 'K'},   ExtendedKeyRow{SDLK_RIGHT, 'M'},
    ExtendedKeyRow{SDLK_HOME, 'G'},   ExtendedKeyRow{SDLK_END, 'O'},
    ExtendedKeyRow{SDLK_PAGEUP, 'I'}, ExtendedKeyRow{SDLK_PAGEDOWN, 'Q'},
    ExtendedKeyRow{SDLK_INSERT, 'R'}, ExtendedKeyRow{SDLK_DELETE, 'S'},
    ExtendedKeyRow{SDLK_F1, 59},      ExtendedKeyRow{SDLK_F2, 60},
    ExtendedKeyRow{SDLK_F3, 61},      ExtendedKeyRow{SDLK_F4, 62},
    ExtendedKeyRow{SDLK_F5, 63},      ExtendedKeyRow{SDLK_F6, 64},
    ExtendedKeyRow{SDLK_F7, 65},      ExtendedKeyRow{SDLK_F8, 66},
    ExtendedKeyRow{SDLK_F9, 67},      ExtendedKeyRow{SDLK_F10, 68},
    ExtendedKeyRow{SDLK_F12, 134},
};
// With Num Lock off the keypad is a second set of cursor keys; with it on its digits come as
// typed text.
constexpr std::array kKeypadCursorKeys{
    ExtendedKeyRow{SDLK_KP_8, 'H'}, ExtendedKeyRow{SDLK_KP_2, 'P'},
    ExtendedKeyRow{SDLK_KP_4, 'K'}, ExtendedKeyRow{SDLK_KP_6, 'M'},
    ExtendedKeyRow{SDLK_KP_7, 'G'}, ExtendedKeyRow{SDLK_KP_1, 'O'},
    ExtendedKeyRow{SDLK_KP_9, 'I'}, ExtendedKeyRow{SDLK_KP_3, 'Q'},
    ExtendedKeyRow{SDLK_KP_0, 'R'}, ExtendedKeyRow{SDLK_KP_PERIOD, 'S'},
};

template <typename Rows>
const auto* findKey(const Rows& rows, SDL_Keycode keycode) {
  const auto found = std::find_if(rows.begin(), rows.end(),
                                  [keycode](const auto& row) { return row.keycode == keycode; });
  return found == rows.end() ? nullptr : &*found;
}

// The length of the UTF-8 sequence that starts with `lead`; a stray byte counts as one.
std::size_t utf8SequenceLength(unsigned char lead) {
  if (lead >= 0xF0 && lead <= 0xF7) {
    return 4;
  }
  if (lead >= 0xE0) {
    return lead <= 0xEF ? 3 : 1;
  }
  return lead >= 0xC0 ? 2 : 1;
}

std::uint32_t toArgb(Rgb colour) {
  return 0xFF000000u | static_cast<std::uint32_t>(colour.red) << 16 |
         static_cast<std::uint32_t>(colour.green) << 8 | colour.blue;
}

Rgb fromArgb(std::uint32_t argb) {
  return {static_cast<std::uint8_t>(argb >> 16), static_cast<std::uint8_t>(argb >> 8),
          static_cast<std::uint8_t>(argb)};
}

double localTimeOfDaySeconds() {
  using namespace std::chrono;
  const auto now = system_clock::now();
  const std::time_t wholeSeconds = system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&wholeSeconds, &local);
  const double fraction =
      duration<double>(now - time_point_cast<seconds>(system_clock::from_time_t(wholeSeconds)))
          .count();
  return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + std::max(0.0, fraction);
}

// Whether the renderer is OpenGL carried out by the processor, such as Mesa's llvmpipe.
bool drawsOpenGlInSoftware(SDL_Renderer* renderer) {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer, &info) != 0 ||
      std::string_view(info.name).find("opengl") == std::string_view::npos) {
    return false;
  }
  constexpr unsigned kGlRenderer = 0x1F01;
  using GetString = const unsigned char* (*)(unsigned);
  const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  const unsigned char* name = getString != nullptr ? getString(kGlRenderer) : nullptr;
  if (name == nullptr) {
    return false;
  }
  std::string lowered(reinterpret_cast<const char*>(name));
  std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  constexpr std::array<std::string_view, 4> kSoftwareNames{"llvmpipe", "softpipe", "software",
                                                           "swrast"};
  return std::any_of(
      kSoftwareNames.begin(), kSoftwareNames.end(),
      [&lowered](std::string_view soft) { return lowered.find(soft) != std::string::npos; });
}

// Sends what the process writes to stderr to /dev/null while it lives. Sound libraries print
// their own complaints when there is no sound card; the game says it in one line instead.
class QuietStandardError {
 public:
  QuietStandardError() : saved_(dup(STDERR_FILENO)) {
    const int devNull = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved_ >= 0 && devNull >= 0) {
      dup2(devNull, STDERR_FILENO);
    }
    if (devNull >= 0) {
      close(devNull);
    }
  }
  ~QuietStandardError() {
    if (saved_ >= 0) {
      dup2(saved_, STDERR_FILENO);
      close(saved_);
    }
  }
  QuietStandardError(const QuietStandardError&) = delete;
  QuietStandardError& operator=(const QuietStandardError&) = delete;

 private:
  int saved_;
};

}  // namespace

struct SdlBackend::State {
  explicit State(const SdlOptions& chosen) : options(chosen) {}
  ~State();
  State(const State&) = delete;
  State& operator=(const State&) = delete;

  void openWindow();
  void openAudio();
  void createFrameTexture();
  static bool neverShown();
  static bool hasGraphicsDevice();
  PixelRect drawPicture();
  void redraw();
  void handleEvent(const SDL_Event& event);
  void handleKeyDown(const SDL_KeyboardEvent& key);
  void addTypedText(std::string_view utf8);
  void toggleFullscreen();

  SdlOptions options;
  SDL_Window* window = nullptr;
  // Either a renderer (a graphics card, or the player's choice) or our own presenter on the
  // window's surface (drawn by the processor).
  SDL_Renderer* renderer = nullptr;
  std::unique_ptr<SurfacePresenter> surfacePresenter;
  // The last presented frame at 320x200, drawn with sharp edges.
  SDL_Texture* frameTexture = nullptr;
  // The frame enlarged by whole factors, smoothed into the picture rectangle.
  SDL_Texture* upscaledTexture = nullptr;
  PixelSize upscaledFactors;
  PixelSize maxTextureSize{kFallbackMaxTextureSize, kFallbackMaxTextureSize};
  bool renderTargetsSupported = false;
  std::vector<std::uint32_t> frameArgb =
      std::vector<std::uint32_t>(kScreenWidth * kScreenHeight, 0xFF000000u);
  SDL_AudioDeviceID audioDevice = 0;
  int sampleRate = kWantedSampleRate;
  Uint64 counterBase = 0;
  double counterFrequency = 1;
  double startTimeOfDay = 0;
  // Keys that arrived while waiting, handed over by the next collectKeys.
  std::vector<std::string> pendingKeys;
};

SdlBackend::State::~State() {
  if (audioDevice != 0) {
    SDL_CloseAudioDevice(audioDevice);
  }
  if (upscaledTexture != nullptr) {
    SDL_DestroyTexture(upscaledTexture);
  }
  if (frameTexture != nullptr) {
    SDL_DestroyTexture(frameTexture);
  }
  if (renderer != nullptr) {
    SDL_DestroyRenderer(renderer);
  }
  if (window != nullptr) {
    SDL_DestroyWindow(window);
  }
  SDL_Quit();
}

void SdlBackend::State::openWindow() {
  int scale = 1;
  if (options.scale) {
    scale = std::max(1, *options.scale);
  } else if (SDL_Rect usable; SDL_GetDisplayUsableBounds(0, &usable) == 0) {
    scale = fittingScale({usable.w, usable.h}, options.squarePixels);
  }
  const PixelSize size = windowSize(options.squarePixels, scale);
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.fullscreen) {
    flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  }
  window = SDL_CreateWindow(kWindowTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                            size.width, size.height, flags);
  if (window == nullptr) {
    throw DisplayUnavailable(SDL_GetError());
  }
  const PixelSize smallest = pictureSize(options.squarePixels);
  SDL_SetWindowMinimumSize(window, smallest.width, smallest.height);
  if (options.fullscreen) {
    SDL_ShowCursor(SDL_DISABLE);
  }

  // The window's surface (and SDL's own renderer, should the player pick it) goes straight to
  // the display, without a second pass through OpenGL.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_StartTextInput();
  if (SDL_GetHint(SDL_HINT_RENDER_DRIVER) != nullptr) {
    // The player's choice of renderer stays, whatever draws it.
    renderer = SDL_CreateRenderer(window, -1, 0);
  } else if (!neverShown() && hasGraphicsDevice()) {
    renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
    // OpenGL drawn by the processor (no graphics card, a virtual display) redraws and sends the
    // whole window every frame; drawing into the window's surface sends only what changed.
    if (renderer != nullptr && drawsOpenGlInSoftware(renderer)) {
      SDL_DestroyRenderer(renderer);
      renderer = nullptr;
    }
  }
  if (renderer == nullptr && SDL_GetWindowSurface(window) != nullptr) {
    surfacePresenter = std::make_unique<SurfacePresenter>(window, options.squarePixels);
    redraw();
    return;
  }
  // A video driver without window surfaces still draws through a renderer.
  if (renderer == nullptr) {
    renderer = SDL_CreateRenderer(window, -1, 0);
  }
  if (renderer == nullptr) {
    throw DisplayUnavailable(SDL_GetError());
  }
  if (SDL_RendererInfo info; SDL_GetRendererInfo(renderer, &info) == 0) {
    if (info.max_texture_width > 0 && info.max_texture_height > 0) {
      maxTextureSize = {info.max_texture_width, info.max_texture_height};
    }
  }
  renderTargetsSupported = SDL_RenderTargetSupported(renderer) == SDL_TRUE;
  createFrameTexture();
  redraw();
}

bool SdlBackend::State::hasGraphicsDevice() {
  // Without a render node OpenGL could only run on the processor; finding that out by trying
  // costs a tenth of a second and some 60 MiB at start-up.
  std::error_code error;
  return std::filesystem::exists("/dev/dri", error);
}

bool SdlBackend::State::neverShown() {
  // SDL's offscreen driver keeps its windows in memory: a graphics card would gain nothing.
  const char* const driver = SDL_GetCurrentVideoDriver();
  return driver != nullptr && std::string_view(driver) == "offscreen";
}

void SdlBackend::State::createFrameTexture() {
  if (frameTexture != nullptr) {
    SDL_DestroyTexture(frameTexture);
  }
  if (upscaledTexture != nullptr) {
    SDL_DestroyTexture(upscaledTexture);
    upscaledTexture = nullptr;
  }
  frameTexture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                   kScreenWidth, kScreenHeight);
  if (frameTexture == nullptr) {
    throw DisplayUnavailable(SDL_GetError());
  }
  SDL_SetTextureScaleMode(frameTexture, SDL_ScaleModeNearest);
  SDL_UpdateTexture(frameTexture, nullptr, frameArgb.data(), kScreenWidth * 4);
}

void SdlBackend::State::openAudio() {
  if (options.mute) {
    return;
  }
  SDL_AudioSpec wanted{};
  wanted.freq = kWantedSampleRate;
  wanted.format = AUDIO_S16SYS;
  wanted.channels = 1;
  wanted.samples = kAudioBufferSamples;
  SDL_AudioSpec obtained{};
  {
    const QuietStandardError quiet;
    // Audio has its own subsystem so that a machine without sound still plays.
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
      audioDevice =
          SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    }
  }
  if (audioDevice == 0) {
    std::cerr << "grelvin: no audio device (" << SDL_GetError() << "); playing without sound\n";
    return;
  }
  sampleRate = obtained.freq;
  SDL_PauseAudioDevice(audioDevice, 0);
}

PixelRect SdlBackend::State::drawPicture() {
  PixelSize output{};
  SDL_GetRendererOutputSize(renderer, &output.width, &output.height);
  const PixelRect destination = letterbox(output, options.squarePixels);
  const SDL_Rect destinationRect{destination.x, destination.y, destination.width,
                                 destination.height};

  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
  SDL_RenderClear(renderer);
  const PixelSize factors = sharpUpscaleFactors(destination, maxTextureSize);
  // Sharp bilinear: whole-factor enlargement with sharp edges, then a smooth fit of what is
  // left, so pixels stay crisp at the 4:3 shape's fractional vertical scale.
  const bool sharpOnly = factors == PixelSize{1, 1} || !renderTargetsSupported;
  if (!sharpOnly && (upscaledTexture == nullptr || factors != upscaledFactors)) {
    if (upscaledTexture != nullptr) {
      SDL_DestroyTexture(upscaledTexture);
    }
    upscaledTexture =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                          kScreenWidth * factors.width, kScreenHeight * factors.height);
    upscaledFactors = factors;
    if (upscaledTexture != nullptr) {
      SDL_SetTextureScaleMode(upscaledTexture, SDL_ScaleModeLinear);
    }
  }
  if (sharpOnly || upscaledTexture == nullptr ||
      SDL_SetRenderTarget(renderer, upscaledTexture) != 0) {
    SDL_RenderCopy(renderer, frameTexture, nullptr, &destinationRect);
    return destination;
  }
  SDL_RenderCopy(renderer, frameTexture, nullptr, nullptr);
  SDL_SetRenderTarget(renderer, nullptr);
  SDL_RenderCopy(renderer, upscaledTexture, nullptr, &destinationRect);
  return destination;
}

void SdlBackend::State::redraw() {
  if (surfacePresenter) {
    surfacePresenter->show(frameArgb, /*wholeWindow=*/true);
    return;
  }
  drawPicture();
  SDL_RenderPresent(renderer);
}

void SdlBackend::State::toggleFullscreen() {
  const bool isFullscreen = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
  SDL_SetWindowFullscreen(window, isFullscreen ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  SDL_ShowCursor(isFullscreen ? SDL_ENABLE : SDL_DISABLE);
  redraw();
}

void SdlBackend::State::addTypedText(std::string_view utf8) {
  while (!utf8.empty()) {
    const std::size_t length =
        std::min(utf8.size(), utf8SequenceLength(static_cast<unsigned char>(utf8.front())));
    const std::optional<std::string> mapped = cp437FromUtf8(utf8.substr(0, length));
    utf8.remove_prefix(length);
    if (!mapped) {
      continue;
    }
    for (const char character : *mapped) {
      if (hasGlyph(static_cast<std::uint8_t>(character))) {
        pendingKeys.emplace_back(1, character);
      }
    }
  }
}

void SdlBackend::State::handleKeyDown(const SDL_KeyboardEvent& key) {
  const SDL_Keycode keycode = key.keysym.sym;
  const bool isEnter = keycode == SDLK_RETURN || keycode == SDLK_KP_ENTER;
  // Alt+Enter and F11 belong to the window.
  if (keycode == SDLK_F11 || (isEnter && (key.keysym.mod & KMOD_ALT) != 0)) {
    if (key.repeat == 0) {
      toggleFullscreen();
    }
    return;
  }
  // Held keys repeat, as on the PC.
  if (const auto* control = findKey(kControlKeys, keycode)) {
    pendingKeys.emplace_back(1, control->character);
  } else if (const auto* extended = findKey(kExtendedKeys, keycode)) {
    pendingKeys.push_back(keys::extended(static_cast<char>(extended->scanCode)));
  } else if ((key.keysym.mod & KMOD_NUM) == 0) {
    if (const auto* keypad = findKey(kKeypadCursorKeys, keycode)) {
      pendingKeys.push_back(keys::extended(static_cast<char>(keypad->scanCode)));
    }
  }
}

void SdlBackend::State::handleEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      // Closing the window, SIGINT and SIGTERM.
      throw ProgramExit{0};
    case SDL_TEXTINPUT:
      addTypedText(event.text.text);
      break;
    case SDL_KEYDOWN:
      handleKeyDown(event.key);
      break;
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
          redraw();
          break;
        default:
          break;
      }
      break;
    case SDL_RENDER_TARGETS_RESET:
      redraw();
      break;
    case SDL_RENDER_DEVICE_RESET:
      if (renderer != nullptr) {
        createFrameTexture();
      }
      redraw();
      break;
    default:
      break;
  }
}

SdlBackend::SdlBackend(const SdlOptions& options) : state_(std::make_unique<State>(options)) {
  // SDL turns SIGINT and SIGTERM into a quit event, which ends the game like closing the window.
  SDL_SetHintWithPriority(SDL_HINT_NO_SIGNAL_HANDLERS, "0", SDL_HINT_OVERRIDE);
  {
    // Display libraries that find no display say so on stderr; the program entry says it once.
    const QuietStandardError quiet;
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
      throw DisplayUnavailable(SDL_GetError());
    }
  }
  // With no display SDL falls back to drivers that show nothing; only a player (or a test) who
  // asks for one by SDL_VIDEODRIVER gets it.
  const char* const currentDriver = SDL_GetCurrentVideoDriver();
  const std::string_view driver = currentDriver != nullptr ? currentDriver : "";
  const char* const askedDriver = SDL_GetHint(SDL_HINT_VIDEODRIVER);
  if ((driver == "offscreen" || driver == "dummy") &&
      (askedDriver == nullptr ||
       std::string_view(askedDriver).find(driver) == std::string_view::npos)) {
    throw DisplayUnavailable("no display found");
  }
  state_->openWindow();
  state_->openAudio();
  state_->counterFrequency = static_cast<double>(SDL_GetPerformanceFrequency());
  state_->counterBase = SDL_GetPerformanceCounter();
  state_->startTimeOfDay = localTimeOfDaySeconds();
}

SdlBackend::~SdlBackend() = default;

double SdlBackend::nowSeconds() {
  return static_cast<double>(SDL_GetPerformanceCounter() - state_->counterBase) /
         state_->counterFrequency;
}

double SdlBackend::startTimeOfDaySeconds() {
  return state_->startTimeOfDay;
}

void SdlBackend::present(const Frame& frame) {
  std::array<std::uint32_t, 256> colours{};
  std::transform(frame.palette.begin(), frame.palette.end(), colours.begin(), toArgb);
  // A plain loop: this runs for every frame of the menu's pulse, in debug builds too.
  const std::uint8_t* pixel = frame.pixels.data();
  std::uint32_t* shown = state_->frameArgb.data();
  const std::uint32_t* palettePixel = colours.data();
  for (std::size_t i = 0; i < frame.pixels.size(); ++i) {
    shown[i] = palettePixel[pixel[i]];
  }
  if (state_->surfacePresenter) {
    state_->surfacePresenter->show(state_->frameArgb, /*wholeWindow=*/false);
    return;
  }
  SDL_UpdateTexture(state_->frameTexture, nullptr, state_->frameArgb.data(), kScreenWidth * 4);
  state_->redraw();
}

void SdlBackend::collectKeys(bool /*readingEmptyBuffer*/, std::vector<std::string>& pressed) {
  SDL_Event event;
  while (SDL_PollEvent(&event) != 0) {
    state_->handleEvent(event);
  }
  std::move(state_->pendingKeys.begin(), state_->pendingKeys.end(), std::back_inserter(pressed));
  state_->pendingKeys.clear();
}

void SdlBackend::waitUntil(double deadlineSeconds) {
  if (!state_->pendingKeys.empty()) {
    return;
  }
  SDL_Event event;
  if (std::isinf(deadlineSeconds)) {
    if (SDL_WaitEvent(&event) != 0) {
      state_->handleEvent(event);
    }
    return;
  }
  const double remainingSeconds = deadlineSeconds - nowSeconds();
  if (remainingSeconds <= 0) {
    return;
  }
  // The event wait counts whole milliseconds and the kernel may wake it up to 0.1% late, which
  // would make a one-second sleep 2 ms long: wait for events until just before the deadline,
  // then sleep the last few milliseconds precisely.
  const double eventWaitSeconds = remainingSeconds * 0.998 - kPreciseTailSeconds;
  if (eventWaitSeconds >= 0.001) {
    const int timeoutMilliseconds =
        static_cast<int>(std::min(std::floor(eventWaitSeconds * 1000.0),
                                  static_cast<double>(std::numeric_limits<int>::max())));
    if (SDL_WaitEventTimeout(&event, timeoutMilliseconds) != 0) {
      state_->handleEvent(event);
    }
    return;
  }
  std::this_thread::sleep_for(std::chrono::duration<double>(remainingSeconds));
}

void SdlBackend::startTone(double frequencyHertz, double durationSeconds) {
  if (state_->audioDevice == 0) {
    return;
  }
  const std::vector<std::int16_t> samples =
      squareWave(frequencyHertz, durationSeconds, state_->sampleRate);
  if (!samples.empty()) {
    SDL_QueueAudio(state_->audioDevice, samples.data(),
                   static_cast<Uint32>(samples.size() * sizeof(std::int16_t)));
  }
}

std::vector<Rgb> SdlBackend::readBackFrame() {
  if (state_->surfacePresenter) {
    return state_->surfacePresenter->readBack();
  }
  const PixelRect picture = state_->drawPicture();
  std::vector<std::uint32_t> argb(static_cast<std::size_t>(picture.width) * picture.height);
  const SDL_Rect rect{picture.x, picture.y, picture.width, picture.height};
  std::vector<Rgb> colours;
  if (SDL_RenderReadPixels(state_->renderer, &rect, SDL_PIXELFORMAT_ARGB8888, argb.data(),
                           picture.width * 4) == 0) {
    colours.reserve(argb.size());
    std::transform(argb.begin(), argb.end(), std::back_inserter(colours), fromArgb);
  }
  SDL_RenderPresent(state_->renderer);
  return colours;
}

}  // namespace grelvin
