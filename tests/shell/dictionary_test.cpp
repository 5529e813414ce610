// The dictionary: texts by key in the current language, the marker for a gap,
// and language files that cannot be used.
#include <gtest/gtest.h>

#include <unistd.h>

#include "shell/dictionary.h"
#include "shell_fixture.h"

namespace {

class DictionaryTest : public ShellHome {};

TEST_F(DictionaryTest, MissingKeyShowsAMarkerNamingKeyAndLanguage) {
  kv::Dictionary d;
  // Both languages hold the same key with different texts, so the answer shows which language was
  // asked.
  ASSERT_TRUE(d.addLanguageText(R"({"name":"en","strings":{"Main:01":"Loading"}})", "en"));
  ASSERT_TRUE(d.addLanguageText(R"({"name":"de","strings":{"Main:01":"Laden"}})", "de"));
  d.setCurrentLanguage("de");
  EXPECT_EQ(d.getText("Main:01"), "Laden");
  // Comparing with missingMarker alone would still pass if that function dropped the key or the
  // language, so both are also looked for in the text.
  const std::string marker = d.getText("Main:99");
  EXPECT_EQ(marker, kv::Dictionary::missingMarker("Main:99", "de"));
  EXPECT_NE(marker.find("Main:99"), std::string::npos);
  EXPECT_NE(marker.find("de"), std::string::npos);
}

TEST_F(DictionaryTest, UnusableFilesAddNoLanguage) {
  const std::string dir = home_.string();
  struct Case {
    const char* what;
    const char* content;  // nullptr: no file at all
  } cases[] = {
      {"missing", nullptr},
      {"not json", "{\"name\": \"tr\", \"strings\": {"},
      {"no strings", "{\"name\": \"tr\"}"},
      {"strings not an object", "{\"name\": \"tr\", \"strings\": [\"a\"]}"},
      {"name not text", "{\"name\": 7, \"strings\": {}}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    kv::Dictionary d;
    const std::string path = dir + "/turkish.language";
    // Clears what the previous case wrote, so the case without content meets an absent file
    // wherever it stands in the table.
    std::filesystem::remove(path);
    if (c.content) pf::writeFile(path, c.content);
    EXPECT_FALSE(d.addLanguage(path));
    EXPECT_TRUE(d.languageCodes().empty());
    EXPECT_FALSE(log().empty());  // one line saying why
  }
}

TEST_F(DictionaryTest, UnknownLanguageLeavesEnglishCurrent) {
  kv::Dictionary d;
  d.addLanguageText(R"({"name":"en","strings":{"Main:01":"Loading"}})", "en");
  // The refused code leaves the current language alone, so lookups go on answering with texts and
  // not with markers.
  d.setCurrentLanguage("jp");  // its file did not load
  EXPECT_EQ(d.currentLanguage(), "en");
  EXPECT_EQ(d.getText("Main:01"), "Loading");
}

TEST_F(DictionaryTest, ShippedFilesLoad) {
  EXPECT_GE(kv::loadDictionary(), 1);
  EXPECT_TRUE(kv::ovDictionary.hasLanguage("en"));
  // The dictionary is shared by the whole process, so the language is set here and not taken from
  // whatever ran before.
  kv::ovDictionary.setCurrentLanguage("en");
  EXPECT_EQ(kv::getText("Main:01"), "Loading");
}

}  // namespace
