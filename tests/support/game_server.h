// Runs the loopback game server for a test: port 0, a fresh database and log in a temporary
// folder (kept across Restart), the listening line waited for, SIGTERM at the end. The server also
// ends with the thread that started it, so start it from the test's own thread.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/core/www.h"
#include "tests/support/temp_folder.h"

namespace vmf::testing {

class GameServer {
 public:
  // extraArgs go to the program after the standard ones (a seed file, say).
  explicit GameServer(const std::string& faults = "", std::vector<std::string> extraArgs = {})
      : folder_("vmf_game_server"), extraArgs_(std::move(extraArgs)) {
    if (!faults.empty()) std::ofstream(folder_.path() / "faults.txt") << faults;
    faultsFile_ = faults.empty() ? std::string() : (folder_.path() / "faults.txt").string();
    Start();
  }
  ~GameServer() { Stop(); }
  GameServer(const GameServer&) = delete;
  GameServer& operator=(const GameServer&) = delete;

  int port() const { return port_; }
  pid_t pid() const { return pid_; }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_); }
  std::string DbPath() const { return (folder_.path() / "server.db").string(); }
  std::string LogPath() const { return (folder_.path() / "server.log").string(); }
  std::string Log() const {
    std::ifstream in(LogPath());
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // How many requests the log holds (its non-empty lines).
  size_t LogLines() const {
    std::istringstream in(Log());
    std::string line;
    size_t n = 0;
    while (std::getline(in, line)) n += !line.empty();
    return n;
  }
  // The program's exit status after Stop (-1 when it did not end normally).
  int exitStatus() const { return exit_; }

  static std::string Program() { return std::string(VMF_BINARY_DIR) + "/apps/vmf_game_server"; }

  // Runs the program once with the arguments (in folder when one is given), its output and errors
  // gathered; gives its exit status (124 when it had not ended within a minute) and the output.
  static std::pair<int, std::string> Run(const std::string& args, const std::string& folder = std::string()) {
    const std::string command =
        (folder.empty() ? "" : "cd '" + folder + "' && ") + "timeout 60 " + Program() + " " + args + " 2>&1";
    FILE* p = ::popen(command.c_str(), "r");
    std::string out;
    char buf[512];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    const int status = ::pclose(p);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
  }

  // Adds fault rules through the control route; true when the server took them.
  bool AddFaults(const std::string& rules) { return Control("/control/faults", rules); }
  bool ClearFaults() { return Control("/control/faults/clear", ""); }
  // A plain GET's body ("" on failure), bypassing the client's pool.
  std::string Get(const std::string& path) const {
    auto www = rt::New<engine::Www>(rt::String::FromUtf8(Url() + path), nullptr);
    while (!www->isDone()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (www->failure() != engine::WwwFailure::None) return "";
    return www->text().ToUtf8();
  }

  // A POST's body ("" on failure), bypassing the client's pool.
  std::string Post(const std::string& path, const std::string& body) const {
    engine::WwwRequest request;
    request.url = rt::String::FromUtf8(Url() + path);
    request.post = true;
    request.body.assign(body.begin(), body.end());
    auto www = rt::New<engine::Www>(std::move(request));
    while (!www->isDone()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (www->failure() != engine::WwwFailure::None) return "";
    return www->text().ToUtf8();
  }

  void Restart() {
    Stop();
    Start();
  }

  void Stop() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    exit_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    pid_ = -1;
    if (out_ >= 0) ::close(out_);
    out_ = -1;
  }

 private:
  bool Control(const std::string& path, const std::string& body) {
    engine::WwwRequest request;
    request.url = rt::String::FromUtf8(Url() + path);
    request.post = true;
    request.body.assign(body.begin(), body.end());
    auto www = rt::New<engine::Www>(std::move(request));
    while (!www->isDone()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return www->failure() == engine::WwwFailure::None && www->text().ToUtf8().rfind("OK", 0) == 0;
  }

  void Start() {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) throw std::runtime_error("pipe");
    std::vector<std::string> args = {Program(), "--port", "0", "--db", DbPath(), "--log", LogPath()};
    args.insert(args.end(), extraArgs_.begin(), extraArgs_.end());
    if (!faultsFile_.empty()) {
      args.push_back("--faults");
      args.push_back(faultsFile_);
    }
    pid_ = ::fork();
    if (pid_ == 0) {
      ::prctl(PR_SET_PDEATHSIG, SIGTERM);  // a test that dies takes its server along
      ::dup2(pipeFds[1], 1);
      ::close(pipeFds[0]);
      ::close(pipeFds[1]);
      std::vector<char*> argv;
      for (auto& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      ::execv(argv[0], argv.data());
      ::_exit(127);
    }
    ::close(pipeFds[1]);
    out_ = pipeFds[0];
    std::string seen;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    const std::string marker = "listening on 127.0.0.1:";
    while (seen.find('\n') == std::string::npos) {
      pollfd p{out_, POLLIN, 0};
      if (std::chrono::steady_clock::now() > deadline || ::poll(&p, 1, 100) < 0) break;
      if (!(p.revents & (POLLIN | POLLHUP))) continue;
      char buf[256];
      const ssize_t n = ::read(out_, buf, sizeof buf);
      if (n <= 0) break;
      seen.append(buf, static_cast<size_t>(n));
    }
    const size_t at = seen.find(marker);
    if (at == std::string::npos) {
      Stop();
      throw std::runtime_error("vmf_game_server did not start: " + seen);
    }
    port_ = std::stoi(seen.substr(at + marker.size()));
  }

  vmf_test::TempFolder folder_;
  std::string faultsFile_;
  std::vector<std::string> extraArgs_;
  pid_t pid_ = -1;
  int out_ = -1;
  int port_ = 0;
  int exit_ = -1;
};

}  // namespace vmf::testing
