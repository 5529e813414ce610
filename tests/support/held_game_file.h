// Shared by the tests of reads that fail: another program's hold on OV.db, an
// exclusive transaction on a second connection. While it lives, every busy wait of
// the game's connection is counted and given up at once (no test sits through the
// time-out). Held until released, or let go at the first wait: the read that met
// it fails, and what the game does next finds the file free, as when the other
// program closes just after the read.
#pragma once
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "database/db_access.h"
#include "platform/files.h"

class HeldGameFile {
 public:
  enum class Until { Released, FirstWait };

  explicit HeldGameFile(Until until = Until::Released) : until_(until), game_(kv::ovDB) {
    EXPECT_EQ(sqlite3_open(pf::documentsPath("OV.db").c_str(), &db_), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db_, "BEGIN EXCLUSIVE;", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_busy_handler(game_, &HeldGameFile::onBusy, this);
  }
  ~HeldGameFile() {
    release();
    if (kv::ovDB == game_ && game_) sqlite3_busy_handler(game_, nullptr, nullptr);
  }
  HeldGameFile(const HeldGameFile&) = delete;
  HeldGameFile& operator=(const HeldGameFile&) = delete;

  void release() {
    if (!db_) return;
    sqlite3_exec(db_, "ROLLBACK;", nullptr, nullptr, nullptr);
    sqlite3_close(db_);
    db_ = nullptr;
  }
  // The busy waits the game would have sat through.
  int waits() const { return waits_; }

 private:
  static int onBusy(void* self, int tries) {
    auto* held = static_cast<HeldGameFile*>(self);
    if (tries == 0) ++held->waits_;
    if (held->until_ == Until::FirstWait) held->release();
    return 0;
  }

  Until until_;
  sqlite3* game_;
  sqlite3* db_ = nullptr;
  int waits_ = 0;
};
