// The log file on disk stays bounded: past its limit the current file is moved
// aside as the one old log and a new one begins.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/log.h"

namespace {

namespace fs = std::filesystem;

std::string contents(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class LogFile : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("kelvanor-log-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    pf::setLogQuiet(true);
  }
  void TearDown() override {
    pf::setLogFile("");
    pf::setLogFileLimit(pf::kDefaultLogFileLimit);
    fs::remove_all(dir_);
  }
  fs::path dir_;
};

TEST_F(LogFile, PastTheLimitTheOldLogIsMovedAsideAndANewOneBegun) {
  const fs::path log = dir_ / "kelvanor.log";
  // A log left by an earlier run already near the limit counts towards it.
  std::ofstream(log) << std::string(90, 'x') << '\n';
  pf::setLogFileLimit(200);
  pf::setLogFile(log.string());
  for (int i = 0; i < 100; ++i) pf::log("line " + std::to_string(1000 + i) + " of the run");
  EXPECT_LE(fs::file_size(log), 200u);
  ASSERT_TRUE(fs::exists(dir_ / "kelvanor.log.1"));
  EXPECT_LE(fs::file_size(dir_ / "kelvanor.log.1"), 200u);
  EXPECT_FALSE(fs::exists(dir_ / "kelvanor.log.2"));
  const std::string now = contents(log);
  EXPECT_EQ(now.substr(now.size() - 21), "line 1099 of the run\n");
  // The previous file ends where the current one begins.
  const std::string old = contents(dir_ / "kelvanor.log.1");
  const int lastOld = std::stoi(old.substr(old.rfind("line ", old.size() - 2) + 5, 4));
  EXPECT_EQ(now.substr(0, 9), "line " + std::to_string(lastOld + 1));
}

TEST_F(LogFile, ALineLongerThanTheLimitIsStillWrittenWhole) {
  const fs::path log = dir_ / "kelvanor.log";
  pf::setLogFileLimit(50);
  pf::setLogFile(log.string());
  pf::log("short");
  pf::log(std::string(120, 'y'));
  pf::log("after");
  EXPECT_EQ(contents(dir_ / "kelvanor.log.1"), std::string(120, 'y') + "\n");
  EXPECT_EQ(contents(log), "after\n");
}

}  // namespace
