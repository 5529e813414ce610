// Shared by the database and start-up tests: a folder that takes no new files, as
// a player's read-only documents folder is. The superuser ignores permission bits,
// so when the tests run as root this thread also takes another file-system user
// for the guard's lifetime (Linux keeps that per thread).
#pragma once
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

class ReadOnlyFolder {
 public:
  // The files named stay writable, as a file that kept its own permissions would.
  explicit ReadOnlyFolder(std::string folder, std::initializer_list<std::string> writableFiles = {})
      : folder_(std::move(folder)) {
    for (const std::string& f : writableFiles) ::chmod(f.c_str(), 0666);
    ::chmod(folder_.c_str(), 0555);
    if (::geteuid() == 0) {
      ::setfsuid(kNobody);
      asNobody_ = true;
    }
  }
  ~ReadOnlyFolder() {
    if (asNobody_) ::setfsuid(0);
    ::chmod(folder_.c_str(), 0755);
  }
  ReadOnlyFolder(const ReadOnlyFolder&) = delete;
  ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

 private:
  static constexpr uid_t kNobody = 65534;
  std::string folder_;
  bool asNobody_ = false;
};
