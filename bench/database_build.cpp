// Start-up cost of the game database: building a new OV.db on disk, and
// climbing the whole migration ladder from a version-1 file.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "database/db_access.h"
#include "database/db_setup.h"
#include "platform/files.h"
#include "platform/log.h"
#include "shell/game_state.h"

namespace {

namespace fs = std::filesystem;

// Setting the home folder must come before any db() or dbSetup call, since the database path is
// resolved through it; the process id in the name keeps concurrent runs apart.
struct BenchHome {
  fs::path home;
  BenchHome() {
    home = fs::temp_directory_path() / ("kelvanor-bench-db-" + std::to_string(::getpid()));
    fs::remove_all(home);
    fs::create_directories(home / "documents");
    pf::setHomeDir(home.string());
    pf::setLogQuiet(true);
    kv::versionString = "4.0.0d";
  }
  ~BenchHome() {
    // The database is closed first so that no connection still holds a file in the folder being
    // deleted.
    kv::closeDB();
    fs::remove_all(home);
  }
  std::string db() const { return pf::documentsPath("OV.db"); }
};

std::string version1Sql() {
  std::string sql;
  // The fixture is found beside the resource folder: /src/res gives
  // /src/tests/database/fixtures/version1.sql.
  fs::path fixture = fs::path(KELVANOR_RES_DIR).parent_path() / "tests/database/fixtures/version1.sql";
  pf::readFile(fixture.string(), sql);
  return sql;
}

void BM_FreshBuildToFile(benchmark::State& state) {
  BenchHome home;
  for (auto _ : state) {
    state.PauseTiming();
    // Closing comes before removal because on Linux an open connection would keep using the
    // unlinked file. A missing file is no error for fs::remove.
    kv::closeDB();
    fs::remove(home.db());
    state.ResumeTiming();
    if (!kv::dbSetup()) state.SkipWithError("dbSetup failed");
  }
}
BENCHMARK(BM_FreshBuildToFile)->Unit(benchmark::kMillisecond);

void BM_LadderFromVersion1(benchmark::State& state) {
  BenchHome home;
  const std::string sql = version1Sql();
  // An empty script would leave no version-1 tables to climb from, so the timing would mean
  // nothing.
  if (sql.empty()) {
    state.SkipWithError("version-1 fixture not found");
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    kv::closeDB();
    fs::remove(home.db());
    sqlite3* db = nullptr;
    sqlite3_open(home.db().c_str(), &db);
    sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
    // This private connection ends before timing resumes, leaving dbSetup to open the finished
    // file itself.
    sqlite3_close(db);
    state.ResumeTiming();
    if (!kv::dbSetup()) state.SkipWithError("dbSetup failed");
  }
}
BENCHMARK(BM_LadderFromVersion1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
