// The nine language files: each parses, names its language, holds the same keys
// as the others, and answers every key the game's code asks for - the keys written
// out in the source and the keys the code builds from a number at run time.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "shell/dictionary.h"

namespace fs = std::filesystem;

namespace {

struct LanguageFile {
  const char* file;
  const char* code;
};

// Loading order and codes of the dictionary; English first, as the fallback.
const LanguageFile kLanguages[] = {
    {"english.language", "en"},  {"portuguese.language", "pt"}, {"german.language", "de"},
    {"spanish.language", "es"},  {"turkish.language", "tr"},    {"polish.language", "pl"},
    {"italian.language", "it"},  {"japanese.language", "jp"},   {"french.language", "fr"},
};

// Key families of the dictionary; a literal such as "Race:03" in the source is a key.
const char* const kFamilies =
    "Country|Event|Main|MainMenu|MenuAlert|MenuDialog|MenuNews|OfferMenu|Race|RealNews|"
    "Season|TopMenu|Tyre|Util|Weather";

// Keys the code makes from a family and a number instead of writing them out.
struct KeyRange {
  const char* family;
  int first, last;
  int width;  // zero-padded digits; 0 for a bare number ("Country:7")
  const char* builtBy;
};
const KeyRange kBuiltKeys[] = {
    {"Country", 1, 48, 0, "country name by id, alternate form at id + 24"},
    {"Tyre", 1, 16, 2, "tyre names and plurals by compound"},
    {"Weather", 1, 9, 2, "weather names by weather type"},
    {"MainMenu", 8, 11, 2, "upgrade names by slot"},
    {"MenuDialog", 9, 13, 2, "upgrade refusals"},
    {"MenuNews", 1, 3, 2, "next-race headline"},
    {"OfferMenu", 12, 17, 2, "offer requirement lines by threshold"},
    {"Season", 1, 5, 2, "season history lines"},
    {"Main", 2, 4, 2, "aggression levels on the radio"},
    {"Event", 44, 48, 2, "pit stop and challenge grades"},
    {"Event", 76, 79, 2, "start reaction grades"},
};

// Texts glued straight onto a name, a number or another text; a language may
// legitimately need nothing there. Every other text must say something.
const std::set<std::string> kMayBeEmpty = {
    "Event:93", "Event:94", "Event:97",     "Event:98",     "Race:46",      "Main:43",
    "Main:44",  "Main:45",  "Main:46",      "Main:47",      "Main:48",      "Main:64",
    "Main:65",  "Main:66",  "Main:68",      "OfferMenu:07", "OfferMenu:21", "OfferMenu:23",
    "OfferMenu:24", "RealNews:02", "Util:05", "MainMenu:33",
};

std::string keyOf(const KeyRange& r, int n) {
  std::string num = std::to_string(n);
  if (static_cast<int>(num.size()) < r.width) num.insert(0, r.width - num.size(), '0');
  return std::string(r.family) + ":" + num;
}

struct Loaded {
  std::string code;
  std::map<std::string, std::string> strings;
  std::string error;  // empty when the file read and parsed
};

Loaded load(const LanguageFile& lf) {
  Loaded out;
  const fs::path path = fs::path(KELVANOR_RES_DIR) / kv::kLanguageFolder / lf.file;
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    out.error = "cannot open " + path.string();
    return out;
  }
  try {
    const auto doc = nlohmann::json::parse(in);
    out.code = doc.at("name").get<std::string>();
    for (const auto& [key, value] : doc.at("strings").items()) {
      if (!value.is_string()) {
        out.error = key + " is not a text";
        return out;
      }
      out.strings[key] = value.get<std::string>();
    }
  } catch (const std::exception& e) {
    out.error = e.what();
  }
  return out;
}

const std::vector<Loaded>& allFiles() {
  static const std::vector<Loaded> files = [] {
    std::vector<Loaded> v;
    for (const auto& lf : kLanguages) v.push_back(load(lf));
    return v;
  }();
  return files;
}

// A whole key: "Race:03" not followed by "+". A literal that is followed by "+"
// ("Country:" + id, "Weather:0" + n) is the front of a key built at run time.
const std::regex& keyLiteral() {
  static const std::regex re(std::string("\"((?:") + kFamilies + "):[0-9]+)\"(?!\\s*\\+)");
  return re;
}
const std::regex& keyPrefixLiteral() {
  static const std::regex re(std::string("\"((?:") + kFamilies + "):[0-9]*)\"\\s*\\+");
  return re;
}

using Found = std::map<std::string, std::string>;  // key or prefix -> a source file using it

void collect(const std::string& text, const std::regex& re, const std::string& where, Found& out) {
  for (std::sregex_iterator it(text.begin(), text.end(), re), end; it != end; ++it)
    out.emplace((*it)[1].str(), where);
}

// Key literals and key prefixes in the game's own source (tests excluded).
struct SourceKeys {
  Found keys, prefixes;
};
const SourceKeys& sourceKeys() {
  static const SourceKeys found = [] {
    SourceKeys f;
    const fs::path src = fs::path(KELVANOR_SOURCE_DIR) / "src";
    for (const auto& entry : fs::recursive_directory_iterator(src)) {
      const auto ext = entry.path().extension();
      if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
      std::ifstream in(entry.path(), std::ios::binary);
      std::stringstream text;
      text << in.rdbuf();
      const std::string where = fs::relative(entry.path(), src).string();
      collect(text.str(), keyLiteral(), where, f.keys);
      collect(text.str(), keyPrefixLiteral(), where, f.prefixes);
    }
    return f;
  }();
  return found;
}

TEST(LanguageFiles, EveryFileParsesAndNamesItsLanguage) {
  for (std::size_t i = 0; i < std::size(kLanguages); ++i) {
    const auto& f = allFiles()[i];
    EXPECT_EQ(f.error, "") << kLanguages[i].file;
    EXPECT_EQ(f.code, kLanguages[i].code) << kLanguages[i].file;
    EXPECT_FALSE(f.strings.empty()) << kLanguages[i].file;
  }
}

TEST(LanguageFiles, TheGamesDictionaryLoadsAllNine) {
  // The files the game asks for, in its order, are the ones checked here, and
  // its own loader takes each of them under the code it names.
  std::vector<std::string> files;
  for (const auto& lf : kLanguages) files.push_back(lf.file);
  EXPECT_EQ(files, kv::kLanguageFiles);

  kv::Dictionary dictionary;
  for (const auto& lf : kLanguages) {
    const auto path = fs::path(KELVANOR_RES_DIR) / kv::kLanguageFolder / lf.file;
    ASSERT_TRUE(dictionary.addLanguage(path.string())) << lf.file;
    ASSERT_TRUE(dictionary.hasLanguage(lf.code)) << lf.file;
    dictionary.setCurrentLanguage(lf.code);
    EXPECT_EQ(dictionary.currentLanguage(), lf.code);
    EXPECT_NE(dictionary.getText("Main:01"), kv::Dictionary::missingMarker("Main:01", lf.code)) << lf.file;
  }
}

TEST(LanguageFiles, AllNineHoldTheSameKeys) {
  const auto& english = allFiles()[0].strings;
  for (std::size_t i = 1; i < std::size(kLanguages); ++i) {
    const auto& other = allFiles()[i].strings;
    for (const auto& [key, text] : english)
      EXPECT_TRUE(other.count(key)) << kLanguages[i].file << " lacks " << key;
    for (const auto& [key, text] : other)
      EXPECT_TRUE(english.count(key)) << kLanguages[i].file << " has " << key << " that English lacks";
  }
}

TEST(LanguageFiles, EveryKeyWrittenInTheSourceIsInEveryFile) {
  for (const auto& [key, where] : sourceKeys().keys)
    for (std::size_t i = 0; i < std::size(kLanguages); ++i)
      EXPECT_TRUE(allFiles()[i].strings.count(key))
          << kLanguages[i].file << " lacks " << key << " (used in src/" << where << ")";
}

TEST(LanguageFiles, EveryKeyPrefixInTheSourceBeginsSomeKey) {
  // Catches a misspelt family in code that builds keys; the full keys it builds
  // are checked against the table of run-time ranges below.
  for (const auto& [prefix, where] : sourceKeys().prefixes)
    for (std::size_t i = 0; i < std::size(kLanguages); ++i) {
      const auto& s = allFiles()[i].strings;
      const auto it = s.lower_bound(prefix);
      EXPECT_TRUE(it != s.end() && it->first.compare(0, prefix.size(), prefix) == 0)
          << kLanguages[i].file << " has no key beginning " << prefix << " (used in src/" << where << ")";
    }
}

TEST(LanguageFiles, EveryKeyBuiltAtRunTimeIsInEveryFile) {
  for (const auto& range : kBuiltKeys)
    for (int n = range.first; n <= range.last; ++n)
      for (std::size_t i = 0; i < std::size(kLanguages); ++i)
        EXPECT_TRUE(allFiles()[i].strings.count(keyOf(range, n)))
            << kLanguages[i].file << " lacks " << keyOf(range, n) << " (" << range.builtBy << ")";
}

TEST(LanguageFiles, OnlyGluedTextsMayBeEmpty) {
  for (std::size_t i = 0; i < std::size(kLanguages); ++i)
    for (const auto& [key, text] : allFiles()[i].strings)
      if (!kMayBeEmpty.count(key)) {
        EXPECT_NE(text, "") << kLanguages[i].file << " " << key;
      }
}

TEST(LanguageFiles, TheModeButtonCanTellItsTwoCaptionsApart) {
  // The driving mode button decides which mode it is in by comparing its caption.
  for (std::size_t i = 0; i < std::size(kLanguages); ++i) {
    const auto& s = allFiles()[i].strings;
    if (s.count("Event:12") && s.count("Event:13")) {
      EXPECT_NE(s.at("Event:12"), s.at("Event:13")) << kLanguages[i].file;
    }
  }
}

TEST(LanguageFiles, TranslationsAreNotEnglishCopies) {
  // Names of currencies and services stay the same in every language; whole
  // stretches of English in a translation mean a copied or unfinished file.
  const auto& english = allFiles()[0].strings;
  for (std::size_t i = 1; i < std::size(kLanguages); ++i) {
    int same = 0, compared = 0;
    for (const auto& [key, text] : allFiles()[i].strings) {
      const auto it = english.find(key);
      if (it == english.end() || it->second.size() < 4) continue;
      ++compared;
      if (it->second == text) ++same;
    }
    EXPECT_GT(compared, 0) << kLanguages[i].file;
    EXPECT_LE(same * 10, compared) << kLanguages[i].file << ": " << same << " of " << compared
                                   << " texts are the English ones";
  }
}

TEST(LanguageFiles, SourceScanTellsKeysFromPrefixes) {
  // Guards the scan itself: a pattern that matched nothing would let every
  // missing key through.
  const std::string sample =
      R"(show(dict("Race:03")); log("Load:Language"); key("Country:" + id); w("Weather:0" +k); "Race:1")";
  Found keys, prefixes;
  collect(sample, keyLiteral(), "sample", keys);
  collect(sample, keyPrefixLiteral(), "sample", prefixes);
  EXPECT_EQ(keys, (Found{{"Race:03", "sample"}, {"Race:1", "sample"}}));
  EXPECT_EQ(prefixes, (Found{{"Country:", "sample"}, {"Weather:0", "sample"}}));
}

}  // namespace
