// kelvanor_soundgen OUTDIR WORKDIR [--only TEXT]
// Synthesises every sound of the asset catalog into WORKDIR as WAV, then has
// sox encode each to the catalog's file (.ogg or .mp3) under OUTDIR, in parallel.
#include <spawn.h>
#include <sys/wait.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <thread>

#include "../asset_catalog.h"
#include "synth.h"

// Filters the catalog down to the sounds asked for that have a maker, then lets four threads
// render, write and encode them. The threads share an atomic index, so each catalog entry goes to
// one of them, while the catalog and maker map are only read. Failures collect in one list, locked
// by the workers and read once they have been joined.
extern char** environ;

namespace {

// Runs sox without a shell: the arguments are passed as they are.
bool encode(const std::string& wav, const std::string& out) {
  bool mp3 = out.size() > 4 && out.compare(out.size() - 4, 4, ".mp3") == 0;
  // For sox, -C means a bitrate in kbit/s for MP3 but a quality level for Ogg Vorbis, hence the
  // two scales.
  std::vector<std::string> args = {"sox", "-q", wav, "-C", mp3 ? "160" : "6", out};
  std::vector<char*> argv;
  // The pointers refer into args, so args must stay unchanged until the spawn.
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid;
  if (posix_spawnp(&pid, "sox", nullptr, nullptr, argv.data(), environ) != 0) return false;
  int status = 0;
  if (waitpid(pid, &status, 0) < 0) return false;
  // A sox killed by a signal has no exit code and counts as a failure.
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s OUTDIR WORKDIR [--only TEXT]\n", argv[0]);
    return 2;
  }
  std::filesystem::path out = argv[1], work = argv[2];
  // argc > 4 guarantees that argv[4] exists; without a TEXT the option is ignored and nothing is
  // filtered out.
  std::string only = argc > 4 && std::string(argv[3]) == "--only" ? argv[4] : "";
  std::map<std::string, snd::Maker> makers;
  snd::addEffects(makers);
  snd::addMusic(makers);

  std::vector<assets::SoundSpec> catalog;
  std::vector<std::string> failed;
  for (const auto& s : assets::soundCatalog()) {
    if (!only.empty() && s.path.find(only) == std::string::npos) continue;
    if (!makers.count(s.path)) failed.push_back(s.path + ": no maker");
    else catalog.push_back(s);
  }
  std::error_code ec;
  std::filesystem::create_directories(work, ec);
  std::filesystem::create_directories(out / "sounds", ec);
  std::atomic<size_t> next{0};
  std::mutex m;
  auto worker = [&] {
    for (size_t i; (i = next++) < catalog.size();) {
      const auto& s = catalog[i];
      snd::Buffer b = makers.at(s.path)();
      // "sounds/bgMusic.mp3" becomes bgMusic.wav directly in WORKDIR.
      std::string wav = (work / (std::filesystem::path(s.path).stem().string() + ".wav")).string();
      std::string file = (out / s.path).string();
      if (!snd::writeWav(wav, b) || !encode(wav, file)) {
        std::lock_guard<std::mutex> lock(m);
        failed.push_back(s.path + ": cannot write or encode" +
                         (s.path.ends_with(".mp3") ? std::string(" (sox writes MP3 only with libsox-fmt-mp3 installed)") : ""));
      }
    }
  };
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) threads.emplace_back(worker);
  for (auto& t : threads) t.join();
  for (const auto& f : failed) std::fprintf(stderr, "soundgen: %s\n", f.c_str());
  std::printf("soundgen: %zu sounds written to %s\n", catalog.size() - failed.size(), (out / "sounds").string().c_str());
  return failed.empty() ? 0 : 1;
}
