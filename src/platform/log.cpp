#include "platform/log.h"

#include <cstdio>
#include <fstream>
#include <mutex>

namespace pf {
namespace {
std::mutex logMutex;
std::ofstream logFile;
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
    logFile << line << '\n';
    logFile.flush();
  }
  if (capture) {
    captured.append(line);
    captured.push_back('\n');
  }
}

void setLogFile(const std::string& path) {
  std::lock_guard lock(logMutex);
  if (logFile.is_open()) logFile.close();
  if (!path.empty()) logFile.open(path, std::ios::app);
}

void setLogCapture(bool on) {
  std::lock_guard lock(logMutex);
  capture = on;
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
