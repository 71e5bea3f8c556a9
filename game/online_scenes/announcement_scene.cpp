/*
 * Shows the feed's first entry on a full-width band and lets the player open its link or close the
 * scene. AttachToHub must run before the hub can create the scene through its session callbacks.
 * Start takes the entries from the feed, Update advances RevealTimer and Draw turns that timer
 * into a clip height; when the last step is over, Draw sets Revealed, and from then on Update
 * accepts keys and Draw adds the touch regions. Cursor runs from 0 to the entry count, and the
 * count itself is the close position.
 */
#include "game/online_scenes/announcement_scene.h"

#include "framework/draw/draw_context.h"
#include "framework/input/device_screen.h"
#include "framework/input/touch_region.h"
#include "framework/storage/file_storage.h"
#include "game/app/app_manager.h"
#include "game/app/screen_manager.h"
#include "game/app/touch_button_layer.h"
#include "game/online/announcement_feed.h"
#include "game/online/online_hub.h"
#include "game/online/online_text.h"
#include "runtime/number.h"

namespace game {

namespace {

float F(int32_t v) { return static_cast<float>(v); }

// The screen base's counter wrap: back to 0 after the largest int.
int32_t Advance(int32_t n) { return n == 0x7FFFFFFF ? 0 : n + 1; }

struct Geometry {
  int32_t w = 0, h = 0, left = 0, top = 0;
  const vmf::SpriteKeyRecord* band = nullptr;
};

}  // namespace

void AnnouncementScene::AttachToHub() {
  OnlineHub::FeedBlock = {AnnouncementFeed::SaveBlock, AnnouncementFeed::LoadBlock};
  OnlineHub::Session.refreshFeed = [] { AnnouncementFeed::Instance()->Refresh(); };
  OnlineHub::Session.feedHasPayload = [] { return AnnouncementFeed::Instance()->HasPayload(); };
  OnlineHub::Session.makeAnnouncementScene = []() -> rt::Ref<vmf::Scene> { return rt::New<AnnouncementScene>(0); };
}

rt::String AnnouncementScene::ToString() const { return rt::String(kNamePrefix) + rt::ToText(Mode); }

std::vector<int32_t> AnnouncementScene::StepsFor(int32_t textHeight) {
  // Heights 37 to 46 inclusive take the two-step reveal, 29 then 58; 36 or 47 takes 24, 49, 58.
  // Both end at 58, the full box height.
  if (textHeight >= kTwoStepLow && textHeight <= kTwoStepHigh) return {kTwoSteps.begin(), kTwoSteps.end()};
  return {kThreeSteps.begin(), kThreeSteps.end()};
}

bool AnnouncementScene::IsWebLink(const rt::String& link) {
  if (link.IsNull()) return false;
  const std::string text = link.ToUtf8();
  auto starts = [&](const char* scheme) {
    const std::string s(scheme);
    if (text.size() <= s.size()) return false;
    for (size_t i = 0; i < s.size(); ++i)
      if (std::tolower(static_cast<unsigned char>(text[i])) != s[i]) return false;
    return true;
  };
  return starts("http://") || starts("https://");
}

bool AnnouncementScene::Start() {
  GameScreenBase::Start();
  const rt::Ref<AnnouncementFeed> feed = AnnouncementFeed::Instance();
  Sprites = rt::New<vmf::SpritePack>();
  Sprites->Load(vmf::FileStorage::ReadFile(kStorageKind, false, kBandFile));
  Entries = feed->GetPayload();
  if (Entries.IsNull()) Entries = rt::Array<rt::Ref<vmf::ContentEntry>>(0);
  // The close position is selected first, so pressing select straight away closes the scene rather
  // than opening the link.
  Cursor = Count();
  AppManager::Instance()->SaveSettings();
  UpdateSoftKeys();
  return true;
}

void AnnouncementScene::UpdateSoftKeys() {
  // Mode indexes the table directly, and the table has the single row 0, so a new mode needs a row
  // of its own.
  const rt::Array<int32_t>& row = SoftKeyTable[Mode];
  SetSoftKeyLabels(row[0], row[1]);
}

int32_t AnnouncementScene::GetSetting(int32_t id, int32_t extra) {
  // The upper 16 bits of an id name the setting and the lower 16 carry an index, which is masked
  // off before comparing and before the base sees the id.
  if ((id & ~0xFFFF) == kCursorGroup) return Cursor;
  return GameScreenBase::GetSetting(id & ~0xFFFF, extra);
}

void AnnouncementScene::SetSetting(int32_t id, int32_t value) {
  if ((id & ~0xFFFF) == kCursorGroup) {
    Cursor = value;
    return;
  }
  GameScreenBase::SetSetting(id & ~0xFFFF, value);
}

void AnnouncementScene::Draw(const rt::Ref<vmf::DrawContext>& g) {
  DrawTick(g);
  g->PushStyle();
  const int32_t w = ButtonLayer->GetLayoutWidth(), h = ButtonLayer->GetLayoutHeight();
  const vmf::SpriteKeyRecord band = *Sprites->GetSet(0)->GetFrameParts(0, 0);
  const int32_t sx = band[2], sy = band[3], sw = band[4], sh = band[5];
  const int32_t left = (w - 240) / 2, top = (h - sh - 30) / 2;
  const int32_t n = Count();

  g->SetColor(vmf::DrawContext::PackRgb(255, 255, 255));
  // Centred over the layout like the rest, and outlined: the scene lies over any picture.
  g->DrawTextAnchored(OnlineText::Get(online_texts::AnnounceHeading), kHeadingOutline, 2, F(left + 120), F(top - 31));
  // The source strip is stretched to the layout width, while its height stays unscaled.
  g->DrawRegionScaled(Sprites->GetImage(band[1]), sx, sy, sw, sh, 0, F(top), F(w), F(sh));
  if (n > 0 && Entries[0] && Entries[0]->Image) g->DrawImage(Entries[0]->Image, F(left + 5), F(top + 9));
  if (Revealed && Cursor < n) g->FillRect(F(left + 73), F(top + 8), 160, 61, vmf::DrawContext::PackRgb(255, 187, 76));

  // Built on the first draw and kept: the reveal steps depend on the height the box measures once
  // its size, spacing and text are set.
  if (!BodyBox) {
    BodyBox = vmf::TextBox::Create();
    BodyBox->SetBoxSize(160, 58);
    BodyBox->SetAnchor(0x22);
    BodyBox->SetColor(vmf::DrawContext::PackRgb(255, 255, 254));
    BodyBox->SetLineSpacing(8);
    BodyBox->SetText(n > 0 && Entries[0] ? Entries[0]->Text : rt::String::Empty());
    BodyBox->StartScroll();
    RevealSteps = StepsFor(BodyBox->GetTextHeight());
  }
  if (RevealTimer >= kRevealStart) {
    // Each step lasts 10 updates. With three steps, timer 10 to 19 clips at 24, 20 to 29 at 49 and
    // 30 to 39 at 58; at 40 k is 3 and the reveal is complete.
    int32_t k = (RevealTimer - kRevealStart) / kRevealStepUpdates;
    const int32_t steps = static_cast<int32_t>(RevealSteps.size());
    if (!Revealed && k >= steps) Revealed = true;
    // Past the end the last height stays in use, which also keeps the index inside RevealSteps.
    if (k >= steps) k = steps - 1;
    g->PushClipRect(0, F(top + 10), F(w), F(RevealSteps[static_cast<size_t>(k)]));
    BodyBox->Draw(g, F(left + 73), F(top + 10));
    g->PopClip();
  }
  if (Revealed) {
    // The low bits hold cursor positions: this region carries 0, the entry, and the close button
    // below carries n.
    TouchButtonLayer::Add(g, 2, 0, top, w, 77, kCursorGroup);
    g->FillRect(F(left + 49), F(top + 109), 148, 37, vmf::DrawContext::PackRgb(79, 79, 79));
    g->FillRect(F(left + 50), F(top + 110), 146, 1, vmf::DrawContext::PackRgb(217, 237, 255));
    g->FillRect(F(left + 50), F(top + 111), 146, 34, vmf::DrawContext::PackRgb(108, 167, 255));
    g->SetColor(vmf::DrawContext::PackRgb(255, 255, 254));
    g->DrawStringAnchored(OnlineText::Get(online_texts::AnnounceClose), 0x22, F(left + 123), F(top + 128));
    TouchButtonLayer::AddLabeled(g, 2, left + 49, top + 109, 148, 37, n | kCursorGroup,
                                 vmf::TouchRegionSpec::Create(256)->SetRect(50, 50, 10, 20));
  }
  g->PopStyle();
}

bool AnnouncementScene::Update() {
  UpdateTick();
  RevealTimer = Advance(RevealTimer);
  if (Revealed) {
    const int32_t n = Count();
    const rt::Ref<vmf::DeviceScreen> screen = vmf::DeviceScreen::get_Instance();
    // One step back or forward around n + 1 positions; adding n avoids a negative operand. With
    // one entry, up from 1 gives 2 % 2 = 0 and down from 0 gives 3 % 2 = 1. With no entries the
    // result is always 0, which is then the close position.
    if (screen->IsKeyPressed(kKeyUp)) Cursor = (Cursor + n) % (n + 1);
    if (screen->IsKeyPressed(kKeyDown)) Cursor = (Cursor + n + 2) % (n + 1);
    if (screen->IsKeyPressed(kKeySelect)) {
      if (Cursor >= n) {
        Finish();
        return true;
      }
      // An empty slot gives a null link, which IsWebLink refuses.
      const rt::String link = Entries[Cursor] ? Entries[Cursor]->Link : rt::String();
      // Links come from server content: only web pages are opened.
      if (IsWebLink(link)) vmf::DeviceScreen::OpenUrl(link);
    }
  }
  if (ScreenManager* stack = ScreenManager::Instance()) stack->RequestRedraw();
  UpdateSoftKeys();
  return true;
}

bool AnnouncementScene::OnFinish() {
  GameScreenBase::OnFinish();
  // The pack is static and shared by all instances, so two of these scenes must not be alive
  // together: the first to finish would take the sprites from the other.
  if (Sprites) {
    Sprites->Unload();
    Sprites = nullptr;
  }
  AnnouncementFeed::Instance()->Chain();
  return true;
}

}  // namespace game
