#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>

#include "engine/core/files.h"
#include "engine/core/log_file.h"
#include "runtime/exceptions.h"
#include "tests/support/temp_folder.h"

using engine::Files;
namespace fs = std::filesystem;

namespace {

// Makes a file of `size` bytes without writing them (a hole), so caps are tried with no disk.
void Sparse(const fs::path& p, int64_t size) {
  { std::ofstream(p, std::ios::binary) << ""; }
  fs::resize_file(p, static_cast<uintmax_t>(size));
}

struct ReadCase {
  const char* name;
  std::function<void(const fs::path&)> make;  // makes <dir>/f
  int64_t cap;
  const char* found;  // the bytes read; null: a refusal, "missing": nothing there
  const char* says;   // words the refusal holds besides the file's name
};

}  // namespace

// Every whole-file read: the one helper and ReadAllBytes on top of it.
TEST(EngineFiles, WholeReadsTakeOnlyRegularFilesUpToTheirCap) {
  const ReadCase cases[] = {
      {"regular", [](const fs::path& p) { std::ofstream(p) << "abc"; }, 3, "abc", ""},
      {"empty", [](const fs::path& p) { std::ofstream(p) << ""; }, 0, "", ""},
      {"missing", [](const fs::path&) {}, 10, "missing", ""},
      {"dangling link", [](const fs::path& p) { fs::create_symlink(p.string() + ".nowhere", p); }, 10, "missing", ""},
      {"link to a file",
       [](const fs::path& p) {
         std::ofstream(p.string() + ".real") << "xy";
         fs::create_symlink(p.string() + ".real", p);
       },
       10, "xy", ""},
      {"folder", [](const fs::path& p) { fs::create_directory(p); }, 10, nullptr, "is a folder"},
      // Without the check a FIFO holds the read until a writer comes.
      {"fifo", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, 10, nullptr, "not a regular file"},
      // Without the check a link to /dev/zero fills memory.
      {"link to /dev/zero", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }, 10, nullptr,
       "not a regular file"},
      {"one byte over", [](const fs::path& p) { std::ofstream(p) << "abcd"; }, 3, nullptr, "larger than the 3 bytes"},
      {"3 GiB hole", [](const fs::path& p) { Sparse(p, int64_t{3} << 30); }, int64_t{1} << 30, nullptr,
       "larger than the 1073741824 bytes"},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.name);
    vmf_test::TempFolder dir("vmf_files_whole");
    const fs::path p = dir.path() / "f";
    c.make(p);
    for (int reader = 0; reader < 2; ++reader) {
      SCOPED_TRACE(reader == 0 ? "ReadWhole" : "ReadAllBytes");
      auto read = [&]() -> std::optional<std::string> {
        if (reader == 0) {
          const auto v = Files::ReadWhole(p.string(), c.cap);
          if (!v) return std::nullopt;
          return std::string(v->begin(), v->end());
        }
        const rt::ByteArray b = Files::ReadAllBytes(p.string(), c.cap);
        if (b.IsNull()) return std::nullopt;
        return std::string(b.begin(), b.end());
      };
      if (c.found) {
        const auto got = read();
        if (std::string(c.found) == "missing") {
          EXPECT_FALSE(got.has_value());
        } else {
          ASSERT_TRUE(got.has_value());
          EXPECT_EQ(*got, c.found);
        }
        continue;
      }
      try {
        read();
        ADD_FAILURE() << "read";
      } catch (const rt::IOException& e) {
        const std::string m = e.Message().ToUtf8();
        EXPECT_NE(m.find(p.string()), std::string::npos) << m;
        EXPECT_NE(m.find(c.says), std::string::npos) << m;
      }
    }
  }
}

TEST(EngineFiles, ReadAllBytesKeepsItsSettingAndNamedFilesRefuseTheSame) {
  vmf_test::TempFolder dir("vmf_files_cap");
  const std::string p = (dir.path() / "save.bin").string();
  { std::ofstream(p) << "0123456789"; }
  EXPECT_EQ(Files::MaxReadBytes(), Files::kDefaultMaxReadBytes);
  EXPECT_EQ(Files::ReadAllBytes(p).Length(), 10);
  Files::SetMaxReadBytes(9);
  EXPECT_THROW(Files::ReadAllBytes(p), rt::IOException);
  EXPECT_THROW(Files::ReadNamedFile(p), rt::IOException);
  Files::SetMaxReadBytes(Files::kDefaultMaxReadBytes);
  EXPECT_EQ(Files::ReadNamedFile(p).Length(), 10);
  EXPECT_THROW(Files::ReadNamedFile(p, 4), rt::IOException);
  EXPECT_THROW(Files::ReadNamedFile((dir.path() / "none").string()), rt::IOException);
  // Past what an array holds, whatever the cap says.
  Sparse(dir.path() / "big", (int64_t{2} << 30) + 5);
  EXPECT_THROW(Files::ReadAllBytes((dir.path() / "big").string(), int64_t{4} << 30), rt::IOException);
}

// The rename of a replacing write would put a regular file in place of whatever has the name:
// `screenshot /dev/full` replaced the device node.
TEST(EngineFiles, AReplacingWriteRefusesATargetThatIsNotARegularFile) {
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> make;
  };
  const Case cases[] = {
      {"fifo", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
      {"link to a device", [](const fs::path& p) { fs::create_symlink("/dev/null", p); }},
      {"folder", [](const fs::path& p) { fs::create_directory(p); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vmf_test::TempFolder dir("vmf_files_target");
    const fs::path p = dir.path() / "target";
    c.make(p);
    const fs::file_type type = fs::symlink_status(p).type();
    try {
      Files::WriteAllBytes(p.string(), rt::ByteArray{1, 2, 3});
      ADD_FAILURE() << "replaced";
    } catch (const rt::IOException& e) {
      EXPECT_NE(e.Message().ToUtf8().find(p.string() + " is not a regular file"), std::string::npos)
          << e.Message().ToUtf8();
    }
    EXPECT_EQ(fs::symlink_status(p).type(), type);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
  }
  // A regular file, and a link to one, are replaced as before.
  vmf_test::TempFolder dir("vmf_files_target_ok");
  const fs::path p = dir.path() / "save.bin";
  { std::ofstream(p) << "old"; }
  Files::WriteAllBytes(p.string(), rt::ByteArray{'n', 'e', 'w'});
  EXPECT_EQ(Files::ReadAllBytes(p.string()).Length(), 3);
}

namespace {

// A process id that was in use and is no longer: a child that has ended and been reaped.
pid_t GonePid() {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  int status = 0;
  ::waitpid(child, &status, 0);
  return child;
}

}  // namespace

// 357 temporary files stayed in saves/ after 1,000 kills; only the writer's own are removed.
TEST(EngineFiles, StaleTemporariesOfKilledWritesGoAndNothingElse) {
  vmf_test::TempFolder dir("vmf_files_stale");
  const std::string gone = std::to_string(GonePid()), mine = std::to_string(::getpid());
  struct Case {
    std::string name;
    bool removedFlat;       // RemoveStaleTemporaries(folder, false)
    bool removedRecursive;  // and then (folder, true)
  };
  const Case cases[] = {
      {".save.bin.tmp" + gone + "-1", true, true},
      {".prefs.json.tmp" + gone + "-12", true, true},
      {"sub/.0_1.bin.tmp" + gone + "-3", false, true},
      {".save.bin.tmp" + mine + "-1", false, false},   // this process may be writing it
      {".save.bin.tmp1-1", false, false},               // its writer still runs
      {"save.bin.tmp" + gone + "-1", false, false},    // not the writer's pattern
      {".save.bin.tmp" + gone + "-", false, false},
      {".save.bin.tmp" + gone + "-1x", false, false},
      {".save.bin.tmp-1", false, false},
      {".tmp" + gone + "-1", false, false},
      {"save.bin", false, false},
  };
  for (const Case& c : cases) {
    fs::create_directories((dir.path() / c.name).parent_path());
    std::ofstream(dir.path() / c.name) << "x";
  }
  // A folder and a link of that name are not files of the writer.
  fs::create_directory(dir.path() / (".dir.tmp" + gone + "-1"));
  fs::create_symlink(dir.path() / "save.bin", dir.path() / (".link.tmp" + gone + "-1"));
  EXPECT_EQ(Files::RemoveStaleTemporaries(dir.path().string(), false), 2);
  for (const Case& c : cases) EXPECT_EQ(fs::exists(dir.path() / c.name), !c.removedFlat) << c.name;
  EXPECT_EQ(Files::RemoveStaleTemporaries(dir.path().string(), true), 1);
  for (const Case& c : cases) EXPECT_EQ(fs::exists(dir.path() / c.name), !c.removedRecursive) << c.name;
  EXPECT_TRUE(fs::is_directory(dir.path() / (".dir.tmp" + gone + "-1")));
  EXPECT_TRUE(fs::is_symlink(dir.path() / (".link.tmp" + gone + "-1")));
  EXPECT_EQ(Files::RemoveStaleTemporaries((dir.path() / "missing").string(), true), 0);
}

namespace {

// A full disk for this process: writes past `bytes` in any file fail (EFBIG) as they would with
// ENOSPC, and standard error goes to a pipe, which the limit does not touch.
class FullDisk {
 public:
  explicit FullDisk(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &saved_);
    oldSignal_ = ::signal(SIGXFSZ, SIG_IGN);
    std::fflush(stderr);
    EXPECT_EQ(::pipe(pipe_), 0);
    savedErr_ = ::dup(2);
    ::dup2(pipe_[1], 2);
    rlimit limit = saved_;
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  // Lifts the limit and gives what went to standard error meanwhile.
  std::string End() {
    ::setrlimit(RLIMIT_FSIZE, &saved_);
    ::signal(SIGXFSZ, oldSignal_);
    std::fflush(stderr);
    ::dup2(savedErr_, 2);
    ::close(savedErr_);
    ::close(pipe_[1]);
    std::string out;
    char buf[4096];
    for (ssize_t n; (n = ::read(pipe_[0], buf, sizeof buf)) > 0;) out.append(buf, static_cast<size_t>(n));
    ::close(pipe_[0]);
    return out;
  }

 private:
  rlimit saved_{};
  void (*oldSignal_)(int) = nullptr;
  int pipe_[2] = {-1, -1};
  int savedErr_ = -1;
};

}  // namespace

TEST(EngineFiles, AFullDiskIsSaidOnceForTheLogAndASaveThatDoesNotFitKeepsTheOld) {
  vmf_test::TempFolder dir("vmf_files_full");
  std::string error;
  ASSERT_TRUE(engine::LogFile::Open(dir.path().string(), "vmf", 2, error)) << error;
  engine::LogFile::Write("before");
  const fs::path save = dir.path() / "save.bin";
  { std::ofstream(save) << "old save"; }
  std::string saveFailure;
  FullDisk full(7);  // the log's first line, no more
  for (int i = 0; i < 3; ++i) engine::LogFile::Write("lost " + std::to_string(i));
  engine::LogFile::Record("lost too");
  try {
    Files::WriteAllBytes(save.string(), rt::ByteArray(1000));
  } catch (const rt::IOException& e) {
    saveFailure = e.Message().ToUtf8();
  }
  const std::string said = full.End();
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
  EXPECT_NE(said.find("cannot write the log " + (dir.path() / "vmf.log").string()), std::string::npos) << said;
  EXPECT_NE(saveFailure.find("cannot write '" + save.string() + "'"), std::string::npos) << saveFailure;
  // With room again the log goes on; the old save is whole and no temporary file is left.
  engine::LogFile::Write("after");
  engine::LogFile::Close();
  std::ifstream log(dir.path() / "vmf.log");
  const std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text.rfind("before\n", 0), 0u) << text;
  EXPECT_NE(text.find("after\n"), std::string::npos) << text;
  const rt::ByteArray kept = Files::ReadAllBytes(save.string());
  EXPECT_EQ(std::string(kept.begin(), kept.end()), "old save");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 2);
}
