#include "native/desktop/splash.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>

#include "engine/core/event.h"
#include "engine/core/resources.h"
#include "engine/core/screen.h"
#include "engine/core/time.h"
#include "engine/gfx/gui.h"
#include "engine/gfx/image_codec.h"
#include "engine/gfx/texture.h"
#include "native/desktop/desktop_plugin.h"
#include "native/desktop/panel_overlay.h"
#include "native/desktop/splash_movie.h"

namespace native::desktop {

namespace {

struct SizedName {
  const char* prefix;
  const char* suffix;
};

// By the long side in pixels; S decides only for 2560.
SizedName NameFor(int32_t l, int32_t s) {
  switch (l) {
    case 1136: case 1334: case 1366: case 1920: return {"16x9_", "_1920"};
    case 2208: return {"16x9_", "_2560"};
    case 4096: return {"16x9_", "_4096"};
    case 5120: return {"16x9_", "_5120"};
    case 1280: case 1440: return {"16x10_", "_1440"};
    case 2304: case 2880: return {"16x10_", "_2880"};
    case 2560: return s == 1600 ? SizedName{"16x10_", "_2880"} : SizedName{"16x9_", "_2560"};
    case 1792: case 2436: case 2688: return {"19.5x9_", ""};
    case 2048: case 2224: case 2732: return {"4x3_", ""};
    case 2360: case 2388: return {"4.3x3_", ""};
    default: break;
  }
  const float ratio = static_cast<float>(s) / static_cast<float>(l);
  return {ratio > 0.6f ? "4x3_" : "19.5x9_", ""};
}

const char* OrientationWord(float w, float h) { return w > h ? "Landscape" : "Portrait"; }

// Background colours: dark behind the movie, the logo's slate behind the logo.
const engine::Color kMovieBack(0.05f, 0.05f, 0.05f, 1);
const engine::Color kLogoBack(41 / 255.0f, 49 / 255.0f, 57 / 255.0f, 1);

struct Sequence {
  SplashState state;
  int64_t nextTick = 0;
  bool ticking = false;  // the display link: present exactly while showing
  std::unique_ptr<SplashMoviePlayer> player;  // none when no readable movie was found
  int32_t movieTicks = 0;                     // ticks since the movie started
  rt::Ref<engine::Texture2D> logo, back, curtain, picture;
  int64_t pictureNumber = -1;  // the player's picture the texture holds, at pictureW x pictureH
  int32_t pictureW = 0, pictureH = 0;
  engine::Color backColor, curtainColor;
};

std::unique_ptr<Sequence>& Instance() {
  static std::unique_ptr<Sequence> s;
  return s;
}

float ViewWidth() { return static_cast<float>(engine::Screen::Width()); }
float ViewHeight() { return static_cast<float>(engine::Screen::Height()); }

void EndPlay(Sequence& q);

void StartLogo(Sequence& q) {
  SplashState& st = q.state;
  st.phase = SplashPhase::kFadeIn;
  st.frame = 0;
  st.logoShown = true;
  st.curtain = 1;
  st.logoSide = SplashLogoSide(ViewWidth(), ViewHeight());
  // A missing or unreadable logo leaves the place empty; the timing is the same.
  q.logo = nullptr;
  const rt::Array<uint8_t> bytes = engine::Resources::LoadBytes(kLaunchLogoFile);
  if (!bytes.IsNull()) {
    try {
      const engine::RgbaImage img =
          engine::DecodePng(std::span<const uint8_t>(bytes.begin(), static_cast<size_t>(bytes.Length())));
      auto tex = rt::New<engine::Texture2D>(img.width, img.height);
      for (int32_t y = 0; y < img.height; ++y)
        for (int32_t x = 0; x < img.width; ++x) {
          const uint8_t* p = &img.pixels[(static_cast<size_t>(y) * img.width + x) * 4];
          // Textures count rows from the bottom.
          tex->SetPixel(x, img.height - 1 - y, engine::Color(p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f));
        }
      tex->Apply();
      q.logo = tex;
    } catch (const std::exception&) {
      q.logo = nullptr;
    }
  }
  st.logoLoaded = static_cast<bool>(q.logo);
}

// The player's clock is the display link: a tick is a 30th of a second of the movie.
int64_t MovieMicros(int32_t ticks) { return static_cast<int64_t>(ticks) * 1000000 / 30; }

void StartPlay(Sequence& q) {
  q.state.phase = SplashPhase::kMovie;
  if (!q.player) {
    StartLogo(q);
    return;
  }
  q.state.movieShown = true;
  q.movieTicks = 0;
  if (!q.player->SeekToZero()) {
    NativeLog(("start-up movie stopped: " + q.player->Error()).c_str());
    EndPlay(q);
  }
}

// At the end of the movie, or a touch during it.
void EndPlay(Sequence& q) {
  q.state.movieShown = false;
  q.picture = nullptr;
  q.pictureNumber = -1;
  StartLogo(q);
}

void EndLogo(Sequence& q) {
  q.state.phase = SplashPhase::kFinished;
  q.state.logoShown = false;
  q.logo = nullptr;
}

void Close() { Instance().reset(); }

// One display-link tick; false once the sequence has closed.
bool Tick(Sequence& q) {
  SplashState& st = q.state;
  const int32_t n = ++st.frame;
  switch (st.phase) {
    case SplashPhase::kShown:
      StartPlay(q);
      break;
    case SplashPhase::kMovie:
      // The end-of-movie notification: the player has passed its last picture.
      if (q.player && st.movieShown && !q.player->AdvanceTo(MovieMicros(++q.movieTicks))) {
        if (!q.player->Error().empty()) NativeLog(("start-up movie stopped: " + q.player->Error()).c_str());
        EndPlay(q);
      }
      break;
    case SplashPhase::kFadeIn:
      if (n < 12) {
        st.curtain = 1.0f + static_cast<float>(n) * -23.181818181818183f / 255.0f;
      } else {
        st.phase = SplashPhase::kHold;
        st.frame = 0;
        st.curtain = 0;
      }
      break;
    case SplashPhase::kHold:
      if (n >= 45) {
        st.phase = SplashPhase::kFadeOut;
        st.frame = 0;
      }
      break;
    case SplashPhase::kFadeOut:
      if (n < 9) {
        st.curtain = static_cast<float>(n) * 31.875f / 255.0f;
      } else {
        st.phase = SplashPhase::kFinished;
        st.frame = 0;
        st.curtain = 1;
      }
      break;
    case SplashPhase::kFinished:
      EndLogo(q);
      Close();
      return false;
    default:
      break;
  }
  return true;
}

rt::Ref<engine::Texture2D> Solid(const engine::Color& c) {
  auto t = rt::New<engine::Texture2D>(1, 1);
  t->SetPixel(0, 0, c);
  t->Apply();
  return t;
}

// The player's picture, scaled by the player to the view, into the texture when it changed.
void DrawMoviePicture(Sequence& q, int32_t w, int32_t h) {
  if (w <= 0 || h <= 0) return;
  if (!q.picture || q.pictureNumber != q.player->PictureNumber() || q.pictureW != w || q.pictureH != h) {
    if (!q.picture) q.picture = rt::New<engine::Texture2D>(w, h);
    q.picture->SetPixelData(w, h, q.player->Picture(w, h));
    q.picture->Apply();
    q.pictureNumber = q.player->PictureNumber();
    q.pictureW = w;
    q.pictureH = h;
  }
  engine::Gui::DrawTextureWithTexCoords(engine::Rect(0, 0, static_cast<float>(w), static_cast<float>(h)), *q.picture,
                                        engine::Rect(0, 0, 1, 1), false);
}

}  // namespace

SplashMovieNames SplashMovieNamesFor(float widthPt, float heightPt, float scale) {
  const bool landscape = widthPt > heightPt;
  const int32_t l = static_cast<int32_t>((landscape ? widthPt : heightPt) * scale);
  const int32_t s = static_cast<int32_t>((landscape ? heightPt : widthPt) * scale);
  const SizedName n = NameFor(l, s);
  const std::string word = OrientationWord(widthPt, heightPt);
  return {std::string(n.prefix) + word + n.suffix + ".mp4", "4x3_" + word + ".mp4"};
}

std::string ChooseSplashMovie(float widthPt, float heightPt, float scale,
                              const std::function<bool(const std::string&)>& exists) {
  const SplashMovieNames names = SplashMovieNamesFor(widthPt, heightPt, scale);
  if (exists(names.sized)) return names.sized;
  if (exists(names.fallback)) return names.fallback;
  return {};
}

int32_t SplashLogoSide(float viewWidth, float viewHeight) {
  const float m = std::min(viewWidth, viewHeight);
  int32_t g = 128;
  while (g <= 1024 && static_cast<float>(g + 64) < m) g += 64;
  return g < 1024 ? g : static_cast<int32_t>(m);
}

int32_t ShowSplash(int64_t nowMicros) {
  std::unique_ptr<Sequence>& inst = Instance();
  if (!inst) {
    inst = std::make_unique<Sequence>();
    const std::string folder = engine::Resources::Folder();
    const std::string movie = ChooseSplashMovie(ViewWidth(), ViewHeight(), 1.0f, [&](const std::string& name) {
      std::error_code ec;
      return !folder.empty() && std::filesystem::is_regular_file(std::filesystem::path(folder) / name, ec);
    });
    // A movie that cannot be played is a missing one: the logo follows at once.
    if (!movie.empty()) {
      std::string error;
      inst->player = SplashMoviePlayer::Open((std::filesystem::path(folder) / movie).string(), error);
      if (!inst->player) NativeLog(("start-up movie " + movie + " not played: " + error).c_str());
    }
  }
  Sequence& q = *inst;
  if (q.ticking) return 0;
  q.state = SplashState{};
  q.state.phase = SplashPhase::kShown;
  q.ticking = true;
  q.nextTick = nowMicros + kSplashTickMicros;
  return ViewWidth() > ViewHeight() ? 3 : 1;
}

bool SplashClosed() { return !Instance(); }

void AdvanceSplash(int64_t nowMicros) {
  while (Instance() && Instance()->ticking && nowMicros >= Instance()->nextTick) {
    Sequence& q = *Instance();
    q.nextTick += kSplashTickMicros;
    if (!Tick(q)) return;
  }
}

void TouchSplash() {
  if (!Instance()) return;
  SplashState& st = Instance()->state;
  if (st.phase == SplashPhase::kMovie && st.movieShown) {
    EndPlay(*Instance());
    return;
  }
  if (st.phase == SplashPhase::kFadeIn || st.phase == SplashPhase::kHold || st.phase == SplashPhase::kFadeOut) {
    st.phase = SplashPhase::kFinished;
    st.frame = 0;
  }
}

SplashState CurrentSplash() { return Instance() ? Instance()->state : SplashState{}; }

void DrawSplashOverlay() {
  if (!Instance()) return;
  engine::Event* e = engine::Event::Current();
  if (!e) return;
  if (e->type == engine::EventType::Repaint) {
    AdvanceSplash(static_cast<int64_t>(std::llround(static_cast<double>(engine::Time::TimeSinceStart()) * 1e6)));
    if (!Instance()) return;
    Sequence& q = *Instance();
    const float w = ViewWidth(), h = ViewHeight();
    const engine::Rect whole(0, 0, w, h);
    const engine::Rect all(0, 0, 1, 1);
    const bool logo = q.state.logoShown;
    const engine::Color backColor = logo ? kLogoBack : kMovieBack;
    if (!q.back || !(q.backColor == backColor)) {
      q.back = Solid(backColor);
      q.backColor = backColor;
    }
    engine::Gui::DrawTextureWithTexCoords(whole, *q.back, all, false);
    if (q.state.movieShown) {
      DrawMoviePicture(q, static_cast<int32_t>(w), static_cast<int32_t>(h));
      return;
    }
    if (!logo) return;
    const float side = static_cast<float>(q.state.logoSide);
    if (q.logo)
      engine::Gui::DrawTextureWithTexCoords(engine::Rect(w * 0.5f - side * 0.5f, h * 0.5f - side * 0.5f, side, side),
                                            *q.logo, all);
    if (q.state.curtain > 0) {
      const engine::Color c(0, 0, 0, q.state.curtain);
      if (!q.curtain || !(q.curtainColor == c)) {
        q.curtain = Solid(c);
        q.curtainColor = c;
      }
      engine::Gui::DrawTextureWithTexCoords(whole, *q.curtain, all);
    }
    return;
  }
  // The sequence covers the game: it takes every pointer and key event, a lifted pointer or key
  // as a touch.
  if (e->type == engine::EventType::MouseUp || e->type == engine::EventType::KeyUp) TouchSplash();
  if (e->IsMouse() || e->type == engine::EventType::KeyDown || e->type == engine::EventType::KeyUp) e->Use();
}

void ResetSplashForTests() { Instance().reset(); }

}  // namespace native::desktop

extern "C" {

int32_t NativeSplashShow() {
  native::desktop::InstallPanelOverlay();
  return native::desktop::ShowSplash(
      static_cast<int64_t>(std::llround(static_cast<double>(engine::Time::TimeSinceStart()) * 1e6)));
}

bool NativeSplashIsClosed() { return native::desktop::SplashClosed(); }

}  // extern "C"
