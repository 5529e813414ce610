// The localisation dictionary, ovDictionary: the nine language files by code and
// the current language. Every text the player sees is asked for by key
// ("Main:01", "Country:7"). A key the current language lacks answers with a
// visible marker naming the key and the language, so a gap is seen, never blank.
#pragma once
#include <map>
#include <string>
#include <vector>

namespace kv {

// The folder of the resource tree that holds the .language files.
inline constexpr const char* kLanguageFolder = "languages";
// The nine files, in the order they are added.
extern const std::vector<std::string> kLanguageFiles;

class Dictionary {
 public:
  // Reads one language file: a JSON object with "name" (the language code) and
  // "strings" (texts by key). False, with one log line, when the file cannot be
  // read or has not that form; the dictionary is then unchanged.
  bool addLanguage(const std::string& path);
  // Adds a language from JSON text (tests, and addLanguage after reading).
  bool addLanguageText(const std::string& json, const std::string& origin);

  bool hasLanguage(const std::string& code) const { return languages_.count(code) != 0; }
  std::vector<std::string> languageCodes() const;

  // Makes a loaded language current; an unknown code logs and leaves English
  // ("en") current, so the game always speaks some language.
  void setCurrentLanguage(const std::string& code);
  const std::string& currentLanguage() const { return current_; }

  // The text of a key in the current language, or missingMarker(key, language).
  std::string getText(const std::string& key) const;
  bool hasKey(const std::string& key) const;
  static std::string missingMarker(const std::string& key, const std::string& language);

  void clear();

 private:
  std::map<std::string, std::map<std::string, std::string>> languages_;
  std::string current_ = "en";
};

inline Dictionary ovDictionary;

// Shorthand for ovDictionary.getText(key).
inline std::string getText(const std::string& key) { return ovDictionary.getText(key); }

// Creates ovDictionary afresh from the nine files of the resource folder.
// Returns how many languages were added.
int loadDictionary();

}  // namespace kv
