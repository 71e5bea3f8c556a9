#include "game/online/online_module_b.h"

#include <mutex>

#include "framework/text/language.h"
#include "game/online/online_text.h"
#include "runtime/exceptions.h"

namespace game {

OnlineModuleB::OnlineModuleB() {
  if (!vmf::Language::IsPrimary())
    SetLabels(OnlineText::Get(online_texts::OnlineLabelAOther), OnlineText::Get(online_texts::OnlineLabelBOther),
              OnlineText::Get(online_texts::OnlineVersionHeadOther));
}

rt::Ref<OnlineModuleB> OnlineModuleB::Instance() {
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

}  // namespace game
