/*
 * Each paint first decides whether the strip may show, then whether the platform banner should
 * start or a shipped picture is due, and draws last. The picture and its index are set and dropped
 * together, and that index travels with the touch region to the tap handler. Failed loads leave no
 * picture, which is itself the signal for the next paint to try again.
 */
#include "game/online/online_entry_panel.h"

#include <cstdlib>
#include <vector>

#include "framework/app/app_core.h"
#include "framework/app/banner_ad.h"
#include "framework/app/config.h"
#include "framework/app/log.h"
#include "framework/base/string_factory.h"
#include "framework/base/system_calls.h"
#include "framework/draw/draw_context.h"
#include "framework/input/touch_region.h"
#include "framework/media/resource_archive.h"
#include "framework/storage/file_storage.h"
#include "runtime/exceptions.h"

namespace game {

// CreatedTime is the start of the wait before OnPaint may start the platform banner.
OnlineEntryPanel::OnlineEntryPanel()
    : Core(vmf::AppCore::get_Instance()),
      Screen(vmf::DeviceScreen::get_Instance()),
      Pool(ItemPool::Instance()),
      CreatedTime(vmf::SystemCalls::NowMillis()),
      Random(rt::New<vmf::RandomSource>()) {}

rt::Ref<OnlineEntryPanel> OnlineEntryPanel::Instance() {
  static const rt::Ref<OnlineEntryPanel> panel = rt::New<OnlineEntryPanel>();
  return panel;
}

bool OnlineEntryPanel::CanShow() {
  // A strip whose top is exactly at the screen's bottom has no visible row, so equality hides it
  // too.
  if (vmf::AppCore::GetScreenHeight() <= get_OffsetY()) return false;
  if (Screen && Screen->get_Banner() && vmf::BannerAd::QueryFlagB()) return false;
  return true;
}

void OnlineEntryPanel::ClearBanner() {
  if (BannerImage) BannerImage->Release();
  BannerImage = nullptr;
  BannerIndex = -1;
}

// Candidates must be gathered before ClearBanner, which resets the picture and index they are
// tested against. With entry 1 on show and all four present they are 0, 2 and 3.
void OnlineEntryPanel::PickBanner() {
  rt::Ref<vmf::ResourceArchive> archive;
  try {
    archive = rt::New<vmf::ResourceArchive>(vmf::FileStorage::ReadFile(3, false, kArchive));
    LinkText = vmf::StringFactory::FromUtf8(archive->ReadAllBytes(kLinkEntry));
    std::vector<int32_t> candidates;
    for (int32_t i = 0; i < kEntryCount; ++i)
      if ((i == 0 || BannerImage) && i != BannerIndex && archive->GetSize(kEntryNames[i]) != -1) candidates.push_back(i);
    ClearBanner();
    if (!candidates.empty()) {
      const int32_t r = Random->Next();
      // The remainder keeps the sign of r, so abs brings it back into range: r = -7 with three
      // candidates gives -1, then place 1.
      const int32_t at = std::abs(r % static_cast<int32_t>(candidates.size()));
      const int32_t chosen = candidates[static_cast<size_t>(at)];
      BannerImage = vmf::PixelImage::Load(archive->ReadAllBytes(kEntryNames[chosen]), -1, -1);
      BannerIndex = chosen;
      // The throw lands in the catch below, which drops the unusable picture and its index
      // together.
      if (!BannerImage || BannerImage->GetWidth() <= 0 || BannerImage->GetHeight() <= 0)
        throw rt::FormatException("banner: the picture does not decode");
      LastPickTime = vmf::SystemCalls::NowMillis();
    }
  } catch (...) {
    // A missing or damaged archive or picture: nothing on show, and the next paint tries again.
    ClearBanner();
  }
  // Null when the file itself could not be read; otherwise closed after success and failure alike.
  if (archive) archive->Close();
}

void OnlineEntryPanel::OnPaint(const rt::Ref<vmf::DrawContext>& g) {
  if (!CanShow()) {
    ClearBanner();
    return;
  }
  const int64_t now = vmf::SystemCalls::NowMillis();
  const bool canvas = Screen && Screen->get_Banner();
  if (canvas && NativeBannerWanted && !vmf::BannerAd::QueryFlagA() && now - CreatedTime > kNativeDelayMillis - 1)
    vmf::BannerAd::Start();
  if (!canvas || !vmf::BannerAd::QueryFlagA()) {
    // A missing picture skips the wait, so a failed pick is retried without regard to
    // LastPickTime.
    if (!BannerImage || now - LastPickTime > kChangeMillis) PickBanner();
  }
  const int32_t ox = get_OffsetX(), oy = get_OffsetY(), w = get_Width(), h = get_Height();
  g->SetColorRgb(0, 0, 0);
  g->FillRect(ox, oy, w, h);
  const rt::Ref<vmf::PixelImage> image = BannerImage;
  if (!image) return;
  const int32_t iw = image->GetWidth(), ih = image->GetHeight();
  // The picture fills the strip's height and keeps its proportions: 640x100 in a strip 50 high
  // gives factor 0.5 and a drawn width of 320.
  const float factor = static_cast<float>(h) / static_cast<float>(ih);
  const float dw = factor * static_cast<float>(iw), dh = factor * static_cast<float>(ih);
  const float x = (static_cast<float>(w) - dw) * 0.5f, y = static_cast<float>(oy);
  const bool pressed = IsRegionHit(kRegionType);
  if (!pressed) g->SetBlend(1, kBlendImage, kBlendFill);
  g->DrawRegionScaled(image, 0, 0, iw, ih, x, y, dw, dh);
  if (!pressed) g->ResetBlend();
  AddRegion(kRegionType, static_cast<int32_t>(x - static_cast<float>(ox)), static_cast<int32_t>(y - static_cast<float>(oy)),
            static_cast<int32_t>(dw), static_cast<int32_t>(dh), BannerIndex, nullptr);
}

// LinkText is null until an archive was read; the result is then only the suffix, such as
// "?v=7&from=banner" for version code 7.
rt::String OnlineEntryPanel::FirstBannerLink() const {
  const rt::String link = LinkText.IsNull() ? rt::String::Empty() : LinkText.Trim();
  return link + kVersionHead + rt::String::FromUtf8(std::to_string(vmf::Config::VersionCode)) + kVersionTail;
}

void OnlineEntryPanel::OnButton(const rt::Ref<vmf::TouchRegionEvent>& e) {
  if (!e || e->Type != kClickEvent || !e->Region) return;
  const int32_t tag = e->Region->Id;
  // Entry 1 matches neither branch, so a tap on it does nothing.
  if (tag >= kFirstStoreTag) {
    vmf::DeviceScreen::OpenUrl(vmf::Config::StoreUrl);
  } else if (tag == 0) {
    // What banner 0's link leads to is left open: it is only noted.
    if (vmf::Config::LogEnabled) vmf::Log::Print("banner 0: " + FirstBannerLink());
  }
}

}  // namespace game
