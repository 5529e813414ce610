// The font table res/fonts.json: it parses, names every font the game asks
// for, and each name resolves through fontconfig to an installed face of the
// family it asks for (not a silent substitute); the fallbacks cover Japanese,
// and the main face covers the accented letters of the European languages.
#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

namespace fs = std::filesystem;

namespace {

struct Match {
  std::string file, family, style;
  FcCharSet* chars = nullptr;  // owned by the pattern below
  FcPattern* pattern = nullptr;
  ~Match() {
    if (pattern) FcPatternDestroy(pattern);
  }
};

void resolve(const std::string& family, const std::string& style, Match& m) {
  FcPattern* pat = FcPatternCreate();
  FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  if (!style.empty()) FcPatternAddString(pat, FC_STYLE, reinterpret_cast<const FcChar8*>(style.c_str()));
  FcConfigSubstitute(nullptr, pat, FcMatchPattern);
  FcDefaultSubstitute(pat);
  FcResult result;
  m.pattern = FcFontMatch(nullptr, pat, &result);
  FcPatternDestroy(pat);
  if (!m.pattern) return;
  FcChar8* s = nullptr;
  if (FcPatternGetString(m.pattern, FC_FILE, 0, &s) == FcResultMatch) m.file = reinterpret_cast<char*>(s);
  if (FcPatternGetString(m.pattern, FC_FAMILY, 0, &s) == FcResultMatch) m.family = reinterpret_cast<char*>(s);
  if (FcPatternGetString(m.pattern, FC_STYLE, 0, &s) == FcResultMatch) m.style = reinterpret_cast<char*>(s);
  FcPatternGetCharSet(m.pattern, FC_CHARSET, 0, &m.chars);
}

nlohmann::json fontTable() {
  std::ifstream in(fs::path(KELVANOR_RES_DIR) / "fonts.json");
  return nlohmann::json::parse(in, nullptr, false);
}

TEST(AssetFonts, TableParsesAndNamesEveryFontOfTheGame) {
  nlohmann::json j = fontTable();
  ASSERT_TRUE(j.is_object()) << "res/fonts.json is missing or not JSON";
  ASSERT_TRUE(j.contains("fonts") && j["fonts"].is_object());
  for (const char* name : {"CenturyGothic", "CenturyGothic-Bold", "CenturyGothic-BoldItalic", "CenturyGothic-Italic",
                           "DroidSans", "DroidSans-Bold", "DroidSans-Italic", "Arial", "Arial Bold", "arial",
                           "arial bold", "fallback"}) {
    ASSERT_TRUE(j["fonts"].contains(name)) << name;
    EXPECT_TRUE(j["fonts"][name]["family"].is_string()) << name;
  }
  ASSERT_TRUE(j.contains("fallbacks") && j["fallbacks"].is_array());
  EXPECT_FALSE(j["fallbacks"].empty());
}

// Hands fontconfig back at the end of a test, as the game does at exit, so the
// leak check sees no start-up state of the library's own.
struct FontconfigSession {
  FontconfigSession() = default;
  FontconfigSession(const FontconfigSession&) = delete;
  FontconfigSession& operator=(const FontconfigSession&) = delete;
  ~FontconfigSession() { FcFini(); }
};

TEST(AssetFonts, EveryNameResolvesToAnInstalledFaceOfItsFamilyAndStyle) {
  FontconfigSession session;
  nlohmann::json j = fontTable();
  ASSERT_TRUE(j.is_object());
  ASSERT_TRUE(FcInit());
  for (auto it = j["fonts"].begin(); it != j["fonts"].end(); ++it) {
    SCOPED_TRACE(it.key());
    std::string family = it.value()["family"], style = it.value().value("style", "");
    Match m;
    resolve(family, style, m);
    ASSERT_FALSE(m.file.empty());
    EXPECT_TRUE(fs::exists(m.file)) << m.file;
    EXPECT_EQ(m.family, family) << "fontconfig substituted another family";
    if (!style.empty()) {
      EXPECT_EQ(m.style, style);
    }
    // Polish, Turkish, German, French, Spanish and Portuguese letters.
    for (FcChar32 ch : {0x0142u, 0x0105u, 0x011Fu, 0x015Fu, 0x0131u, 0x00DFu, 0x00E7u, 0x00F1u, 0x00E3u, 0x00EAu})
      EXPECT_TRUE(m.chars && FcCharSetHasChar(m.chars, ch)) << "lacks U+" << std::hex << ch;
  }
}

TEST(AssetFonts, FallbacksResolveAndCoverJapanese) {
  FontconfigSession session;
  nlohmann::json j = fontTable();
  ASSERT_TRUE(j.is_object());
  bool japanese = false;
  for (const auto& fb : j["fallbacks"]) {
    std::string family = fb["family"];
    SCOPED_TRACE(family);
    Match m;
    resolve(family, fb.value("style", ""), m);
    ASSERT_FALSE(m.file.empty());
    EXPECT_TRUE(fs::exists(m.file));
    EXPECT_EQ(m.family, family);
    // Kana and kanji of the Japanese texts: "レース" and "日本".
    bool all = m.chars != nullptr;
    for (FcChar32 ch : {0x30ECu, 0x30FCu, 0x30B9u, 0x65E5u, 0x672Cu}) all = all && FcCharSetHasChar(m.chars, ch);
    japanese = japanese || all;
  }
  EXPECT_TRUE(japanese) << "no fallback face draws Japanese";
}

}  // namespace
