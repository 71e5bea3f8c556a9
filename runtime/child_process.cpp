/*
 * Spawns a program, optionally with its standard output on a pipe, and hands it to a waiter thread
 * that reaps it, records the status under mu_ and then calls OnExited. WaitForExit and the
 * destructor join that thread. With capture on, read the output before waiting: a child that fills
 * the pipe blocks and does not exit.
 */
#include "runtime/child_process.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

#include "runtime/busy_thread.h"

extern char** environ;

namespace rt {

ChildProcess::ChildProcess(std::string program, std::vector<std::string> arguments, bool captureOutput)
    : program_(std::move(program)), arguments_(std::move(arguments)), capture_(captureOutput) {}

ChildProcess::~ChildProcess() {
  Close();
  if (waiter_.joinable()) {
    // When OnExited itself ends this object, the destructor runs on the waiter, and a thread
    // cannot join itself.
    if (waiter_.get_id() == std::this_thread::get_id())
      waiter_.detach();
    else
      waiter_.join();
  }
}

bool ChildProcess::Start() {
  std::vector<std::string> args;
  args.push_back(program_);
  for (const auto& a : arguments_) args.push_back(a);
  std::vector<char*> argv;
  // These pointers lead into the strings of args, which must stay unchanged until the spawn
  // returns.
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  int fds[2] = {-1, -1};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (capture_) {
    if (pipe(fds) != 0) {
      posix_spawn_file_actions_destroy(&actions);
      return false;
    }
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addclose(&actions, fds[1]);
  }
  pid_t pid = -1;
  int rc = posix_spawn(&pid, program_.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // While the parent held this write end open, ReadAllOutput would never see end of file.
  if (capture_) close(fds[1]);
  if (rc != 0) {
    if (capture_) close(fds[0]);
    return false;
  }
  pid_ = pid;
  outFd_ = capture_ ? fds[0] : -1;
  // One thread reaps the child, so the exit notice does not depend on anyone waiting.
  waiter_ = std::thread([this] {
    const BusyThread busy;  // the child is at work
    int status = 0;
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    std::function<void()> notify;
    {
      std::lock_guard<std::mutex> l(mu_);
      reaped_ = true;
      status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      // A local copy lets the call run without mu_, and the waiter touches no member afterwards,
      // as the object may be gone.
      notify = OnExited;
    }
    if (notify) notify();
  });
  return true;
}

std::vector<uint8_t> ChildProcess::ReadAllOutput() {
  std::vector<uint8_t> out;
  if (outFd_ < 0) return out;
  uint8_t buf[4096];
  for (;;) {
    ssize_t n = read(outFd_, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    out.insert(out.end(), buf, buf + n);
  }
  return out;
}

int32_t ChildProcess::WaitForExit() {
  if (pid_ < 0) return -1;
  // Inside OnExited the join is skipped; status_ was already stored before that call.
  if (waiter_.joinable() && waiter_.get_id() != std::this_thread::get_id()) waiter_.join();
  std::lock_guard<std::mutex> l(mu_);
  return status_;
}

void ChildProcess::Close() {
  if (outFd_ >= 0) {
    close(outFd_);
    outFd_ = -1;
  }
}

std::string ChildProcess::ExecutableFolder() {
  char buf[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return {};
  std::string path(buf, static_cast<size_t>(n));
  auto slash = path.rfind('/');
  // The slash is kept: "/opt/tool/run" gives "/opt/tool/".
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace rt
