// The switches of Config, one per line, in declared order: VMF_CONFIG_FIELD(type, name, default).
// This list is both the declarations and the table that Config::ApplySettings copies by name;
// add a switch here and nowhere else. No include guard: config.h and config.cpp expand it.
// Fields written after start-up while other threads read them are rt::Relaxed.

// Platform and build
VMF_CONFIG_FIELD(int32_t, PlatformCode, 3)
VMF_CONFIG_FIELD(int32_t, PlatformVariant, 0)
VMF_CONFIG_FIELD(int32_t, AppId, 100)
VMF_CONFIG_FIELD(bool, DebugMode, true)
VMF_CONFIG_FIELD(bool, TransferOption, false)
VMF_CONFIG_FIELD(rt::Relaxed<bool>, SerialisedRequests, true)  // the report request toggles it on its thread
VMF_CONFIG_FIELD(bool, AllowMemoryStore, true)
VMF_CONFIG_FIELD(bool, CountDraws, true)
VMF_CONFIG_FIELD(bool, LogEnabled, true)
VMF_CONFIG_FIELD(bool, ImageReuseLog, true)

// Language and platform start-up
VMF_CONFIG_FIELD(int32_t, DefaultLanguage, -1)
VMF_CONFIG_FIELD(bool, FollowDeviceLanguage, true)
VMF_CONFIG_FIELD(rt::String, PlatformInitText, "vmf-dev-init")
VMF_CONFIG_FIELD(bool, OffDevice, true)
VMF_CONFIG_FIELD(rt::String, BannerUnitId, "dev-banner-unit")
VMF_CONFIG_FIELD(int32_t, BannerMode, 0)
VMF_CONFIG_FIELD(int32_t, SkipDepthCheck, 0)
VMF_CONFIG_FIELD(bool, NoBatteryMonitor, false)
VMF_CONFIG_FIELD(bool, AltDataFolder, false)
// Storage folder on the phone: -1 resolves it through the marker file (0: the product folder as
// it is); FolderSuffix marks the folder to keep when it is the only one.
VMF_CONFIG_FIELD(int32_t, PathMarker, 0)
VMF_CONFIG_FIELD(rt::String, FolderSuffix, "")
VMF_CONFIG_FIELD(bool, NotifyFileWrites, false)
// Platform switches: the prefix of files the native side keeps, the landscape layout (full
// screen left alone) and the display scale taken from the base height instead of the width.
VMF_CONFIG_FIELD(rt::String, NativeFilePrefix, "")
VMF_CONFIG_FIELD(bool, LandscapeLayout, false)
VMF_CONFIG_FIELD(bool, HeightBasedScale, false)
VMF_CONFIG_FIELD(bool, LanguageLineHeight, true)
VMF_CONFIG_FIELD(bool, InputOption, false)
VMF_CONFIG_FIELD(bool, TaskTextVariant, false)
VMF_CONFIG_FIELD(bool, AltStorageFolder, false)
VMF_CONFIG_FIELD(bool, CheckStreamTexts, false)
VMF_CONFIG_FIELD(rt::String, DataFolderName, "")
VMF_CONFIG_FIELD(bool, SharedPrefs, false)
VMF_CONFIG_FIELD(bool, SceneDrawOption, false)
VMF_CONFIG_FIELD(bool, SendCountry, false)
VMF_CONFIG_FIELD(bool, IdleTaskDrain, false)
VMF_CONFIG_FIELD(bool, RewriteUrls, false)
VMF_CONFIG_FIELD(bool, LanguageTextScale, false)
VMF_CONFIG_FIELD(bool, MultiLanguage, true)
VMF_CONFIG_FIELD(bool, ShrinkText, false)     // secondary languages draw text smaller by default
VMF_CONFIG_FIELD(bool, LanguageShrink, false)  // two language families shrink less

// One switch per language, in the language loader's order (texts in Config::LanguageSwitchTexts)
VMF_CONFIG_FIELD(bool, LanguageOn1, true)
VMF_CONFIG_FIELD(bool, LanguageOn2, true)
VMF_CONFIG_FIELD(bool, LanguageOn3, true)
VMF_CONFIG_FIELD(bool, LanguageOn4, true)
VMF_CONFIG_FIELD(bool, LanguageOn5, true)
VMF_CONFIG_FIELD(bool, LanguageOn6, true)
VMF_CONFIG_FIELD(bool, LanguageOn7, true)
VMF_CONFIG_FIELD(bool, LanguageOn8, true)
VMF_CONFIG_FIELD(bool, LanguageOn9, true)
VMF_CONFIG_FIELD(bool, LanguageOn10, true)
VMF_CONFIG_FIELD(bool, LanguageOn11, true)
VMF_CONFIG_FIELD(bool, LanguageOn12, true)
VMF_CONFIG_FIELD(bool, LanguageOn13, true)

// Screen, touch and logging
VMF_CONFIG_FIELD(bool, PostStartNotice, false)
VMF_CONFIG_FIELD(bool, UpdateNotice, false)
VMF_CONFIG_FIELD(bool, LanguageCodeCheck, false)
VMF_CONFIG_FIELD(int32_t, TouchMarkers, 0)
VMF_CONFIG_FIELD(int32_t, SafeAreaMode, 0)
VMF_CONFIG_FIELD(bool, LogCodecTimes, true)
VMF_CONFIG_FIELD(bool, LogTransfers, true)
VMF_CONFIG_FIELD(bool, NetworkEnabled, false)
VMF_CONFIG_FIELD(int32_t, ModeCode, 0)  // 5: the usage log records nothing
VMF_CONFIG_FIELD(bool, HostFlagA, false)
VMF_CONFIG_FIELD(rt::Relaxed<bool>, HostFlagB, false)  // restored by worker threads
VMF_CONFIG_FIELD(bool, DebugKeys, true)
VMF_CONFIG_FIELD(bool, DebugOverlay, true)
VMF_CONFIG_FIELD(bool, MenuOption, true)
VMF_CONFIG_FIELD(bool, HighFrameRate, false)
VMF_CONFIG_FIELD(bool, SlowMotionKey, true)
VMF_CONFIG_FIELD(bool, FastForwardKey, true)

// Server URLs, derived by SetupServerUrls (defaults: the development table's test URLs)
VMF_CONFIG_FIELD(rt::String, OnlineBaseUrl, ServerUrlTexts::Development().onlineTestBase)
VMF_CONFIG_FIELD(rt::String, WebBaseUrl, ServerUrlTexts::Development().webTestBase)
VMF_CONFIG_FIELD(rt::String, ReportUrl,
                 ServerUrlTexts::Development().reportTestBase + ServerUrlTexts::Development().reportPath)

// Draw counters of the current frame, kept while CountDraws is set (main thread)
VMF_CONFIG_FIELD(int32_t, StatImageDraws, 0)
VMF_CONFIG_FIELD(int32_t, StatTextDraws, 0)
VMF_CONFIG_FIELD(int32_t, StatShapeDraws, 0)
VMF_CONFIG_FIELD(int32_t, StatDrawnPixels, 0)
VMF_CONFIG_FIELD(int32_t, StatUsedTexturePixels, 0)
VMF_CONFIG_FIELD(int32_t, StatTexturePixels, 0)
VMF_CONFIG_FIELD(rt::Relaxed<int32_t>, DrawFrame, 0)  // loaders on other threads compare use stamps with it

// Version and server texts
VMF_CONFIG_FIELD(int32_t, VersionCode, 25)
VMF_CONFIG_FIELD(rt::String, ServerPath, nullptr)
VMF_CONFIG_FIELD(rt::String, ServerName, "vmfgame_dev")
VMF_CONFIG_FIELD(rt::String, LanguagePackPrefix, "langpack_")
VMF_CONFIG_FIELD(rt::String, EndpointUrlA, nullptr)
VMF_CONFIG_FIELD(rt::String, EndpointUrlB, nullptr)
VMF_CONFIG_FIELD(rt::String, EndpointUrlC, nullptr)
VMF_CONFIG_FIELD(rt::String, EndpointUrlD, nullptr)
VMF_CONFIG_FIELD(rt::String, InfoUrl, nullptr)
VMF_CONFIG_FIELD(rt::String, StoreUrl, nullptr)
VMF_CONFIG_FIELD(rt::String, BaseUrl, nullptr)
VMF_CONFIG_FIELD(bool, RewriteTransfers, true)

// In-app replacements of native panels
VMF_CONFIG_FIELD(bool, InAppTextEntry, false)
VMF_CONFIG_FIELD(bool, InGameDialogs, false)
VMF_CONFIG_FIELD(bool, InGameChoices, true)

// Start-up bookkeeping
VMF_CONFIG_FIELD(rt::Array<rt::String>, KeepOnHostedStart, DefaultKeepOnHostedStart())
VMF_CONFIG_FIELD(rt::String, DevicePropertyCache, nullptr)
