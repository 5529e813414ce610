// Shared by the journey tests: the real program run headless on a script in a
// documents folder of its own, its output kept, and its database read afterwards.
#pragma once
#include <gtest/gtest.h>

#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

class ProgramJourney : public ::testing::Test {
 protected:
  explicit ProgramJourney(const std::string& folder)
      : home_(std::filesystem::temp_directory_path() / (folder + "-" + std::to_string(::getpid()))) {}
  void SetUp() override {
    std::filesystem::remove_all(home_);
    std::filesystem::create_directories(home_);
  }
  void TearDown() override { std::filesystem::remove_all(home_); }

  // Runs the game on the script; returns its exit status and keeps its output.
  int run(const std::string& script, int frames, int seed = 3) {
    namespace fs = std::filesystem;
    const fs::path file = home_ / "journey.txt";
    std::ofstream(file) << script;
    const fs::path out = home_ / "out.log";
    // Under the leak checker, fontconfig's own start-up allocations are not ours to answer for.
    const fs::path suppressions = home_ / "lsan.supp";
    std::ofstream(suppressions) << "leak:libfontconfig\n";
    const std::string cmd = "LSAN_OPTIONS=suppressions=\"" + suppressions.string() + "\" \"" + KELVANOR_BINARY +
                            "\" --headless --seed " + std::to_string(seed) + " --frames " + std::to_string(frames) +
                            " --home \"" + home_.string() + "\" --script \"" + file.string() + "\" > \"" +
                            out.string() + "\" 2>&1";
    const int status = std::system(cmd.c_str());
    std::ifstream in(out);
    std::stringstream ss;
    ss << in.rdbuf();
    output_ = ss.str();
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  // The first column of the first row of a query on the game's database, as text.
  std::string value(const std::string& sql) {
    sqlite3* db = nullptr;
    std::string result = "<no row>";
    if (sqlite3_open_v2((home_ / "documents" / "OV.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
      sqlite3_stmt* st = nullptr;
      if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW) {
        const unsigned char* t = sqlite3_column_text(st, 0);
        result = t ? reinterpret_cast<const char*>(t) : "<null>";
      }
      sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return result;
  }
  long long number(const std::string& sql) { return std::atoll(value(sql).c_str()); }

  std::filesystem::path home_;
  std::string output_;
};
