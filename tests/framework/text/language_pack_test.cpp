/*
 * Tests how a language pack is read against the source table and put into the static state of
 * Language. The source table gives each numbered entry its key, its row and column cells and its
 * source lines; a pack then supplies translations by number, formulas that refer to other entries,
 * and directives for code, label, base and scale. A load also builds the cell index, extends the
 * built-in text tables and sets the text scale. If any step fails, the previous state stays in
 * place. The state is static, so the load tests reset it before and after each run.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/draw/text_style.h"
#include "framework/text/language.h"
#include "framework/text/language_pack_format.h"
#include "framework/text/language_texts.h"
#include "runtime/exceptions.h"
#include "tests/framework/media/resource_fixture.h"

namespace vmf::testing {
namespace {

namespace pf = pack_format;
namespace lt = language_texts;

std::string Joined(const std::vector<rt::String>& lines) {
  std::string out;
  for (size_t i = 0; i < lines.size(); ++i) out += (i ? "|" : "") + lines[i].ToUtf8();
  return out;
}

// Shows the cells as row-column pairs in stored order.
std::string Cells(const rt::Ref<PackText>& e) {
  std::string out;
  for (const auto& [r, c] : e->Cells) out += std::to_string(r) + "-" + std::to_string(c) + " ";
  return out;
}

TEST(SourceTableTest, LinesEntriesAndKeys) {
  rt::Array<rt::Ref<PackText>> entries;
  // A line holds number, key, cells and text, and the text keeps its own commas, as in Quay, pier.
  // A line without a number adds its text to the entry above; its key and cells are ignored, so
  // 9-9 never appears.
  const auto keys = Language::ParseSourceTable(
      ",,,before any entry\n5, Harbour ,1-2&3-4,Quay, pier\n,x,9-9,second line\n1,harbour,0-0,old\n1,harbour,0-1,new\n"
      "512,Dock\n,2-2,split line",
      entries);
  ASSERT_EQ(entries.Length(), 1024);  // grown in steps of 512 past number 512
  EXPECT_EQ(Joined(entries[5]->Source), "Quay, pier|second line");
  EXPECT_EQ(Cells(entries[5]), "1-2 3-4 ");
  // Keys are put in lower case but not trimmed, so this one is separate from the key without
  // spaces.
  EXPECT_EQ(entries[5]->Key, rt::String(" harbour "));
  EXPECT_EQ(Joined(entries[1]->Source), "new");  // a repeated number replaces the entry
  EXPECT_EQ(keys.at(" harbour ").size(), 1u);
  EXPECT_EQ(keys.at("harbour").size(), 2u);  // but both stay in the key's list
  // The line for 512 has one comma, so the search for the second goes past the line break. The key
  // becomes Dock with the break, 2-2 becomes the cells and the rest becomes the text.
  EXPECT_EQ(Joined(entries[512]->Source), "split line");  // missing commas come from the next line
  EXPECT_EQ(entries[512]->Key, rt::String("dock\n"));
  EXPECT_FALSE(entries[0]);

  // The length is the next multiple of 512 above the number: 511 fits into 512 slots, while 1536 /
  // 512 = 3 needs four steps, 2048.
  for (const auto& [number, length] : std::vector<std::pair<int, int>>{{0, 512}, {511, 512}, {1023, 1024}, {1536, 2048}}) {
    rt::Array<rt::Ref<PackText>> grown;
    Language::ParseSourceTable(rt::String(std::to_string(number).c_str()) + ",a,0-0,x", grown);
    EXPECT_EQ(grown.Length(), length) << number;
  }
}

TEST(SourceTableTest, BadCellsAndNumbersFail) {
  // Cells must be pairs of numbers joined by a dash, with nothing left over after an ampersand. A
  // negative or huge entry number is refused as well, since the number is used as an index.
  for (const char* text : {"1,a,5,x", "1,a,,x", "x,a,0-0,t", "1,a,0-z,t", "1,a,q-1,t", "1,a,0-0&,t", "-1,a,0-0,t",
                           "2000000000,a,0-0,t"}) {
    rt::Array<rt::Ref<PackText>> entries;
    EXPECT_THROW(Language::ParseSourceTable(text, entries), rt::Exception) << text;
  }
}

TEST(SourceTableTest, RowNumbersPastAnyTableAreRefusedNamingTheTable) {
  struct Case {
    const char* text;
    bool refused;
  } cases[] = {
      {"1,a,20000000-0,t", true},
      {"1,a,0-0&2000000000-1,t", true},
      {"1,a,1048577-0,t", true},
      {"1,a,1048576-0,t", false},  // the largest row taken
      {"1,a,7-3,t", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    rt::Array<rt::Ref<PackText>> entries;
    if (!c.refused) {
      EXPECT_NO_THROW(Language::ParseSourceTable(c.text, entries));
      continue;
    }
    try {
      Language::ParseSourceTable(c.text, entries);
      ADD_FAILURE() << "accepted";
    } catch (const rt::FormatException& e) {
      EXPECT_NE(e.Message().ToUtf8().find(pf::kSourceTable), std::string::npos) << e.Message().ToUtf8();
    }
  }
}

class PackLoadTest : public ResourceTest {
 protected:
  // The entries are chosen for the pack cases: entry 2 has markup around its text, entry 3 has two
  // lines, and 6 and 7 are left out to provide empty slots inside the table.
  void SetUp() override {
    ResourceTest::SetUp();
    Language::ResetForTests();
    TextStyle::SetDefaultInt(100);
    Ship(pf::kSourceTable,
         "1,menu,0-1,Harbour\n2,menu,1-1,<b>Bold</b>\n3,menu,2-1,Two\n,,,lines\n4,menu,3-1,Abcdef\n"
         "5,menu,4-1,x\n8,menu,5-1,y\n");
  }
  void TearDown() override {
    Language::ResetForTests();
    // Cleared separately because a test below registers an entry here.
    Language::ResourceEntries.clear();
    TextStyle::SetDefaultInt(100);
    ResourceTest::TearDown();
  }
  // Without a second text a null array is passed, which stands for no second pack.
  static void Load(const std::string& a, const char* b = nullptr) {
    Language::LoadPackText(ToBytes(a), b ? ToBytes(std::string(b)) : rt::ByteArray());
  }
  static std::string Lines(int32_t n) {
    const auto& e = Language::PackEntries[n];
    return e ? Joined(e->Lines) : "<none>";
  }
};

TEST_F(PackLoadTest, PackTexts) {
  struct Case {
    const char* pack;
    int32_t entry;
    const char* lines;
  } cases[] = {
      {"#1,Hafen", 1, "Hafen"},
      {"#1,\"Ha,fen\"\r\n", 1, "Ha,fen"},
      {"\"#1\",Say \"\"hi\"\"", 1, "Say \"hi\""},
      {"#2,Fett", 2, "<b>Fett</b>"},             // prefix and suffix from the source line
      {"#2,<b><b>Fett</b>", 2, "<b>Fett</b>"},  // a repeated prefix collapses
      {"#3,Zwei\n,Zeilen", 3, "Zwei|Zeilen"},
      {"#6,Nichts\n,more\n#1,Hafen", 1, "Hafen"},  // an empty slot drops its continuations
      {"#6,Nichts\n,more\n#1,Hafen", 6, "<none>"},
      {"#1,A\n\n#3,B\n", 3, ""},  // the empty line swallows the next
      {"#1,A\n\n#3,B\n", 1, "A"},
      {"#1,A\n#x,B\nzz,C\n,D", 1, "A|D"},  // unknown keys are ignored
      {"#1,Hafen\n#4,=#1", 4, "Hafen"},
      {"#4,='Ab'", 4, "Ab"},
      {"#1,Hafen\n#4,=mid(#1,2,3)", 4, "afe"},
      {"#1,Hafen\n#4,= MID(#1,-3)", 4, "fen"},
      {"#1,Hafen\n#4,=mid(#1,1,-1)", 4, "Hafe"},
      {"#1,Hafen\n#4,='Ha' mid(#1,2,2)", 4, "Haaf"},
      {"#4,=mid(text,2)", 4, "ext"},
      {"#4,=''x'", 4, "x"},                        // an empty literal does not close
      {"#4,=mid(#5,1,2)\n#5,='xy'", 4, "='"},      // a later formula is read unevaluated
      {"#4,=#5\n#5,='xy'", 4, "xy"},                // a reference shares the evaluated list
      {"#3,Zwei\n,=#1\n#1,Hafen", 3, "Hafen"},      // a reference on a later line
  };
  // Positions in mid start at 1, and a negative start counts from the end: for Hafen, 2 and 3 give
  // afe, and -3 gives fen. A length of -1 leaves out the last character. Formulas are evaluated in
  // order, so mid on a later formula sees its raw text and cuts the two characters =' from it. A
  // plain reference shares the other entry's list and so shows the result once that entry is
  // evaluated.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pack);
    // Each load starts again from the source table, so no case sees translations from the one
    // before.
    Load(c.pack);
    EXPECT_EQ(Lines(c.entry), c.lines);
  }
}

TEST_F(PackLoadTest, TheFirstArgumentWins) {
  // Entry 1 is in both texts and keeps the one from the first. The second text only fills what the
  // first leaves open, here entry 3.
  Load("#1,Erst", "#1,Zweit\n#3,Drei");
  EXPECT_EQ(Lines(1), "Erst");
  EXPECT_EQ(Lines(3), "Drei");
}

TEST_F(PackLoadTest, DirectivesCodeFoldersAndScale) {
  struct Case {
    const char* pack;
    const char* code;
    const char* folders;
    int32_t scale;
  } cases[] = {
      {"@label,Deutsch\n@code,DE-de!\n@scale,90%", "de-DE", "de-DE de", 90},
      {"@code,zh-tw\n@scale,AUTO", "zh-TW", "zh-TW zh-hant zh", 100},
      {"@code,zh-sg\n@scale,huge", "zh-SG", "zh-SG zh-hans zh", 100},
      {"@code,a-b-c\n@scale,0", "a-b-c", "a-b-c a", 100},
      {"@code,th\n@scale,100", "th", "th", 85},
      {"@code,th\n@scale,75", "th", "th", 63},
      {"@version,v3\n@other,x", "en", "en", 100},
  };
  // The folders run from the most specific code to the base, and for Chinese the script comes in
  // between: zh-tw adds zh-hant and zh-sg adds zh-hans. AUTO, an unreadable value and 0 all end at
  // 100 here. Thai is reduced to 85 percent of the scale and rounded down: 75 x 85 / 100 = 63.75
  // gives 63.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pack);
    Load(c.pack);
    EXPECT_EQ(Language::GetCode(), rt::String(c.code));
    std::string folders;
    for (const auto& f : Language::PackFolders) folders += (folders.empty() ? "" : " ") + f.ToUtf8();
    EXPECT_EQ(folders, c.folders);
    EXPECT_EQ(Language::PackTextScale.Load(), c.scale);
    EXPECT_EQ(TextStyle::DefaultPercent, c.scale);
  }
  // A missing base line gives the fixed secondary base code, while an empty one means the pack's
  // own code.
  Load("@label,Deutsch\n@code,de");
  EXPECT_EQ(Language::PackLabel, rt::String("Deutsch"));
  EXPECT_EQ(Language::PackBaseCode, rt::String(pf::kSecondaryBaseCode));
  Load("@base,\n@code,de");
  EXPECT_EQ(Language::PackBaseCode, rt::String("de"));
  Load("@base,xx");
  // The label of the earlier load is gone: directives that are not given fall back to their
  // defaults.
  EXPECT_EQ(Language::PackLabel, rt::String(pf::kDefaultLabel));
  EXPECT_EQ(Language::PackBaseCode, rt::String("xx"));
}

TEST_F(PackLoadTest, NoPackTextRebuildsTheBuiltInState) {
  Load("#1,Hafen\n@code,de");
  Language::LoadPackText(nullptr, nullptr);
  EXPECT_TRUE(Language::PackEntries.IsNull());
  EXPECT_TRUE(Language::PackCellIndex.empty());
  EXPECT_EQ(Language::PackCode.Load(), rt::String(lt::kSecondaryDefaultCode));
  // The value -1 marks that no pack scale is set, while the text style itself goes back to 100.
  EXPECT_EQ(Language::PackTextScale.Load(), -1);
  EXPECT_EQ(TextStyle::DefaultPercent, 100);
  ASSERT_EQ(Language::PackFolders.Length(), 1);
  // With no pack text, the applied name decides which built-in default code is used.
  Language::AppliedPackName = Language::PrimaryEntryId;
  Language::LoadPackText(nullptr, nullptr);
  EXPECT_EQ(Language::PackCode.Load(), rt::String(lt::kPrimaryDefaultCode));
}

TEST_F(PackLoadTest, AFailingLoadChangesNothing) {
  Load("#1,Hafen\n@code,de\n@label,Deutsch\n@scale,80");
  const auto entries = Language::PackEntries;
  // Each text breaks one rule, such as an open quote, a number past the table, a missing comma or
  // a mid range outside the text: length 5 does not fit ab, and position 0 does not exist. The
  // last one gives a valid code before it fails, to show that directives are not applied early.
  for (const char* pack : {"#1,\"", "#9999,x", "#1", "#1,a\nno comma", "@version,vx", "#1,a\n#4,=mid(#1)",
                           "#1,a\n#4,=mid(#1,9)", "#1,a\n#4,=mid(#1,x)", "#1,ab\n#4,=mid(#1,1,5)",
                           "@code,fr\n#4,=mid(#1,0)"}) {
    SCOPED_TRACE(pack);
    EXPECT_THROW(Load(pack), rt::Exception);
    // Comparing the addresses proves that the old array is still in place and was not rebuilt with
    // equal contents.
    EXPECT_EQ(Language::PackEntries.Data(), entries.Data());
    EXPECT_EQ(Lines(1), "Hafen");
    EXPECT_EQ(Language::GetCode(), rt::String("de"));
    EXPECT_EQ(Language::PackLabel, rt::String("Deutsch"));
    EXPECT_EQ(Language::PackTextScale.Load(), 80);
  }
}

TEST_F(PackLoadTest, AMissingSourceTableFails) {
  std::filesystem::remove(folder_.path() / pf::kSourceTable);
  EXPECT_THROW(Load("#1,Hafen"), rt::Exception);
  EXPECT_TRUE(Language::PackEntries.IsNull());
}

// The index is grouped by key in lower case and then by row, so Quay and quay share one list of
// three rows. In row 0, entries 2 and 3 tie at column 1 and keep their number order ahead of entry
// 1 at column 3. Row 1 has no cells but still gets an empty slot.
TEST_F(PackLoadTest, CellIndexSortedByColumnWithTiesKept) {
  Ship(pf::kSourceTable, "1,Quay,0-3,a\n2,quay,0-1&2-0,b\n3,quay,0-1,c\n4,other,0-0,d\n");
  Load("#1,A");
  const auto& quay = Language::PackCellIndex.at("quay");
  ASSERT_EQ(quay.size(), 3u);
  ASSERT_EQ(quay[0].size(), 3u);
  EXPECT_EQ(quay[0][0].Record->Number, 2);
  EXPECT_EQ(quay[0][1].Record->Number, 3);
  EXPECT_EQ(quay[0][2].Record->Number, 1);
  EXPECT_TRUE(quay[1].empty());
  EXPECT_EQ(quay[2][0].Column, 0);
  EXPECT_EQ(Language::PackCellIndex.at("other").size(), 1u);
}

TEST_F(PackLoadTest, BuiltInRowsGainTheirThirdColumn) {
  const rt::String text0 = Language::TextPairs[0][0], text1 = Language::TextPairs[1][0];
  const rt::String label0 = Language::LabelPairs[0][0];
  // Entry 12 uses the built-in label as its source text. Labels are matched through this table,
  // while the built-in texts get their numbers from the second file.
  Ship(pf::kSourceTable, "10,#builtin,0-0,a\n11,#builtin,0-0,b\n12,#builtin,0-0," + label0.ToUtf8() +
                             "\n13,#builtin,0-0&0-1," + text1.ToUtf8() + "\n");
  // Row text0 is listed with 99 (no entry: none), row text1 with 13 then 11 (the last match wins).
  Ship(pf::kBuiltinNumbers, "99,#builtin,,"  + text0.ToUtf8() + "\n13,#builtin,," + text1.ToUtf8() +
                                "\n11,#builtin,," + text1.ToUtf8() + "\n,#builtin,,ignored\n");
  Load("#10,A\n#11,B\n#12,L\n#13,T");
  EXPECT_EQ(Language::TextPairs[0].Length(), 2);
  ASSERT_EQ(Language::TextPairs[1].Length(), 3);
  // The later line for this text names entry 11, so its translation B is used and not the T of
  // entry 13.
  EXPECT_EQ(Language::TextPairs[1][2], rt::String("B"));
  ASSERT_EQ(Language::LabelPairs[0].Length(), 3);
  EXPECT_EQ(Language::LabelPairs[0][2], rt::String("L"));  // matched by its source text

  // A pack cannot be loaded without the number file, even though the source table is present.
  std::filesystem::remove(folder_.path() / pf::kBuiltinNumbers);
  EXPECT_THROW(Load("#10,A"), rt::Exception);
}

TEST_F(PackLoadTest, TextTablesAndTheKeepBuiltInSet) {
  vmf_tools::ArchiveWriter w;
  w.Add(lt::kOverrideEntry, "橋\tbridge\n");
  w.Add(lt::kTextEntry, "港\tharbour\n船\tship");
  Ship(lt::kTablesArchive, w);
  Ship(pf::kSourceTable, "20,text,0-1,harbour\n");
  // The text table is split with the separators registered here: a line break between rows and a
  // tab between fields.
  Language::ResourceEntries["text"] = rt::New<ResourceEntry>("text", u'\n', u'\t');
  Load("#20,Hafen");
  const auto keep = Language::KeepBuiltIn.Load();
  // Only the row whose second field has a translation is recorded. The row for ship has no entry
  // in the source table and does not count.
  EXPECT_EQ(keep.size(), 1u);
  EXPECT_TRUE(keep.count("港"));
  EXPECT_EQ(Language::GetOverrideTable()[0][1], rt::String("bridge"));
  const LengthIndex index = Language::GetTextTable();
  bool found = false;
  // The table is grouped by the length of the first field, so a text of one character is looked
  // for in group 1.
  for (const auto& row : index[1])
    if (row[0] == rt::String("港")) found = row[1] == rt::String("Hafen");
  EXPECT_TRUE(found);

  // A space stands where the tab should be, so the row has a single field and the load fails. The
  // set of kept rows from the load before must survive that.
  w.Add(lt::kTextEntry, "港 harbour\n");  // no second field
  Ship(lt::kTablesArchive, w);
  EXPECT_THROW(Load("#20,Hafen"), rt::Exception);
  EXPECT_EQ(Language::KeepBuiltIn.Load().size(), 1u);
}

TEST_F(PackLoadTest, MeasuredScaleWithItsClamps) {
  const std::string longSource(60, 'm');
  struct Case {
    std::string translation;
    const char* code;
    int32_t scale;
  } cases[] = {
      {longSource, "de", 100},
      {std::string(120, 'm'), "de", 75},  // measured 50, clamped
      {std::string(120, 'm'), "th", 63},
      {std::string(30, 'm'), "de", 100},
  };
  // No scale directive is given, so the scale is measured from the entries with the key #measure.
  // 60 characters against 120 give 50, which is raised to the lower limit of 75, and a shorter
  // translation does not go above 100. The Thai reduction comes after the limit, so 63 can fall
  // below 75.
  for (const auto& c : cases) {
    Ship(pf::kSourceTable, "1,#measure,0-0," + longSource + "\n2,#measure,0-1,short\n");
    Load("@code," + std::string(c.code) + "\n#1," + c.translation + "\n#2,kurz");
    EXPECT_EQ(Language::PackTextScale.Load(), c.scale) << c.translation.size() << c.code;
  }
}

}  // namespace
}  // namespace vmf::testing
