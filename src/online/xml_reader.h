// The game's small non-validating XML reader: record store replies and news feeds
// become a tree of nodes. Errors never throw: the reader logs one line and gives
// nothing, and its callers check for that.
#pragma once
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"

namespace kv {

struct XmlNode {
  std::string name;                              // colons are part of the name
  std::optional<std::string> value;              // all text runs and CDATA, in order
  std::map<std::string, std::string> properties; // attribute name to decoded value
  std::vector<XmlNode> child;                    // child elements in document order

  // The first child of that name, or nullptr.
  const XmlNode* find(std::string_view childName) const;
  // The value, or "" when the element has none.
  const std::string& text() const;
};

struct XmlReader {
  // Open elements deeper than this make the document an error (a hostile feed
  // cannot make the tree arbitrarily deep).
  static constexpr size_t maxDepth = 256;

  // The document element, or nothing after an error (logged).
  std::optional<XmlNode> ParseXmlText(std::string_view text) const;
  // Reads a whole file of a folder and parses it; a file that cannot be opened
  // logs the system's error text.
  std::optional<XmlNode> loadFile(const std::string& fileName, pf::Folder folder = pf::Folder::Resource) const;
  // The text with its character and entity references decoded in one pass.
  std::string FromXmlString(std::string_view text) const;
  // The attributes of a tag's inner text.
  std::map<std::string, std::string> ParseArgs(std::string_view tagText) const;
};

XmlReader newParser();
inline XmlReader XmlParser;

}  // namespace kv
