// The application core's calls into its neighbours (scene stack, platform facade, input, images,
// drawing, languages, sound, online services, profiler, dialogs), gathered in one place so the
// core's own steps read as its description does. Each call answers as the neighbour does.
#pragma once

#include <cstdint>
#include <functional>

#include "runtime/array.h"
#include "runtime/string.h"

namespace vmf {

class AppCore;
class SceneStack;

namespace core_links {

// Scene stack.
SceneStack* CurrentStack();
int32_t StackCount(SceneStack* stack);
void StackFinishAll(SceneStack* stack);
void StackForgetTop(SceneStack* stack);
// Phase 3 resume, 4 pause, for the scene at the index; exceptions reach the caller.
void StackLifecycle(SceneStack* stack, int32_t index, int32_t phase);
void PostAppEvent(int32_t code);
int32_t StackFrameRate(SceneStack* stack);
bool StackTaskState(SceneStack* stack);
void StackCancelTaskWait(SceneStack* stack);
void PushResumeSequence(SceneStack* stack);
// The window's close button asks the quit question the back key asks on the last scene; a close
// while a question is open, or with no scene to ask from, closes at once.
void InstallCloseQuestion();
// True while the platform's dialog is open over the game, not yet answered (a failure's notice
// shown as the scenes end is read before the program ends).
bool NativeAlertWaiting();

// Platform facade.
void BridgeInitialize(int32_t languageIndex, bool logging, const rt::String& text);
void BridgeShowPanel(int32_t kind, bool flag);
void BridgePostSlot41(int32_t a, int32_t b);
void BridgePostSlot1();
void BridgePostSlot52();
void BridgePostSlot57();
int32_t BridgeQueryIntSlot53();
rt::String BridgeQueryTextSlot54();
rt::String BridgeQueryTextSlot56();
void BridgeSetBatteryMonitoring(bool on);
rt::Array<int32_t> BridgeGetBatteryInfo();
int32_t BridgeQueryFlagSlot7();
int32_t BridgeQueryNativeIntA();
rt::String BridgeGetBundleIdentifier();
int32_t BridgeGetZero();
int32_t BridgePendingNoticeCount();
int32_t BridgeDisplayWidth();
int32_t BridgeDisplayHeight();
float BridgeScalePercent(int32_t baseWidth, int32_t baseHeight);
void BridgeGetScreenSize();
void BridgeBeforeCameraSetup();
bool BridgeIsTextEmpty(const rt::String& name);
int32_t BridgeGetTextLength(const rt::String& name);
void BridgeAskNamedRequest(const rt::String& name);

// Languages.
int32_t LanguageIndex();
void LanguageLoadPacks();
bool LanguageGetTextMode();
void LanguageSetTextMode(bool on);
rt::String Translate(const rt::String& key);

// Input.
void DeviceScreenAttach(AppCore* core);
int32_t DeviceScreenEventFrame();
void DeviceScreenClearTouchHeldWhenNoTouch();
void DeviceScreenTrackTouches();
void TouchManagerPoll();
bool DeviceScreenKeyPressed(int32_t mask);
bool RecorderHasPlaybackPackage();
void RecorderInit();
bool RecorderIsRecording();
// The stored record switch is on (read afresh).
bool RecorderSwitchOn();
rt::Array<uint8_t> RecorderSavePackage();
void RecorderFinish();

// Images, sprites and drawing.
void ClearImageFrameStatic();
void SpriteFrameSteps();
void DrawFrameBegin();
void DrawFrameEnd();
void LoadSpritePackHolders(const rt::String& assembly);
void LoadSystemImages();

// Profiler and log.
void ProfilerFrameStart();
// True when the section opened; ProfilerEnd closes it only then.
bool ProfilerBegin(const rt::String& section);
void ProfilerEnd(bool& open);
// The log's counter and trace summaries after a repaint, each while its trace is on.
void LogSummaries();

// Dialogs: the result of a native dialog; in game (when configured) -1 and `done` later.
int32_t ShowDialog(int32_t type, const rt::String& titleKey, const rt::String& text, std::function<void(int32_t)> done);
// The same with the text shown as it is: not translated, no link taken from it (failure texts).
int32_t ShowTextDialog(int32_t type, const rt::String& titleKey, const rt::String& text,
                       std::function<void(int32_t)> done);

// Whether an off-screen layer is rendering now.
bool OffscreenRendering();

// Sound, entry forms, account settings.
void SoundUpdateInterlude();
void SoundRequestReinit();
bool EntryFormShowing();
void AccountReadyCheck();
void AccountPanelCall();

// Online services and usage log.
bool OnlineServiceExists();
void OnlineStop();
bool OnlineNeedsInit();
void OnlineInitBody();
void OnlineInitComplete();
void OnlineResumeIfWanted();
void UsageLogEnsureInit();
void UsageLogFlush();

// Class registry snapshot for a soft restart.
void SnapshotOrRestoreStatics();

// The main camera, when the scene has one.
void PlaceCamera(int32_t screenWidth, int32_t screenHeight);

}  // namespace core_links
}  // namespace vmf
