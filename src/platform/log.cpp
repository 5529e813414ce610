/*
 * Sends each line to up to three places: standard error, a log file and an in-memory buffer. One
 * mutex guards these outputs and their settings, so lines from several threads never mix and a
 * setting never changes halfway through a line. The file's size is counted in memory as lines are
 * written, starting from the size found when the file is opened.
 */
#include "platform/log.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <system_error>

namespace pf {
namespace {
std::mutex logMutex;
std::ofstream logFile;
std::string logPath;
std::uintmax_t logSize = 0;
std::uintmax_t logLimit = kDefaultLogFileLimit;
bool capture = false;
bool quiet = false;
std::string captured;
}  // namespace

void log(std::string_view line) {
  std::lock_guard lock(logMutex);
  if (!quiet) {
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fputc('\n', stderr);
  }
  if (logFile.is_open()) {
    // A game left running for months must not fill the disk with its log: past the
    // limit the current file becomes the one old log kept beside it.
    if (logSize > 0 && logSize + line.size() + 1 > logLimit) {
      // With a limit of 100 and 95 bytes written, a 5-character line needs 6 more and starts a new
      // file. If the rename fails, the truncating open still empties the file, so the limit holds.
      logFile.close();
      std::error_code ignored;
      std::filesystem::rename(logPath, logPath + ".1", ignored);
      logFile.open(logPath, std::ios::trunc);
      logSize = 0;
    }
    logFile << line << '\n';
    logFile.flush();
    logSize += line.size() + 1;
  }
  if (capture) {
    captured.append(line);
    captured.push_back('\n');
  }
}

void setLogFile(const std::string& path) {
  std::lock_guard lock(logMutex);
  if (logFile.is_open()) logFile.close();
  logPath = path;
  logSize = 0;
  if (path.empty()) return;
  std::error_code none;
  const std::uintmax_t existing = std::filesystem::file_size(path, none);
  // A file that does not exist yet reports an error here and counts as empty.
  logSize = none ? 0 : existing;
  logFile.open(path, std::ios::app);
}

void setLogFileLimit(std::uintmax_t bytes) {
  std::lock_guard lock(logMutex);
  logLimit = bytes;
}

void setLogCapture(bool on) {
  std::lock_guard lock(logMutex);
  capture = on;
  // Turning capture off also discards what was gathered, so take the text first.
  captured.clear();
}

std::string takeCapturedLog() {
  std::lock_guard lock(logMutex);
  std::string out;
  out.swap(captured);
  return out;
}

void setLogQuiet(bool q) {
  std::lock_guard lock(logMutex);
  quiet = q;
}

}  // namespace pf
