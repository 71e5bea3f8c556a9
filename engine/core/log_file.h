// Where the program's log lines go: the framework's native log, the engine console and the error
// log all write here. Until a file is opened, lines go to standard error. An opened log is one file
// per run, "<name>.log" in its folder; at opening, the logs of earlier runs shift to "<name>.1.log",
// "<name>.2.log", ... and the oldest beyond the number kept is removed.
#pragma once

#include <string>

namespace engine {

class LogFile {
 public:
  // Opens this run's log; false with `error` set when the folder or file cannot be made.
  static bool Open(const std::string& folder, const std::string& name, int keep, std::string& error);
  static void Close();
  // With a file open, also copies every line to standard error.
  static void SetEcho(bool on);
  static void Write(const std::string& line);
  // Into the open file only (what was already shown to the person); nothing when none is open.
  static void Record(const std::string& line);
  // The open log's path; empty when none.
  static std::string Path();
};

}  // namespace engine
