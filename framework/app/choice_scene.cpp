#include "framework/app/choice_scene.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "framework/app/config.h"
#include "framework/app/log.h"
#include "framework/base/calendar_fields.h"
#include "framework/base/string_util.h"
#include "framework/draw/draw_context.h"
#include "framework/draw/matrix3.h"
#include "framework/input/device_screen.h"
#include "framework/media/sprite_set.h"
#include "framework/media/system_images.h"
#include "framework/text/language.h"
#include "framework/text/text_box.h"
#include "runtime/number.h"

namespace vmf {

namespace {

const int32_t kTextColour = static_cast<int32_t>(DrawContext::PackRgb(44, 21, 10));
const int32_t kSelectedColour = static_cast<int32_t>(DrawContext::PackRgb(48, 181, 236));

// A name the pack job returned must stay inside the export folder.
bool IsPlainFileName(const rt::String& name) {
  if (name.IsNull() || name.Length() == 0 || name == rt::String(".") || name == rt::String("..")) return false;
  for (int32_t i = 0; i < name.Length(); ++i)
    if (name[i] == u'/' || name[i] == u'\\' || name[i] == u'\0') return false;
  return true;
}

// Writes through a temporary file, so a failed write leaves an existing file as it was.
void WriteUtf8(const std::filesystem::path& path, const rt::String& text) {
  std::filesystem::path temp = path;
  temp += ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    std::string bytes = text.IsNull() ? std::string() : text.ToUtf8();
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::filesystem::filesystem_error("cannot write", temp, std::make_error_code(std::errc::io_error));
  }
  std::filesystem::rename(temp, path);
}

}  // namespace

bool NoticeScene::Start() {
  Init();
  frameCounter = 0;
  SetSoftKeys(rt::String::Empty(), rt::String::Empty(), nullptr, nullptr);
  return true;
}

bool NoticeScene::Update() {
  FrameworkScene::Update();
  frameCounter = (frameCounter + 1) % 24;
  return true;
}

void NoticeScene::Draw(const rt::Ref<DrawContext>& g) {
  FrameworkScene::Draw(g);
  const float w = LayoutWidth(), h = LayoutHeight();
  const int32_t tx = g->GetTranslateX(), ty = g->GetTranslateY();
  g->Translate(0, 0);
  g->SetColorArgb(0, 0, 0, 192);
  g->FillRect(0, 0, static_cast<int32_t>(w), static_cast<int32_t>(h));
  const int32_t x0 = static_cast<int32_t>(w / 2 - 100), y0 = static_cast<int32_t>(h / 2 - 55);
  auto sprites = SystemImages::GetSprite14();
  sprites->DrawNineSliceLayers(g, 216, 126, 0, 0, x0 - 8, y0 - 8);
  sprites->DrawHSliceLayers(g, 200, 0, 9, x0, y0);
  g->SetColorRgb(250, 250, 225);
  g->DrawStringAnchored(Translate(kTitleKey), 2, static_cast<int32_t>(w / 2), y0 + 5);
  TextBox::DrawText(g, Translate(kMessageKey), kTextColour, 6, 34, 0, x0, y0 + 21, 200, 89);
  g->Translate(static_cast<float>(tx), static_cast<float>(ty));
}

ChoiceScene::ChoiceScene(const rt::Array<rt::String>& entries, int32_t initial, const rt::Ref<rt::Object>& callerTag)
    : FrameworkScene(kId), items(entries), initialIndex(initial), tag(callerTag), twoColumns(entries.Length() > 6) {
  if (Config::LogEnabled)
    Log::Print(
        rt::String(kLogBefore) + rt::ToText(items.Length()) + kLogMiddle + (twoColumns ? "True" : "False") + kLogAfter,
        nullptr);
  value = initial;
  result = rt::Array<rt::String>(2);
}

bool ChoiceScene::Start() {
  Init();
  frameCounter = 0;
  if (Config::DebugMode && Config::OffDevice)
    SetSoftKeys(kDeveloperLabel, kCloseLabel, nullptr, nullptr);
  else
    SetSoftKeys(rt::String::Empty(), kCloseLabel, nullptr, nullptr);
  return true;
}

bool ChoiceScene::Update() {
  FrameworkScene::Update();
  frameCounter = (frameCounter + 1) % 24;
  auto screen = Screen();
  const int32_t n = items.Length();
  auto move = [&](int32_t delta) { value = ((value + delta) % n + n) % n; };
  if (n > 0) {
    if (!twoColumns) {
      if (screen->IsKeyRepeat(DeviceScreen::kKeyUp)) move(-1);
      if (screen->IsKeyRepeat(DeviceScreen::kKeyDown)) move(1);
    } else if (screen->IsKeyRepeat(DeviceScreen::kKeyUp)) {
      move(-2);
    } else if (screen->IsKeyRepeat(DeviceScreen::kKeyDown)) {
      move(2);
    } else if (screen->IsKeyRepeat(DeviceScreen::kKeyLeft)) {
      move(-1);
    } else if (screen->IsKeyRepeat(DeviceScreen::kKeyRight)) {
      move(1);
    }
  }
  if (screen->IsKeyPressed(kSelectKey)) {
    result[0] = rt::ToText(value);
    FinishSelf();
  } else if (IsSoftKeyOrKey(kDeveloperLabel, 0)) {
    RunDeveloperExport();
  } else if (IsSoftKeyOrKey(kCloseLabel, 0)) {
    result = rt::Array<rt::String>(2);
    FinishSelf();
  }
  return true;
}

void ChoiceScene::Draw(const rt::Ref<DrawContext>& g) {
  FrameworkScene::Draw(g);
  const int32_t tx = g->GetTranslateX(), ty = g->GetTranslateY();
  g->Translate(0, 0);
  auto clip = g->CopyClipRect();
  const float scale = ScalePercent();
  const float w = clip[2] * 100.0f / scale, h = clip[3] * 100.0f / scale;
  g->SetColorArgb(0, 0, 0, 128);
  g->FillRect(0, 0, static_cast<int32_t>(w), static_cast<int32_t>(h));

  const int32_t n = items.Length();
  int32_t rowHeight, panelHeight, panelWidth, columnWidth;
  bool scaled = false;
  if (!twoColumns) {
    rowHeight = 28;
    panelHeight = 28 * n + 24;
    panelWidth = 152;
    columnWidth = 150;
  } else {
    const int32_t rows = (n + 1) / 2;
    rowHeight = 26;
    panelHeight = 26 * rows + 24;
    if (w < 400 && w > h) {
      panelWidth = 302;
      columnWidth = 150;
      scaled = true;
    } else if (w - 16 < 302) {
      panelWidth = static_cast<int32_t>(w) - 16;
      columnWidth = (static_cast<int32_t>(w) - 18) / 2;
    } else {
      panelWidth = 302;
      columnWidth = 150;
    }
  }
  int32_t x0 = static_cast<int32_t>(w) / 2 - panelWidth / 2;
  int32_t y0 = static_cast<int32_t>(h) / 2 - panelHeight / 2;
  float s = 1.0f, offsetX = 0, offsetY = 0;
  if (scaled) {
    s = 0.75f;
    x0 = static_cast<int32_t>(static_cast<float>(x0) + (w / 2) * (1 - 0.75f));
    y0 = static_cast<int32_t>(static_cast<float>(y0) + (h / 2) * (1 - 0.75f));
    offsetX = static_cast<float>(x0);
    offsetY = static_cast<float>(y0);
    g->PushMatrix(Matrix3::SharedScale(0.75f, 0.75f, 0, 0));
    g->PushTranslate(0, 0);
    g->FlushOffset(x0, y0);
  }
  auto sprites = SystemImages::GetSprite14();
  sprites->DrawNineSliceLayers(g, panelWidth + 16, panelHeight + 16, 0, 0, x0 - 8, y0 - 8);
  sprites->DrawHSliceLayers(g, panelWidth, 0, 9, x0, y0);
  g->SetColorRgb(250, 250, 225);
  g->DrawStringAnchored(rt::String(kTitleBefore) + rt::ToText(n) + kTitleAfter, 2, static_cast<int32_t>(w / 2), y0 + 5);
  for (int32_t i = 0; i < n; ++i) {
    const int32_t c = (twoColumns && (i % 2) == 1) ? panelWidth / 2 : 0;
    const int32_t r = twoColumns ? i / 2 : i;
    const int32_t ex = x0 + c, ey = y0 + 24 + rowHeight * r;
    const bool selected = i == value;
    if (i == initialIndex)
      sprites->DrawHSliceLayers(g, columnWidth - 28, 3, 0, ex + 14, ey + 4);
    else
      sprites->DrawHSliceLayers(g, columnWidth - 32, selected ? 2 : 1, 0, ex + 16, ey + 6);
    if (selected && i == initialIndex) sprites->DrawHSliceLayers(g, columnWidth - 32, 2, 0, ex + 16, ey + 6);
    DrawItem(g, items[i], columnWidth, rowHeight, selected ? kSelectedColour : kTextColour, ex, ey);
    AddRegion(2, static_cast<int32_t>(offsetX + s * static_cast<float>(ex)),
              static_cast<int32_t>(offsetY + s * static_cast<float>(ey)),
              static_cast<int32_t>(s * static_cast<float>(columnWidth)),
              static_cast<int32_t>(s * static_cast<float>(rowHeight)), 0x20000 | i, nullptr);
  }
  if (scaled) {
    g->PopLayer();  // the folded panel origin
    g->PopTranslate();
    g->PopMatrix();
  }
  g->Translate(static_cast<float>(tx), static_cast<float>(ty));
}

void ChoiceScene::DrawItem(const rt::Ref<DrawContext>& g, const rt::String& text, int32_t width, int32_t height,
                           int32_t colour, int32_t x, int32_t y) {
  int32_t sy = -1;
  if (text == rt::String(kPictureItemA))
    sy = 210;
  else if (text == rt::String(kPictureItemB))
    sy = 252;
  if (sy >= 0) {
    auto images = SystemImages::GetImages();
    g->PushMatrix(Matrix3::SharedScale(0.333f, 0.333f, 0, 0));
    g->DrawRegion(images[16], 104, sy, 152, 42, static_cast<int32_t>(static_cast<float>(x + width / 2) - 25.333334f),
                  y + 7);
    g->PopMatrix();
    return;
  }
  TextBox::DrawText(g, text, colour, 6, 34, 0, x + 20, y + 4, width - 40, height - 8);
}

bool ChoiceScene::OnTouch(const rt::Ref<TouchRegionEvent>& touch) {
  FrameworkScene::OnTouch(touch);
  return false;
}

void ChoiceScene::RunDeveloperExport() {
  rt::String item = initialIndex >= 0 && initialIndex < items.Length() ? items[initialIndex] : rt::String();
  bool flag = false;
  rt::String replacement;
  for (int32_t i = 0; i < 4; ++i) {
    if (item == rt::String(kExportItems[i])) {
      flag = true;
      if (kExportReplacements[i]) replacement = kExportReplacements[i];
      break;
    }
  }
  auto now = CalendarFields::Now();
  const int32_t key = now->Get(CalendarFields::kYear) * 100 + now->Get(CalendarFields::kMonth);
  rt::String name, first, second;
  Language::RunPackJob(flag, key, name, first, second, true);
  try {
    std::filesystem::path folder = std::filesystem::current_path() / kExportFolder;
    std::filesystem::create_directories(folder);
    Log::Print(rt::String::FromUtf8("export folder: " + folder.string()), nullptr);
    if (!replacement.IsNull()) name = StringUtil::ReplaceAll(name, kExportPlaceholder, replacement);
    if (!IsPlainFileName(name)) {
      Log::Print("export refused: the pack name is not a plain file name: " + name, nullptr);
      return;
    }
    auto fix = [](const rt::String& t) { return t.IsNull() ? t : StringUtil::ReplaceAll(t, kExportFrom, kExportTo); };
    first = fix(first);
    second = fix(second);
    if (!second.IsNull()) {
      std::string stem = std::filesystem::path(name.ToUtf8()).stem().string();
      WriteUtf8(folder / (stem + kExportFirstSuffix), first);
      WriteUtf8(folder / (stem + kExportSecondSuffix), second);
    } else {
      WriteUtf8(folder / name.ToUtf8(), first);
    }
  } catch (const std::filesystem::filesystem_error& e) {
    Log::Print(rt::String::FromUtf8(std::string("export failed: ") + e.what()), nullptr);
  }
}

}  // namespace vmf
