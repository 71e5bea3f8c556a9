#include "engine/host_sdl/window_host.h"

#include <SDL.h>
#include <time.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/application.h"
#include "engine/core/audio_mixer.h"
#include "engine/core/clipboard.h"
#include "engine/core/behaviour.h"
#include "engine/core/frame_driver.h"
#include "engine/core/frame_output.h"
#include "engine/core/host_window.h"
#include "engine/core/input_feed.h"
#include "engine/core/key_code.h"
#include "engine/core/message_box.h"
#include "engine/core/named_failure.h"
#include "engine/core/player_prefs.h"
#include "engine/core/screen.h"
#include "engine/core/time.h"
#include "engine/core/system_info.h"
#include "engine/host_headless/script_player.h"
#include "engine/host_sdl/frame_blit.h"
#include "engine/host_sdl/native_window.h"
#include "runtime/clock.h"

namespace engine {

namespace {

int64_t NowMicros() {
  return static_cast<int64_t>(SDL_GetPerformanceCounter() * 1000000.0 /
                              static_cast<double>(SDL_GetPerformanceFrequency()));
}

// The processor time this thread has used: what presenting costs, whatever the display does
// meanwhile.
int64_t ThreadCpuMicros() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<int64_t>(t.tv_sec) * 1000000 + t.tv_nsec / 1000;
}

int32_t ShowSdlMessageBox(SDL_Window* window, const rt::String& title, const rt::String& message,
                          const std::vector<MessageBoxButton>& buttons) {
  std::vector<std::string> labels;
  for (const auto& b : buttons) labels.push_back(b.label.IsNull() ? std::string() : b.label.ToUtf8());
  std::vector<SDL_MessageBoxButtonData> data;
  for (size_t i = 0; i < buttons.size(); ++i) data.push_back({0, static_cast<int>(i), labels[i].c_str()});
  std::string t = title.IsNull() ? std::string() : title.ToUtf8();
  std::string m = message.IsNull() ? std::string() : message.ToUtf8();
  SDL_MessageBoxData box{SDL_MESSAGEBOX_INFORMATION,    window,      t.c_str(), m.c_str(),
                         static_cast<int>(data.size()), data.data(), nullptr};
  int pressed = -1;
  if (SDL_ShowMessageBox(&box, &pressed) != 0 || pressed < 0 || pressed >= static_cast<int>(buttons.size())) return -1;
  return buttons[static_cast<size_t>(pressed)].result;
}

// SDL's own audio: the device pulls stereo float frames from the engine's mixer on its thread.
struct AudioOut {
  SDL_AudioDeviceID device = 0;
  int32_t rate = 0;

  explicit AudioOut(const std::function<void(const std::string&)>& progress) {
    SDL_AudioSpec want{}, have{};
    want.freq = 48000;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = [](void* user, Uint8* stream, int len) {
      auto* self = static_cast<AudioOut*>(user);
      std::memset(stream, 0, static_cast<size_t>(len));
      AudioMixer::Mix(reinterpret_cast<float*>(stream), len / static_cast<int>(2 * sizeof(float)), self->rate);
    };
    want.userdata = this;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device == 0) {
      // No sound card (a server, CI): sources still play, by the clock, on the null device.
      AudioMixer::SetDevice("null", false);
      const std::string line = "no audio device: sound plays on the null device";
      if (progress)
        progress(line);
      else
        std::fprintf(stderr, "%s\n", line.c_str());
      return;
    }
    rate = have.freq;
    AudioMixer::SetDevice("sdl", false);
    SDL_PauseAudioDevice(device, 0);
  }
  ~AudioOut() {
    if (device) SDL_CloseAudioDevice(device);
    AudioMixer::SetDevice("null", true);
  }
  // The null device moves the voices by the time that passed.
  void Advance(int64_t micros) const {
    if (!device) AudioMixer::Advance(micros);
  }
};

// The window shows the frame through its own surface (no renderer): the frame goes into it in one
// pass, converted and scaled here, and SDL hands the surface to the display as it is.
struct Window {
  SDL_Window* window = nullptr;
  SDL_Surface* staging = nullptr;  // the frame's layout, for a window surface of another

  ~Window() {
    HostWindow::HostSetX11Window(0);
    HostWindow::HostSetPicture({});
    SDL_FreeSurface(staging);
    SystemInfo::SetBatterySource(nullptr);
    if (window) SDL_DestroyWindow(window);
  }

  // The drawing area in output pixels.
  void OutputSize(int& w, int& h) const {
    w = h = 0;
    SDL_GetWindowSizeInPixels(window, &w, &h);
  }

  // Where the picture sits in the drawing area (output pixels), and the output's pixels per
  // window unit (above 1 on high-density displays).
  SDL_Rect dst{0, 0, 0, 0};
  float outPerWindow = 1.0f;

  void Layout(int32_t picW, int32_t picH) {
    int outW = 0, outH = 0, winW = 0, winH = 0;
    OutputSize(outW, outH);
    SDL_GetWindowSize(window, &winW, &winH);
    outPerWindow = winW > 0 ? static_cast<float>(outW) / static_cast<float>(winW) : 1.0f;
    int w = picW, h = picH;
    if (w > outW || h > outH) {  // smaller than the picture: shrink it, keeping its shape
      if (static_cast<int64_t>(outW) * picH <= static_cast<int64_t>(outH) * picW) {
        w = outW;
        h = static_cast<int>(static_cast<int64_t>(picH) * outW / std::max(picW, 1));
      } else {
        h = outH;
        w = static_cast<int>(static_cast<int64_t>(picW) * outH / std::max(picH, 1));
      }
    }
    dst = {(outW - w) / 2, (outH - h) / 2, std::max(w, 1), std::max(h, 1)};
    HostWindow::HostSetPicture({dst.x, dst.y, dst.w, dst.h});
    PresentWholeNext();
  }

  // Window units to the engine's screen pixels (origin top left), kept inside the picture.
  void ToScreen(float wx, float wy, float& x, float& y) const {
    const float px = wx * outPerWindow - static_cast<float>(dst.x), py = wy * outPerWindow - static_cast<float>(dst.y);
    const float sw = static_cast<float>(Screen::Width()), sh = static_cast<float>(Screen::Height());
    x = std::clamp(px * sw / static_cast<float>(dst.w), 0.0f, std::max(sw - 1, 0.0f));
    y = std::clamp(py * sh / static_cast<float>(dst.h), 0.0f, std::max(sh - 1, 0.0f));
  }

  // The frame into the window's surface at the picture's place; only the bars beside the picture
  // are cleared. A surface in a layout of its own (not 32-bit R G B A or 0xAARRGGBB) takes the
  // frame through SDL's conversion. Where the surface still holds the last frame presented and
  // shows the new one at a whole scale, only the parts of the frame that changed are written and
  // handed to the display (at scale 1 found against the surface itself).
  void Present() {
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (!surface) return;
    // A new surface (SDL makes one after a change of size) holds nothing of the last frame.
    if (surface != shown_.surface || surface->w != shown_.w || surface->h != shown_.h ||
        surface->pitch != shown_.pitch || surface->format->format != shown_.format) {
      shown_ = {surface, surface->w, surface->h, surface->pitch, surface->format->format};
      PresentWholeNext();
    }
    const SDL_Rect whole{0, 0, surface->w, surface->h};
    SDL_Rect place;
    if (!SDL_IntersectRect(&dst, &whole, &place)) place = SDL_Rect{0, 0, 0, 0};
    FrameImage img;
    FramePresenter* p = FrameOutput::Presenter();
    if (place.w > 0 && p && p->CurrentFrame(img) && img.rgba && img.width > 0 && img.height > 0) {
      const Uint32 format = surface->format->format;
      const bool own = format == SDL_PIXELFORMAT_ABGR8888 || format == SDL_PIXELFORMAT_XBGR8888 ||
                       format == SDL_PIXELFORMAT_ARGB8888 || format == SDL_PIXELFORMAT_XRGB8888;
      const WindowPixels layout = format == SDL_PIXELFORMAT_ABGR8888 || format == SDL_PIXELFORMAT_XBGR8888
                                      ? WindowPixels::Rgba
                                      : WindowPixels::Argb;
      const PixelPlace at{dst.x, dst.y, dst.w, dst.h};
      // The picture keeps its place when the window's edge cuts it.
      if (own && place.x == dst.x && place.y == dst.y && place.w == dst.w && place.h == dst.h &&
          SDL_LockSurface(surface) == 0) {
        const int32_t scale = WholeScale(img, at);
        auto* pixels = static_cast<uint8_t*>(surface->pixels);
        if (scale > 0 && !wholeNext_) {
          // At scale 1 the surface itself is the last frame to compare with; a scaled one would
          // be read scale x scale times over, so a copy of the frame is kept for it.
          const std::vector<PixelPlace>& parts =
              scale == 1 ? changes_.FindInWindow(img, pixels, surface->pitch, layout, at) : changes_.Find(img);
          if (scale > 1) BlitFrameParts(img, parts, pixels, surface->pitch, layout, at);
          SDL_UnlockSurface(surface);
          PushParts(parts, scale);
          return;
        }
        ClearBars(surface, place);
        if (scale > 1) {
          changes_.Forget();
          changes_.Find(img);  // kept for the next frame's changes
        }
        BlitFrame(img, pixels, surface->pitch, layout, at);
        SDL_UnlockSurface(surface);
        wholeNext_ = scale == 0;
      } else {
        ClearBars(surface, place);
        PresentConverted(surface, img);
        wholeNext_ = true;
      }
    } else {
      ClearBars(surface, place);
      if (place.w > 0)
        SDL_FillRect(surface, &place, SDL_MapRGB(surface->format, 24, 28, 36));  // no frame yet: a plain colour
      wholeNext_ = true;
    }
    SDL_UpdateWindowSurface(window);
  }

  // The next present writes and shows the whole window: what the display shows may no longer be
  // the last frame (the window was uncovered, shown again, resized or moved to full screen).
  void PresentWholeNext() {
    wholeNext_ = true;
    changes_.Forget();
  }

 private:
  // The surface the last present wrote into, as it was then.
  struct Shown {
    SDL_Surface* surface = nullptr;
    int w = 0, h = 0, pitch = 0;
    Uint32 format = 0;
  } shown_;
  bool wholeNext_ = true;
  FrameChanges changes_;
  std::vector<SDL_Rect> pushed_;

  // The window's squares of the frame's changed parts to the display; nothing when none changed.
  void PushParts(const std::vector<PixelPlace>& parts, int32_t scale) {
    if (parts.empty()) return;
    pushed_.clear();
    for (const PixelPlace& r : parts)
      pushed_.push_back(SDL_Rect{dst.x + r.x * scale, dst.y + r.y * scale, r.w * scale, r.h * scale});
    SDL_UpdateWindowSurfaceRects(window, pushed_.data(), static_cast<int>(pushed_.size()));
  }

  // Everything of the surface outside the picture, black.
  static void ClearBars(SDL_Surface* surface, const SDL_Rect& place) {
    const Uint32 black = SDL_MapRGB(surface->format, 0, 0, 0);
    const SDL_Rect bars[4] = {{0, 0, surface->w, place.y},
                              {0, place.y + place.h, surface->w, surface->h - place.y - place.h},
                              {0, place.y, place.x, place.h},
                              {place.x + place.w, place.y, surface->w - place.x - place.w, place.h}};
    for (const SDL_Rect& r : bars)
      if (r.w > 0 && r.h > 0) SDL_FillRect(surface, &r, black);
  }

  // The frame scaled into a surface of the frame's layout, then SDL's blit to the window's.
  void PresentConverted(SDL_Surface* surface, const FrameImage& img) {
    if (!staging || staging->w != dst.w || staging->h != dst.h) {
      SDL_FreeSurface(staging);
      staging = SDL_CreateRGBSurfaceWithFormat(0, dst.w, dst.h, 32, SDL_PIXELFORMAT_ABGR8888);
      if (!staging) return;
      SDL_SetSurfaceBlendMode(staging, SDL_BLENDMODE_NONE);
    }
    if (SDL_LockSurface(staging) != 0) return;
    BlitFrame(img, static_cast<uint8_t*>(staging->pixels), staging->pitch, WindowPixels::Rgba,
              PixelPlace{0, 0, dst.w, dst.h});
    SDL_UnlockSurface(staging);
    SDL_Rect at = dst;
    SDL_BlitSurface(staging, nullptr, surface, &at);
  }
};

// SDL's finger ids (any 64-bit values) to the engine's small finger indices, lowest free first.
class FingerSlots {
 public:
  // The finger's index; a new one for a finger going down (not 0 while the mouse holds it); -1
  // when none is free or it is unknown.
  int32_t Index(SDL_FingerID id, bool down, bool mouseHoldsZero) {
    for (int32_t i = 0; i < kCount; ++i)
      if (used_[i] && ids_[i] == id) return i;
    if (!down) return -1;
    for (int32_t i = mouseHoldsZero ? 1 : 0; i < kCount; ++i)
      if (!used_[i]) {
        used_[i] = true;
        ids_[i] = id;
        return i;
      }
    return -1;
  }
  bool Holds(int32_t index) const { return index >= 0 && index < kCount && used_[index]; }
  void Release(SDL_FingerID id) {
    for (int32_t i = 0; i < kCount; ++i)
      if (used_[i] && ids_[i] == id) used_[i] = false;
  }

 private:
  static constexpr int32_t kCount = 10;
  SDL_FingerID ids_[kCount] = {};
  bool used_[kCount] = {};
};

// Preference keys of the remembered window.
constexpr const char* kPrefWidth = "window.width";
constexpr const char* kPrefHeight = "window.height";
constexpr const char* kPrefX = "window.x";
constexpr const char* kPrefY = "window.y";
constexpr const char* kPrefFullScreen = "window.fullscreen";

// True when the rectangle's top left corner lies on one of the displays.
bool OnSomeDisplay(int x, int y) {
  for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
    SDL_Rect r;
    if (SDL_GetDisplayBounds(i, &r) == 0 && x >= r.x && y >= r.y && x < r.x + r.w && y < r.y + r.h) return true;
  }
  return false;
}

}  // namespace

int32_t WindowHost::FitScale(int32_t pictureW, int32_t pictureH, int32_t areaW, int32_t areaH) {
  if (pictureW <= 0 || pictureH <= 0) return 1;
  return std::max<int32_t>(1, std::min(areaW / pictureW, areaH / pictureH));
}

void WindowHost::ScreenForArea(int32_t pictureW, int32_t pictureH, int32_t scale, int32_t areaW, int32_t areaH,
                              int32_t& screenW, int32_t& screenH) {
  const int32_t side = std::max(1, std::min(pictureW, pictureH));
  const int32_t s = scale > 0 ? scale : std::max(1, std::min(areaW, areaH) / side);
  screenW = std::max(1, areaW / s) * s;
  screenH = std::max(1, areaH / s) * s;
}

int32_t WindowHost::EngineKeyCode(int32_t k) {
  if (k == SDLK_BACKSPACE || k == SDLK_TAB || k == SDLK_RETURN || k == SDLK_ESCAPE || k == SDLK_DELETE) return k;
  if (k >= 32 && k <= 126) return (k >= 'A' && k <= 'Z') ? k + 32 : k;
  if (k >= SDLK_KP_1 && k <= SDLK_KP_9) return KeyCode::Keypad0 + 1 + (k - SDLK_KP_1);
  if (k >= SDLK_F1 && k <= SDLK_F12) return KeyCode::F1 + (k - SDLK_F1);
  if (k >= SDLK_F13 && k <= SDLK_F15) return KeyCode::F1 + 12 + (k - SDLK_F13);
  switch (k) {
    case SDLK_KP_0:
      return KeyCode::Keypad0;
    case SDLK_KP_PERIOD:
      return KeyCode::KeypadPeriod;
    case SDLK_KP_DIVIDE:
      return KeyCode::KeypadDivide;
    case SDLK_KP_MULTIPLY:
      return KeyCode::KeypadMultiply;
    case SDLK_KP_MINUS:
      return KeyCode::KeypadMinus;
    case SDLK_KP_PLUS:
      return KeyCode::KeypadPlus;
    case SDLK_KP_ENTER:
      return KeyCode::KeypadEnter;
    case SDLK_KP_EQUALS:
      return KeyCode::KeypadEquals;
    case SDLK_UP:
      return KeyCode::UpArrow;
    case SDLK_DOWN:
      return KeyCode::DownArrow;
    case SDLK_RIGHT:
      return KeyCode::RightArrow;
    case SDLK_LEFT:
      return KeyCode::LeftArrow;
    case SDLK_INSERT:
      return KeyCode::Insert;
    case SDLK_HOME:
      return KeyCode::Home;
    case SDLK_END:
      return KeyCode::End;
    case SDLK_PAGEUP:
      return KeyCode::PageUp;
    case SDLK_PAGEDOWN:
      return KeyCode::PageDown;
    case SDLK_RSHIFT:
      return KeyCode::RightShift;
    case SDLK_LSHIFT:
      return KeyCode::LeftShift;
    case SDLK_RCTRL:
      return KeyCode::RightControl;
    case SDLK_LCTRL:
      return KeyCode::LeftControl;
    case SDLK_RALT:
      return KeyCode::RightAlt;
    case SDLK_LALT:
      return KeyCode::LeftAlt;
    default:
      return KeyCode::None;
  }
}

void WindowHost::KeyBatch::FeedTo(InputFeed& feed) {
  auto shift = [](int32_t sym) { return sym == SDLK_LSHIFT ? 0 : sym == SDLK_RSHIFT ? 1 : -1; };
  int32_t lastShiftDown = -1;  // the event index of the last Shift press of the frame
  for (size_t i = 0; i < events_.size(); ++i)
    if (events_[i].down && !events_[i].repeat && shift(events_[i].sym) >= 0) lastShiftDown = static_cast<int32_t>(i);
  for (size_t i = 0; i < events_.size(); ++i) {
    const KeyEvent& e = events_[i];
    const int32_t side = shift(e.sym);
    if (side >= 0 && e.down && !e.repeat && lastShiftDown >= 0 && shift(events_[static_cast<size_t>(lastShiftDown)].sym) != side) {
      dropped_[side] = true;
      continue;
    }
    if (side >= 0 && dropped_[side]) {
      if (!e.down) dropped_[side] = false;
      continue;
    }
    if (int32_t code = EngineKeyCode(e.sym)) feed.Key(code, e.down, e.repeat);
  }
  events_.clear();
}

// F11 stays the game's: the key table makes it the third soft key, which back and menu words
// can name; Alt+Enter alone is left to switch full screen.
bool WindowHost::IsFullScreenKey(int32_t sdlKey, int32_t sdlModifiers) {
  return (sdlKey == SDLK_RETURN || sdlKey == SDLK_KP_ENTER) && (sdlModifiers & KMOD_ALT) != 0;
}

bool WindowHost::DisplayAvailable() {
  const char* x = std::getenv("DISPLAY");
  const char* w = std::getenv("WAYLAND_DISPLAY");
  if ((!x || !*x) && (!w || !*w)) return false;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return true;
}

WindowResult WindowHost::Run(const WindowOptions& o) {
  const Script& script = o.script;
  WindowResult result;
  // The window's surface as the display's own shared memory, not a texture of a 3D renderer: the
  // frame is drawn on the processor, so one copy into it is the whole present.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // The click that focuses the window is the player's first tap, not lost to the focus.
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    result.failure = std::string("cannot start the video system: ") + SDL_GetError();
    return result;
  }
  Application::PreparePaths(o.dataPath, o.persistentPath, o.cachePath, o.configPath);
  Application::ClearQuitForTests();
  const bool picture = o.pictureWidth > 0 && o.pictureHeight > 0;
  {
    Window win;
    // The first size: the script's screen, else the remembered window, else the picture at the
    // asked scale or the largest that fits the display's usable area.
    int width = script.screenWidth, height = script.screenHeight;
    int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
    bool fullScreen = o.fullScreen;
    const bool remembered = o.rememberWindow && PlayerPrefs::HasKey(kPrefWidth) && PlayerPrefs::HasKey(kPrefHeight);
    if (picture && !script.screenGiven) {
      SDL_Rect usable{0, 0, 1280, 720};
      SDL_GetDisplayUsableBounds(0, &usable);
      const int32_t s =
          o.scale > 0 ? o.scale : FitScale(o.pictureWidth, o.pictureHeight, usable.w * 9 / 10, usable.h * 9 / 10);
      width = o.pictureWidth * s;
      height = o.pictureHeight * s;
      if (remembered && o.scale == 0) {
        width = std::clamp(PlayerPrefs::GetInt(kPrefWidth), 64, 16384);
        height = std::clamp(PlayerPrefs::GetInt(kPrefHeight), 64, 16384);
      }
    }
    if (o.rememberWindow && !script.screenGiven) {
      const int rx = PlayerPrefs::GetInt(kPrefX, INT32_MIN), ry = PlayerPrefs::GetInt(kPrefY, INT32_MIN);
      if (rx != INT32_MIN && ry != INT32_MIN && OnSomeDisplay(rx, ry)) {
        x = rx;
        y = ry;
      }
      if (!o.fullScreen) fullScreen = PlayerPrefs::GetInt(kPrefFullScreen, 0) != 0;
    }
    const std::string title = o.title.empty() ? Application::Facts().productName.ToUtf8() : o.title;
    win.window = SDL_CreateWindow(
        title.c_str(), x, y, width, height,
        SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | (fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0));
    // The frame's battery mark shows the machine's power state while the window is open.
    SystemInfo::SetBatterySource([] {
      int percent = -1;
      const SDL_PowerState state = SDL_GetPowerInfo(nullptr, &percent);
      SystemInfo::Battery b;
      b.status = state == SDL_POWERSTATE_CHARGING ? 2 : state == SDL_POWERSTATE_ON_BATTERY ? 1 : 0;
      b.level = percent >= 0 && percent <= 100 ? percent : 100;
      return b;
    });
    if (!win.window || !SDL_GetWindowSurface(win.window)) {
      result.failure = std::string("cannot open a window: ") + SDL_GetError();
    } else {
      HostWindow::HostSetX11Window(X11WindowId(win.window));
      if (picture) SDL_SetWindowMinimumSize(win.window, std::min(o.pictureWidth, 240), std::min(o.pictureHeight, 240));
      // The engine's screen follows the window: the whole drawing area, or its shape at a whole
      // scale.
      auto syncSize = [&win, &o, picture] {
        int w = 0, h = 0;
        win.OutputSize(w, h);
        if (picture) ScreenForArea(o.pictureWidth, o.pictureHeight, o.scale, w, h, w, h);
        Screen::HostSetSize(std::max(w, 1), std::max(h, 1));
        win.Layout(Screen::Width(), Screen::Height());
      };
      auto setFullScreen = [&win, &syncSize](bool on) {
        SDL_SetWindowFullscreen(win.window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
        Screen::HostSetFullScreen(on);
        syncSize();
      };
      syncSize();
      float dpi = 0;
      if (SDL_GetDisplayDPI(SDL_GetWindowDisplayIndex(win.window), &dpi, nullptr, nullptr) == 0)
        Screen::HostSetDpi(dpi);
      Screen::HostSetFullScreen(fullScreen);
      MessageBox::ClearAnswers();
      // The platform's dialogs are drawn in the window and polled; the engine's own rare blocking
      // box stays the system's.
      MessageBox::SetInWindow(true);
      MessageBox::SetHandler([&win](const rt::String& t, const rt::String& m, const std::vector<MessageBoxButton>& b) {
        return ShowSdlMessageBox(win.window, t, m, b);
      });
      Clipboard::SetHandler([](const std::string& text) { SDL_SetClipboardText(text.c_str()); });
      SDL_StartTextInput();
      if (o.progress) o.progress("window " + std::to_string(Screen::Width()) + "x" + std::to_string(Screen::Height()));

      InputFeed feed;
      feed.Reset();
      ScriptPlayer player(script, o.screenshotDir);
      AudioOut audio(o.progress);
      Behaviour::TakeAwakeFailure();  // only the first scene's own count
      FrameDriver::LoadFirstScene();
      if (std::string awake = Behaviour::TakeAwakeFailure(); !awake.empty())
        result.failure = "start-up failed: " + awake;
      bool paused = false;
      bool leftDown = false;
      FingerSlots fingers;
      KeyBatch keys;
      int32_t tick = 0;
      const int64_t start = NowMicros();
      int64_t lastSecond = 0;
      int64_t lastFrameStart = NowMicros();
      int64_t presentMicros = 0;
      for (bool running = result.failure.empty(); running;) {
        const int64_t frameStart = NowMicros();
        audio.Advance(frameStart - lastFrameStart);
        lastFrameStart = frameStart;
        ++tick;
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
          switch (e.type) {
            // The close button: the game may ask first, and quits itself on a yes.
            case SDL_QUIT:
              if (Application::CloseRequested()) running = false;
              break;
            case SDL_WINDOWEVENT:
              // Anything but the focus and the pointer passing may leave the window showing
              // something else than the last frame (uncovered, shown, restored, resized).
              if (e.window.event != SDL_WINDOWEVENT_FOCUS_GAINED && e.window.event != SDL_WINDOWEVENT_FOCUS_LOST &&
                  e.window.event != SDL_WINDOWEVENT_ENTER && e.window.event != SDL_WINDOWEVENT_LEAVE)
                win.PresentWholeNext();
              if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) syncSize();
              if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) FrameDriver::SendFocus(true);
              if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) FrameDriver::SendFocus(false);
              if (e.window.event == SDL_WINDOWEVENT_MINIMIZED && !paused) FrameDriver::SendPause(paused = true);
              if (e.window.event == SDL_WINDOWEVENT_RESTORED && paused) FrameDriver::SendPause(paused = false);
              break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
              if (e.button.which == SDL_TOUCH_MOUSEID) break;  // a touch screen's copy: the finger comes below
              const bool down = e.type == SDL_MOUSEBUTTONDOWN;
              float x = 0, y = 0;
              win.ToScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y), x, y);
              if (e.button.button == SDL_BUTTON_LEFT) {
                if (down == leftDown || (down && fingers.Holds(0))) break;  // finger 0 is a touch's
                leftDown = down;
                if (down)
                  feed.PointerDown(0, x, y, true);
                else
                  feed.PointerUp(0, x, y);
              } else if (e.button.button == SDL_BUTTON_RIGHT) {
                feed.MouseButton(1, down);
              } else if (e.button.button == SDL_BUTTON_MIDDLE) {
                feed.MouseButton(2, down);
              }
              break;
            }
            case SDL_MOUSEMOTION: {
              if (e.motion.which == SDL_TOUCH_MOUSEID) break;
              float x = 0, y = 0;
              win.ToScreen(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y), x, y);
              if (leftDown)
                feed.PointerMove(0, x, y);
              else
                feed.MouseMove(x, y);
              break;
            }
            // A touch screen's fingers stay fingers, read with the touch layer's finger offset.
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
              const int32_t finger = fingers.Index(e.tfinger.fingerId, e.type == SDL_FINGERDOWN, leftDown);
              if (finger < 0) break;
              int winW = 0, winH = 0;
              SDL_GetWindowSize(win.window, &winW, &winH);
              float x = 0, y = 0;
              win.ToScreen(e.tfinger.x * static_cast<float>(winW), e.tfinger.y * static_cast<float>(winH), x, y);
              if (e.type == SDL_FINGERDOWN) feed.PointerDown(finger, x, y);
              if (e.type == SDL_FINGERMOTION) feed.PointerMove(finger, x, y);
              if (e.type == SDL_FINGERUP) {
                feed.PointerUp(finger, x, y);
                fingers.Release(e.tfinger.fingerId);
              }
              break;
            }
            case SDL_MOUSEWHEEL: {
              int mx = 0, my = 0;
              SDL_GetMouseState(&mx, &my);
              float x = 0, y = 0;
              win.ToScreen(static_cast<float>(mx), static_cast<float>(my), x, y);
              // A notch a sixth of the window's width, as a scripted wheel has it.
              feed.SetPinchSpreadForWidth(Screen::Width());
              feed.Wheel(static_cast<float>(e.wheel.y), x, y, rt::Clock::NowMillis());
              break;
            }
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
              const SDL_Keycode sym = e.key.keysym.sym;
              if (IsFullScreenKey(sym, e.key.keysym.mod)) {
                if (e.type == SDL_KEYDOWN && !e.key.repeat) setFullScreen(!Screen::FullScreen());
                break;
              }
              keys.Add({sym, e.key.keysym.mod, e.type == SDL_KEYDOWN, e.key.repeat != 0});
              break;
            }
            case SDL_TEXTINPUT: {
              rt::String text = rt::String::FromUtf8(e.text.text);
              for (int32_t i = 0; i < text.Length(); ++i) feed.Character(text[i]);
              break;
            }
            default:
              break;
          }
        }
        keys.FeedTo(feed);
        if (!running) break;  // the close button: the quit message follows below
        player.BeforeFrame(tick, rt::Clock::NowMillis(), feed, paused);
        Screen::Request req = Screen::HostTakeRequest();
        if (req.resize) {
          SDL_SetWindowSize(win.window, req.width, req.height);
          syncSize();
        }
        if (req.fullScreenChange && req.fullScreen != Screen::FullScreen()) setFullScreen(req.fullScreen);
        HostWindow::HostRunFrameStep(false);
        if (!paused) {
          FrameDriver::RunFrame(frameStart, feed);
          const int64_t before = ThreadCpuMicros();
          win.Present();
          presentMicros += ThreadCpuMicros() - before;
        }
        if (player.AfterFrame(tick) || Application::QuitRequested()) running = false;
        if (o.frames > 0 && tick >= o.frames) running = false;
        int64_t elapsed = NowMicros() - start;
        if (o.progress && elapsed / 1000000 > lastSecond) {
          lastSecond = elapsed / 1000000;
          o.progress("frame " + std::to_string(tick) + ", " + std::to_string(elapsed / 1000) + " ms");
        }
        // Pacing: the rest of the frame period, from the rate the game asked for.
        int64_t left = frameStart + Time::FramePeriodMicros() - NowMicros();
        if (running && left > 1000) SDL_Delay(static_cast<Uint32>(left / 1000));
      }
      if (result.failure.empty()) result.failure = player.Failure();
      if (std::string named = TakeNamedFailure(); !named.empty() && result.failure.empty()) result.failure = named;
      result.ticks = tick;
      FrameDriver::SendQuit();
      FrameDriver::Shutdown();
      HostWindow::HostRunFrameStep(true);
      feed.Reset();
      MessageBox::SetHandler(nullptr);
      MessageBox::SetInWindow(false);
      Clipboard::SetHandler(nullptr);
      SDL_StopTextInput();
      if (o.rememberWindow && !script.screenGiven) {
        // The size and place of the window as it was last shown outside full screen.
        const bool full = (SDL_GetWindowFlags(win.window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
        PlayerPrefs::SetInt(kPrefFullScreen, full ? 1 : 0);
        if (!full) {
          int wx = 0, wy = 0, ww = 0, wh = 0;
          SDL_GetWindowPosition(win.window, &wx, &wy);
          SDL_GetWindowSize(win.window, &ww, &wh);
          // The place of the frame the window manager put around the window: a new window is
          // placed by its frame, so the next start shows the window where it was.
          int top = 0, left = 0;
          if (SDL_GetWindowBordersSize(win.window, &top, &left, nullptr, nullptr) != 0) top = left = 0;
          PlayerPrefs::SetInt(kPrefX, wx - left);
          PlayerPrefs::SetInt(kPrefY, wy - top);
          PlayerPrefs::SetInt(kPrefWidth, ww);
          PlayerPrefs::SetInt(kPrefHeight, wh);
        }
        if (!PlayerPrefs::Save() && result.failure.empty())
          result.failure = "cannot save the preferences to " + PlayerPrefs::FilePath();
      }
      if (o.progress) {
        o.progress("present: " + std::to_string(presentMicros) + " us of processor time");
        o.progress("done: " + std::to_string(tick) + " frames");
      }
    }
  }
  SDL_Quit();
  return result;
}

}  // namespace engine
