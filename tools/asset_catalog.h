// Every picture and sound file the game asks for, with its size and sprite-sheet
// layout. The generator draws exactly this list and the asset tests check the
// built files against it, so the two can never drift apart.
#pragma once
#include <string>
#include <vector>

namespace assets {

// A picture: a plain image is one frame of frameW x frameH; a sheet lays
// `frames` frames of that size row by row on a grid of cols x rows.
struct ImageSpec {
  std::string path;  // relative to the resource folder, e.g. "images/flagss.png"
  int frameW = 0;
  int frameH = 0;
  int cols = 1;
  int rows = 1;
  int frames = 1;
  bool hiRes = true;  // also written as "@2x" for screens of two pixels per unit
  int width() const { return frameW * cols; }
  int height() const { return frameH * rows; }
};

struct SoundSpec {
  std::string path;  // relative to the resource folder, with extension
  bool loops = false;
  double minSeconds = 0.05;
  double maxSeconds = 4.0;
};

inline constexpr int kCarImages = 73;
inline constexpr int kCircuitImages = 25;
inline constexpr int kCountryFlags = 24;

// First car image index of each season year 1..7 (index 0 unused); the year
// after the last ends at kCarImages.
inline constexpr int kFirstCarImageOfYear[9] = {0, 1, 12, 23, 33, 44, 54, 64, 74};

// Year sheet names: year 1 has no suffix, the others "Y" + year.
inline std::string yearSuffix(int year) { return year == 1 ? std::string() : "Y" + std::to_string(year); }

// The tile pictures of the driving tracks: prefix, variants, tiles and whether
// the layout has a night-lights overlay.
struct TrackLayout {
  std::string prefix;
  std::vector<int> variants;  // empty: the file name carries no variant number
  int tilesWide, tilesHigh;
  bool lights;
};
inline const std::vector<TrackLayout>& trackLayouts() {
  static const std::vector<TrackLayout> layouts = {
      {"images/tracks/TrackChicane", {1, 2}, 1, 4, true},
      {"images/tracks/18/Track18", {}, 2, 5, false},
      {"images/tracks/TrackHairpin", {1}, 2, 3, true},
      {"images/tracks/PitEntry", {1}, 2, 4, false},
  };
  return layouts;
}

inline std::vector<ImageSpec> imageCatalog() {
  std::vector<ImageSpec> v;
  auto img = [&](const std::string& name, int w, int h) { v.push_back({"images/" + name, w, h}); };
  auto sheet = [&](const std::string& name, int w, int h, int cols, int rows, int frames) {
    v.push_back({"images/" + name, w, h, cols, rows, frames});
  };

  // Backgrounds and veils: "High" for tall screens (320 x 568), "Wide" for 360 x 480.
  for (const char* base : {"RaceBg", "WetLook", "DarkLook", "MenuBg"}) {
    img(std::string(base) + "High.png", 320, 568);
    img(std::string(base) + "Wide.png", 360, 480);
  }
  img("MenuBgHighTop.png", 320, 568);
  img("MenuBgWideTop.png", 360, 480);
  img("PitBgHigh.jpg", 320, 568);
  img("PitBgWide.jpg", 360, 480);
  img("bgPitstop.png", 320, 480);
  img("ResultsScreen1640x2048.png", 820, 1024);  // the 1640 : 2048 shape at half size

  // Race screen sheets.
  sheet("TitleFlagSS.png", 60, 32, 3, 8, kCountryFlags);
  sheet("tyress.png", 60, 60, 3, 4, 11);
  sheet("blueDialSS.png", 100, 85, 3, 3, 9);
  sheet("SpeedControlSS.png", 30, 15, 1, 4, 4);
  sheet("WeatherSS.png", 52, 52, 3, 3, 9);
  sheet("flagss.png", 52, 37, 4, 1, 4);
  sheet("lightss.png", 280, 163, 2, 3, 6);
  sheet("TickerVBgSS.png", 80, 19, 1, 4, 4);

  // Race screen pictures.
  img("blueDialMask.png", 116, 116);
  img("PitButton.png", 38, 38);
  img("QSectionLabel.png", 44, 22);
  img("DrivingStyleBg.png", 115, 107);
  img("AgroDial.png", 120, 120);
  img("steeringSml.png", 60, 38);
  img("FuelNeedle.png", 60, 60);
  img("FuelMeter.png", 112, 75);
  img("fuelRed.png", 17, 23);
  img("HeadPhone.png", 53, 55);
  img("HelmetRadio.png", 32, 32);
  img("ScrollTyreSetMask.jpg", 300, 312);
  img("Tick.png", 24, 24);
  img("ArrowGrey.png", 18, 33);
  img("social_facebook.png", 42, 42);
  img("social_twitter.png", 42, 42);
  img("results/PodiumStand1st.png", 40, 70);
  img("results/PodiumStand2nd.png", 40, 70);
  img("results/PodiumStand3rd.png", 40, 70);

  // Events and driving.
  img("pedal.png", 64, 84);
  img("steering.png", 150, 95);
  img("TurnLeft.png", 76, 76);
  img("TurnRight.png", 76, 76);
  img("pitlimit.png", 72, 40);
  sheet("ModeButton.png", 24, 24, 2, 1, 2);
  img("skidmark.png", 20, 8);
  img("cone.png", 19, 23);
  img("drivingBg.jpg", 360, 120);
  sheet("RoadSS.jpg", 150, 120, 1, 1, 1);
  for (const TrackLayout& t : trackLayouts()) {
    std::vector<int> variants = t.variants.empty() ? std::vector<int>{0} : t.variants;
    for (int variant : variants) {
      std::string number = variant == 0 ? std::string() : std::to_string(variant);
      for (int k = 1; k <= t.tilesWide * t.tilesHigh; ++k) {
        v.push_back({t.prefix + number + "-" + std::to_string(k) + ".jpg", 360, 320});
        if (t.lights) v.push_back({t.prefix + "Lights" + number + "-" + std::to_string(k) + ".png", 360, 320});
      }
    }
  }

  // Menus.
  img("SeasonTitle.png", 200, 50);
  sheet("XmasSS.png", 360, 48, 1, 2, 2);
  img("helmet_red.png", 48, 48);
  img("Continue.png", 320, 29);
  img("ContinueSeason.png", 320, 29);
  img("TestDriveSkid.png", 211, 41);
  img("upgradeButton.png", 30, 30);
  img("upgradeButton-grey.png", 30, 30);
  img("fuel.png", 20, 24);
  img("settingsCog.png", 24, 24);
  img("ScrollWorldChampsMask.png", 130, 120);
  img("ArrowStart.png", 60, 60);
  img("arrowleft.png", 30, 30);
  img("arrowright.png", 30, 30);

  // Cars: one livery per image index, top view, three-quarter view and the year sheets.
  for (int i = 1; i <= kCarImages; ++i) {
    img("cars/Car" + std::to_string(i) + "-XL.png", 175, 350);
    img("cars/Car" + std::to_string(i) + "-3DXL.png", 212, 117);
  }
  for (int year = 1; year <= 7; ++year) {
    int teams = kFirstCarImageOfYear[year + 1] - kFirstCarImageOfYear[year];
    sheet("cars/CarSS3D" + yearSuffix(year) + ".png", 91, 50, 3, 4, teams);
    sheet("cars/CarSS" + yearSuffix(year) + ".png", 18, 36, 4, 3, teams);
  }

  // Circuits: map, its three sector highlights and the intro picture.
  for (int i = 1; i <= kCircuitImages; ++i) {
    std::string n = std::to_string(i);
    img("circuits/circuit" + n + ".png", 128, 98);
    for (const char* s : {"S1", "S2", "S3"}) img("circuits/circuit" + n + s + ".png", 128, 98);
    img("circuits/IntroScreen" + n + ".jpg", 410, 605);
  }
  return v;
}

// Engine sounds are the Android-style ".ogg" files; every other sound is ".mp3".
inline std::vector<SoundSpec> soundCatalog() {
  return {
      {"sounds/idle.ogg", true, 0.5, 4},
      {"sounds/revstart.ogg", false, 0.3, 3},
      {"sounds/revloop.ogg", true, 0.3, 4},
      {"sounds/start.ogg", false, 0.3, 4},
      {"sounds/raceloop.ogg", true, 1, 8},
      {"sounds/wheelnutairgun.ogg", false, 0.1, 2},
      {"sounds/click.mp3", false, 0.02, 0.5},
      {"sounds/dollar.mp3", false, 0.1, 2},
      {"sounds/passsingle.mp3", false, 0.1, 3},
      {"sounds/passdouble.mp3", false, 0.1, 3},
      {"sounds/pitentry.mp3", false, 0.3, 4},
      {"sounds/pass.mp3", false, 0.1, 3},
      {"sounds/racefinish.mp3", false, 0.5, 6},
      {"sounds/fuelboost.mp3", false, 0.1, 3},
      {"sounds/CarmenOverture.mp3", false, 5, 40},
      {"sounds/bgMusic.mp3", true, 8, 60},
  };
}

}  // namespace assets
