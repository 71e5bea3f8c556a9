/*
 * Checks moving a data folder to a new place, including moves cut short, and also the instance
 * lock and the log file's rotation. A move first copies into a sibling named after the target with
 * ".incoming", then writes the source's path to a ".incoming.done" journal, renames the entries
 * into the target and removes the source. Tests build the disk state of a given stage by hand,
 * call Resume or Move, and read the folders back. The journal decides whether an unfinished move
 * is undone or completed.
 */
#include "engine/core/folder_move.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/instance_lock.h"
#include "engine/core/log_file.h"
#include "runtime/error_log.h"
#include "runtime/exceptions.h"
#include "tests/support/temp_folder.h"

using engine::FolderMove;

namespace {

namespace fs = std::filesystem;

// The stream is a temporary that closes at the end of its statement, so the text is in the file
// before the caller goes on.
void Write(const fs::path& p, const std::string& text) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << text;
}

// A file that cannot be opened reads as an empty string, so comparing with non-empty text also
// proves that the file is there.
std::string Read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class FolderMoveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    from = tmp.path() / "old";
    to = tmp.path() / "new";
    Write(from / "saves" / "0_1.bin", "save");
    Write(from / "top.txt", "top");
  }
  // Holds after any completed move of the two files from SetUp: both are in the target, and the
  // source, the half-way copy and the journal are gone.
  void ExpectMoved() const {
    EXPECT_EQ(Read(to / "saves" / "0_1.bin"), "save");
    EXPECT_EQ(Read(to / "top.txt"), "top");
    EXPECT_FALSE(fs::exists(from));
    EXPECT_FALSE(fs::exists(tmp.path() / "new.incoming"));
    EXPECT_FALSE(fs::exists(tmp.path() / "new.incoming.done"));
  }
  vmf_test::TempFolder tmp{"vmf_folder_move"};
  fs::path from, to;
};

TEST_F(FolderMoveTest, MovesEverythingIntoANewOrExistingFolder) {
  // The target already exists with a file of another name, so the move has to merge into it rather
  // than replace it.
  Write(to / "kept.txt", "kept");
  FolderMove::Move(from.string(), to.string());
  ExpectMoved();
  EXPECT_EQ(Read(to / "kept.txt"), "kept");
  EXPECT_FALSE(FolderMove::Resume(to.string()));  // nothing left to finish
}

TEST_F(FolderMoveTest, ANameBothHoldFailsBeforeAnythingChanges) {
  Write(to / "top.txt", "other");
  try {
    FolderMove::Move(from.string(), to.string());
    ADD_FAILURE() << "moved over an existing file";
  } catch (const rt::IOException& e) {
    EXPECT_NE(e.Message().ToUtf8().find("both hold top.txt"), std::string::npos) << e.Message().ToUtf8();
  }
  EXPECT_EQ(Read(to / "top.txt"), "other");
  EXPECT_EQ(Read(from / "top.txt"), "top");
  // The missing ".incoming" folder shows that a clash leaves no partial copy behind, so the next
  // start has nothing to resume.
  EXPECT_FALSE(fs::exists(tmp.path() / "new.incoming"));
}

TEST_F(FolderMoveTest, AnInterruptedMoveIsUndoneOrFinishedAtTheNextStart) {
  // Stopped while copying: no journal, so the half-made copy goes and the source stays whole.
  Write(tmp.path() / "new.incoming" / "saves" / "0_1.bin", "sa");
  // Resume returns true for undoing as well as for finishing; false means there was nothing to do.
  // The short "sa" must never reach the target.
  EXPECT_TRUE(FolderMove::Resume(to.string(), from.string()));
  EXPECT_FALSE(fs::exists(tmp.path() / "new.incoming"));
  EXPECT_EQ(Read(from / "saves" / "0_1.bin"), "save");
  EXPECT_FALSE(fs::exists(to));

  // Stopped after the copy was checked and the journal written, part way through the renames:
  // the rest is renamed in and the source removed.
  Write(tmp.path() / "new.incoming" / "top.txt", "top");
  // One entry is already renamed into the target and the other still waits in the copy. The source
  // is whole, since it goes last, and the journal's content is simply its path.
  Write(to / "saves" / "0_1.bin", "save");
  Write(tmp.path() / "new.incoming.done", from.string());
  EXPECT_TRUE(FolderMove::Resume(to.string(), from.string()));
  ExpectMoved();

  // A move started anew finishes an earlier one first.
  Write(from / "later.txt", "later");
  // This leftover has no journal, so Move drops it before making its own copy. Otherwise half.txt
  // would arrive in the target along with later.txt.
  Write(tmp.path() / "new.incoming" / "half.txt", "ha");
  FolderMove::Move(from.string(), to.string());
  EXPECT_EQ(Read(to / "later.txt"), "later");
  EXPECT_FALSE(fs::exists(to / "half.txt"));
}

// The journal is a file in the user's folders: only a move from the known old folder is finished.
TEST_F(FolderMoveTest, AJournalIsTrustedOnlyWhenItNamesTheOldFolder) {
  struct Case {
    const char* name;
    // A function, because the path depends on each case's own temporary folder and one case must
    // also create a link on disk.
    std::function<std::string(const fs::path& tmp, const fs::path& from)> journal;
    bool finished;
    bool noSource = false;  // Resume without a known source
  };
  const Case cases[] = {
      {"the old folder", [](const fs::path&, const fs::path& f) { return f.string(); }, true},
      {"inside it", [](const fs::path&, const fs::path& f) { return (f / "saves").string(); }, true},
      {"an unrelated folder", [](const fs::path& t, const fs::path&) { return (t / "precious").string(); }, false},
      {"out of it by ..", [](const fs::path& t, const fs::path& f) { return (f / ".." / "precious").string(); },
       false},
      {"a sibling sharing its prefix", [](const fs::path&, const fs::path& f) { return f.string() + "er"; }, false},
      {"a link inside it to elsewhere",
       [](const fs::path& t, const fs::path& f) {
         // As text this path lies inside the old folder, but it resolves to the unrelated one, so
         // comparing the strings alone would accept it.
         fs::create_directory_symlink(t / "precious", f / "link");
         return (f / "link").string();
       },
       false},
      {"the root", [](const fs::path&, const fs::path&) { return std::string("/"); }, false},
      {"no known source", [](const fs::path&, const fs::path& f) { return f.string(); }, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vmf_test::TempFolder t("vmf_folder_journal");
    const fs::path old = t.path() / "old", target = t.path() / "new";
    Write(old / "saves" / "0_1.bin", "save");
    Write(t.path() / "precious" / "keep.txt", "keep");
    // The path of "older" begins with the path of "old", so a plain prefix comparison would take
    // it for part of the old folder and remove it.
    Write(t.path() / "older" / "keep.txt", "keep");
    Write(t.path() / "new.incoming" / "top.txt", "top");
    // A copy together with a journal looks like a move stopped during its renames. Whether Resume
    // finishes it then depends on the path written here.
    Write(t.path() / "new.incoming.done", c.journal(t.path(), old));
    std::vector<std::string> logged;
    rt::SetErrorLogSink([&](const rt::String& line) { logged.push_back(line.ToUtf8()); });
    // Without a known source even the correct path is refused, because there is nothing to compare
    // it with.
    const bool resumed =
        c.noSource ? FolderMove::Resume(target.string()) : FolderMove::Resume(target.string(), old.string());
    rt::SetErrorLogSink(nullptr);
    EXPECT_EQ(resumed, c.finished);
    EXPECT_EQ(Read(t.path() / "precious" / "keep.txt"), "keep");
    EXPECT_EQ(Read(t.path() / "older" / "keep.txt"), "keep");
    if (c.finished) {
      // The old folder has no top.txt in this test, so the file can only have come from the
      // waiting copy.
      EXPECT_EQ(Read(target / "top.txt"), "top");
      EXPECT_TRUE(logged.empty());
    } else {
      // Left exactly as it was: the copies, the journal and the old folder.
      EXPECT_EQ(Read(t.path() / "new.incoming" / "top.txt"), "top");
      EXPECT_TRUE(fs::exists(t.path() / "new.incoming.done"));
      EXPECT_EQ(Read(old / "saves" / "0_1.bin"), "save");
      // An assertion that ends the test, because the next line indexes the first entry.
      ASSERT_EQ(logged.size(), 1u);
      EXPECT_NE(logged[0].find("not the old data folder"), std::string::npos) << logged[0];
      // A new move does not start over a journal it cannot trust.
      if (!c.noSource) EXPECT_THROW(FolderMove::Move(old.string(), target.string()), rt::IOException);
      // Checked again because the refused Move above must not have touched the source either.
      EXPECT_EQ(Read(old / "saves" / "0_1.bin"), "save");
    }
  }
}

TEST_F(FolderMoveTest, LinksAreMovedAsLinksAndSpecialFilesStopTheMove) {
  Write(tmp.path() / "outside" / "secret.txt", "secret");
  fs::create_symlink(tmp.path() / "outside" / "secret.txt", from / "file_link");
  fs::create_directory_symlink(tmp.path() / "outside", from / "folder_link");
  FolderMove::Move(from.string(), to.string());
  ExpectMoved();
  // Reading through the link would give the same text if its target had been copied, so the link
  // itself is tested.
  ASSERT_TRUE(fs::is_symlink(to / "file_link"));
  ASSERT_TRUE(fs::is_symlink(to / "folder_link"));
  EXPECT_EQ(fs::read_symlink(to / "folder_link"), tmp.path() / "outside");
  // Removing the old folder took the links, not what they point at.
  EXPECT_EQ(Read(tmp.path() / "outside" / "secret.txt"), "secret");

  const fs::path other = tmp.path() / "other", into = tmp.path() / "into";
  Write(other / "a.txt", "a");
  // Opening a FIFO for reading waits for a writer, so the move has to recognise it by type instead
  // of trying to copy it. The refusal leaves the source whole and no partial copy.
  ASSERT_EQ(::mkfifo((other / "pipe").c_str(), 0600), 0);
  try {
    FolderMove::Move(other.string(), into.string());
    ADD_FAILURE() << "moved a FIFO";
  } catch (const rt::IOException& e) {
    EXPECT_NE(e.Message().ToUtf8().find("pipe: not a file, folder or link"), std::string::npos)
        << e.Message().ToUtf8();
  }
  EXPECT_EQ(Read(other / "a.txt"), "a");
  EXPECT_FALSE(fs::exists(tmp.path() / "into.incoming"));
}

// Both locks live in one process, so the lock has to conflict between two objects and not just
// between processes. Record locks taken with fcntl would let the second one succeed here.
TEST(InstanceLock, OneHolderAtATime) {
  vmf_test::TempFolder tmp("vmf_instance_lock");
  const std::string path = (tmp.path() / "vmf.lock").string();
  engine::InstanceLock first, second;
  std::string error;
  ASSERT_TRUE(first.Acquire(path, error)) << error;
  EXPECT_FALSE(second.Acquire(path, error));
  EXPECT_NE(error.find("another instance"), std::string::npos) << error;
  first.Release();
  EXPECT_TRUE(second.Acquire(path, error)) << error;
  // The first lock is free by now, so this failure comes from the missing folder, which Acquire
  // does not create, and its message differs from that of a held lock.
  EXPECT_FALSE(first.Acquire((tmp.path() / "missing" / "vmf.lock").string(), error));
  EXPECT_NE(error.find("cannot open the lock file"), std::string::npos) << error;
}

TEST(LogFile, EachRunHasItsFileAndTheOldestBeyondTheKeptAreRemoved) {
  vmf_test::TempFolder tmp("vmf_log_file");
  const fs::path logs = tmp.path() / "state";
  std::string error;
  for (int run = 1; run <= 4; ++run) {
    // Each Open moves the earlier files one number up and keeps three in all, the current one
    // included. After four runs vmf.log holds run 4, vmf.1.log run 3 and vmf.2.log run 2, and run
    // 1 is gone. No Close is needed between runs.
    ASSERT_TRUE(engine::LogFile::Open(logs.string(), "vmf", 3, error)) << error;
    engine::LogFile::Write("run " + std::to_string(run));
    engine::LogFile::Record("recorded " + std::to_string(run));
  }
  EXPECT_EQ(engine::LogFile::Path(), (logs / "vmf.log").string());
  engine::LogFile::Close();
  EXPECT_EQ(Read(logs / "vmf.log"), "run 4\nrecorded 4\n");
  EXPECT_EQ(Read(logs / "vmf.1.log"), "run 3\nrecorded 3\n");
  EXPECT_EQ(Read(logs / "vmf.2.log"), "run 2\nrecorded 2\n");
  EXPECT_FALSE(fs::exists(logs / "vmf.3.log"));
  // A regular file stands where the log folder should be, so creating the folder fails and Open
  // reports it through the error text.
  Write(tmp.path() / "file", "");
  EXPECT_FALSE(engine::LogFile::Open((tmp.path() / "file").string(), "vmf", 3, error));
  EXPECT_NE(error.find("cannot create the log folder"), std::string::npos) << error;
}

}  // namespace
