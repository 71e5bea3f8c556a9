// The framework's facade over the native plugin: the calls the framework needs so far. Native
// answers come from NativePlugin (the desktop's inert plugin unless a test installs another).
#pragma once

#include <atomic>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <tuple>
#include <vector>

#include "framework/base/native_receiver.h"
#include "runtime/array.h"
#include "runtime/object.h"
#include "runtime/string.h"

namespace vmf {

class PixelImage;

class PlatformBridge {
 public:
  static constexpr const char* kReceiverPrefix = "vmf.data.";
  static constexpr const char* kChannelPrefix = "vmf.channel.";
  static constexpr const char* kBundleIdentifier = "com.vemra.game";
  static constexpr const char* kNativeFlagQuestion = "keeps-files:";

  // The bridge's start-up; marks the device locale ready.
  static void Initialize();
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
  // The platform's current time in milliseconds since 1970.
  static int64_t GetTimeMillis();

  // --- native file store, account texts and panels (the desktop has no native side: the file
  // store starts empty, queries give their constant answers, posts only record themselves) ---
  static void NotifyFileWritten(const rt::String& name, const rt::ByteArray& bytes);
  static void WriteNativeFile(const rt::String& name, const rt::ByteArray& bytes);
  static rt::ByteArray ReadNativeFile(const rt::String& name);  // null when absent
  static void DeleteNativeFile(const rt::String& name);
  static rt::Array<rt::String> ListNativeFiles();
  static int32_t QueryIntSlot40();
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
  // The blocking alert, shown from the main thread: 1 OK, 2 Cancel, 4 Yes, 8 No. Its buttons follow
  // the type (0-2 OK; 3 No, Yes; 4 No, Cancel, Yes); the labels are not shown. -1 without showing
  // anything while in-game dialogs are configured, or for a type without buttons.
  static int32_t ShowNativeAlert(int32_t type, const rt::String& title, const rt::String& message,
                                 const rt::String& labels);

  // Writes the text to the native log; the sink (tests, harnesses) sees every line instead.
  // Called directly: a poster waiting on the main thread could block a worker that logs.
  static void Log(const rt::String& text);
  static inline std::function<void(const rt::String&)> LogSink;
  // Screen facts of the device side. The desktop has no notch, status bar or safe area; tests and
  // the off-device mock-up set the fields.
  static bool HasNotch() { return NotchSide != 0; }
  static int32_t GetSafeAreaTop() { return NotchSide; }  // notch side: 1 left, 3 right, 0 none
  static void SetSimulatedNotchSide(int32_t side) { NotchSide = side; }
  static rt::Array<int32_t> GetSafeAreaInsets(int32_t /*which*/) {
    rt::Array<int32_t> a(4);
    for (int32_t i = 0; i < 4; ++i) a[i] = SafeAreaInsets[static_cast<size_t>(i)];
    return a;
  }
  static inline int32_t NotchSide = 0;
  static inline std::array<int32_t, 4> SafeAreaInsets{};
  static int32_t GetStatusBarHeightPx() { return StatusBarHeightPx; }
  static inline int32_t StatusBarHeightPx = 0;
  static int32_t QueryIntAfterLevelCheck() { return ScreenFlag; }
  static inline int32_t ScreenFlag = 0;
  static int32_t GetOsApiLevel() { return OsApiLevel; }
  static inline int32_t OsApiLevel = 0;
  // The application's bundle identifier.
  static rt::String GetBundleIdentifier() { return rt::String::FromUtf8(kBundleIdentifier); }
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
  // The engine version's digits as a number.
  static int32_t GetEngineVersionNumber() { return EngineVersionNumber; }
  static inline int32_t EngineVersionNumber = 20213;
  // Hand an encoded image and its name to the platform; the out text is its answer (null: none).
  static bool QueryRectA(const rt::String& name, const rt::Array<uint8_t>& bytes, rt::String& answer);
  static bool QueryRectB(const rt::String& name, const rt::Array<uint8_t>& bytes, rt::String& answer);
  static inline std::function<rt::String(int32_t mode, const rt::String&, const rt::Array<uint8_t>&)> ImageHandler;

  // The native text-entry panel. Results are {non-null for the first button, entered text}.
  static void ShowTextPanel(const rt::String& title, const rt::String& text, int32_t mode, const rt::String& first,
                            const rt::String& second, int32_t maxLength);
  static bool IsTextPanelDone();
  static rt::Array<rt::String> GetTextPanelResult();
  // Waiting query carrying the default text; the title is not used.
  static rt::Array<rt::String> QueryTextPanel(const rt::String& title, const rt::String& defaultText);

  static bool IsSocialAuthenticated();
  static bool IsSplashClosed();
  static void ShowSplash();
  // A yes/no question about the bundle; logged with its answer.
  static bool QueryNativeFlag();

  // Native-data receivers: registered by name, filled by OnNativeData, written out by
  // FlushReceivers to files in ReceiverFolder (named after the receiver, prefix removed).
  static void RegisterReceiver(const rt::String& name);
  static void OnNativeData(const rt::String& name, const uint8_t* data, int32_t length);
  static int32_t CountPendingReceivers();
  static void FlushReceivers();
  static std::vector<rt::Ref<NativeReceiver>> ReceiversForTests();
  // Folder (with its trailing separator) that FlushReceivers writes to; null writes nothing.
  static inline rt::String ReceiverFolder;

 private:
  template <class T, class F>
  static T OnMain(F f);
};

}  // namespace vmf
