// The screen's drawing: a framed window in a 240 x 240 area centred in the host panel, the menu
// with its cursor and one touch button a row, or the progress with dots and a percentage; the
// debug counters in panel coordinates.
#include <string>

#include "framework/app/config.h"
#include "framework/draw/draw_context.h"
#include "framework/input/touch_layer.h"
#include "framework/input/touch_region.h"
#include "framework/media/sprite_pack.h"
#include "framework/media/sprite_set.h"
#include "game/app/touch_button_layer.h"
#include "game/save/data_transfer_screen.h"
#include "game/state/game_main.h"
#include "game/state/state_text.h"

namespace game {

namespace {

// Paints the transfer screen in one of two forms, chosen by State: a menu for 0, progress for 1
// and 2. Paint runs the tick, shifts the origin to the centred area and calls DrawContent, which
// adds the window, the panel and then the form. Menu rows are lists of strings whose length
// decides what is shown, and rows with an id of 0 or more take two text lines. WindowHeight and
// the menu loop must agree on the row heights.
rt::String Decimal(int64_t v) { return rt::String::FromUtf8(std::to_string(v)); }

int64_t NumberOf(const rt::String& text) {
  try {
    // Reads leading digits and ignores what follows, so "12ab" gives 12. Text without a number, or
    // with one too large, makes stoll throw and counts as 0.
    return std::stoll(text.ToUtf8());
  } catch (...) {
    return 0;
  }
}

}  // namespace

int32_t DataTransferScreen::WindowHeight() const {
  int32_t h = 48;
  // These match the steps of y in DrawContent: 16 + 3 for a plain row and 16 more for one with an
  // id. One id row and two plain rows give 48 + 35 + 38 = 121.
  for (size_t i = 0; i < MenuEntries.size(); ++i) h += EntryId(static_cast<int32_t>(i)) >= 0 ? 35 : 19;
  return h;
}

int32_t DataTransferScreen::Percent() const {
  // Loaded once, so the value tested for zero is the same one that divides. With 3 items and 1
  // remaining the result is 66, rounded down.
  const int32_t total = TotalItems.load();
  if (total == 0) return 0;
  return (total - RemainingItems.load()) * 100 / total;
}

void DataTransferScreen::Paint(const rt::Ref<vmf::DrawContext>& g) {
  DrawTick(g);
  const int32_t w = ButtonLayer ? ButtonLayer->GetLayoutWidth() : 240;
  const int32_t h = ButtonLayer ? ButtonLayer->GetLayoutHeight() : 240;
  g->Translate(static_cast<float>(AreaOffset(w)), static_cast<float>(AreaOffset(h)));
  try {
    DrawContent(g);
  } catch (...) {
    // The origin is put back before the exception goes on, so later drawing is not shifted.
    g->Translate(0, 0);
    throw;
  }
  g->Translate(0, 0);
}

void DataTransferScreen::DrawContent(const rt::Ref<vmf::DrawContext>& g) {
  // Draws nothing while another scene lies on top.
  if (!AppManager::IsTopScene(Self().As<vmf::Scene>())) return;
  GameMain::DrawWindowFrame(g, 220, WindowHeight(), 0, Text(texts::TransferWindowTitle));
  GameMain::DrawPanel(g, 16, 29, 224, 212);
  // Without an App the pack is null, and the row icons and cursor are skipped while the text is
  // still drawn.
  const rt::Ref<vmf::SpritePack> pack = App ? App->GlyphPack : nullptr;
  if (State == 0) {
    int32_t y = 35;
    const int32_t count = static_cast<int32_t>(MenuEntries.size());
    for (int32_t i = 0; i < count; ++i) {
      const auto& entry = MenuEntries[static_cast<size_t>(i)];
      const int32_t n = static_cast<int32_t>(entry.size());
      const int32_t id = EntryId(i);
      // The extra height of a row with an id; it enlarges both the cursor bar and the touch
      // region.
      const int32_t e = id >= 0 ? 16 : 0;
      if (i == Cursor) {
        g->SetColorRgb(200, 200, 255);
        g->FillRect(20, static_cast<float>(y - 2), 200, static_cast<float>(16 + e));
      }
      TouchButtonLayer::AddLabeled(g, 3, 20, y - 2, 200, 16, kCursorGroup + i,
                                   vmf::TouchRegionSpec::Acquire()->SetRect(0, 0, 10, 10 + e));
      // Entries of fewer than three fields have no size to show and appear in grey.
      if (n < 3) {
        g->SetColorRgb(128, 128, 128);
      } else {
        g->SetColorRgb(30, 30, 30);
      }
      const float labelX = id >= 0 ? 46.0f : 26.0f;
      // A grey entry with an id has its name moved down by 10, towards the middle of the taller
      // row.
      const float labelY = static_cast<float>(id >= 0 && n < 3 ? y + 10 : y);
      g->DrawStringAnchored(entry[1], 17, labelX, labelY);
      // A size field of "-1" means that no size is shown.
      if (n >= 3 && entry[2] != rt::String("-1")) {
        const int64_t size = NumberOf(entry[2]);
        g->DrawStringAnchored(Decimal(Kilobytes(size)) + Text(texts::TransferKilobytes), 4, 214,
                              static_cast<float>(y));
      }
      int32_t c;
      if (id >= 0) {
        g->DrawStringAnchored(n >= 4 ? entry[3] : rt::String::Empty(), 17, 46, static_cast<float>(y + 16));
        if (pack) pack->DrawSpriteFrame(g, 4, id / 10, 25, static_cast<float>(y + 8));
        // The cursor's height is fixed here, before y moves on to the second text line.
        c = y + 6;
        y += 16;
        if (n >= 3) {
          g->SetColorRgb(30, 30, 30);
          g->DrawStringAnchored(FormatMoney(Text(texts::MoneyUnitA), NumberOf(entry[5])), 4, 214,
                                static_cast<float>(y));
        }
      } else {
        c = y - 2;
      }
      if (i == Cursor && IsCurrent() && pack) {
        const rt::Ref<vmf::SpriteSet> cursor = pack->GetSet(2);
        cursor->DrawCurrent(g, pack->get_Images(), -1, 18, static_cast<float>(c + 9));
        // The animation advances by one frame per paint, and just for the selected row while the
        // screen is current.
        cursor->AdvanceFrame();
      }
      // The divider and its 3 pixels go between rows, so the last row has none.
      if (i != count - 1) {
        g->SetColorRgb(206, 187, 153);
        g->DrawLine(18, static_cast<float>(y + 15), 221, static_cast<float>(y + 15), 1);
        y += 3;
      }
      y += 16;
    }
    g->SetColorRgb(60, 100, 200);
    g->DrawStringAnchored(Text(texts::TransferMenuFooter), 2, 120, static_cast<float>(y + 8));
  } else if (State == 1 || State == 2) {
    g->PushStyle();
    g->SetColorRgb(30, 30, 30);
    const rt::String label = Text(State == 2 ? texts::TransferReceiving : texts::TransferSending);
    const int32_t dots = DotCount(FrameCounter);
    rt::String dotText = rt::String::Empty();
    for (int32_t k = 0; k < dots; ++k) dotText = dotText + Text(texts::TransferDot);
    // Measured without the dots, so the label does not move as they come and go. A width of 60
    // puts the label at 75 and the percentage at 154, with 19 pixels between for the dots.
    const float w = g->StringWidthF(label);
    g->DrawString(label + dotText, 105 - w / 2, 106);
    g->DrawString(Decimal(Percent()) + Text(texts::TransferPercent), 105 + w / 2 + 19, 106);
    g->DrawStringAnchored(Text(texts::TransferProgressFooter), 2, 120, 122);
    g->PopStyle();
  }
  if (vmf::Config::DebugMode) {
    // The counters use panel coordinates, so the centring shift and the clip are dropped first.
    g->Translate(0, 0);
    g->ResetClip();
    g->SetColorRgb(0, 0, 255);
    const int32_t panelWidth = ButtonLayer ? ButtonLayer->GetLayoutWidth() : 240;
    g->DrawStringAnchored(Text(texts::TransferDebugPresses) + " " + Decimal(HiddenKeyPresses), 4,
                          static_cast<float>(panelWidth - 2), 2);
    g->DrawStringAnchored(Text(texts::TransferDebugIdle) + " " + Decimal(HiddenKeyIdleFrames), 4,
                          static_cast<float>(panelWidth - 2), 16);
  }
}

}  // namespace game
