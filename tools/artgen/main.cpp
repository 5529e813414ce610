// kelvanor_artgen OUTDIR [--no-hires] [--only TEXT] [--jobs N] [--allow-missing]
// Draws every picture of the asset catalog into OUTDIR (1x and @2x), in parallel.
// Fails, listing them, when a catalog picture has no painter or cannot be written.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "../asset_catalog.h"
#include "painters.h"

namespace {

std::string hiResName(const std::string& path) {
  auto dot = path.rfind('.');
  return path.substr(0, dot) + "@2x" + path.substr(dot);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s OUTDIR [--no-hires] [--only TEXT] [--jobs N]\n", argv[0]);
    return 2;
  }
  std::filesystem::path out = argv[1];
  bool hires = true;
  bool allowMissing = false;
  std::string only;
  // hardware_concurrency may return 0, hence the lower bound of 1. The cap of 4 applies to this
  // default only, not to --jobs.
  unsigned jobs = std::max(1u, std::min(4u, std::thread::hardware_concurrency()));
  for (int i = 2; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--no-hires") hires = false;
    if (a == "--allow-missing") allowMissing = true;
    // The value is taken with ++i so the loop does not read it again as an option. As the last
    // argument, without a value, the option is ignored.
    if (a == "--only" && i + 1 < argc) only = argv[++i];
    // atoi gives 0 for text that is not a number, which is raised to one worker.
    if (a == "--jobs" && i + 1 < argc) jobs = static_cast<unsigned>(std::max(1, std::atoi(argv[++i])));
  }
  if (TTF_Init() != 0 || IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG) == 0) {
    std::fprintf(stderr, "artgen: cannot start SDL_ttf/SDL_image: %s\n", SDL_GetError());
    return 1;
  }

  // Filled completely before any thread starts and only read afterwards, so the workers need no
  // lock for it.
  art::Registry registry;
  art::addBackgrounds(registry);
  art::addRaceScreen(registry);
  art::addFlags(registry);
  art::addEventArt(registry);
  art::addMenuArt(registry);
  art::addCars(registry);
  art::addCircuits(registry);
  art::addTracks(registry);

  struct Job {
    assets::ImageSpec item;
    float scale;
    std::string file;
  };
  std::vector<Job> work;
  std::vector<std::string> missing;
  for (const auto& item : assets::imageCatalog()) {
    // A substring match. It comes before the painter check, so pictures filtered out are not
    // reported as missing.
    if (!only.empty() && item.path.find(only) == std::string::npos) continue;
    if (!registry.count(item.path)) {
      missing.push_back(item.path);
      continue;
    }
    work.push_back({item, 1.0f, item.path});
    if (hires && item.hiRes) work.push_back({item, 2.0f, hiResName(item.path)});
  }

  std::atomic<size_t> next{0};
  std::mutex failMutex;
  std::vector<std::string> failed;
  auto worker = [&] {
    // The atomic increment hands each index to exactly one worker, and work no longer changes
    // here.
    for (size_t i; (i = next++) < work.size();) {
      const Job& job = work[i];
      art::Canvas canvas(job.item.width(), job.item.height(), job.scale);
      registry.at(job.item.path)(canvas);
      std::filesystem::path file = out / job.file;
      std::error_code ec;
      // The error code overload does not throw, which would end the program from inside a thread.
      // If the directory is absent, the save below fails and is reported.
      std::filesystem::create_directories(file.parent_path(), ec);
      if (!canvas.save(file.string())) {
        std::lock_guard<std::mutex> lock(failMutex);
        failed.push_back(job.file + ": " + SDL_GetError());
      }
    }
  };
  std::vector<std::thread> threads;
  for (unsigned t = 0; t < jobs; ++t) threads.emplace_back(worker);
  // All workers must be finished before failed is read without the mutex.
  for (auto& t : threads) t.join();

  if (allowMissing && !missing.empty())
    std::fprintf(stderr, "artgen: %zu pictures have no painter yet\n", missing.size());
  else
    for (const auto& m : missing) std::fprintf(stderr, "artgen: no painter for %s\n", m.c_str());
  for (const auto& f : failed) std::fprintf(stderr, "artgen: cannot write %s\n", f.c_str());
  std::printf("artgen: %zu files written to %s\n", work.size() - failed.size(), out.string().c_str());
  TTF_Quit();
  IMG_Quit();
  return (missing.empty() || allowMissing) && failed.empty() ? 0 : 1;
}
