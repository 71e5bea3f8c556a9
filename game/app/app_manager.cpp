#include "game/app/app_manager.h"

#include "framework/text/language.h"
#include "runtime/exceptions.h"

#include "game/state/state_text.h"

namespace game {
namespace {
rt::Ref<AppManager> g_instance;
constexpr int32_t kTextCount = 16;
constexpr size_t kKeptCalls = 4096;
}  // namespace

rt::Ref<AppManager> AppManager::Instance() {
  if (!g_instance) g_instance = rt::New<AppManager>();
  return g_instance;
}

void AppManager::ResetInstance() { g_instance = nullptr; }

AppManager::AppManager() : Texts(kTextCount) {
  for (int32_t i = 0; i < kTextCount; ++i) Texts[i] = rt::String::Empty();
  Texts[7] = Text(texts::AppText7);
  Texts[8] = Text(texts::AppText8);
  // Until the boot loader loads the swap packs, each has the image slots the game addresses, empty.
  for (auto* pack : {&SwapPackA, &SwapPackB, &SwapPackC}) {
    *pack = rt::New<vmf::SpritePack>();
    (*pack)->set_Images(rt::Array<rt::Ref<vmf::PixelImage>>(kSwapImageSlots));
  }
}

void AppManager::PlayMusic(int32_t index) { Record("PlayMusic " + std::to_string(index)); }
void AppManager::PlaySound(int32_t index) { Record("PlaySound " + std::to_string(index)); }
void AppManager::PlayJingle(int32_t index) { Record("PlayJingle " + std::to_string(index)); }
void AppManager::SaveGame(int32_t autosave) { Record("SaveGame " + std::to_string(autosave)); }

void AppManager::SaveGameDefault() {
  if (FailSaves) {
    Record("SaveGame failed");
    throw rt::IOException("the save slot could not be written");
  }
  SaveGame(0);
}

void AppManager::Record(std::string call) {
  ++counts_[call];
  // A long run keeps its counts but only its recent calls.
  if (Calls.size() >= kKeptCalls) Calls.erase(Calls.begin(), Calls.begin() + kKeptCalls / 2);
  Calls.push_back(std::move(call));
}

int32_t AppManager::CountCalls(const std::string& call) const {
  auto it = counts_.find(call);
  return it == counts_.end() ? 0 : it->second;
}

}  // namespace game

namespace game {

// The stand-in's language sets: the shipped languages are the base language (sprite captions,
// the normal number format) and English (text captions, the larger badge).
bool AppManager::IsWideTextLanguage() {
  const rt::String code = vmf::Language::GetCode();
  if (code.IsNull()) return false;
  for (const char* c : {"en", "fr", "de", "es"})
    if (code == rt::String(c)) return true;
  return false;
}

bool AppManager::UsesAltNumberFormat() {
  const rt::String code = vmf::Language::GetCode();
  if (code.IsNull()) return false;
  return code != rt::String("ja") && code != rt::String("en") && !code.StartsWith(rt::String("zh"));
}

bool AppManager::IsLanguageCodeE() {
  const rt::String code = vmf::Language::GetCode();
  return !code.IsNull() && code == rt::String("en");
}

}  // namespace game
