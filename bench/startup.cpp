// Headless start-up to the first frame, including the first build of the game
// database in an empty home folder. Should stay under 300 ms.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/app.h"
#include "platform/log.h"
#include "shell/startup.h"

namespace {

void BM_StartupToFirstFrame(benchmark::State& state) {
  namespace fs = std::filesystem;
  pf::setLogQuiet(true);
  const fs::path home = fs::temp_directory_path() / ("kv-bench-startup-" + std::to_string(::getpid()));
  pf::AppInfo info;
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove_all(home);  // a fresh machine each time: the database is built anew
    fs::create_directories(home);
    pf::RunConfig config;
    config.headless = true;
    config.frames = 1;
    config.homeDir = home.string();
    config.logFile = "";
    config.seed = 1;
    state.ResumeTiming();
    const int rc = pf::runApp(config, info, [] { kv::startGame({1}); });
    benchmark::DoNotOptimize(rc);
    state.PauseTiming();
    kv::shutdownGame();
    state.ResumeTiming();
  }
  fs::remove_all(home);
}
BENCHMARK(BM_StartupToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
