// The versioned data table: its text grammar, the choice between the shipped copy (plain, kind 3)
// and the downloaded one (scrambled, kind 1), the refresh from the loopback server, the two
// filters, and the table the data build ships.
#include "framework/net/data_table.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/application.h"
#include "engine/core/files.h"
#include "framework/app/config.h"
#include "framework/net/http_request_pool.h"
#include "framework/net/online_service_base.h"
#include "framework/storage/file_storage.h"
#include "framework/storage/xor_scrambler.h"
#include "framework/text/language.h"
#include "runtime/exceptions.h"
#include "tests/framework/media/resource_fixture.h"
#include "tests/support/game_server.h"

namespace vmf::testing {
namespace {

std::string Show(const rt::String& s) { return s.IsNull() ? "null" : s.ToUtf8(); }

// id|language|text|matchText|numberA|platform2|matchTextAlt|linkText|numberB|platform3
std::string Show(const DataTableRow& r) {
  return std::to_string(r.id) + "|" + Show(r.language) + "|" + Show(r.text) + "|" + Show(r.matchText) + "|" +
         std::to_string(r.numberA) + "|" + std::to_string(r.platform2Value) + "|" + Show(r.matchTextAlt) + "|" +
         Show(r.linkText) + "|" + std::to_string(r.numberB) + "|" + std::to_string(r.platform3Value);
}

std::vector<std::string> Show(const rt::Array<DataTableRow>& rows) {
  std::vector<std::string> out;
  for (const DataTableRow& r : rows) out.push_back(Show(r));
  return out;
}

std::string Ids(const rt::Array<DataTableRow>& rows) {
  std::string out;
  for (const DataTableRow& r : rows) out += (out.empty() ? "" : ",") + std::to_string(r.id);
  return out;
}

rt::ByteArray Blob(int32_t version, const std::string& text) {
  return DataTable::MakeBlob(version, rt::String::FromUtf8(text));
}

std::string BuiltTable() { return std::string(VMF_BINARY_DIR) + "/data/resources/" + DataTable::kShippedFile; }

TEST(DataTableGrammar, RowsOfTheTextAndTheLinesThatRejectTheWholeTable) {
  struct Case {
    const char* text;
    std::vector<std::string> rows;  // empty with `rejected`
    bool rejected;
  };
  const Case cases[] = {
      {"0,1,12\n7, EN ,5", {"7|en|null|null|0|5|null|null|0|-1"}, false},
      // A text ending in LF has an empty last line, which code 0 cannot parse.
      {"0,1,12\n7, EN ,5\n", {}, true},
      {"12\n-5\n-1\n4294967297\n-4294967297", {"0|null|null|null|0|0|null|null|0|-1", "0|null|null|null|0|-1|null|null|0|-1",
                                              "0|null|null|null|0|1|null|null|0|-1", "0|null|null|null|0|0|null|null|0|-1"},
       false},
      {"22\n-2", {"0|null|null|null|0|-1|null|null|0|0"}, false},
      // Every field; blanks around the header's codes; text fields keep their CR; other codes ignored.
      {" 0 ,1,2,10,11,12,20,21,22,23,49\n3,JA,Title\r,key,4,5,page,6,7,alt,x",
       {"3|ja|Title\r|key|4|5|alt|page|6|7"}, false},
      // A code named twice takes its last position.
      {"0,0\n1,2", {"2|null|null|null|0|-1|null|null|0|-1"}, false},
      // Only the header: no rows. Lines without mapped columns still make rows.
      {"2", {}, false},
      {"2\n\n", {"0|null||null|0|-1|null|null|0|-1", "0|null||null|0|-1|null|null|0|-1"}, false},
      {"", {}, true},             // the header's empty code
      {"50\n1", {}, true},        // a code past 49
      {"-1\n1", {}, true},        // a code below 0
      {"x\n1", {}, true},         // a code that is no number
      {"0,1\n5", {}, true},       // a line shorter than a mapped column
      {"0\nabc", {}, true},       // a bad number
      {"0\n2147483648", {}, true},  // past int32
      {"12\n9223372036854775808", {}, true},  // past int64
      {"0\n1\n2\nz", {}, true},  // a bad row after good ones: nothing is returned
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    int32_t version = 77;
    if (c.rejected) {
      EXPECT_THROW(DataTable::ParseDataTable(Blob(5, c.text), version), rt::Exception);
      continue;
    }
    EXPECT_EQ(Show(DataTable::ParseDataTable(Blob(5, c.text), version)), c.rows);
    EXPECT_EQ(version, 5);
  }
}

TEST(DataTableGrammar, BlobsThatAreEmptyShortOrWithoutText) {
  int32_t version = 9;
  EXPECT_EQ(DataTable::ParseDataTable(rt::ByteArray(0), version).Length(), 0);
  EXPECT_EQ(version, -1);
  const std::vector<std::vector<uint8_t>> bad = {
      {0, 0, 0},                             // shorter than the version
      {0, 0, 0, 1},                          // no text length
      {0, 0, 0, 1, 0xFF, 0xFF, 0xFF, 0xFF},  // length -1: no text
      {0, 0, 0, 1, 0, 0, 0, 9, '0'},         // shorter than its text
  };
  for (const auto& b : bad) {
    version = 9;
    EXPECT_THROW(DataTable::ParseDataTable(rt::ByteArray::FromVector(b), version), rt::Exception) << b.size();
    EXPECT_EQ(version, -1);
  }
  EXPECT_THROW(DataTable::ParseDataTable(rt::ByteArray(), version), rt::Exception);
}

class DataTableTest : public ResourceTest {
 protected:
  void SetUp() override {
    // Before the core's start, which takes its storage path from it.
    savedPath_ = engine::Application::Facts().persistentDataPath;
    engine::Application::Facts().persistentDataPath = rt::String::FromUtf8(data_.path().string());
    ResourceTest::SetUp();
    FileStorage::InitStatics();
    XorScrambler::SetKeyCopy(rt::ByteArray::FromVector({0x5A, 0x33, 0xC1}));
    OnlineServiceBase::SetTableDownloadEnabled(true);
  }
  void TearDown() override {
    OnlineServiceBase::SetTableDownloadEnabled(true);
    Language::ForcedIndex = -1;
    ResourceTest::TearDown();
    engine::Application::Facts().persistentDataPath = savedPath_;
  }
  void ShipBlob(const rt::ByteArray& blob) { Ship(DataTable::kShippedFile, std::string(blob.begin(), blob.end())); }
  // The downloaded copy as the refresh stores it: scrambled.
  void StoreDownloaded(const rt::ByteArray& blob) {
    FileStorage::WriteFile(1, true, DataTable::kDownloadedFile, XorScrambler::Scramble(blob.Clone()));
  }
  rt::ByteArray StoredBytes() { return FileStorage::ReadFile(1, true, DataTable::kDownloadedFile); }
  static void SetLanguage(int32_t index) { Language::ForcedIndex = index; }

  vmf_test::TempFolder data_{"vmf_data_table"};
  rt::String savedPath_;
};

TEST_F(DataTableTest, TheDownloadedCopyWinsOnlyWhenStrictlyNewer) {
  struct Case {
    int32_t shipped;     // 0: no shipped copy, -9: a damaged one
    int32_t downloaded;  // the same
    int32_t version;
    const char* ids;
  };
  const Case cases[] = {
      {12, 12, 12, "1"}, {12, 13, 13, "2"}, {12, 11, 12, "1"}, {0, 5, 5, "2"},   {12, 0, 12, "1"},
      {12, -9, 12, "1"}, {-9, 3, 3, "2"},   {0, 0, 0, ""},     {-3, -2, 0, ""},  // versions of 0 or below never win
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.shipped) + " " + std::to_string(c.downloaded));
    std::filesystem::remove_all(folder_.path() / DataTable::kShippedFile);
    std::filesystem::remove_all(data_.path());
    const auto blob = [](int32_t v, const char* id) {
      return v == -9 ? rt::ByteArray::FromVector({0, 0, 0, 40, 0, 0}) : Blob(v, std::string("0\n") + id);
    };
    if (c.shipped != 0) ShipBlob(blob(c.shipped, "1"));
    if (c.downloaded != 0) StoreDownloaded(blob(c.downloaded, "2"));
    DataTable table;
    table.Init();
    EXPECT_EQ(table.get_Version(), c.version);
    EXPECT_EQ(Ids(table.GetTableRows(false, false)), c.ids);
  }
  // A downloaded copy that was not scrambled does not read.
  std::filesystem::remove_all(folder_.path() / DataTable::kShippedFile);
  FileStorage::WriteFile(1, true, DataTable::kDownloadedFile, Blob(4, "0\n2"));
  DataTable plain;
  plain.Init();
  EXPECT_EQ(plain.get_Version(), 0);
}

TEST_F(DataTableTest, FiltersByLanguageAndPlatform) {
  // Ids: 1 for every language, 2 primary, 3 secondary (written with blanks and capitals), 4 neither;
  // 5 has no value for platform 2, 6 none for platform 3.
  ShipBlob(Blob(2, "0,1,12,22\n1,,1,1\n2,ja,1,1\n3, EN ,1,1\n4,fr,1,1\n5,,-1,1\n6,,1,-1"));
  struct Case {
    bool language, platform;
    int32_t languageIndex, platformCode;
    const char* ids;
  } cases[] = {
      {false, false, 0, 3, "1,2,3,4,5,6"}, {true, false, 0, 3, "1,2,5,6"}, {true, false, 1, 3, "1,3,5,6"},
      {true, false, 2, 3, "1,2,3,4,5,6"},  // a third language filters nothing
      {false, true, 0, 3, "1,2,3,4,5"},    {false, true, 0, 2, "1,2,3,4,6"}, {false, true, 0, 8, "1,2,3,4,5,6"},
      {true, true, 1, 2, "1,3,6"},
  };
  DataTable table;
  for (const Case& c : cases) {
    SetLanguage(c.languageIndex);
    Config::PlatformCode = c.platformCode;
    EXPECT_EQ(Ids(table.GetTableRows(c.language, c.platform)), c.ids)
        << c.language << c.platform << c.languageIndex << c.platformCode;
  }
  // Each call hands out a new array.
  const auto a = table.GetTableRows(false, false);
  a[0].id = 99;
  EXPECT_FALSE(a == table.GetTableRows(false, false));
  EXPECT_EQ(table.GetTableRows(false, false)[0].id, 1);
}

// Against the loopback server, which serves the rows of data/online when they are newer.
class DataTableRefreshTest : public DataTableTest {
 protected:
  void SetUp() override {
    DataTableTest::SetUp();
    OnlineServiceBase::SetQueryKeyPathForTests(std::string(VMF_SOURCE_DIR) + "/data/settings/request_query_key.txt");
    Config::NetworkEnabled = true;
    Config::SerialisedRequests = false;
    Config::OffDevice = false;
    service->serverBase = rt::String::FromUtf8(server.Url());
  }
  void TearDown() override {
    HttpRequestPool::ResetForTests();
    OnlineServiceBase::SetQueryKeyPathForTests("");
    DataTableTest::TearDown();
  }
  testing::GameServer server;
  rt::Ref<OnlineServiceBase> service = rt::New<OnlineServiceBase>();
};

TEST_F(DataTableRefreshTest, ARefreshStoresTheScrambledCopyAndADamagedOneChangesNothing) {
  ShipBlob(Blob(1, "0\n42"));
  DataTable& table = service->dataTable;
  table.Init();
  ASSERT_EQ(table.get_Version(), 1);

  // A damaged blob and a failed request: the old rows stay and nothing is stored.
  for (const char* fault : {"/table/* 1 blob-past-end", "/table/* 1 error-reply 503"}) {
    SCOPED_TRACE(fault);
    ASSERT_TRUE(server.AddFaults(fault));
    table.RefreshDataTable(*service);
    EXPECT_EQ(table.get_Version(), 1);
    EXPECT_EQ(Ids(table.GetTableRows(false, false)), "42");
    EXPECT_FALSE(FileStorage::FileExists(1, DataTable::kDownloadedFile));
    EXPECT_NE(server.Log().find("GET /table/1 fault="), std::string::npos) << server.Log();
    ASSERT_TRUE(server.ClearFaults());
  }

  // The served table replaces the rows and is stored scrambled.
  table.RefreshDataTable(*service);
  const int32_t served = table.get_Version();
  EXPECT_GT(served, 1);
  const rt::ByteArray stored = StoredBytes();
  ASSERT_FALSE(stored.IsNull());
  const rt::ByteArray plain = XorScrambler::Scramble(stored.Clone());
  EXPECT_NE(std::string(stored.begin(), stored.end()), std::string(plain.begin(), plain.end()));
  int32_t version = 0;
  EXPECT_EQ(Show(DataTable::ParseDataTable(plain, version)), Show(table.GetTableRows(false, false)));
  EXPECT_EQ(version, served);
  // Current now: the server answers nothing and the table stays.
  table.RefreshDataTable(*service);
  EXPECT_EQ(table.get_Version(), served);
  EXPECT_EQ(StoredBytes().ToVector(), stored.ToVector());
  const std::string log = server.Log();
  EXPECT_NE(log.find("GET /table/1 "), std::string::npos) << log;
  EXPECT_NE(log.find("GET /table/" + std::to_string(served) + " "), std::string::npos) << log;

  // The next start takes the downloaded copy over the older shipped one.
  DataTable next;
  next.Init();
  EXPECT_EQ(next.get_Version(), served);

  // The route takes only a number.
  EXPECT_EQ(server.Get("/table/x1"), "NG 400\tBad table version|x1");
  EXPECT_EQ(server.Get("/table/0").substr(0, 3), "OK ");

  // With the download switched off nothing is asked.
  const std::string before = server.Log();
  OnlineServiceBase::SetTableDownloadEnabled(false);
  EXPECT_TRUE(DataTable::FetchDataTable(*service, 0).IsNull());
  EXPECT_EQ(server.Log(), before);
}

// The table the data build ships from data/online.
TEST_F(DataTableTest, TheShippedTableOfTheDataBuild) {
  const rt::ByteArray built = engine::Files::ReadAllBytes(BuiltTable());
  ASSERT_FALSE(built.IsNull()) << BuiltTable();
  int32_t version = 0;
  const auto rows = DataTable::ParseDataTable(built, version);
  EXPECT_GT(version, 0);
  std::vector<std::string> tests;
  for (const DataTableRow& r : rows)
    if (r.id > 200) tests.push_back(Show(r));
  EXPECT_EQ(tests, (std::vector<std::string>{
                       "201|ja|第2の機種だけ|platform-two|7|5||test/two|70|-1",
                       "202|en|Third platform only|platform-three|8|-1||test/three|80|1",
                       "203|en|Marked with blanks|marked|9|0||test/marked|90|1",
                   }));
  // Every page the game opens, in both languages.
  for (const char* key : {"store", "information", "language", "developer"})
    for (const char* mark : {"ja", "en"}) {
      int found = 0;
      for (const DataTableRow& r : rows) found += r.matchText == key && r.language == mark && !r.linkText.IsEmpty();
      EXPECT_EQ(found, 1) << key << " " << mark;
    }
  // Shipped plain: Init takes it from the resources.
  ShipBlob(built);
  DataTable table;
  table.Init();
  EXPECT_EQ(table.get_Version(), version);
  EXPECT_EQ(table.get_RowCount(), rows.Length());
}

}  // namespace
}  // namespace vmf::testing
