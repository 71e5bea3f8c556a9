// The framework's static facade over the platform: the native entry table (native/), a few
// engine services, and fixed answers off the device. Operations are posted (the work runs on the
// main thread through the application core and the caller waits; on the main thread it runs
// inline), cached (asked once, then answered from the facade's state) or direct (the caller is on
// the main thread). Text answers of the native side are copied and released at once.
#pragma once

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <tuple>
#include <vector>

#include "framework/app/main_thread_task.h"
#include "framework/base/native_receiver.h"
#include "runtime/array.h"
#include "runtime/delegate.h"
#include "runtime/object.h"
#include "runtime/string.h"

namespace vmf {

class AppCore;
class PixelImage;
class ChoiceScene;

// A keyed record's value: none, a 32-bit integer, a text or a byte array.
struct KeyedValue {
  enum class Kind { Null, Int, Text, Bytes, Other } kind = Kind::Null;
  int32_t number = 0;
  rt::String text;
  rt::ByteArray bytes;
  static KeyedValue Int(int32_t v) { return {Kind::Int, v, {}, {}}; }
  static KeyedValue Text(const rt::String& v) { return {Kind::Text, 0, v, {}}; }
  static KeyedValue Bytes(const rt::ByteArray& v) { return {Kind::Bytes, 0, {}, v}; }
  bool operator==(const KeyedValue& o) const {
    if (kind != o.kind || number != o.number || text != o.text || bytes.IsNull() != o.bytes.IsNull()) return false;
    if (bytes.IsNull()) return true;
    return bytes.Length() == o.bytes.Length() && std::equal(bytes.Data(), bytes.Data() + bytes.Length(), o.bytes.Data());
  }
};
// Entries in their order; a later entry under the same key replaces the earlier value in place.
using KeyedRecord = std::vector<std::pair<rt::String, KeyedValue>>;

class PlatformBridge {
 public:
  static constexpr const char* kReceiverPrefix = "vmf.data.";
  static constexpr const char* kChannelPrefix = "vmf.channel.";
  static constexpr const char* kBundleIdentifier = "com.vemra.game";

  // ---- core ----
  // The start-up: keeps the application core for posted calls, marks the device locale ready,
  // initialises the ad layer and runs the native start-up work on the main thread.
  static void Initialize(int32_t languageIndex, bool logEnabled, const rt::String& configText);
  static void Initialize();  // with the current language, Config.LogEnabled and PlatformInitText
  static bool IsEditorMode();
  static rt::String Trace(const rt::String& text) { return text; }
  // Posted calls: null access before Initialize (nothing is posted); the work's failure is raised
  // in the caller unchanged. The result of Invoke is converted to T: a boxed number or flag is
  // unboxed (null: null access), a reference of another type is an invalid cast.
  static void Run(const std::function<void()>& work);
  template <class T>
  static T Invoke(const MainThreadFunc& work);
  // The core kept by Initialize (null before); tests forget it.
  static rt::Ref<AppCore> MainExecutor();
  // Forgets the core, the caches and the scale memo.
  static void ResetForTests();

  // ---- device, screen and system ----
  static int32_t GetOsApiLevel();
  static rt::String GetOsVersionTextRaw();
  static rt::String GetOsVersionText();
  static rt::String OsVersionTextOf(const rt::String& raw);  // the rule of GetOsVersionText
  static rt::String GetCachedPlatformText();
  static bool QueryFlagSlot7();
  static int32_t QueryNativeIntA();
  static int32_t GetScreenWidth();
  static int32_t GetScreenHeight();
  static int32_t GetDisplayWidth();
  static int32_t GetDisplayHeight();
  static void SyncDisplayOrientation();
  static void ResetDisplaySize();
  static void ResetDisplayCache();
  static float GetScalePercent(int32_t baseWidth, int32_t baseHeight);
  static float GetSystemVersionNumber();
  static rt::String GetSystemVersionText();
  static rt::Array<int32_t> GetBatteryInfo();
  static int64_t GetNetworkTimeMillis();
  static int64_t GetNetworkTimeMillis(const rt::String& url);
  static int32_t GetNotchSide();
  // The digits of an engine version text as a number; a text not starting with a digit fails
  // with the format failure.
  static int32_t EngineVersionNumberOf(const rt::String& version);
  // A native value in points scaled by the user scale: (percent × v ÷ 100 + 0.01) in 32-bit
  // float, truncated.
  static int32_t ScaleNativeValue(float userScalePercent, int32_t v);

  // ---- achievements and leaderboards ----
  static void ShowLeaderboards();
  static void ReportScore(const rt::String& board, int64_t score);
  static void ReportProgress(const rt::String& id, int32_t percent);
  static void ShowAchievementsUI();
  static void LoadAchievements();
  static void ResetAllAchievements();
  static rt::String GetSocialText();
  static int32_t GetSocialValue();
  static void SocialCallStub(const rt::String& text);
  static int32_t GetSocialStateStub();
  static rt::String GetSocialTextStub();

  // ---- account data and keyed records ----
  static rt::Array<rt::String> TakePendingTextB();
  static void ShowPanelPair(bool first, bool second);
  static rt::ByteArray EncodeKeyedRecord(const KeyedRecord& record);
  // The platform's records (none on this platform: null).
  static std::vector<KeyedRecord> DecodeKeyedRecords(bool& none);
  // Records one after another, each a 32-bit byte count and its encoded record.
  static std::vector<KeyedRecord> DecodeRecordList(const rt::ByteArray& bytes);
  static void PostRecordSlot65(const KeyedRecord& record);
  static void PostRecordSlot66(const KeyedRecord& record);
  static bool QueryFlagSlot29();
  static bool IsAccountAvailable() { return QueryFlagSlot29(); }
  static bool QueryBytesSlot68(const rt::String& text);
  static rt::String GetAccountValue();
  // Null here: the account value is asked only when the platform has one, and it never has.
  static rt::Ref<rt::Object> FetchAccountEntry();
  static rt::Ref<rt::Object> FetchAccountEntryWith(const rt::Ref<rt::Object>& context);

  // ---- start-up movie, gates and fixed answers ----
  static bool IsGateOpen(const rt::String& name);
  static bool ShouldExplainGate(const rt::String& name);
  static void RequestGate(const rt::String& name);
  static void RunAfterGate(const rt::String& name, const rt::Delegate<bool(bool)>& callback);
  // Width, height and ARGB pixels from the top row down; the first row is stored at the bottom.
  // A header announcing more pixels than the bytes hold fails before anything is allocated.
  static rt::Ref<PixelImage> DecodePixelBlob(const rt::ByteArray& bytes);
  static int32_t GetZero() { return 0; }
  static int32_t GetOne() { return 1; }
  static int64_t QueryLongSlot51();
  static rt::String GetRequestText() { return rt::String::Empty(); }
  static int32_t QueryIntSlot2();
  static int32_t QueryIntSlot3();
  static rt::Array<rt::String> QueryStringsSlot31();
  static rt::Array<rt::String> QueryStringsSlot31(const rt::String& text, int32_t timeoutMs);
  static rt::String QueryTextA(const rt::String& text);
  static int32_t QueryIntSlot53();
  static rt::String QueryTextSlot54();
  static rt::String QueryTextSlot56();
  static void PostSlot1();
  static void PostSlot41(int32_t a, int32_t b);
  static void PostSlot52();
  static void PostSlot57();
  static void PostSlot70(const rt::String& label, const rt::String& text);
  static void QueryTextSlot30();
  static void PostSlot34();
  static void PostSlot42();
  static bool QueryFlagSlot35();
  static bool QueryFlagSlot49();
  static bool QueryFlagSlot55();
  static bool QueryFlagSlot58();
  static rt::String QueryTextSlot59();
  static bool IsStubIntB();
  static bool IsStubIntC();
  static int32_t StubIdentityE(int32_t v);
  static rt::String GetEditorText();
  static rt::Array<rt::String> GetTextPairFixed();
  static rt::String GetFirstFixedText();
  static int32_t GetZeroC() { return 0; }
  // Width and height in pixels of a text drawn at the font size.
  static rt::Array<float> MeasureText(const rt::String& text, int32_t size);
  // The text rendered into an image of its own (argb colour, font pixel size), plain or outlined;
  // null where the platform renders no text images.
  static rt::Ref<PixelImage> InvokeImageA(const rt::String& text, int32_t argb, int32_t size);
  static rt::Ref<PixelImage> InvokeImageB(const rt::String& text, int32_t argb, int32_t size, int32_t outlineWidth,
                                          int32_t rings);
  // Replaces the renderer's answers (tests); it gets the outline width, or -1 for a plain image.
  static inline std::function<rt::Ref<PixelImage>(const rt::String&, int32_t, int32_t, int32_t)> TextImageHook;
  // The device locale is one of the locales whose balloon shadows are drawn once.
  static constexpr std::array<const char*, 3> kSingleShadowLocales{"ja-JP", "ko-KR", "zh-TW"};
  static bool IsLocaleInList();
  // Whether the platform keeps the server time itself (asked on the main thread); never here.
  static bool QueryFlagSlot17();
  // The platform's current time in milliseconds since 1970 (posted once the facade runs).
  static int64_t GetTimeMillis();

  // --- native file store, account texts and panels (the desktop has no native side: the file
  // store starts empty, queries give their constant answers, posts only record themselves) ---
  static void NotifyFileWritten(const rt::String& name, const rt::ByteArray& bytes);
  static void WriteNativeFile(const rt::String& name, const rt::ByteArray& bytes);
  static rt::ByteArray ReadNativeFile(const rt::String& name);  // null when absent
  static void DeleteNativeFile(const rt::String& name);
  static rt::Array<rt::String> ListNativeFiles();
  static int32_t QueryIntSlot40();

  // --- capture folder, photo album, sharing and data folders (posted unless said otherwise) ---
  // Time stamps and placeholders of the written names.
  static constexpr const char* kTimeStampFormat = "%04d%02d%02d-%02d%02d%02d";
  static constexpr const char* kTimeStampPlaceholder = "{time}";
  static constexpr const char* kCaptureFolder = "capture";
  static constexpr const char* kPhotoFolder = "photos";
  // The local time now as year, month, day, hour, minute and second in kTimeStampFormat.
  static rt::String TimeStamp();
  // A name without a '.' is an extension: the stamp, '.', the name; then every placeholder becomes
  // the stamp.
  static rt::String StampedName(const rt::String& name, const rt::String& stamp);
  // True and the written file's path (the saved name for photos) once the bytes are written; off
  // the device into the storage folder's capture or photo folder. A null name raises the null
  // reference failure; an off-device write failure is raised.
  static bool WriteCaptureFile(const rt::String& name, const rt::ByteArray& bytes, rt::String& path);
  static bool SaveImageToPhotos(const rt::String& name, const rt::ByteArray& bytes, rt::String& savedName);
  static bool SaveImageToPhotosNoName(const rt::String& name, const rt::ByteArray& bytes);
  static void ClearCaptureDirectory();
  static void ShareImageAndText(const rt::String& title, const rt::String& text, const rt::String& imagePath);
  // Direct, any thread: folders named relative to the persistent data path. -1 no source, -2 no
  // target, -3 the copy failed part way, 0 the target now holds a copy of the source.
  static int32_t CopyDataFolder(const rt::String& source, const rt::String& target);
  static bool DataFolderExists(const rt::String& name);
  static rt::String QueryTextSlot33();  // the device value; null here
  static void PostSlot39(int32_t value);
  // Posts a packed report with its kind and value and waits for the answer (recorded here).
  static void PostSlot32(const rt::String& packed, int32_t kind, int32_t value);
  static void PostTextClosure(int32_t a, int32_t b, const rt::String& text);
  static void ShowPanel(int32_t kind, bool flag);
  static rt::Array<rt::String> TakePendingTextA();
  static void ClearPendingText();

  // What the desktop's native side holds and what was posted to it; tests fill and read it.
  struct NativeSide {
    std::mutex lock;
    std::map<rt::String, rt::ByteArray> files;
    int32_t intSlot40 = 0;
    rt::String deviceValue;
    rt::String pendingText;  // texts joined by the pending-text separator; null = none
    std::vector<rt::String> posts;
    std::vector<int32_t> panels;
    std::vector<int32_t> states;
    std::vector<std::tuple<rt::String, int32_t, int32_t>> reports;
  };
  static constexpr char16_t kPendingTextSeparator = u'\x1e';
  static NativeSide& Native();
  static void ResetNativeForTests();
  // The slot registry's platform calls; they have no native effect on this platform.
  static void PassThroughA() {}
  static void PassThroughB() {}
  static void PassThroughC(int32_t /*index*/) {}
  // The alert, shown from the main thread: 1 OK, 2 Cancel, 4 Yes, 8 No. Its buttons follow
  // the type (0-2 OK; 3 No, Yes; 4 No, Cancel, Yes). -1 without showing anything while in-game
  // dialogs are configured, or for a type without buttons. Off the device the desktop tool is asked
  // (with the labels, then without), else the plugin's dialog.
  // The plugin's dialog may stay open after the show (a window draws it over the game): then a
  // caller on another thread waits for the answer while the frames go on, and the main thread gets
  // -1 at once and polls NativeAlertResult.
  static int32_t ShowNativeAlert(int32_t type, const rt::String& title, const rt::String& message,
                                 const rt::String& labels);
  // Whether the plugin's dialog is open, waiting for the player (main thread).
  static bool IsNativeAlertOpen();
  // The open dialog's answer once chosen (it is then no longer open), else -1 (main thread).
  static int32_t NativeAlertResult();
  // The off-device requests of the dialogs and the text panel (first value: the request name); null
  // asks the desktop tool (MainThreadRequest). Tests put a fake here.
  static inline std::function<rt::Array<rt::String>(const rt::Array<rt::Ref<rt::Object>>&)> DesktopRequest;
  static constexpr const char* kAlertRequest = "alert";
  static constexpr const char* kTextPanelRequest = "text panel";

  // Writes the text to the native log; the sink (tests, harnesses) sees every line instead.
  // Called directly: a poster waiting on the main thread could block a worker that logs.
  static void Log(const rt::String& text);
  static inline std::function<void(const rt::String&)> LogSink;
  // Notch and safe area: no notch below device generation 39, else the plugin's safe area says.
  // Insets are {left, top, right, bottom}, null without a notch.
  static bool HasNotch();
  static rt::Array<int32_t> GetSafeAreaInsets(bool byOrientation);
  static int32_t GetSafeAreaTop() { return GetNotchSide(); }  // the notch side, under its older name
  static void SetSimulatedNotchSide(int32_t side) { NotchSide = side; }
  // The notch side simulated off the device (1 right, 3 left); the touch manager moves it.
  static inline std::atomic<int32_t> NotchSide{1};
  // The status bar in pixels, scaled by the user scale; asked afresh on every call.
  static int32_t GetStatusBarHeightPx();
  static int32_t QueryIntAfterLevelCheck();
  // The application's bundle identifier (cached): the plugin's on the device; off it the host's,
  // read by name from the type registry (empty when no host type is registered).
  static rt::String GetBundleIdentifier();
  static constexpr const char* kHostType = "vmf.editor.HostInfo";
  static constexpr const char* kHostTypeQualified = "vmf.editor.HostInfo, VemraLibrary, Version=1.0.0.0";
  static constexpr const char* kHostBundleField = "BundleIdentifier";
  // The platform's first mode; off on the desktop, tests set it.
  static bool IsModeOne() { return ModeOne; }
  static inline bool ModeOne = false;
  // The store page of an application and the developer's page, through the native side (the
  // desktop opens them in the browser); a failure raises.
  static void OpenStorePage(const rt::String& appId);
  static void OpenDeveloperPage();
  // The platform's banner-height text; empty here, tests set it.
  static rt::String QueryTextSlot71() { return TextSlot71.IsNull() ? rt::String::Empty() : TextSlot71; }
  static inline rt::String TextSlot71;
  // The image branch of the start-up depth check runs only when this is not 0.
  static int32_t GetZeroB() { return ZeroB; }
  static inline int32_t ZeroB = 0;
  // The app's full-screen request (on the phone it hides the status bar). The desktop window is
  // the player's (F11, --fullscreen), so a request is only recorded and answered here.
  static bool IsFullScreen();
  static void SetFullScreen(bool on);
  static int32_t get_FullScreenRequests() { return FullScreenRequests.load(); }
  static inline std::atomic<bool> FullScreenRequested{false};
  static inline std::atomic<int32_t> FullScreenRequests{0};
  // A vibration pattern; the desktop has no native effect, the last one is kept.
  static void PostSlot28(const std::vector<int64_t>& pattern) { LastPattern = pattern; }
  static inline std::vector<int64_t> LastPattern;
  static void PostAlertClosure(const rt::String& a, const rt::String& b, const rt::String& c);
  // The engine version's digits as a number, computed once on the caller's thread.
  static int32_t GetEngineVersionNumber();
  // Hand an encoded image and its name to the platform; the out text is its answer (null: none).
  static bool QueryRectA(const rt::String& name, const rt::Array<uint8_t>& bytes, rt::String& answer);
  static bool QueryRectB(const rt::String& name, const rt::Array<uint8_t>& bytes, rt::String& answer);
  static inline std::function<rt::String(int32_t mode, const rt::String&, const rt::Array<uint8_t>&)> ImageHandler;

  // The native text-entry panel. Results are {non-null for the first button, entered text}.
  static void ShowTextPanel(const rt::String& title, const rt::String& text, int32_t mode, const rt::String& first,
                            const rt::String& second, int32_t maxLength);
  // The last panel's arguments, written on the caller's thread before the post.
  static inline rt::String textPanelTitle, textPanelText, textPanelOkLabel, textPanelCancelLabel;
  static inline int32_t textPanelMode = 0, textPanelMaxLength = 0;
  static bool IsTextPanelDone();
  static rt::Array<rt::String> GetTextPanelResult();
  // The language-pack panel; the answer is read once, after IsLanguagePanelDone.
  static void ShowLanguagePanel(const rt::Array<rt::String>& names, int32_t index, const rt::String& location,
                                int32_t mode);
  static bool IsLanguagePanelDone();
  static rt::Array<rt::String> GetLanguagePanelResult();
  // The in-game language choice while it is open (main thread only).
  static inline rt::Ref<ChoiceScene> languageChoiceScene;
  // Waiting query carrying the default text; the title is not used.
  // The plugin's panel has no blocking form: without a scripted native side it raises the
  // invalid-operation failure.
  static rt::Array<rt::String> QueryTextPanel(const rt::String& title, const rt::String& defaultText);
  static constexpr const char* kNoBlockingInGameEntry = "text entry: the in-game entry cannot be waited for";
  static constexpr const char* kNoBlockingPanel = "text entry: the text panel cannot be waited for";

  static bool IsSocialAuthenticated();
  static bool IsSplashClosed();
  // Requests the orientation the start-up movie's view answers (automatic rotation for none).
  static void ShowSplash();
  // A yes/no question about the bundle; logged with its answer.
  static bool QueryNativeFlag();

  // Native-data receivers: registered by name, filled by OnNativeData (the first receiver of the
  // name), written out by FlushReceivers to the file storage of kind 4 (named after the receiver,
  // prefix removed), which then forgets them all. Files written meanwhile are not noted back.
  static void RegisterReceiver(const rt::String& name);
  static void OnNativeData(const rt::String& name, const uint8_t* data, int32_t length);
  // The native callback's form: the address of the pointer to the bytes is followed once.
  static void OnNativeDataCallback(const char* name, uint8_t** dataAddress, int32_t count);
  static int32_t CountPendingReceivers();
  static void FlushReceivers();
  static std::vector<rt::Ref<NativeReceiver>> ReceiversForTests();

 private:
  template <class T, class F>
  static T OnMain(F f);
  static rt::Ref<rt::Object> InvokeBoxed(const MainThreadFunc& work);
  static void ResetCachesForTests();
  template <class T>
  static T Convert(const rt::Ref<rt::Object>& answer);
};

template <class T>
T PlatformBridge::Convert(const rt::Ref<rt::Object>& answer) {
  if constexpr (std::is_arithmetic_v<T>) {
    return rt::Unbox<T>(answer);
  } else if constexpr (std::is_same_v<T, rt::String> || std::is_same_v<T, rt::ByteArray> ||
                       std::is_same_v<T, rt::Array<rt::String>> || std::is_same_v<T, rt::Array<int32_t>>) {
    if (!answer) return T();
    if (!rt::IsBoxed<T>(answer)) rt::ThrowInvalidCastTo(answer.Get(), typeid(rt::Box<T>));
    return rt::Unbox<T>(answer);
  } else {
    return answer.template Cast<typename T::element_type>();
  }
}

template <class T>
T PlatformBridge::Invoke(const MainThreadFunc& work) {
  return Convert<T>(InvokeBoxed(work));
}

}  // namespace vmf
