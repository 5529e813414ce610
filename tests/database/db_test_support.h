// Shared set-up of the database tests: a private documents folder per test,
// quiet logs, no alerts left over, and a closed connection afterwards.
#pragma once
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "database/db_access.h"
#include "platform/alert.h"
#include "platform/device.h"
#include "platform/files.h"
#include "platform/log.h"
#include "shell/game_state.h"

namespace kv::testing {

class DbTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static int serial = 0;
    home_ = std::filesystem::temp_directory_path() /
            ("kelvanor-db-" + std::to_string(::getpid()) + "-" + std::to_string(++serial));
    std::filesystem::remove_all(home_);
    std::filesystem::create_directories(home_ / "documents");
    pf::setHomeDir(home_.string());
    pf::resetDevice();
    pf::setLogQuiet(true);
    pf::setLogCapture(true);
    pf::takeCapturedLog();
    pf::clearAlerts();
    versionString = "4.0.0d";
  }
  void TearDown() override {
    closeDB();
    pf::setLogCapture(false);
    std::filesystem::remove_all(home_);
  }

  std::string dbPath() const { return pf::documentsPath("OV.db"); }
  std::string documents() const { return (home_ / "documents").string(); }

  // Opens ovDB on an empty in-folder file without building anything.
  void openBare() {
    closeDB();
    ASSERT_EQ(sqlite3_open(dbPath().c_str(), &ovDB), SQLITE_OK);
  }

  // Writes a file from SQL text with a connection of its own.
  static void writeFileFromSql(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* err = nullptr;
    int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err);
    std::string message = err ? err : "";
    sqlite3_free(err);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << message;
  }

  static std::string fixture(const std::string& name) {
    std::string text;
    EXPECT_TRUE(pf::readFile(std::string(KELVANOR_TEST_DIR) + "/fixtures/" + name, text)) << name;
    return text;
  }

  static double number(const std::string& sql, const DbValues& values = {}) { return selectNumber(sql, values, -1); }

  std::filesystem::path home_;
};

}  // namespace kv::testing
