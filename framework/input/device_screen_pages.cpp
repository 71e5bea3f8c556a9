// Web pages, store pages and the ad banner of the device screen.
#include <string>

#include "engine/core/url_opener.h"
#include "framework/app/app_core.h"
#include "framework/app/app_event.h"
#include "framework/app/banner_ad.h"
#include "framework/app/config.h"
#include "framework/app/log.h"
#include "framework/app/message_dialog.h"
#include "framework/app/scene_stack.h"
#include "framework/base/engine_compat.h"
#include "framework/input/device_screen.h"
#include "framework/net/online_service_base.h"
#include "framework/platform/ad_bridge.h"
#include "framework/platform/native_plugin.h"
#include "framework/platform/platform_bridge.h"
#include "framework/text/language.h"
#include "runtime/exceptions.h"
#include "runtime/number.h"
#include "runtime/regex.h"

namespace vmf {

namespace {

// With no AppCore instance f runs at once on the calling thread, whatever wait says. Callers
// therefore have to cope with f having finished before this returns, even when they passed false.
void OnMain(const std::function<void()>& f, bool wait) {
  if (auto core = AppCore::get_Instance())
    core->RunOnMainThread(f, wait);
  else
    f();
}

rt::String Text(const char* s) { return rt::String::FromUtf8(s); }

// A null a matches nothing, not even a null b, so table rows without a key cannot be picked by
// accident.
bool SameKey(const rt::String& a, const rt::String& b) { return !a.IsNull() && rt::String::EqualsIgnoreCase(a, b); }

// The page of the online table that a page link names, for the player's language.
rt::String ResolvePageLink(const rt::String& url, bool& refused) {
  const rt::RegexMatch m = rt::Regex(Text(DeviceScreen::kPageLinkPattern)).Match(url);
  // A link that does not have the page pattern goes back unchanged, so ordinary addresses pass
  // through here untouched.
  if (!m.success) return url;
  const rt::String id = m.Group(1);
  const rt::String mark = Text(DeviceScreen::kPrimaryMark);
  const DataTableRow* chosen = nullptr;
  int32_t best = 0;
  // chosen will point into this array, so rows has to stay in scope until the address has been
  // built at the end.
  const auto rows = OnlineServiceBase::Instance()->GetTableRows(0, 0);
  for (int32_t i = 0; !rows.IsNull() && i < rows.Length(); ++i) {
    const DataTableRow& row = rows[i];
    if (rt::String::IsNullOrEmpty(row.linkText)) continue;
    if (!SameKey(row.matchText, id) && !SameKey(row.matchTextAlt, id)) continue;
    // A row scores 2 when its language mark agrees with the player's language and 1 as a fallback.
    // A player with the primary language gets 2 for a marked row, any other player gets 2 for an
    // unmarked one. The strict comparison below keeps the first of equal rows: scores 1, 2, 2
    // choose the second row.
    const int32_t score = (row.language == mark) == Language::IsPrimary() ? 2 : 1;
    if (score > best) {
      best = score;
      chosen = &row;
    }
  }
  // In debug mode a missing page is shown in a dialog and refused tells OpenUrl to stop. Outside
  // debug mode the code goes on and builds an address with an empty target.
  if (!chosen && Config::DebugMode) {
    auto dialog = rt::New<MessageDialog>(2, Text(DeviceScreen::kMissingPageTitle));
    dialog->SetPlainText(Text(DeviceScreen::kMissingPageHead) + id + Text(DeviceScreen::kMissingPageTail));
    dialog->Show();
    refused = true;
    return url;
  }
  const rt::String target = chosen ? chosen->linkText : rt::String::Empty();
  // The prefix follows the language of the chosen row, not that of the player, so a fallback row
  // is combined with the prefix for its own language.
  const bool primary = chosen && chosen->language == mark;
  return Text(primary ? DeviceScreen::kPagePrefixA : DeviceScreen::kPagePrefixB) + target +
         Text(DeviceScreen::kPageSuffix);
}

// The main-thread half of an opening: the scenes hear of it, the language goes into the link and
// the engine opens it (a store link by id becomes the store's page of this version).
void OpenOnMainThread(const rt::String& link) {
  rt::Array<rt::Ref<rt::Object>> args(1);
  args[0] = rt::BoxValue(link);
  // The scenes get the link as it was passed in, before the language parameter is added, and they
  // get it before the engine is asked to open anything.
  SceneStack::PostAppEvent(AppEvent::kOpenUrl, args);
  if (auto core = AppCore::get_Instance()) DeviceScreen::LastUrlFrame = core->get_FrameCount();
  const rt::String lang = Text(DeviceScreen::kLanguageParameter) + Language::GetCode();
  // A link that already has a query gets the parameter appended with the joiner, any other link
  // gets a new query.
  const rt::String sep = Text(link.Contains(Text(DeviceScreen::kQueryStart)) ? DeviceScreen::kQueryJoiner
                                                                             : DeviceScreen::kQueryStart);
  const int32_t hash = link.LastIndexOf(u'#');
  // A fragment runs to the end of an address, so the parameter has to go in front of the '#' or it
  // would become part of the fragment. "page#top" becomes "page", separator, parameter, "#top".
  const rt::String url = hash >= 0 ? link.Insert(hash, sep + lang) : link + sep + lang;
  const rt::RegexMatch store = rt::Regex(Text(DeviceScreen::kStoreIdPattern)).Match(url);
  const rt::String open = store.success ? Text(NativePlugin::kStorePagePrefix) + store.Group(1) +
                                              Text(DeviceScreen::kStoreIdTail) +
                                              rt::String::FromUtf8(std::to_string(Config::VersionCode))
                                        : url;
  // The function returns nothing, so a failed opening can only leave it as an exception.
  if (!engine::UrlOpener::Open(open)) throw rt::IOException("the page could not be opened: " + open);
}

}  // namespace

// Rewrites the link in up to two steps, first the configured store address and then a page link,
// and hands the result to OpenOnMainThread. An exception that reaches this function is turned into
// false, as is a page link refused by ResolvePageLink.
bool DeviceScreen::OpenUrl(const rt::String& link) {
  rt::String url = link;
  try {
    // Throwing inside the try sends a null link down the same path as other failures: it is logged
    // as an empty text and the result is false.
    if (url.IsNull()) rt::ThrowNullReference();
    if (!Config::StoreUrl.IsNull() && url == Config::StoreUrl && PlatformBridge::IsModeOne())
      url = Text(NativePlugin::kStorePagePrefix) + PlatformBridge::kBundleIdentifier;
    if (Config::PlatformCode == 3 && OnlineServiceBase::Exists()) {
      bool refused = false;
      url = ResolvePageLink(url, refused);
      if (refused) return false;
    }
    if (Config::OffDevice) AppCore::UrlOpened = true;
    // url is captured by value, so the task holds its own copy and does not depend on this stack
    // frame.
    OnMain([url] { OpenOnMainThread(url); }, true);
    return true;
  } catch (...) {
    // Without its query: the account link's address carries the install id.
    const int32_t query = url.IsNull() ? -1 : url.IndexOf(u'?');
    const rt::String shown = url.IsNull() ? rt::String::Empty() : query >= 0 ? url.Substring(0, query) : url;
    if (Config::LogEnabled) Log::Print(Text(kUrlFailedLog) + shown);
    return false;
  }
}

bool DeviceScreen::OpenStorePage(const rt::String& appId) {
  // A null id is replaced by an empty string up front, so both the bridge call and the log text in
  // the handler work with a real string.
  const rt::String id = appId.IsNull() ? rt::String::Empty() : appId;
  try {
    OnMain([id] { PlatformBridge::OpenStorePage(id); }, true);
    return true;
  } catch (...) {
    if (Config::LogEnabled) Log::Print(Text(kStoreFailedHead) + id + Text(kStoreFailedTail));
    return false;
  }
}

bool DeviceScreen::OpenDeveloperPage() {
  try {
    OnMain([] { PlatformBridge::OpenDeveloperPage(); }, true);
    return true;
  } catch (...) {
    Log::Print(Text(kDeveloperFailedLog));
    return false;
  }
}

// Compares the wanted state with banner_ and posts at most one show or hide, returning true if it
// did. While bannerPending_ is set further calls do nothing, so repeated calls cannot queue the
// same change twice.
bool DeviceScreen::UpdateBanner() {
  if (bannerPending_ != 0 || !AppCore::IsBannerEnabled() || Config::OffDevice) return false;
  const bool wanted = Config::BannerShown != 0;
  if (wanted && banner_ && Config::PlatformCode == 2 && EngineCompat::VersionAtLeast(Text(kBannerRelayoutVersion))) {
    const rt::String height = PlatformBridge::QueryTextSlot71();
    int32_t h = 0;
    // The banner is rebuilt only when the reported height is a valid number that differs from the
    // current screen height; an empty or unreadable text leaves it alone.
    if (!rt::String::IsNullOrEmpty(height) && rt::TryParseInt32(height, h) && h != engine::Screen::Height()) {
      bannerPending_ = 1;
      // Waiting here matters: RemoveBanner clears banner_ and bannerPending_, so the check for a
      // missing banner below can post the new one in the same call.
      OnMain([this] { RemoveBanner(); }, true);
    }
  }
  // Posted changes keep the screen alive until they ran (the set-up runs inside the constructor,
  // where nothing owns the screen yet and it lives on as the instance).
  const std::shared_ptr<rt::Object> keep = weak_from_this().lock();
  if (wanted && !banner_) {
    // The flag is set before the post because ShowBanner clears it. If OnMain runs the task at
    // once, setting it afterwards would leave it at 1 and block all later updates.
    bannerPending_ = 1;
    OnMain([this, keep] { ShowBanner(); }, false);
    return true;
  }
  if (!wanted && banner_) {
    bannerPending_ = 1;
    OnMain([this, keep] { HideBanner(); }, false);
    return true;
  }
  return false;
}

void DeviceScreen::ShowBanner() {
  rt::String unit = Config::BannerUnitId;
  // A unit text with "@" is not used as it stands: the pattern for the player's language cuts its
  // id out as group 1. If the pattern does not match, the unit becomes empty.
  if (!unit.IsNull() && unit.Contains(Text("@"))) {
    const rt::RegexMatch m =
        rt::Regex(Text(Language::IsPrimary() ? kBannerUnitPrimary : kBannerUnitSecondary)).Match(unit);
    unit = m.success ? m.Group(1) : rt::String::Empty();
  }
  // An existing banner is kept, so a second call creates no duplicate. The pending flag is cleared
  // either way, and if no banner came back the next UpdateBanner tries again.
  if (!banner_) banner_ = AdBridge::CreateBanner(Config::BannerMode, unit);
  bannerPending_ = 0;
}

// Can be called without a banner; it then only clears the pending flag.
void DeviceScreen::HideBanner() {
  if (banner_) {
    AdBridge::RemoveBanner();
    banner_ = nullptr;
  }
  bannerPending_ = 0;
}

// Ends through HideBanner so that banner_ is null and bannerPending_ is 0, the state UpdateBanner
// needs before it can post a new ShowBanner.
void DeviceScreen::RemoveBanner() {
  AdBridge::RemoveBanner();
  HideBanner();
}

}  // namespace vmf
