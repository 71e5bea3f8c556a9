/*
 * Makes module B on first use and hands the hub closures that reach it. The closures ask
 * Instance() again on every run instead of holding the object, so they act on whatever module is
 * in the slot at that moment.
 */
#include "game/online/online_module_b.h"

#include <mutex>

#include "framework/text/language.h"
#include "game/online/online_hub.h"
#include "game/online/online_text.h"
#include "runtime/exceptions.h"

namespace game {

OnlineModuleB::OnlineModuleB() {
  if (!vmf::Language::IsPrimary())
    SetLabels(OnlineText::Get(online_texts::OnlineLabelAOther), OnlineText::Get(online_texts::OnlineLabelBOther),
              OnlineText::Get(online_texts::OnlineVersionHeadOther));
}

rt::Ref<OnlineModuleB> OnlineModuleB::Instance() {
  // The lock makes the look-up and the registration one step, so two first callers cannot each
  // make a module. The constructor runs under it and must not call Instance(), because the mutex
  // is not recursive.
  static std::mutex making;
  std::lock_guard<std::mutex> hold(making);
  const rt::Ref<OnlineApi> current = PeekInstance();
  if (current.IsNull()) {
    auto made = rt::New<OnlineModuleB>();
    SetInstance(made);
    return made;
  }
  const rt::Ref<OnlineModuleB> module = current.As<OnlineModuleB>();
  if (module.IsNull()) throw rt::InvalidCastException();
  return module;
}

void OnlineModuleB::AttachToHub() {
  OnlineHub::ModuleBBlock = {[] { return Instance()->Save(); }, [](const rt::ByteArray& b) { Instance()->Load(b); }};
  // The extra block is always empty and read back as nothing.
  OnlineHub::ModuleBExtra = {[] { return Instance()->SaveExtra(); }, nullptr};
  OnlineHub::ClearNoticeFlags = [] { Instance()->ClearNoticeFlags(); };
  OnlineHub::Session.hasEntryKey = [] { return Instance()->HasEntryKey(); };
  OnlineHub::Session.requestAndMerge = [] {
    // One reference serves the whole exchange, so the merge runs on the same module that sent the
    // request.
    const rt::Ref<OnlineModuleB> b = Instance();
    b->Request(b->GetEntryKey(), b->GetMinutes());
    b->FetchAndMerge();
  };
  OnlineHub::Session.countedEntries = [] { return static_cast<int32_t>(Instance()->GetCountedEntries().size()); };
  OnlineHub::Session.tryFetchEntry = [] { Instance()->TryFetchEntry(); };
  OnlineHub::ModuleTick = [] { Instance()->Tick(); };
}

}  // namespace game
