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

// Typed requests: the id family's path, action and parameter names, and the action texts.
inline constexpr const char* kIdPath = "ids.do";
inline constexpr const char* kActionParam = "act";
inline constexpr const char* kIdParam = "id";
inline constexpr const char* kCountParam = "n";
inline constexpr const char* kActText = "text";
inline constexpr const char* kActBlob = "blob";
inline constexpr const char* kActInt = "int";
inline constexpr const char* kActIntB = "intb";
inline constexpr const char* kActIntC = "intc";
inline constexpr const char* kActLong = "long";
// A reply that starts with these three bytes carries Huffman-packed data after them.
inline constexpr const char* kZipMark = "ZIP";
// Under the server root: scores (key, two numbers) and the locale blobs.
inline constexpr const char* kScorePath = "scores.do";
inline constexpr const char* kScoreKeyParam = "k";
inline constexpr const char* kScoreAParam = "a";
inline constexpr const char* kScoreBParam = "b";
inline constexpr const char* kActScore = "score";
inline constexpr const char* kActScoreBlob = "scoreblob";
inline constexpr const char* kActLocale = "locale";
inline constexpr const char* kLocaleParam = "loc";
inline constexpr const char* kLocaleXParam = "x";
inline constexpr const char* kListSeparator = ",";
inline constexpr const char* kIntListPath = "lists.do";
inline constexpr const char* kActIntList = "ints";
inline constexpr const char* kListKeyParam = "k";
inline constexpr const char* kEntryPath = "entries.do";
inline constexpr const char* kActEntry = "entry";
inline constexpr const char* kActEntryFile = "file";
inline constexpr const char* kEntryNameParam = "name";
inline constexpr const char* kEntryFileParam = "file";
inline constexpr const char* kQueryAPath = "querya.do";
inline constexpr const char* kQueryCPath = "queryc.do";
inline constexpr const char* kQueryParams[4] = {"a", "b", "c", "d"};
// Posted texts and the device value go to the post path under the user id.
inline constexpr const char* kPostPath = "posts.do";
inline constexpr const char* kUserParam = "user";
inline constexpr const char* kActPost = "post";
inline constexpr const char* kActDevice = "device";
inline constexpr const char* kPostKeyParam = "k";
inline constexpr const char* kPostValueParam = "v";
inline constexpr const char* kDeviceValueParam = "value";
inline constexpr const char* kPostRefusedLog = "Posting is switched off in the account settings.";
// The message page opened in the browser: the two texts with the address's own marks taken out.
inline constexpr const char* kMessagePage = "message.html?m=";
inline constexpr const char* kMessageSecond = "&n=";
inline constexpr const char* kMessageRemoved[2] = {"&", "#"};
// The status send and its release address.
inline constexpr const char* kStatusPath = "status.do";
inline constexpr const char* kStatusRelease = "https://status.vmf.invalid/";
inline constexpr const char* kStatusBundleParam = "bundle";
inline constexpr const char* kStatusCountryParam = "country";
inline constexpr const char* kStatusStateParam = "state";
// The day key of the daily totals is counted in this zone.
inline constexpr const char* kDailyTotalZone = "Asia/Tokyo";
inline constexpr const char* kTimePath = "time.do";
inline constexpr const char* kNumberPath = "number.do";
inline constexpr const char* kDefaultNumberText = "0";

// Table queries: the path and parameter names, the two actions, the default column list, the
// version condition's texts (the last one differs between the forms), the operator markers in the
// order they are tried, the short form's defaults and the name its third number goes under.
inline constexpr const char* kQueryPath = "query.do";
inline constexpr const char* kQuerySourceParam = "src";
inline constexpr const char* kQueryColumnsParam = "cols";
inline constexpr const char* kQueryConditionsParam = "cond";
inline constexpr const char* kQueryExtraParam = "extra";
inline constexpr const char* kQueryOrderParam = "order";
inline constexpr const char* kQueryLowParam = "low";
inline constexpr const char* kQueryHighParam = "high";
inline constexpr const char* kQueryTailParam = "tail";
inline constexpr const char* kQueryModeParam = "mode";
inline constexpr const char* kQuerySelectorParam = "sel";
inline constexpr const char* kQueryOptionParam = "opt";
inline constexpr const char* kQueryFlagParam = "flag";
inline constexpr const char* kActQueryLong = "many";
inline constexpr const char* kActQueryShort = "short";
inline constexpr const char* kQueryDefaultColumns = "name,score";
inline constexpr const char* kVersionConditionHead = "version=";
inline constexpr const char* kVersionConditionState = ",state=";
inline constexpr const char* kVersionConditionLong = "";
inline constexpr const char* kVersionConditionShort = ",score>=0";
inline constexpr const char* kConditionMarkers[4] = {"<=", ">=", "<>", "="};
inline constexpr const char* kQueryShortExtra = "10";
inline constexpr const char* kQueryRankName = "rank";
// Item lines: the path (under the item root), the kind-2 suffix, the joint of the kind-3 form,
// the third text of a single kind-3 item, the kind-1 record's texts, the kind-5 line's mark, and
// the attempts per kind (entries 1 to 3).
inline constexpr const char* kItemPath = "items/send.do";
inline constexpr const char* kItemKind2Suffix = ",paid";
inline constexpr const char* kItemJointText = "@";
inline constexpr const char* kItemKind3Text = "values";
inline constexpr const char* kItemKind1Data = "start";
inline constexpr const char* kItemKind1Name = "first";
inline constexpr const char* kRecordLineMark = ";f";
inline constexpr int32_t kItemAttempts[4] = {0, 1, 3, 3};

// The periodic report: preference keys, the target and upload paths, the bulk host's texts
// for diagnostics (field texts, part names, the stamp's separator) and bulk downloads.
inline constexpr const char* kReportIntervalKey = "vmf.report.interval";
inline constexpr const char* kReportStartKey = "vmf.report.start";
inline constexpr const char* kReportDueKey = "vmf.report.due";
inline constexpr const char* kReportLastKey = "vmf.report.last";
inline constexpr const char* kReportTargetPath = "report/target.do";
inline constexpr const char* kReportVersionParam = "ver";
inline constexpr const char* kReportTargetSuffix = "/";
inline constexpr const char* kReportDefaultPrefix = "https://reports.vmf.invalid/";
inline constexpr const char* kReportUploadPath = "report/upload";
inline constexpr const char* kActReport = "report";
inline constexpr const char* kNumberListKeyFile = "settings/number_list_key.txt";
inline constexpr const char* kDiagDeviceField = "device: ";
inline constexpr const char* kDiagDeviceOpen = " (";
inline constexpr const char* kDiagDeviceClose = ")\n";
inline constexpr const char* kDiagOffDevice = "desktop";
inline constexpr const char* kDiagOnDevice = "device";
inline constexpr const char* kDiagServiceField = "service: ";
inline constexpr const char* kDiagLoginField = "login: ";
inline constexpr const char* kDiagLocaleField = "locale: ";
inline constexpr const char* kDiagFailureField = "failure: ";
inline constexpr const char* kDiagTextPart = "text";
inline constexpr const char* kDiagDataPart = "data";
inline constexpr const char* kDiagBundleLine = "bundle: ";
inline constexpr const char* kDiagStampSeparator = "-";
inline constexpr const char* kDiagRemovedTexts[4] = {"/", "\\", "?", "#"};
inline constexpr const char* kDiagNoteHead = "_";
inline constexpr const char* kDiagNameHead = "diag-";
inline constexpr const char* kDiagNameMiddle = "";
inline constexpr const char* kDiagFailedFlag = "&failed=1";
inline constexpr const char* kDiagPartPath = "/diag/";
inline constexpr const char* kBulkPath = "/bulk/";
inline constexpr const char* kBulkUnnamed = "-/";
inline constexpr const char* kBulkSize = "size";
inline constexpr const char* kBulkRange = "range/";
inline constexpr const char* kBulkDone = "/bulk-done/";
inline constexpr int32_t kBulkRefusedCode = -200;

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
