/*
 * Checks ClassRegistry, which lets several applications share one process: it swaps the main
 * component on the host object, queries another application, keeps scramble keys, carries saves in
 * and out as one blob, and resets statics at a second start. A home and a guest application are
 * registered in SetUp, and hooks record the clean-up calls. Much of the state is static and shared
 * with Config, XorScrambler and SaveSlotStore, so it is reset before and after each test. Several
 * tests check that borrowed state comes back even after an exception.
 */
#include "framework/app/class_registry.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "framework/app/app_core.h"
#include "framework/app/config.h"
#include "framework/storage/corrupt_data_exception.h"
#include "framework/storage/save_slot_store.h"
#include "framework/storage/xor_scrambler.h"
#include "tests/framework/app/app_core_fixture.h"
#include "tests/support/temp_folder.h"

namespace vmf {
namespace {

class HomeMain : public AppCore {
  RT_CLASS("test.HomeMain")
};
class GuestMain : public AppCore {
  RT_CLASS("test.GuestMain")
};

// The registry makes its own instance through EntryFactory, so the test cannot reach it; what
// Query saw is therefore kept in static fields.
class GuestEntry : public AppEntry {
  RT_CLASS("test.GuestEntry")

 public:
  static inline rt::String seenBaseName;
  static inline rt::ByteArray seenKey;
  rt::Ref<QueryResult> Query(int32_t argument) override {
    seenBaseName = Config::DataFolderName;
    seenKey = XorScrambler::CurrentKey();
    // Thrown after the recording above, so a test can check both what the failing call saw and
    // that the borrowed state was given back.
    if (argument < 0) throw rt::InvalidOperationException("refused");
    auto r = rt::New<QueryResult>();
    r->items["arg"] = rt::BoxValue(argument);
    return r;
  }
  rt::ByteArray GetScrambleKey() override { return rt::ByteArray{5, 6}; }
};

// Statics of the guest application.
int32_t g_counter = 1;
// The statics are of different kinds because a restore treats them differently: arrays are copied,
// other objects come back as the same reference, and read-only or excluded fields are left out.
rt::Array<int32_t> g_table{1, 2};
rt::Ref<rt::Object> g_shared;
int32_t g_readOnly = 7;
int32_t g_texture = 3;

class ClassRegistryTest : public testing::AppCoreTest {
 protected:
  void SetUp() override {
    AppCoreTest::SetUp();
    dir_ = temp_.path();
    engine::Application::Facts().persistentDataPath = rt::String::FromUtf8(dir_.string());
    // Must come before the registrations below, which it would otherwise wipe out.
    ClassRegistry::ResetForTests();
    XorScrambler::ResetForTests();
    Config::DataFolderName = rt::String::Empty();
    SaveSlotStore::ResetStatics();
    SaveSlotStore::InitDefaultStorage();

    auto home = rt::New<ApplicationInfo>(ClassRegistry::kHomeAssemblyName);
    home->Classes["test.HomeMain"] = [] { return rt::Ref<engine::Component>(rt::New<HomeMain>()); };
    ClassRegistry::RegisterApplication(home);
    guest = rt::New<ApplicationInfo>("Guest");
    // The guest's main class is found under the common name kMainClassName, while the home
    // application registers its own class name.
    guest->Classes[ClassRegistry::kMainClassName] = [] { return rt::Ref<engine::Component>(rt::New<GuestMain>()); };
    guest->EntryFactory = [] { return rt::Ref<rt::Object>(rt::New<GuestEntry>()); };
    guest->Statics = {
        StaticField::Of("Guest.State", "counter", &g_counter), StaticField::Of("Guest.State", "table", &g_table),
        StaticField::Of("Guest.State", "shared", &g_shared), StaticField::Of("Guest.State", "readOnly", &g_readOnly),
        StaticField::Of("Guest.Art", "texture", &g_texture, ClassRegistry::kExcludedTypeA)};
    // Index 3 is the readOnly entry of the list above; reordering that list would mark another
    // field.
    guest->Statics[3].isReadOnly = true;
    ClassRegistry::RegisterApplication(guest);

    auto& hooks = ClassRegistry::Hooks();
    // The hooks write to the fixture through this, so they must not run once the fixture is gone.
    hooks.disposeLayers = [this] { calls.push_back("layers"); };
    hooks.releaseSounds = [this] { calls.push_back("sounds"); };
    hooks.unloadSpritePacks = [this] { calls.push_back("packs"); };
    hooks.releaseImages = [this] { calls.push_back("images"); };
    hooks.resetResourceIndex = [this] { calls.push_back("index"); };

    host = engine::GameObject::Create(ClassRegistry::kHostObjectName);
    // Stands for the home application already running when a switch begins.
    host->AddComponent<HomeMain>();
  }
  void TearDown() override {
    engine::Object::DestroyImmediate(host);
    // A switch that fails or never happens can leave a curtain behind, which the next test would
    // find by name.
    if (auto curtain = engine::GameObject::Find(ClassRegistry::kCurtainObjectName))
      engine::Object::DestroyImmediate(curtain);
    // The huge time makes delayed destroys due at once, so none is carried into the next test.
    engine::Object::RunDueDestroys(1e9f);
    ClassRegistry::ResetForTests();
    SaveSlotStore::ResetStatics();
    XorScrambler::ResetForTests();
    AppCoreTest::TearDown();
  }
  rt::String MainType() {
    // A replaced main component is destroyed with a delay. Without this step GetComponent could
    // still return the old one.
    engine::Object::RunDueDestroys(1e9f);
    auto main = host->GetComponent<AppCore>();
    return main ? main->GetClassName() : rt::String("none");
  }

  vmf_test::TempFolder temp_{"vmf_registry"};
  std::filesystem::path dir_;
  rt::Ref<ApplicationInfo> guest;
  rt::Ref<engine::GameObject> host;
  std::vector<std::string> calls;
};

TEST_F(ClassRegistryTest, SwitchThereAndBack) {
  engine::GameObject::Create(ClassRegistry::kCurtainObjectName);
  Config::NetworkEnabled = true;
  ClassRegistry::SwitchApplication("Guest", 9, 2 | 4 | 0x100);
  EXPECT_EQ(MainType(), "test.GuestMain");
  EXPECT_FALSE(engine::GameObject::Find(ClassRegistry::kCurtainObjectName));
  EXPECT_EQ(Config::DataFolderName, "Guest/");
  EXPECT_EQ(ClassRegistry::get_AssemblyName(), "Guest");
  EXPECT_FALSE(ClassRegistry::IsHomeApplication());
  EXPECT_EQ(ClassRegistry::get_LaunchValue(), 9);
  // The flags are kept as given: 2 + 4 + 0x100 = 0x106. Switching to the home application adds
  // 0x20, which is why the return below reads 0x20 although no flags were passed.
  EXPECT_EQ(ClassRegistry::get_LaunchFlags(), 0x106);
  EXPECT_TRUE(Config::HostFlagA);
  EXPECT_TRUE(Config::HostFlagB);
  EXPECT_FALSE(Config::NetworkEnabled);
  // The order matters: layers go first and the resource index is reset last, after the images are
  // released.
  EXPECT_EQ(calls, (std::vector<std::string>{"layers", "sounds", "packs", "images", "index"}));

  calls.clear();
  // A null name means going home, and everything the guest set is undone: base name, host flags
  // and assembly name.
  ClassRegistry::SwitchApplication(nullptr, 0);
  EXPECT_EQ(MainType(), "test.HomeMain");
  EXPECT_TRUE(ClassRegistry::IsHomeApplication());
  EXPECT_EQ(ClassRegistry::get_AssemblyName(), ClassRegistry::kHomeAssemblyName);
  EXPECT_EQ(Config::DataFolderName, "");
  EXPECT_EQ(ClassRegistry::get_LaunchFlags(), 0x20);
  EXPECT_FALSE(Config::HostFlagA);
  EXPECT_EQ(calls, (std::vector<std::string>{"layers", "sounds", "packs", "images", "index"}));
}

TEST_F(ClassRegistryTest, EmptyNameBeforeAnySwitchAttachesNothing) {
  engine::GameObject::Create(ClassRegistry::kCurtainObjectName);
  ClassRegistry::SwitchApplication("", 4, 1);
  EXPECT_EQ(ClassRegistry::get_LaunchValue(), 4);
  // The 1 passed in plus the 0x20 of the home application.
  EXPECT_EQ(ClassRegistry::get_LaunchFlags(), 0x21);
  EXPECT_EQ(MainType(), "test.HomeMain");  // untouched
  EXPECT_FALSE(engine::GameObject::Find(ClassRegistry::kCurtainObjectName));
  // With no application to leave, only the layers are disposed of; sounds, packs, images and index
  // keep their contents.
  EXPECT_EQ(calls, (std::vector<std::string>{"layers"}));
}

TEST_F(ClassRegistryTest, SwitchFailures) {
  // An unknown name is turned down before anything is touched, so the home component is still
  // there.
  EXPECT_THROW(ClassRegistry::SwitchApplication("Nobody", 0), rt::InvalidOperationException);
  EXPECT_EQ(MainType(), "test.HomeMain");
  // Registered without a main class, so this switch fails late: the name is found, the old
  // component is removed and the base name is set before the missing class is noticed.
  auto broken = rt::New<ApplicationInfo>("Broken");
  ClassRegistry::RegisterApplication(broken);
  EXPECT_THROW(ClassRegistry::SwitchApplication("Broken", 0), rt::InvalidOperationException);
  EXPECT_EQ(MainType(), "none");  // the old main component is already gone
  EXPECT_EQ(Config::DataFolderName, "Broken/");
  engine::Object::DestroyImmediate(host);
  engine::Object::RunDueDestroys(1e9f);
  EXPECT_THROW(ClassRegistry::SwitchApplication("Guest", 0), rt::InvalidOperationException);
  // Assigned to the member so that TearDown destroys this object. It also shows that the host is
  // looked up by a second name when the first finds nothing.
  host = engine::GameObject::Create(ClassRegistry::kHostObjectFallbackName);
  ClassRegistry::SwitchApplication("Guest", 0);
  EXPECT_EQ(MainType(), "test.GuestMain");
}

TEST_F(ClassRegistryTest, QueryBorrowsBaseNameAndKeyAndGivesThemBack) {
  Config::DataFolderName = "mine/";
  XorScrambler::SetKeyCopy(rt::ByteArray{1});
  // No key is registered for the guest yet, so the one its entry hands out, 5 and 6, is in force
  // during the call. The caller's own key and base name must be back afterwards.
  auto r = ClassRegistry::QueryApplication("Guest", 3);
  ASSERT_TRUE(r);
  EXPECT_EQ(rt::Unbox<int32_t>(r->items["arg"]), 3);
  EXPECT_EQ(GuestEntry::seenBaseName, "Guest/");
  EXPECT_EQ(GuestEntry::seenKey.ToVector(), (std::vector<uint8_t>{5, 6}));
  EXPECT_EQ(Config::DataFolderName, "mine/");
  EXPECT_EQ(XorScrambler::CurrentKey().ToVector(), (std::vector<uint8_t>{1}));

  // A registered key is preferred to the entry's own, so the next call sees 8.
  ClassRegistry::RegisterKey("Guest", rt::ByteArray{8});
  EXPECT_THROW(ClassRegistry::QueryApplication("Guest", -1), rt::InvalidOperationException);
  EXPECT_EQ(GuestEntry::seenKey.ToVector(), (std::vector<uint8_t>{8}));
  EXPECT_EQ(Config::DataFolderName, "mine/");
  EXPECT_EQ(XorScrambler::CurrentKey().ToVector(), (std::vector<uint8_t>{1}));
  // For an unknown name a query gives back null, where a switch throws.
  EXPECT_FALSE(ClassRegistry::QueryApplication("Nobody", 1));
}

TEST_F(ClassRegistryTest, ExportAndImportSaves) {
  // Without saves the blob is just the count, four zero bytes.
  EXPECT_EQ(ClassRegistry::ExportSaves("Guest").ToVector(), (std::vector<uint8_t>{0, 0, 0, 0}));
  ClassRegistry::RegisterKey("Guest", rt::ByteArray{0x33});
  // The saves land under the guest's name only between Begin and End, as the path checked below
  // shows.
  ClassRegistry::BeginApplication("Guest");
  auto store = SaveSlotStore::OpenWithKey(0, "Guest", ClassRegistry::GetKey("Guest"));
  store->SaveNext(rt::ByteArray{1, 2});
  store->SaveNext(rt::ByteArray{3});
  ClassRegistry::EndApplication();
  EXPECT_TRUE(std::filesystem::exists(dir_ / "saves" / "Guest" / "0001"));

  const rt::ByteArray blob = ClassRegistry::ExportSaves("Guest");
  // Big-endian: the count 2, then for each save its length and bytes, here 2 bytes (1, 2) and 1
  // byte (3). The bytes are plain, not scrambled with 0x33, so the blob does not depend on the
  // key.
  EXPECT_EQ(blob.ToVector(), (std::vector<uint8_t>{0, 0, 0, 2, 0, 0, 0, 2, 1, 2, 0, 0, 0, 1, 3}));
  std::filesystem::remove_all(dir_ / "saves");
  ClassRegistry::ImportSaves("Guest", blob);
  // The import scrambled the bytes again with the registered key; opening with that same key reads
  // them back.
  EXPECT_EQ(SaveSlotStore::OpenWithKey(0, "Guest", rt::ByteArray{0x33})->LoadIndex(1).ToVector(),
            (std::vector<uint8_t>{3}));

  // A damaged blob stores nothing and gives the borrowed state back.
  const rt::ByteArray cut = rt::ByteArray{0, 0, 0, 2, 0, 0, 0, 1, 9, 0, 0, 0, 5, 1};
  // Cut short, or a missing block after a sound one: the corrupt-data failure, nothing stored.
  const rt::ByteArray missing = rt::ByteArray{0, 0, 0, 2, 0, 0, 0, 1, 9, 0xFF, 0xFF, 0xFF, 0xFF};
  // Both blobs promise two saves and start with a sound one holding 9. In cut the second claims 5
  // bytes but has 1; in missing its length is -1. Slot 0 must still hold 1, 2 and not 9, so the
  // whole blob has to be read before the first save is stored.
  for (const rt::ByteArray& bad : {cut, missing}) {
    EXPECT_THROW(ClassRegistry::ImportSaves("Guest", bad), CorruptDataException);
    EXPECT_EQ(SaveSlotStore::OpenWithKey(0, "Guest", rt::ByteArray{0x33})->LoadIndex(0).ToVector(),
              (std::vector<uint8_t>{1, 2}));
  }
  EXPECT_EQ(Config::DataFolderName, "");

  std::filesystem::path f = dir_ / "saves" / "Guest" / "0000";
  // A file that no longer has its written length makes the export fail as a whole; no shorter blob
  // comes back.
  std::filesystem::resize_file(f, 9);
  EXPECT_THROW(ClassRegistry::ExportSaves("Guest"), CorruptDataException);
  EXPECT_EQ(Config::DataFolderName, "");
}

TEST_F(ClassRegistryTest, KeyRegistry) {
  // A blank name is ignored without an error.
  ClassRegistry::RegisterKey("   ", rt::ByteArray{1});
  EXPECT_TRUE(ClassRegistry::GetKey("   ").IsNull());
  ClassRegistry::RegisterKey("a", rt::ByteArray{1, 2});
  ClassRegistry::RegisterKey("a", rt::ByteArray{3});
  // The first key registered for a name stays; the second call changes nothing.
  EXPECT_EQ(ClassRegistry::GetKey("a").ToVector(), (std::vector<uint8_t>{1, 2}));
  ClassRegistry::RegisterKey("b", rt::ByteArray{3});
  EXPECT_EQ(ClassRegistry::FindNameByKey(rt::ByteArray{3}), "b");  // bytes, not identity
  EXPECT_TRUE(ClassRegistry::FindNameByKey(rt::ByteArray{4}).IsNull());

  XorScrambler::SetKeyCopy(rt::ByteArray{9});
  // Asking the entry for its key must not disturb the key in use, which is still 9 below. A name
  // without an application adds no key.
  ClassRegistry::CollectKey("Guest");
  ClassRegistry::CollectKey("Nobody");
  EXPECT_EQ(ClassRegistry::GetKey("Guest").ToVector(), (std::vector<uint8_t>{5, 6}));
  EXPECT_TRUE(ClassRegistry::GetKey("Nobody").IsNull());
  EXPECT_EQ(XorScrambler::CurrentKey().ToVector(), (std::vector<uint8_t>{9}));
}

TEST_F(ClassRegistryTest, StaticsComeBackAtTheSecondStart) {
  Config::SharedPrefs = true;
  // SnapshotOrRestore takes no argument and works on the loaded assembly, so that has to be set
  // first.
  ClassRegistry::SetLoadedAssemblyForTests(guest);
  // The statics outlive each test, so they are given known values here before the snapshot is
  // taken.
  g_counter = 1;
  g_table = rt::Array<int32_t>{1, 2};
  g_shared = rt::BoxValue(rt::String("s"));
  g_readOnly = 7;
  g_texture = 3;
  // Refers to the same array as g_table, not to a copy, which is what lets the check further down
  // tell a fresh array from the old one.
  const rt::Array<int32_t> firstTable = g_table;
  const rt::Ref<rt::Object> firstShared = g_shared;
  ClassRegistry::SnapshotOrRestore();  // first start
  EXPECT_TRUE(ClassRegistry::HasSnapshot(guest));

  g_counter = 50;
  // Changed in place: a snapshot that held only the reference would now contain 99 as well and
  // could not bring back the 1.
  g_table[0] = 99;
  g_shared = nullptr;
  g_readOnly = 8;
  g_texture = 4;
  ClassRegistry::SnapshotOrRestore();  // second start
  EXPECT_EQ(g_counter, 1);
  EXPECT_EQ(g_table.ToVector(), (std::vector<int32_t>{1, 2}));
  EXPECT_NE(g_table, firstTable);  // a fresh copy
  // An object that is not an array comes back as the very same object, so changes made inside it
  // would not be undone.
  EXPECT_EQ(g_shared.Get(), firstShared.Get());
  EXPECT_EQ(g_readOnly, 8);
  EXPECT_EQ(g_texture, 4);  // excluded type off platform 2's device
  // Writes into the restored array. Handing out the snapshot's own array would spoil it for this
  // second restore.
  g_table[1] = 5;
  ClassRegistry::RestoreSnapshot(guest);
  EXPECT_EQ(g_table.ToVector(), (std::vector<int32_t>{1, 2}));  // the snapshot is never changed

  // The inner arrays must be copied too; copying only the outer one would leave both sharing the
  // inner array.
  auto nested = rt::BoxValue(rt::Array<rt::Array<int32_t>>{rt::Array<int32_t>{1}});
  auto copy = ClassRegistry::DeepCopy(nested);
  EXPECT_NE(rt::Unbox<rt::Array<rt::Array<int32_t>>>(copy)[0], rt::Unbox<rt::Array<rt::Array<int32_t>>>(nested)[0]);
}

}  // namespace
}  // namespace vmf
