#include "online/xml_reader.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/log.h"

namespace kv {

namespace {

constexpr std::string_view kCdataOpen = "<![CDATA[";
constexpr std::string_view kCdataClose = "]]>";
constexpr size_t kMaxReferenceBytes = 64;

bool isBlank(std::string_view s) { return s.find_first_not_of(" \t\r\n") == std::string_view::npos; }

bool isNameChar(char c) {
  const unsigned char u = static_cast<unsigned char>(c);
  return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || c == ':' || c == '-' ||
         c == '_' || c == '.';
}
bool isNameStart(char c) { return isNameChar(c) && c != '-' && c != '.'; }

size_t nameEnd(std::string_view s, size_t from) {
  while (from < s.size() && isNameChar(s[from])) ++from;
  return from;
}

// The '>' that ends a tag starting at `from`, skipping quoted attribute values.
// A '<' ends the search: no tag holds one, even quoted, and stopping there keeps
// the reader linear, since no character is scanned again for a later '<' (a
// reply of nothing but "<a<a<a..." would otherwise be read to its end once per '<').
size_t tagEnd(std::string_view s, size_t from) {
  char quote = 0;
  for (size_t i = from; i < s.size(); ++i) {
    const char c = s[i];
    if (c == '<') return std::string_view::npos;
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == '>') {
      return i;
    }
  }
  return std::string_view::npos;
}

// The end of a declaration such as <!DOCTYPE ...>, whose internal subset may hold '>'.
size_t declarationEnd(std::string_view s, size_t from) {
  int brackets = 0;
  for (size_t i = from; i < s.size(); ++i) {
    if (s[i] == '[') ++brackets;
    else if (s[i] == ']' && brackets > 0) --brackets;
    else if (s[i] == '>' && brackets == 0) return i;
  }
  return std::string_view::npos;
}

void appendValue(XmlNode& node, std::string_view text) {
  if (!node.value) node.value.emplace();
  node.value->append(text);
}

// Digits of a numeric reference; false when there are none or the number would
// not fit (such a reference is dropped rather than wrapped round).
bool readNumber(std::string_view digits, int base, unsigned long& out) {
  if (digits.empty() || digits.size() > 8) return false;
  out = 0;
  for (char c : digits) {
    int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : 99;
    if (d >= base) return false;
    out = out * static_cast<unsigned long>(base) + static_cast<unsigned long>(d);
  }
  return true;
}

// Typographic characters the feeds use, in the plain forms the game's fonts show.
std::string decimalReference(unsigned long code) {
  switch (code) {
    case 8216: case 8217: case 8218: return "'";
    case 8211: return "-";
    case 8212: return "--";
    case 8230: return "...";
    case 8220: case 8221: case 8222: return "\"";
    case 8214: return "(tm)";
    case 8226: return ".";
    default: break;
  }
  // Codes from 256 up have no single-byte form: removed.
  return code < 256 ? std::string(1, static_cast<char>(code)) : std::string();
}

struct NamedEntity {
  std::string_view name;
  char value;
};
constexpr NamedEntity kEntities[] = {{"quot", '"'}, {"apos", '\''}, {"gt", '>'}, {"lt", '<'}, {"amp", '&'}};

}  // namespace

const XmlNode* XmlNode::find(std::string_view childName) const {
  for (const XmlNode& c : child)
    if (c.name == childName) return &c;
  return nullptr;
}

const std::string& XmlNode::text() const {
  static const std::string empty;
  return value ? *value : empty;
}

XmlReader newParser() { return XmlReader{}; }

std::string XmlReader::FromXmlString(std::string_view text) const {
  // One pass: what a reference produces is never read again, so "&#x26;lt;" stays
  // "&lt;" and "&amp;lt;" too.
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    const size_t amp = text.find('&', i);
    if (amp == std::string_view::npos) {
      out.append(text.substr(i));
      break;
    }
    out.append(text.substr(i, amp - i));
    i = amp;
    // A reference is short and made of letters, digits and '#': its ';' is looked
    // for only that far, so a text of ampersands is not searched to its end (or
    // even 64 bytes on) from each of them.
    size_t semi = std::string_view::npos;
    for (size_t k = amp + 1; k < text.size() && k - amp <= kMaxReferenceBytes; ++k) {
      const unsigned char c = static_cast<unsigned char>(text[k]);
      if (c == ';') {
        semi = k - amp - 1;
        break;
      }
      if (!std::isalnum(c) && c != '#') break;
    }
    if (semi == std::string_view::npos) {
      out.push_back('&');
      ++i;
      continue;
    }
    const std::string_view body = text.substr(amp + 1, semi);
    bool matched = false;
    if (body.size() > 1 && body[0] == '#') {
      const bool hex = body[1] == 'x' || body[1] == 'X';
      const std::string_view digits = body.substr(hex ? 2 : 1);
      unsigned long code = 0;
      const bool allDigits = !digits.empty() && digits.find_first_not_of(hex ? "0123456789abcdefABCDEF" : "0123456789") ==
                                                    std::string_view::npos;
      if (allDigits) {
        matched = true;
        if (readNumber(digits, hex ? 16 : 10, code)) {
          if (hex) {
            if (code < 256) out.push_back(static_cast<char>(code));
          } else {
            out += decimalReference(code);
          }
        }
      }
    } else {
      for (const NamedEntity& e : kEntities)
        if (body == e.name) {
          out.push_back(e.value);
          matched = true;
        }
    }
    if (matched) {
      i = amp + semi + 2;
    } else {
      out.push_back('&');
      ++i;
    }
  }
  return out;
}

std::map<std::string, std::string> XmlReader::ParseArgs(std::string_view tag) const {
  std::map<std::string, std::string> props;
  size_t i = 0;
  while (i < tag.size()) {
    if (!isNameStart(tag[i])) {
      ++i;
      continue;
    }
    const size_t end = nameEnd(tag, i);
    if (end + 1 < tag.size() && tag[end] == '=' && (tag[end + 1] == '"' || tag[end + 1] == '\'')) {
      const char quote = tag[end + 1];
      const size_t close = tag.find(quote, end + 2);
      if (close == std::string_view::npos) break;
      props[std::string(tag.substr(i, end - i))] = FromXmlString(tag.substr(end + 2, close - end - 2));
      i = close + 1;
    } else {
      i = end;
    }
  }
  return props;
}

std::optional<XmlNode> XmlReader::ParseXmlText(std::string_view s) const {
  // An explicit stack of open elements under an invisible root: no recursion, so
  // the depth a document can reach costs no call stack.
  std::vector<XmlNode> open(1);
  std::string run;
  auto flushRun = [&] {
    if (!isBlank(run)) appendValue(open.back(), FromXmlString(run));
    run.clear();
  };
  auto fail = [](const std::string& line) {
    pf::log(line);
    return std::optional<XmlNode>();
  };

  size_t pos = 0;
  while (pos < s.size()) {
    const size_t lt = s.find('<', pos);
    if (lt == std::string_view::npos) {
      run.append(s.substr(pos));
      break;
    }
    run.append(s.substr(pos, lt - pos));
    pos = lt;
    const std::string_view rest = s.substr(lt);

    // Comments, processing instructions and declarations are skipped whole: a tag
    // written inside a comment is no tag.
    if (rest.starts_with("<!--")) {
      const size_t end = s.find("-->", lt + 4);
      if (end == std::string_view::npos) return fail("XmlParser: unterminated comment");
      pos = end + 3;
      continue;
    }
    if (rest.starts_with(kCdataOpen)) {
      const size_t end = s.find(kCdataClose, lt + kCdataOpen.size());
      if (end == std::string_view::npos) return fail("XmlParser: unterminated CDATA section");
      flushRun();
      appendValue(open.back(), s.substr(lt + kCdataOpen.size(), end - lt - kCdataOpen.size()));
      pos = end + kCdataClose.size();
      continue;
    }
    if (rest.starts_with("<?")) {
      const size_t end = s.find("?>", lt + 2);
      if (end == std::string_view::npos) return fail("XmlParser: unterminated processing instruction");
      pos = end + 2;
      continue;
    }
    if (rest.starts_with("<!")) {
      const size_t end = declarationEnd(s, lt + 2);
      if (end == std::string_view::npos) return fail("XmlParser: unterminated declaration");
      pos = end + 1;
      continue;
    }

    const bool closing = rest.size() > 1 && rest[1] == '/';
    const size_t nameStart = lt + (closing ? 2 : 1);
    const size_t end = nameStart < s.size() && isNameStart(s[nameStart]) ? tagEnd(s, nameStart) : std::string_view::npos;
    if (end == std::string_view::npos) {
      // A '<' that starts no tag is text.
      run.push_back('<');
      ++pos;
      continue;
    }
    const size_t afterName = nameEnd(s, nameStart);
    const std::string name(s.substr(nameStart, afterName - nameStart));
    flushRun();
    pos = end + 1;

    if (closing) {
      if (open.size() == 1) return fail("XmlParser: nothing to close with " + name);
      if (open.back().name != name)
        return fail("XmlParser: trying to close <" + open.back().name + "> with <" + name + ">");
      XmlNode done = std::move(open.back());
      open.pop_back();
      open.back().child.push_back(std::move(done));
      continue;
    }

    const bool selfClosing = end > afterName && s[end - 1] == '/';
    XmlNode node;
    node.name = name;
    node.properties = ParseArgs(s.substr(afterName, end - afterName - (selfClosing ? 1 : 0)));
    if (selfClosing) {
      open.back().child.push_back(std::move(node));
    } else {
      if (open.size() > maxDepth) return fail("XmlParser: elements nested deeper than " + std::to_string(maxDepth));
      open.push_back(std::move(node));
    }
  }
  flushRun();
  if (open.size() > 1) return fail("XmlParser: unclosed " + open.back().name);
  if (open[0].child.empty()) return fail("XmlParser: no element found");
  return std::move(open[0].child.front());
}

std::optional<XmlNode> XmlReader::loadFile(const std::string& fileName, pf::Folder folder) const {
  const std::string path = pf::pathFor(fileName, folder);
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    pf::log("XmlParser: cannot open " + path + ": " + std::strerror(errno));
    return std::nullopt;
  }
  std::ostringstream text;
  text << in.rdbuf();
  return ParseXmlText(text.str());
}

}  // namespace kv
