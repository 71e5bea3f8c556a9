#include "engine/host_sdl/window_host.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/application.h"
#include "engine/core/audio_mixer.h"
#include "engine/core/frame_driver.h"
#include "engine/core/frame_output.h"
#include "engine/core/input_feed.h"
#include "engine/core/key_code.h"
#include "engine/core/message_box.h"
#include "engine/core/screen.h"
#include "engine/core/time.h"
#include "engine/host_headless/script_player.h"
#include "runtime/clock.h"

namespace engine {

namespace {

int64_t NowMicros() {
  return static_cast<int64_t>(SDL_GetPerformanceCounter() * 1000000.0 /
                              static_cast<double>(SDL_GetPerformanceFrequency()));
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

struct Window {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  int textureW = 0, textureH = 0;

  ~Window() {
    if (texture) SDL_DestroyTexture(texture);
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
  }

  void Present() {
    FrameImage img;
    FramePresenter* p = FrameOutput::Presenter();
    if (p && p->CurrentFrame(img) && img.rgba && img.width > 0 && img.height > 0) {
      if (!texture || textureW != img.width || textureH != img.height) {
        if (texture) SDL_DestroyTexture(texture);
        texture =
            SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STREAMING, img.width, img.height);
        textureW = img.width;
        textureH = img.height;
      }
      if (texture) {
        SDL_UpdateTexture(texture, nullptr, img.rgba, img.stride);
        SDL_RenderCopy(renderer, texture, nullptr, nullptr);
        SDL_RenderPresent(renderer);
        return;
      }
    }
    SDL_SetRenderDrawColor(renderer, 24, 28, 36, 255);  // no renderer yet: a plain colour
    SDL_RenderClear(renderer);
    SDL_RenderPresent(renderer);
  }
};

}  // namespace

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

bool WindowHost::DisplayAvailable() {
  const char* x = std::getenv("DISPLAY");
  const char* w = std::getenv("WAYLAND_DISPLAY");
  if ((!x || !*x) && (!w || !*w)) return false;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return true;
}

bool WindowHost::Run(const WindowOptions& o) {
  const Script& script = o.script;
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "cannot start the video system: %s\n", SDL_GetError());
    return false;
  }
  bool ok = true;
  {
    Window win;
    std::string title = Application::Facts().productName.ToUtf8();
    win.window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, script.screenWidth,
                                  script.screenHeight, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (win.window) win.renderer = SDL_CreateRenderer(win.window, -1, 0);
    if (!win.window || !win.renderer) {
      std::fprintf(stderr, "cannot open a window: %s\n", SDL_GetError());
      ok = false;
    } else {
      Application::PreparePaths(o.dataPath, o.persistentPath, o.cachePath);
      Application::ClearQuitForTests();
      auto syncSize = [&win] {
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(win.renderer, &w, &h);
        Screen::HostSetSize(w, h);
      };
      syncSize();
      float dpi = 0;
      if (SDL_GetDisplayDPI(SDL_GetWindowDisplayIndex(win.window), &dpi, nullptr, nullptr) == 0)
        Screen::HostSetDpi(dpi);
      Screen::HostSetFullScreen(false);
      MessageBox::ClearAnswers();
      MessageBox::SetHandler([&win](const rt::String& t, const rt::String& m, const std::vector<MessageBoxButton>& b) {
        return ShowSdlMessageBox(win.window, t, m, b);
      });
      SDL_StartTextInput();
      if (o.progress) o.progress("window " + std::to_string(Screen::Width()) + "x" + std::to_string(Screen::Height()));

      InputFeed feed;
      feed.Reset();
      ScriptPlayer player(script);
      AudioOut audio(o.progress);
      FrameDriver::LoadFirstScene();
      bool paused = false;
      bool leftDown = false;
      int32_t tick = 0;
      const int64_t start = NowMicros();
      int64_t lastSecond = 0;
      int64_t lastFrameStart = NowMicros();
      for (bool running = true; running;) {
        const int64_t frameStart = NowMicros();
        audio.Advance(frameStart - lastFrameStart);
        lastFrameStart = frameStart;
        ++tick;
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
          switch (e.type) {
            case SDL_QUIT:
              running = false;
              break;
            case SDL_WINDOWEVENT:
              if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) syncSize();
              if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) FrameDriver::SendFocus(true);
              if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) FrameDriver::SendFocus(false);
              if (e.window.event == SDL_WINDOWEVENT_MINIMIZED && !paused) FrameDriver::SendPause(paused = true);
              if (e.window.event == SDL_WINDOWEVENT_RESTORED && paused) FrameDriver::SendPause(paused = false);
              break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
              bool down = e.type == SDL_MOUSEBUTTONDOWN;
              auto x = static_cast<float>(e.button.x), y = static_cast<float>(e.button.y);
              if (e.button.button == SDL_BUTTON_LEFT) {
                leftDown = down;
                if (down)
                  feed.PointerDown(0, x, y);
                else
                  feed.PointerUp(0, x, y);
              } else if (e.button.button == SDL_BUTTON_RIGHT) {
                feed.MouseButton(1, down);
              } else if (e.button.button == SDL_BUTTON_MIDDLE) {
                feed.MouseButton(2, down);
              }
              break;
            }
            case SDL_MOUSEMOTION:
              if (leftDown)
                feed.PointerMove(0, static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
              else
                feed.MouseMove(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
              break;
            case SDL_MOUSEWHEEL: {
              int mx = 0, my = 0;
              SDL_GetMouseState(&mx, &my);
              feed.Wheel(static_cast<float>(e.wheel.y), static_cast<float>(mx), static_cast<float>(my),
                         rt::Clock::NowMillis());
              break;
            }
            case SDL_KEYDOWN:
            case SDL_KEYUP:
              if (int32_t code = EngineKeyCode(e.key.keysym.sym))
                feed.Key(code, e.type == SDL_KEYDOWN, e.key.repeat != 0);
              break;
            case SDL_TEXTINPUT: {
              rt::String text = rt::String::FromUtf8(e.text.text);
              for (int32_t i = 0; i < text.Length(); ++i) feed.Character(text[i]);
              break;
            }
            default:
              break;
          }
        }
        if (!running) break;  // the close button: the quit message follows below
        player.BeforeFrame(tick, rt::Clock::NowMillis(), feed, paused);
        Screen::Request req = Screen::HostTakeRequest();
        if (req.resize) {
          SDL_SetWindowSize(win.window, req.width, req.height);
          syncSize();
        }
        if (req.fullScreenChange && req.fullScreen != Screen::FullScreen()) {
          SDL_SetWindowFullscreen(win.window, req.fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
          Screen::HostSetFullScreen(req.fullScreen);
          syncSize();
        }
        if (!paused) {
          FrameDriver::RunFrame(frameStart, feed);
          win.Present();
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
      FrameDriver::SendQuit();
      FrameDriver::Shutdown();
      feed.Reset();
      MessageBox::SetHandler(nullptr);
      SDL_StopTextInput();
      if (o.progress) o.progress("done: " + std::to_string(tick) + " frames");
    }
  }
  SDL_Quit();
  return ok;
}

}  // namespace engine
