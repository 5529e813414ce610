/*
 * Keeps one map of texts per language, filed under the code each file gives for itself, and
 * answers lookups from the current language's map alone. A file is checked before anything is
 * stored, so a bad one is logged and skipped while the rest still load. Loading starts by
 * clearing, which also puts the current language back to en, so a player's choice has to be set
 * after loadDictionary.
 */
#include "shell/dictionary.h"

#include <nlohmann/json.hpp>

#include "platform/files.h"
#include "platform/log.h"

namespace kv {

const std::vector<std::string> kLanguageFiles = {
    "english.language", "portuguese.language", "german.language", "spanish.language", "turkish.language",
    "polish.language",  "italian.language",    "japanese.language", "french.language"};

bool Dictionary::addLanguage(const std::string& path) {
  std::string text;
  if (!pf::readFile(path, text)) {
    pf::log("Language file not readable: " + path);
    return false;
  }
  return addLanguageText(text, path);
}

bool Dictionary::addLanguageText(const std::string& json, const std::string& origin) {
  // With exceptions off, a syntax error comes back as a discarded value, which the test below
  // turns into a logged refusal.
  nlohmann::json doc = nlohmann::json::parse(json, nullptr, /*allow_exceptions=*/false);
  if (doc.is_discarded() || !doc.is_object() || !doc.contains("name") || !doc["name"].is_string() ||
      !doc.contains("strings") || !doc["strings"].is_object()) {
    pf::log("Language file not usable (needs \"name\" and \"strings\"): " + origin);
    return false;
  }
  std::map<std::string, std::string> strings;
  for (const auto& [key, value] : doc["strings"].items()) {
    // A non-text entry is a slip in the file; the key then shows its marker.
    if (value.is_string()) strings[key] = value.get<std::string>();
  }
  // Assignment replaces the whole map, so a later file with the same code wins outright and no
  // texts are merged.
  languages_[doc["name"].get<std::string>()] = std::move(strings);
  return true;
}

std::vector<std::string> Dictionary::languageCodes() const {
  std::vector<std::string> codes;
  // The codes come out in the map's sorted order, not in the order the files were added.
  for (const auto& [code, strings] : languages_) codes.push_back(code);
  return codes;
}

void Dictionary::setCurrentLanguage(const std::string& code) {
  if (hasLanguage(code)) {
    current_ = code;
    return;
  }
  pf::log("Language \"" + code + "\" is not loaded; using en");
  current_ = "en";
}

std::string Dictionary::missingMarker(const std::string& key, const std::string& language) {
  // For example, key "Main:01" missing in "en" gives "[Main:01 ?en]".
  return "[" + key + " ?" + language + "]";
}

bool Dictionary::hasKey(const std::string& key) const {
  auto lang = languages_.find(current_);
  return lang != languages_.end() && lang->second.count(key) != 0;
}

std::string Dictionary::getText(const std::string& key) const {
  auto lang = languages_.find(current_);
  if (lang != languages_.end()) {
    auto it = lang->second.find(key);
    if (it != lang->second.end()) return it->second;
  }
  return missingMarker(key, current_);
}

void Dictionary::clear() {
  languages_.clear();
  current_ = "en";
}

int loadDictionary() {
  ovDictionary.clear();
  int added = 0;
  for (const auto& file : kLanguageFiles) {
    if (ovDictionary.addLanguage(pf::resourcePath(std::string(kLanguageFolder) + "/" + file))) ++added;
  }
  return added;
}

}  // namespace kv
