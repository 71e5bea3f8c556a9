// The fixed texts of the game server's protocol, shared by the client's request pool and usage log
// and by the loopback server (apps/game_server), so both ends read the same bytes. Roots, base
// addresses and keys are settings, not here.
#pragma once

#include <cstdint>

namespace vmf::net_protocol {

// Reply framing: two status bytes, one skipped byte, then the body. An error body is
// "code<separator>message"; '|' in the message stands for a line break.
inline constexpr char kOkByte1 = 'O';
inline constexpr char kOkByte2 = 'K';
inline constexpr const char* kErrorStatus = "NG";
inline constexpr char kSkippedByte = ' ';
inline constexpr const char* kFieldSeparator = "\t";
inline constexpr char kLineBreakMarker = '|';

// Texts of the reply parser's failures.
inline constexpr const char* kAbortedMessage = "The request was cancelled.";
inline constexpr const char* kNoTransferMessage = "The server did not answer in time.";
inline constexpr const char* kShortReplyBefore = "The server's reply is too short (";
inline constexpr const char* kShortReplyAfter = " bytes).";
inline constexpr const char* kServerErrorMessage = "The server reported an error.";
inline constexpr const char* kServerErrorLog = "server error ";
inline constexpr const char* kServerErrorLogBetween = ": ";
// Replacements of an error text whose code is no number: two pairs, then the field separator.
inline constexpr const char* kUnparsedFrom1 = "\r";
inline constexpr const char* kUnparsedTo1 = "";
inline constexpr const char* kUnparsedFrom2 = "|";
inline constexpr const char* kUnparsedTo2 = "\n";
inline constexpr const char* kUnparsedSeparatorTo = " ";
// The default error texts: the primary language's text (translated), a plain text otherwise.
inline constexpr const char* kDefaultErrorKey = "通信エラーが発生しました。";
inline constexpr const char* kDefaultErrorPlain = "A network error occurred.";

// The transfer.
inline constexpr const char* kQueryStart = "?";
inline constexpr const char* kParamJoiner = "&";
inline constexpr const char* kTimestampKey = "ts=";
inline constexpr const char* kTimestampFill = "0";
inline constexpr const char* kCannedMarker = "vmf-canned:";
inline constexpr const char* kCannedReply = "OK";
inline constexpr const char* kUnsupportedMarker = "vmf-unsupported:";
inline constexpr const char* kUnsupportedMessage = "This kind of address is not supported: ";
inline constexpr const char* kOfflineMessage = "Network access is switched off.";
inline constexpr const char* kUrlLog = "request ";
inline constexpr const char* kMainThreadWarning = "request on the main thread: ";
inline constexpr const char* kPlainScheme = "http://";
inline constexpr const char* kSecureScheme = "https://";
inline constexpr int32_t kBodyEndMark = 1234567890;
inline constexpr int32_t kTimeoutMillis = 60000;
inline constexpr int32_t kPollMillis = 10;
inline constexpr int32_t kRetryPauseMillis = 500;
inline constexpr int32_t kMaxWorkers = 20;
inline constexpr int32_t kFrameworkStatus = -98;
// The rewrite table (applied only while Config::RewriteUrls is set).
inline constexpr const char* kRewrite[5][2] = {
    {"://test.", "://"}, {"/staging/", "/"}, {"/dev-api/", "/api/"}, {":8080/", "/"}, {"//api-v0.", "//api."}};

// The retry dialog, primary language (translated) and the others (plain texts).
inline constexpr const char* kRetryTitleKey = "通信エラー";
inline constexpr const char* kRetryMessageKey = "サーバーに接続できませんでした。再試行しますか？";
inline constexpr const char* kRetryButtonsKey = "再試行,キャンセル";
inline constexpr const char* kRetryTitlePlain = "Connection failed";
inline constexpr const char* kRetryMessagePlain = "Could not reach the server. Try again?";
inline constexpr const char* kRetryButtonsPlain = "Retry,Cancel";

// Server routes.
inline constexpr const char* kUsagePath = "/usage/record";
inline constexpr const char* kEchoPath = "/echo";
inline constexpr const char* kStaticPath = "/static/";
inline constexpr const char* kControlFaultsPath = "/control/faults";
inline constexpr const char* kControlLogPath = "/control/log";

// Usage record addresses: the eight URL literals (literal 1 follows the base address).
inline constexpr const char* kUsageLiterals[8] = {"/usage/record?v=", "&kind=", "&time=", "&src=",
                                                 "&tag=",            "&app=",  "&text=", "&r="};
inline constexpr const char* kUsageFixedTexts[8] = {"vmf", "client", "game", "store", "web", "link", "tool", "test"};
inline constexpr const char* kUsageTag = "usage log/1";
inline constexpr const char* kUsageSeparator = "/";
inline constexpr const char* kUsageQueueKey = "vmf.usage.queue";
inline constexpr const char* kUsageFirstStartKind = "first-start";
inline constexpr const char* kUsageFirstStartLocale = "locale";
inline constexpr const char* kUsageFirstStartReferrer = "referrer";
inline constexpr int32_t kUsageEscapeLimit = 32766;

// Request addresses: the composer's texts and the parameters the server reads back.
inline constexpr char kQueryMark = '?';
inline constexpr const char* kParamSeparator = "&";
inline constexpr const char* kDoubleSeparator = "&&";
inline constexpr const char* kEndpointMarker = ".do";
inline constexpr const char* kEndpointMarker2 = "?";
inline constexpr const char* kItemMarker = "items/";
inline constexpr const char* kItemJoint = "/";
inline constexpr const char* kItemRoot1 = "http://items.vmf.invalid";
inline constexpr const char* kItemRoot2 = "http://items-test.vmf.invalid";
// Paths the pattern finds go straight under the base, without the version segment.
inline constexpr const char* kDirectPattern = "^/?(static|control)/";
inline constexpr const char* kPlatformSuffix = "/mobile";
inline constexpr const char* kVersionBefore = "/v";
inline constexpr const char* kVersionAfter = "/";
inline constexpr const char* kForbiddenInAddress = " ";
// Parameter names without the separator and '='.
inline constexpr const char* kVersionParam = "v";
inline constexpr const char* kServiceParam = "sn";
inline constexpr const char* kLoginParam = "uid";
inline constexpr const char* kBundleParam = "bid";
inline constexpr const char* kProtectedParam = "pq";
inline constexpr const char* kQueryDigestParam = "qd";
inline constexpr const char* kBodyDigestParam = "bd";
inline constexpr const char* kLanguageParam = "lang";
inline constexpr const char* kEndpointCodeParam = "ep";
inline constexpr const char* kQueuedParam = "queued";
inline constexpr const char* kQueuedFlag = "&q=1";
inline constexpr const char* kLanguagePrimary = "ja";
inline constexpr const char* kLanguageOther = "en";
inline constexpr int32_t kUnknownEndpointCode = 222;
inline constexpr int32_t kStaticServiceNumber = 100;
// Query parameters: the start and end marks around a key; the text taken out of every value;
// the charset values are encoded in.
inline constexpr const char* kParamStart = "&";
inline constexpr const char* kParamEnd = "=";
inline constexpr const char* kRemovedFromValues = "\r";
inline constexpr const char* kServerCharset = "UTF-8";
inline constexpr const char* kQueryKeyFile = "settings/request_query_key.txt";

// The online service: preference keys, the data listener's object, counters and pending sends.
inline constexpr const char* kUploadAllowedKey = "vmf.online.upload";
inline constexpr const char* kSyncSuppressedKey = "vmf.online.nosync";
inline constexpr const char* kStateResetKey = "vmf.online.reset";
inline constexpr const char* kDataListenerName = "ServiceDataListener";
// Counter lists 0 and 1 go to their own paths; the text is the counters' text forms in a row.
inline constexpr const char* kCounterPath0 = "counters/main";
inline constexpr const char* kCounterPath1 = "counters/extra";
inline constexpr const char* kCounterKey = "c";
inline constexpr const char* kCounterJoint = ":";
inline constexpr const char* kCounterRefusedLog = "The counter list is full; refused: ";
inline constexpr const char* kPendingPath = "pending/send";
inline constexpr const char* kServiceCountersPath = "/service/counters";
inline constexpr const char* kServicePendingPath = "/service/pending";
// The network wait: primary language (translated) and the others.
inline constexpr const char* kNetworkWaitTitleKey = "ネットワーク未接続";
inline constexpr const char* kNetworkWaitMessageKey =
    "ネットワークに接続されていません。接続を確認して再試行してください。";
inline constexpr const char* kNetworkWaitButtonsKey = "再試行,キャンセル";
inline constexpr const char* kNetworkWaitTitlePlain = "No network";
inline constexpr const char* kNetworkWaitMessagePlain =
    "The device is not connected to a network. Check it and try again.";
inline constexpr const char* kNetworkWaitButtonsPlain = "Retry,Cancel";
inline constexpr int32_t kNetworkWaitPauseMillis = 500;
// Request composition: the line fetch (its reply's lines), record text values (quoted, the
// apostrophe doubled; the null word goes unquoted) and the charset text replies are decoded in.
inline constexpr const char* kLinePath = "lines.do";
inline constexpr const char* kLineTextKey = "text";
inline constexpr const char* kLineSeparator = "\n";
inline constexpr const char* kNullWord = "NULL";
inline constexpr const char* kQuoteText = "'";
inline constexpr const char* kTransferCharset = "UTF-8";

// The record endpoint: its path (which, with a field name, also decides the field mode), the
// section-list and table keys, the three section names and their separator. Section 0 writes the
// values (the record made when missing), section 1 writes them into a record that exists,
// section 2 asks for values.
inline constexpr const char* kRecordPath = "record.do";
inline constexpr const char* kSectionKey = "sec";
inline constexpr const char* kTableKey = "tbl";
inline constexpr const char* kSectionNames[3] = {"set", "update", "ask"};
inline constexpr const char* kSectionSeparator = ",";
// Field modes of record values: text fields by name, by the name's first part, or the text prefix
// and a number; binary fields likewise; the rest plain. The second record path has one text field.
inline constexpr const char* kTextFieldNames[4] = {"name", "comment", "title", "message"};
inline constexpr const char* kTextFieldParts[2] = {"text", "label"};
inline constexpr const char* kBinaryFieldParts[2] = {"data", "image"};
inline constexpr char kTextFieldPrefix = 't';
inline constexpr char kBinaryFieldPrefix = 'b';
inline constexpr const char* kFieldPartSeparator = ".";
inline constexpr const char* kRecordPath2 = "rows.do";
inline constexpr const char* kRecordPath2TextField = "condition";
// Record tables on the server: the client's table name after this prefix; none names the default.
inline constexpr const char* kRecordTablePrefix = "records_";
inline constexpr const char* kRecordDefaultTable = "records";

// Request roots of bulk transfers: secure scheme, two host texts, the server's text, the
// version segment.
inline constexpr const char* kUrlPrefixHost1 = "bulk.";
inline constexpr const char* kUrlPrefixHost2 = "vmf.invalid/";
inline constexpr const char* kUrlPrefixTest = "test";
inline constexpr const char* kUrlPrefixRelease = "release";
inline constexpr const char* kUrlPrefixVersion = "/v";
// A static request's base without this start gets the plain scheme in front.
inline constexpr const char* kSchemeStart = "http";

// The prefetch batch: its path, the marker of the scrambled query in an address, the pattern
// wrapper, the parameters a key leaves out, the preference key and the log texts.
inline constexpr const char* kPrefetchPath = "prefetch.do";
inline constexpr const char* kScrambledMarker = "pq=";
inline constexpr const char* kPatternWrapper = ".*";
inline constexpr const char* kPrefetchIgnored[3] = {"qd=", "bd=", "ts="};
inline constexpr const char* kPrefetchPrefKey = "vmf.prefetch.saved";
inline constexpr const char* kPrefetchMatched = "recorded";
inline constexpr const char* kPrefetchNotMatched = "passed";
inline constexpr const char* kPrefetchLineSeparator = " ";
inline constexpr const char* kPrefetchLogHeader = "prefetch log";
inline constexpr const char* kPrefetchBatchHeader = "prefetch batch ms=";
inline constexpr const char* kPrefetchEllipsis = "...";
inline constexpr const char* kPrefetchLineBreak = "\n";
inline constexpr const char* kFalseText = "0";
inline constexpr const char* kTrueText = "1";

// The service's fixed links under the web base (ServiceLinks): two pages and the language page,
// one for the primary language and one for the others.
inline constexpr const char* kHelpPagePath = "/help";
inline constexpr const char* kTermsPagePath = "/terms";
inline constexpr const char* kLanguagePageOther = "/languages/index.html";
inline constexpr const char* kLanguagePagePrimary = "/languages/index_ja.html";

// Set-up and login: the step names, the counters a set-up adds, the server-choice dialog (primary
// language translated, the others plain), the base address's scheme and separator, the debug
// run's warning about a release address, the login request and its reply.
inline constexpr const char* kLoginStep = "login";
inline constexpr const char* kTableStep = "table";
inline constexpr const char* kSessionStep = "session";
inline constexpr const char* kFinalStep = "final";
inline constexpr const char* kNotSetUpMessage = "The online service is not set up.";
inline constexpr const char* kFirstLaunchCounter = "first_launch";
inline constexpr const char* kLaunchCounter = "launch";
inline constexpr const char* kServerChoiceTitleKey = "接続先サーバー";
inline constexpr const char* kServerChoiceTitlePlain = "Server";
inline constexpr const char* kServerQuestion1Key = "本番サーバーが選ばれています。本番サーバーを使いますか？";
inline constexpr const char* kServerQuestion1Plain = "The release server is chosen. Use the release server?";
inline constexpr const char* kServerQuestion2Key = "開発版で本番サーバーに接続します。よろしいですか？";
inline constexpr const char* kServerQuestion2Plain = "This build will talk to the release server. Are you sure?";
inline constexpr const char* kServerQuestion3Key = "テストサーバーに切り替えますか？";
inline constexpr const char* kServerQuestion3Plain = "Switch to the test server?";
inline constexpr const char* kServerNoticeKey = "テストサーバーに接続します。";
inline constexpr const char* kServerNoticePlain = "This run talks to the test server.";
inline constexpr const char* kServerChoiceUnansweredLog = "server choice: no answer; the stored choice stays: ";
inline constexpr const char* kBaseScheme = "http";
inline constexpr const char* kBaseSeparator = "/";
inline constexpr const char* kReleaseAddressPattern = "^https://api\\.";
inline constexpr const char* kReleaseAddressWarning = "warning: a debug run uses the release address ";
inline constexpr const char* kReachabilityFailedLog = "set-up: closing the scenes failed: ";
inline constexpr const char* kStepRunnerFailedLog = "set-up: the steps failed: ";
inline constexpr const char* kLoginPath = "login.do";
inline constexpr const char* kLoginIdKey = "id";
inline constexpr const char* kLoginCountryKey = "country";
inline constexpr const char* kLoginBundleKey = "bundle";
inline constexpr const char* kLoginPlatformKey = "platform";
inline constexpr const char* kLoginPlatform = "ios";
inline constexpr const char* kLoginLog = "login request: country ";
inline constexpr const char* kLoginLogBundle = ", bundle ";
inline constexpr const char* kLoginLogPlatform = ", platform ";
inline constexpr const char* kLoginReplySeparator = "\t";
inline constexpr const char* kLoginCodeSeparator = ",";
inline constexpr const char* kLoginHexPrefix = "0x";
inline constexpr const char* kLoginShortReply = "The login reply has fewer than five fields.";
inline constexpr const char* kLocaleCountry = "JP";
inline constexpr const char* kSyncWantedLog = "online: the server asks for a sync";
inline constexpr int32_t kLoginFields = 5;
inline constexpr int32_t kClockInterval = 10;

}  // namespace vmf::net_protocol
