/*
 * Resolves where the game's resource, document and cache files live and wraps the file operations
 * done on them. Two pieces of shared state steer every lookup: a home override and an ordered list
 * of resource roots, which is filled with defaults on first use if nothing was set. Resource
 * lookups probe the roots in order, while document and cache lookups build one folder path and
 * create it on the way. Failures come back as return values, some with a log line.
 */
#include "platform/files.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>
#include <fcntl.h>
#include <unistd.h>

#include "platform/log.h"

namespace fs = std::filesystem;

namespace pf {
namespace {

std::string homeOverride;
std::vector<std::string> resRoots;

// A variable set to an empty string counts as unset.
std::string envOr(const char* name, const std::string& fallback) {
  const char* v = std::getenv(name);
  return (v && *v) ? std::string(v) : fallback;
}

std::string userHome() { return envOr("HOME", "/tmp"); }

std::string executableDir() {
  std::error_code ec;
  auto exe = fs::read_symlink("/proc/self/exe", ec);
  return ec ? std::string(".") : exe.parent_path().string();
}

// Runs before each use of the roots and does nothing once the list has an entry, so the defaults
// are worked out once.
void ensureDefaultResourceRoots() {
  if (!resRoots.empty()) return;
  // An installed game keeps res/ beside its executable; a build tree uses the
  // generated assets first and the checked-in resources second.
  std::string beside = executableDir() + "/res";
  if (fs::exists(beside)) resRoots.push_back(beside);
#ifdef KELVANOR_GENERATED_RES_DIR
  resRoots.push_back(KELVANOR_GENERATED_RES_DIR);
#endif
#ifdef KELVANOR_DEFAULT_RES_DIR
  resRoots.push_back(KELVANOR_DEFAULT_RES_DIR);
#endif
  // Relative to the working directory; it also guarantees an entry, which the front() calls below
  // rely on.
  if (resRoots.empty()) resRoots.push_back("res");
}

// Returns the path even when creation failed, so the caller finds out when it opens a file there.
std::string ensureDir(const std::string& dir) {
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec) log("Could not create folder " + dir + ": " + ec.message());
  return dir;
}

}  // namespace

void setHomeDir(const std::string& dir) { homeOverride = dir; }

// Replaces the whole list; an empty one brings the defaults back at the next lookup.
void setResourceDirs(std::vector<std::string> dirs) { resRoots = std::move(dirs); }

const std::vector<std::string>& resourceDirs() {
  ensureDefaultResourceRoots();
  return resRoots;
}

std::string folderPath(Folder folder) {
  switch (folder) {
    case Folder::Resource:
      ensureDefaultResourceRoots();
      return resRoots.front();
    case Folder::Documents:
      if (!homeOverride.empty()) return ensureDir(homeOverride + "/documents");
      // With HOME=/home/u and XDG_DATA_HOME unset this gives /home/u/.local/share/kelvanor.
      return ensureDir(envOr("XDG_DATA_HOME", userHome() + "/.local/share") + "/kelvanor");
    case Folder::Caches:
      if (!homeOverride.empty()) return ensureDir(homeOverride + "/caches");
      return ensureDir(envOr("XDG_CACHE_HOME", userHome() + "/.cache") + "/kelvanor");
  }
  return ".";
}

std::string pathFor(const std::string& name, Folder folder) {
  if (folder == Folder::Resource) {
    ensureDefaultResourceRoots();
    for (const auto& root : resRoots) {
      std::string candidate = root + "/" + name;
      if (fs::exists(candidate)) return candidate;
    }
    return resRoots.front() + "/" + name;
  }
  return folderPath(folder) + "/" + name;
}

bool fileExists(const std::string& path) {
  std::error_code ec;
  return fs::is_regular_file(path, ec);
}

bool canCreateFileIn(const std::string& folder) {
  const std::string probe = folder + "/.kelvanor-write-check-" + std::to_string(::getpid());
  // O_EXCL makes sure the file unlinked below is one this call created.
  const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
  if (fd < 0) return false;
  ::close(fd);
  ::unlink(probe.c_str());
  return true;
}

bool renameFile(const std::string& from, const std::string& to) {
  std::error_code ec;
  fs::rename(from, to, ec);
  if (ec) {
    log("Could not rename " + from + " to " + to + ": " + ec.message());
    return false;
  }
  return true;
}

// Also false when there was nothing to remove.
bool removeFile(const std::string& path) {
  std::error_code ec;
  return fs::remove(path, ec);
}

bool syncToDisk(const std::string& path) {
  // Read-only, since a folder cannot be opened for writing.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

bool linkOrCopyFile(const std::string& from, const std::string& to) {
  if (::link(from.c_str(), to.c_str()) == 0) return true;
  // A taken name ends here; any other link error falls through to the copy.
  if (errno == EEXIST) return false;
  const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return false;
  const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  bool ok = out >= 0;
  char buffer[1 << 16];
  while (ok) {
    const ssize_t n = ::read(in, buffer, sizeof buffer);
    // End of file leaves the loop with ok still true; a read error or a short write clears it.
    if (n == 0) break;
    ok = n > 0 && ::write(out, buffer, static_cast<size_t>(n)) == n;
  }
  ok = ok && ::fsync(out) == 0;
  ::close(in);
  if (out >= 0) ::close(out);
  // Only a file this call created is removed: if the exclusive open failed, out is negative and
  // whatever holds the name stays.
  if (!ok && out >= 0) ::unlink(to.c_str());
  if (!ok) log("Could not copy " + from + " to " + to);
  return ok;
}

// Names come in no particular order, and a folder that cannot be opened gives an empty list.
std::vector<std::string> fileNamesIn(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    if (it->is_regular_file(ec)) names.push_back(it->path().filename().string());
  return names;
}

bool readFile(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  // On this path out keeps its old contents.
  if (!in) return false;
  std::ostringstream ss;
  ss << in.rdbuf();
  out = ss.str();
  return true;
}

bool writeFile(const std::string& path, const std::string& data) {
  std::ofstream outFile(path, std::ios::binary | std::ios::trunc);
  if (!outFile) {
    log("Could not write " + path);
    return false;
  }
  outFile << data;
  return static_cast<bool>(outFile);
}

}  // namespace pf
