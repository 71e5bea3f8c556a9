#include <SDL_keycode.h>
#include <gtest/gtest.h>

#include "engine/core/key_code.h"
#include "engine/host_sdl/window_host.h"

using engine::WindowHost;
namespace K = engine::KeyCode;

TEST(WindowKeyMap, DesktopKeysReachTheEngineCodesTheKeyTablesUse) {
  const std::pair<int32_t, int32_t> cases[] = {
      {SDLK_BACKSPACE, 8}, {SDLK_RETURN, 13},    {SDLK_ESCAPE, 27},     {SDLK_SPACE, 32},
      {SDLK_0, 48},        {SDLK_9, 57},         {SDLK_a, 97},          {SDLK_z, 122},
      {SDLK_KP_0, 256},    {SDLK_KP_9, 265},     {SDLK_KP_DIVIDE, 267}, {SDLK_KP_MULTIPLY, 268},
      {SDLK_KP_PLUS, 270}, {SDLK_KP_ENTER, 271}, {SDLK_UP, 273},        {SDLK_DOWN, 274},
      {SDLK_RIGHT, 275},   {SDLK_LEFT, 276},     {SDLK_HOME, 278},      {SDLK_F1, 282},
      {SDLK_F6, K::F6},    {SDLK_F12, 293},      {SDLK_F15, 296},       {SDLK_RSHIFT, 303},
      {SDLK_LSHIFT, 304},  {SDLK_RCTRL, 305},    {SDLK_LCTRL, 306},     {SDLK_HASH, 35},
      {SDLK_ASTERISK, 42}, {SDLK_CAPSLOCK, 0},   {SDLK_PRINTSCREEN, 0},
  };
  for (const auto& [sdl, engineCode] : cases) EXPECT_EQ(WindowHost::EngineKeyCode(sdl), engineCode) << sdl;
}

TEST(WindowScale, TheLargestWholeScaleThatFitsAndNeverBelowOne) {
  struct Case {
    int32_t areaW, areaH, want;
  } cases[] = {
      {240, 280, 1}, {479, 560, 1}, {480, 560, 2}, {1920, 1080, 3}, {3840, 2160, 7}, {100, 100, 1}, {0, 0, 1},
  };
  for (const auto& c : cases)
    EXPECT_EQ(engine::WindowHost::FitScale(240, 280, c.areaW, c.areaH), c.want) << c.areaW << "x" << c.areaH;
  EXPECT_EQ(engine::WindowHost::FitScale(0, 0, 800, 600), 1);
}
