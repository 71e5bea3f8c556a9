/*
 * Opens the platform's language panel, waits for the answer and carries it out. The first update
 * builds the entry list and shows the panel; later ones poll it, and once it is done the answer's
 * number chooses the action and the scene finishes. Network work goes to a busy scene whose
 * callbacks still use this one afterwards. The address and the applied callback are static, so
 * they outlive one scene: a failed download reopens the panel on the same address, and the
 * indicator's painter leaves the callback for whichever scene applies a pack.
 */
#include "game/app/language_pack_scene.h"

#include <vector>

#include "framework/app/config.h"
#include "framework/app/log.h"
#include "framework/app/app_core.h"
#include "framework/base/boxed_int.h"
#include "framework/base/string_factory.h"
#include "framework/draw/matrix3.h"
#include "framework/input/device_screen.h"
#include "framework/input/touch_region.h"
#include "framework/media/sprite_pack.h"
#include "framework/media/sprite_set.h"
#include "framework/net/http_request_pool.h"
#include "framework/net/online_service_base.h"
#include "framework/platform/platform_bridge.h"
#include "framework/storage/file_storage.h"
#include "framework/text/language.h"
#include "framework/text/language_pack_format.h"
#include "game/app/screen_manager.h"
#include "game/app/touch_button_layer.h"
#include "game/online/language_pack_protocol.h"
#include "game/online/online_text.h"
#include "game/online_scenes/online_busy_scene.h"
#include "game/windows/popup_window.h"
#include "runtime/exceptions.h"
#include "runtime/text_hash.h"

namespace game {

namespace lp = language_pack_protocol;
using vmf::Language;

namespace {

// One trailing slash is dropped, so "host/" and "host" as the base give the same address. A null
// base leaves just the path.
rt::String ServiceUrl(const char* path) {
  rt::String base = vmf::Config::OnlineBaseUrl;
  if (base.IsNull()) base = rt::String::Empty();
  if (base.EndsWith("/")) base = base.Substring(0, base.Length() - 1);
  return base + path;
}

}  // namespace

bool LanguagePackScene::Start() {
  GameScreenBase::Start();
  if (Mode == ModeList && !Language::IsPackActive()) Mode = ModeCloseOnly;
  return true;
}

bool LanguagePackScene::OnFinish() {
  GameScreenBase::OnFinish();
  return true;
}

// The panel answers with an index into Entries, so the order built here has to stay unchanged
// until Act has used it.
void LanguagePackScene::BuildEntries(int32_t& selected) {
  std::vector<Entry> list;
  const rt::Array<Language::PackRow> known = Language::GetPackList();
  for (int32_t i = 0; !known.IsNull() && i < known.Length(); ++i) {
    const Language::PackRow& row = known[i];
    if (row.IsNull() || row.Length() < 3) continue;
    const rt::String name = rt::String::IsNullOrEmpty(row[2]) ? row[1] : row[2];
    list.push_back(Entry({name, row[1]}));
  }
  const rt::String stored = Language::GetStoredPackId();
  // The stored pack comes after the known ones, and only while both its id and its file exist. Its
  // title is taken from the file's header: label "Deutsch" with code "de" shows as "Deutsch - de",
  // and an empty code leaves the label alone.
  if (!stored.IsNull() && vmf::FileStorage::FileExists(1, vmf::pack_loading::kUserPackFile)) {
    try {
      const Language::PackHeader h =
          Language::ParsePackList(vmf::FileStorage::ReadFile(1, false, vmf::pack_loading::kUserPackFile));
      rt::String name = h.Label.IsNull() ? rt::String::Empty() : h.Label;
      if (!rt::String::IsNullOrEmpty(h.Code)) name = name + kNameSeparator + h.Code;
      list.push_back(Entry({name, stored}));
    } catch (...) {
      // An unreadable stored pack is left out of the list.
    }
  }
  Entries = rt::Array<Entry>(static_cast<int32_t>(list.size()));
  const rt::String active = Language::GetAppliedPackName();
  selected = 0;
  for (int32_t i = 0; i < Entries.Length(); ++i) {
    Entries[i] = list[static_cast<size_t>(i)];
    // Without a match the selection stays at 0. If two entries carry the applied id the later one
    // wins, so the stored pack goes before a known one.
    if (!active.IsNull() && Entries[i][1] == active) selected = i;
  }
}

bool LanguagePackScene::Update() {
  UpdateTick();
  if (!PanelShown) {
    PanelShown = true;
    int32_t selected = 0;
    BuildEntries(selected);
    rt::Array<rt::String> names(Entries.Length());
    for (int32_t i = 0; i < Entries.Length(); ++i) names[i] = Entries[i][0];
    // Only a null address is filled from the stored pack, so an address entered in an earlier
    // scene is offered again.
    if (PackLocation.IsNull()) PackLocation = Language::GetStoredPackId();
    vmf::PlatformBridge::ShowLanguagePanel(names, selected, PackLocation, Mode);
    return true;
  }
  if (!vmf::PlatformBridge::IsLanguagePanelDone()) return true;
  Act(vmf::PlatformBridge::GetLanguagePanelResult());
  Finish();
  return true;
}

// Element 0 is a number as text, element 1 its argument: -2 creates a template, -3 opens the
// read-first page, -1 downloads from the address in the argument, and 0 or more picks a row of
// Entries, so "1" applies the second row's pack. A missing number, or one outside these, does
// nothing.
void LanguagePackScene::Act(const rt::Array<rt::String>& answer) {
  const rt::String code = answer.IsNull() || answer.Length() < 1 ? rt::String() : answer[0];
  const rt::String extra = answer.IsNull() || answer.Length() < 2 ? rt::String() : answer[1];
  if (code.IsNull()) return;
  int32_t n = 0;
  try {
    n = vmf::BoxedInt::Parse(code);
  } catch (const rt::Exception&) {
    return;  // not an answer of the panel: as a cancel
  }
  // The busy scene's callbacks capture this reference, which keeps the scene alive after Update
  // has finished it.
  const rt::Ref<LanguagePackScene> self = Self().As<LanguagePackScene>();
  if (n == -2) {
    UseAlternateBase = !extra.IsNull() && extra == kAlternateBaseCode;
    auto busy = rt::New<OnlineBusyScene>(
        [self](const rt::Ref<OnlineBusyScene>& b, const rt::Ref<BusyContext>& c) { self->RunCreateJob(b, c); },
        &LanguagePackScene::OpenCreatedPacks);
    StartScene(busy);
  } else if (n == -3) {
    vmf::DeviceScreen::OpenUrl(ReadFirstUrl());
  } else if (n == -1) {
    PackLocation = extra;
    Downloaded = nullptr;
    auto busy = rt::New<OnlineBusyScene>(
        [self](const rt::Ref<OnlineBusyScene>& b, const rt::Ref<BusyContext>& c) { self->DownloadPack(b, c); },
        [self](const rt::Ref<OnlineBusyScene>& b, const rt::Ref<BusyContext>& c) { self->FinishDownload(b, c); });
    // Set before the push: the work may end before a later write would be seen.
    busy->SetShowErrorMessage(false);
    StartScene(busy);
  } else if (n >= 0 && n < Entries.Length()) {
    const rt::String id = Entries[n][1];
    const rt::String active = Language::GetAppliedPackName();
    if (!active.IsNull() && id == active) return;  // the active pack again changes nothing
    rt::String error;
    if (Apply(id, nullptr, error)) {
      if (AppliedCallback) AppliedCallback();
    } else if (!error.IsNull()) {
      ScreenManager::Instance()->Push(PopupWindow::Show(error));
    }
  }
}

// Turns any exception into false plus a text to show: an rt::Exception gives its own message,
// anything else the general broken-pack text. When ApplyPack itself returns false, error stays
// null and the callers show no popup.
bool LanguagePackScene::Apply(const rt::String& id, const rt::ByteArray& bytes, rt::String& error) {
  try {
    return Language::ApplyPack(id, bytes, true);
  } catch (...) {
    const std::exception_ptr e = std::current_exception();
    vmf::Log::Print(rt::DescribeException(e));
    try {
      std::rethrow_exception(e);
    } catch (const rt::Exception& x) {
      error = x.Message();
    } catch (...) {
      error = OnlineText::Get(online_texts::LanguagePackBroken);
    }
    return false;
  }
}

// ---- create

rt::String LanguagePackScene::SuffixedName(const rt::String& fileName, const char* suffix) {
  rt::String stem = fileName.IsNull() ? rt::String::Empty() : fileName;
  // The folder goes first, so a dot in a folder name cannot cut the stem. Only the last dot counts
  // and a leading one is kept: "a/b.c.txt" becomes "b.c" plus the suffix, ".txt" stays whole.
  const int32_t slash = std::max(stem.LastIndexOf(u'/'), stem.LastIndexOf(u'\\'));
  if (slash >= 0) stem = stem.Substring(slash + 1);
  const int32_t dot = stem.LastIndexOf(u'.');
  if (dot > 0) stem = stem.Substring(0, dot);
  return stem + suffix;
}

// The check and the upload are the service's scores under the name, the data version and the
// text's hash; only a text the server asks for is sent.
bool LanguagePackScene::UploadIfWanted(const rt::String& name, const rt::String& text) {
  const rt::Ref<vmf::OnlineServiceBase> service = vmf::OnlineServiceBase::Instance();
  const int32_t hash = rt::TextHash32(text);
  if (!service->SendScore(name, kPackVersion, hash)) return false;
  service->SendScoreWithBlob(name, kPackVersion, hash, text);
  return true;
}

void LanguagePackScene::RunCreateJob(const rt::Ref<OnlineBusyScene>&, const rt::Ref<BusyContext>& context) {
  rt::String name, textA, textB;
  Language::RunPackJob(UseAlternateBase, kPackVersion, name, textA, textB, true);
  PackName = name;
  if (textB.IsNull()) {
    UploadIfWanted(name, textA);
    // The name is recorded whether or not the text was wanted, so OpenCreatedPacks also opens the
    // page for a text that was not sent.
    context->SetText(kFirstNameKey, name);
    return;
  }
  const rt::String first = SuffixedName(name, lp::kFirstSuffix), second = SuffixedName(name, lp::kSecondSuffix);
  UploadIfWanted(first, textA);
  UploadIfWanted(second, textB);
  context->SetText(kFirstNameKey, first);
  context->SetText(kSecondNameKey, second);
}

void LanguagePackScene::OpenCreatedPacks(const rt::Ref<OnlineBusyScene>&, const rt::Ref<BusyContext>& context) {
  const rt::String first = context->GetText(kFirstNameKey), second = context->GetText(kSecondNameKey);
  // RunCreateJob sets no second name when the job made a single text; without a first name there
  // is nothing to open.
  if (first.IsNull()) return;
  vmf::OnlineServiceBase::Instance()->SendMessage(first, second);
}

rt::String LanguagePackScene::ReadFirstUrl() { return ServiceUrl(lp::kReadFirstPath); }

// ---- download

void LanguagePackScene::DownloadPack(const rt::Ref<OnlineBusyScene>&, const rt::Ref<BusyContext>&) {
  // A raw file: no status bytes before it.
  Downloaded = vmf::HttpRequestPool::RequestFirst(PackLocation, false);
}

// Checks the bytes, then the encoding, then each line. A key must be empty, a directive, or the
// entry prefix followed by digits: the prefix with "12" passes, with "1a" or with nothing after it
// the whole file is refused. Null, meaning accepted, needs a code directive somewhere in the file.
rt::String LanguagePackScene::CheckPackText(const rt::ByteArray& bytes) {
  const rt::String broken = OnlineText::Get(online_texts::LanguagePackBroken);
  if (bytes.IsNull() || bytes.Length() == 0) return OnlineText::Get(online_texts::LanguagePackEmpty);
  for (int32_t i = 0; i < bytes.Length(); ++i) {
    const uint8_t b = bytes[i];
    if (b < 0x20 && b != '\t' && b != '\r' && b != '\n') return broken;
  }
  const rt::String text = vmf::StringFactory::FromUtf8(bytes);
  // The decoder puts U+FFFD in place of bytes it cannot read, so a file that really contains this
  // character is refused too.
  if (text.IndexOf(u'\uFFFD') >= 0) return broken;  // not UTF-8
  const rt::Array<rt::String> lines = text.Split(u'\n');
  bool code = false;
  for (int32_t i = 0; i < lines.Length(); ++i) {
    rt::String line = lines[i];
    if (line.EndsWith("\r")) line = line.Substring(0, line.Length() - 1);
    if (line.IsEmpty()) continue;
    int32_t quotes = 0;
    // A doubled quote inside a field adds two, so an odd count means a field left open. Lines are
    // judged one by one, so a field cannot run over a line break.
    for (char16_t c : line.View()) quotes += c == u'"';
    const int32_t comma = line.IndexOf(u',');
    if (comma < 0 || quotes % 2 != 0) return broken;
    rt::String key = line.Substring(0, comma).Trim();
    if (key.Length() >= 2 && key.StartsWith("\"") && key.EndsWith("\"")) key = key.Substring(1, key.Length() - 2);
    if (key.StartsWith(vmf::pack_format::kDirectivePrefix)) {
      code = code || key.ToLowerInvariant() == rt::String(vmf::pack_format::kCodeKey);
    } else if (!key.IsEmpty()) {
      if (key.View()[0] != vmf::pack_format::kEntryPrefix || key.Length() < 2) return broken;
      for (int32_t k = 1; k < key.Length(); ++k)
        if (key.View()[static_cast<size_t>(k)] < u'0' || key.View()[static_cast<size_t>(k)] > u'9') return broken;
    }
  }
  return code ? rt::String() : broken;
}

// The scene is pushed before the popup, so the error lies on top and the address entry waits
// beneath it. ModeAddress also keeps Start from changing the mode.
void LanguagePackScene::ReopenOnAddress(const rt::String& error) {
  auto again = rt::New<LanguagePackScene>();
  again->Mode = ModeAddress;
  ScreenManager::Instance()->Push(again);
  ScreenManager::Instance()->Push(PopupWindow::Show(error));
}

void LanguagePackScene::FinishDownload(const rt::Ref<OnlineBusyScene>&, const rt::Ref<BusyContext>& context) {
  if (!context->Succeeded) {
    ReopenOnAddress(context->ErrorText);
    return;
  }
  // Checked before anything is applied or stored: a bad file leaves the pack in use and the stored one.
  const rt::String bad = CheckPackText(Downloaded);
  if (!bad.IsNull()) {
    ReopenOnAddress(bad);
    return;
  }
  rt::String error;
  if (Apply(PackLocation, Downloaded, error)) {
    if (AppliedCallback) AppliedCallback();
  } else if (!error.IsNull()) {
    ReopenOnAddress(error);
  }
}

// ---- the indicator

void LanguagePackScene::IndicatorPosition(int32_t w, int32_t h, int32_t anchor, int32_t& x, int32_t& y) {
  // Centre wins over right, and middle over bottom, when both bits are set. On a 960 by 640 layer
  // anchor 68 (4 and 64) gives 940, 620 and anchor 0 gives 20, 20.
  x = (anchor & 2) != 0 ? w / 2 : (anchor & 4) != 0 ? w - kIndicatorMargin : kIndicatorMargin;
  y = (anchor & 32) != 0 ? h / 2 : (anchor & 64) != 0 ? h - kIndicatorMargin : kIndicatorMargin;
}

void LanguagePackScene::DrawIndicator(const rt::Ref<vmf::DrawContext>& g, const std::function<void()>& callback,
                                      int32_t anchor) {
  if (!Language::IsPackActive()) return;
  const rt::Ref<TouchButtonLayer> layer = TouchButtonLayer::Instance();
  int32_t x = 0, y = 0;
  IndicatorPosition(layer->get_Width(), layer->get_Height(), anchor, x, y);
  g->PushTranslate(true, 0, 0);
  DrawIndicatorAt(g, x, y, callback);
  g->PopTranslate();
}

void LanguagePackScene::DrawIndicatorAt(const rt::Ref<vmf::DrawContext>& g, int32_t x, int32_t y,
                                        const std::function<void()>& callback) {
  if (!Language::IsPackActive()) return;
  // Stored at each paint, because the scene that later applies a pack is created by Open, which is
  // not given the callback.
  AppliedCallback = callback;
  g->PushTranslate(true, 0, 0);
  const rt::Ref<TouchButtonLayer> layer = TouchButtonLayer::Instance();
  const bool held = layer->IsDown(IndicatorType, IndicatorId);
  const rt::Ref<vmf::AppCore> core = vmf::AppCore::get_Instance();
  const rt::Ref<vmf::SpritePack> pack = core ? core->GetSystemImages() : nullptr;
  int32_t fw = 0, fh = 0, ox = 0, oy = 0;
  if (pack && pack->GetSet(kIndicatorSet)) {
    if (const vmf::SpriteKeyRecord* parts = pack->GetSet(kIndicatorSet)->GetFrameParts(0)) {
      fw = (*parts)[4];
      fh = (*parts)[5];
      ox = (*parts)[6];
      oy = (*parts)[7];
    }
  }
  const float fx = static_cast<float>(x), fy = static_cast<float>(y);
  // The colour goes on before the matrix and comes off after it. Both blocks test the same held
  // value, so pushes and pops stay paired.
  if (held) {
    g->PushColor(1, 255, 255, 255, 128);
    g->PushMatrix(vmf::Matrix3::SharedScale(kHeldScale, kHeldScale, 0, 0));
  }
  g->PushMatrix(vmf::Matrix3::SharedScale(kIndicatorScale, kIndicatorScale, 0, 0));
  if (pack) pack->DrawSprite(g, kIndicatorSet, fx, fy);
  g->PopMatrix();
  if (held) {
    g->PopMatrix();
    g->PopColor();
  }
  Language::DrawNewPackMark(g, x, y, -1, 8);
  // The area is halved by hand to match kIndicatorScale: a frame 80 wide at offset 10 is touched
  // from x + 5 over a width of 40. A new scale needs new divisors here. Without frame data the
  // size is 0.
  TouchButtonLayer::Add(g, IndicatorType, x + ox / 2, y + oy / 2, fw / 2, fh / 2, IndicatorId);
  g->PopTranslate();
  if (vmf::Config::DebugMode && !DebugLogged) {
    vmf::PlatformBridge::Log(kDebugLog);
    DebugLogged = true;
  }
}

bool LanguagePackScene::Open(const rt::Ref<rt::Object>& touchEvent) {
  const auto e = touchEvent.As<vmf::TouchRegionEvent>();
  if (!e || !e->Region || e->Region->Type != IndicatorType || e->Region->Id != IndicatorId) return true;
  // Other event types on the indicator are consumed as well, but open nothing.
  if (e->Type == 1) ScreenManager::Instance()->Push(rt::New<LanguagePackScene>());
  return false;
}

}  // namespace game
