#include "platform/fonts.h"

#include <SDL2/SDL_ttf.h>
#include <fcntl.h>
#include <fontconfig/fontconfig.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <set>

#include "platform/files.h"
#include "platform/log.h"

namespace pf {
namespace {

struct Pattern {
  std::string family, style;
};

// Until res/fonts.json says otherwise: the platform names the game asks for, on
// faces every Debian machine with fonts-dejavu has. The game's "bold" role names
// the regular face on purpose (its bold face is "extrabold").
const std::map<std::string, Pattern>& builtInFonts() {
  static const std::map<std::string, Pattern> table = {
      {"CenturyGothic", {"DejaVu Sans", "Book"}},
      {"CenturyGothic-Bold", {"DejaVu Sans", "Bold"}},
      {"CenturyGothic-BoldItalic", {"DejaVu Sans", "Bold Oblique"}},
      {"CenturyGothic-Italic", {"DejaVu Sans", "Oblique"}},
      {"DroidSans", {"DejaVu Sans", "Book"}},
      {"DroidSans-Bold", {"DejaVu Sans", "Bold"}},
      {"DroidSans-Italic", {"DejaVu Sans", "Oblique"}},
      {"Arial", {"DejaVu Sans", "Book"}},
      {"Arial Bold", {"DejaVu Sans", "Bold"}},
      {"arial", {"DejaVu Sans", "Book"}},
      {"arial bold", {"DejaVu Sans", "Bold"}},
      {"DejaVu Sans", {"DejaVu Sans", "Book"}},
      {"DejaVu Sans Bold", {"DejaVu Sans", "Bold"}},
  };
  return table;
}
const Pattern kDefaultPattern{"DejaVu Sans", "Book"};
const std::vector<Pattern> kBuiltInFallbacks = {{"Noto Sans CJK JP", "Regular"}, {"Noto Color Emoji", "Regular"}};

// Measuring at four pixels a unit keeps rounding out of layout widths.
constexpr float kMeasureScale = 4.0f;
// Each open face holds its own glyph cache: texts zooming through many sizes must not
// keep a face open for every size they passed.
constexpr size_t kMaxOpenFaces = 24;
// A face asked for this recently may still be held by the caller (a line's runs),
// so it is never the one closed.
constexpr uint64_t kFaceUsesInFlight = 32;

struct FontState {
  bool ready = false;
  std::map<std::string, Pattern> names;
  std::vector<Pattern> fallbacks;
  std::map<std::string, std::vector<FontFile>> chains;  // by game font name
  struct OpenFace {
    TTF_Font* font = nullptr;  // null: the file failed, not tried again
    uint64_t lastUse = 0;
  };
  std::map<std::string, OpenFace> faces;                // by file, index and pixel size
  uint64_t faceUses = 0;                                // one count per face asked for
  std::set<std::string> failedFiles;
  std::set<std::string> reportedNames;
  std::map<std::string, float> widthCache;
  std::map<std::string, float> lineHeightCache;  // by font and pixel size
  struct Mapped {
    void* data = nullptr;
    size_t size = 0;
  };
  std::map<std::string, Mapped> mappedFiles;  // by path; data null: mapping failed
  std::map<std::string, bool> fixedSizeFiles;  // by path: a face of one size only (colour emoji)
};

FontState& state() {
  static FontState s;
  return s;
}

// Any match starts fontconfig (FcInit, or implicitly through the default config);
// shutdownFonts pairs it with FcFini so a run hands back all it took.
bool fontconfigStarted = false;

void startFontconfig() {
  if (!fontconfigStarted) FcInit();
  fontconfigStarted = true;
}

FontFile matchPattern(const Pattern& p) {
  startFontconfig();
  FontFile out;
  FcPattern* pat = FcPatternCreate();
  FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(p.family.c_str()));
  if (!p.style.empty()) FcPatternAddString(pat, FC_STYLE, reinterpret_cast<const FcChar8*>(p.style.c_str()));
  FcConfigSubstitute(nullptr, pat, FcMatchPattern);
  FcDefaultSubstitute(pat);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pat, &result);
  if (match) {
    FcChar8* file = nullptr;
    FcChar8* family = nullptr;
    int index = 0;
    if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) out.path = reinterpret_cast<char*>(file);
    if (FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch)
      out.family = reinterpret_cast<char*>(family);
    if (FcPatternGetInteger(match, FC_INDEX, 0, &index) == FcResultMatch) out.index = index;
    FcPatternDestroy(match);
  }
  FcPatternDestroy(pat);
  return out;
}

void reportOnce(const std::string& key, const std::string& line) {
  if (state().reportedNames.insert(key).second) log(line);
}

std::optional<Pattern> patternFrom(const nlohmann::json& j) {
  if (!j.is_object() || !j.contains("family") || !j["family"].is_string()) return std::nullopt;
  Pattern p{j["family"].get<std::string>(), ""};
  if (j.contains("style") && j["style"].is_string()) p.style = j["style"].get<std::string>();
  return p;
}

// res/fonts.json replaces the built-in table; a damaged file keeps it.
void loadFontTable() {
  auto& s = state();
  s.names = builtInFonts();
  s.fallbacks = kBuiltInFallbacks;
  std::string path = resourcePath("fonts.json");
  std::string text;
  if (!fileExists(path) || !readFile(path, text)) return;
  nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (!j.is_object()) {
    log("Font table " + path + " could not be read; using the built-in fonts");
    return;
  }
  const nlohmann::json& names = j.contains("fonts") && j["fonts"].is_object() ? j["fonts"] : j;
  std::map<std::string, Pattern> table;
  for (auto it = names.begin(); it != names.end(); ++it)
    if (auto p = patternFrom(it.value())) table[it.key()] = *p;
  if (!table.empty()) s.names = std::move(table);
  if (j.contains("fallbacks") && j["fallbacks"].is_array()) {
    std::vector<Pattern> fb;
    for (auto& e : j["fallbacks"])
      if (auto p = patternFrom(e)) fb.push_back(*p);
    s.fallbacks = std::move(fb);
  }
}

// The faces a name draws with, best first: its own, the fallbacks, the default.
const std::vector<FontFile>& chainFor(const std::string& name) {
  auto& s = state();
  auto it = s.chains.find(name);
  if (it != s.chains.end()) return it->second;
  std::vector<FontFile> chain;
  auto add = [&chain](const FontFile& f) {
    if (f.path.empty()) return;
    for (auto& c : chain)
      if (c.path == f.path && c.index == f.index) return;
    chain.push_back(f);
  };
  auto named = s.names.find(name);
  if (named != s.names.end()) {
    FontFile f = matchPattern(named->second);
    if (f.family != named->second.family)
      reportOnce(name, "Font \"" + name + "\" (" + named->second.family + ") is not installed; using " + f.family);
    add(f);
  } else if (!name.empty()) {
    reportOnce(name, "Font \"" + name + "\" is unknown; using the default font");
  }
  // An unknown name draws with the default face, then the fallbacks.
  if (named == s.names.end()) add(matchPattern(kDefaultPattern));
  // A bold face asks its fallbacks for bold first, so a bold Japanese title stays bold.
  bool bold = named != s.names.end() && named->second.style.find("Bold") != std::string::npos;
  for (auto& p : s.fallbacks) {
    if (bold && p.style.find("Bold") == std::string::npos) {
      FontFile f = matchPattern({p.family, "Bold"});
      if (f.family == p.family) add(f);
    }
    add(matchPattern(p));
  }
  add(matchPattern(kDefaultPattern));
  return s.chains.emplace(name, std::move(chain)).first->second;
}

// Makes room for one more face. A burst of sizes may leave more faces open than
// the budget (none of them could close while in flight); they close here once
// they are no longer, or every such burst would raise the number for good.
void closeLeastUsedFace() {
  auto& s = state();
  while (s.faces.size() >= kMaxOpenFaces) {
    auto oldest = std::min_element(s.faces.begin(), s.faces.end(),
                                   [](const auto& a, const auto& b) { return a.second.lastUse < b.second.lastUse; });
    if (oldest->second.lastUse + kFaceUsesInFlight > s.faceUses) return;
    if (oldest->second.font) TTF_CloseFont(oldest->second.font);
    s.faces.erase(oldest);
  }
}

// A face is opened for every pixel size a text is measured or drawn at. Read through
// the file, every glyph and table look-up was a seek and a read: with the large CJK
// collection that was most of the time of laying out a screen. Each file is mapped
// into memory once instead (its pages are the system's file cache, shared, not the
// game's own memory); where mapping fails the file is read as before.
TTF_Font* openFontFile(const std::string& path, int pixelSize, int index) {
  auto& mapped = state().mappedFiles;
  auto it = mapped.find(path);
  if (it == mapped.end()) {
    FontState::Mapped m;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st {};
    if (fd >= 0 && ::fstat(fd, &st) == 0 && st.st_size > 0 && st.st_size <= INT32_MAX) {
      void* data = ::mmap(nullptr, size_t(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
      if (data != MAP_FAILED) m = {data, size_t(st.st_size)};
    }
    if (fd >= 0) ::close(fd);
    it = mapped.emplace(path, m).first;
  }
  if (!it->second.data) return TTF_OpenFontIndex(path.c_str(), pixelSize, index);
  SDL_RWops* rw = SDL_RWFromConstMem(it->second.data, static_cast<int>(it->second.size));
  return rw ? TTF_OpenFontIndexRW(rw, 1, pixelSize, index) : nullptr;
}

// A face with glyph pictures of one size only (the colour emoji font) opens at that
// size whatever size is asked for: its runs are scaled to the line.
bool isFixedSize(const FontFile& f) {
  auto& known = state().fixedSizeFiles;
  if (auto it = known.find(f.path); it != known.end()) return it->second;
  TTF_Font* small = openFontFile(f.path, 10, f.index);
  TTF_Font* large = openFontFile(f.path, 40, f.index);
  const bool fixed = small && large && TTF_FontHeight(small) == TTF_FontHeight(large);
  if (small) TTF_CloseFont(small);
  if (large) TTF_CloseFont(large);
  return known[f.path] = fixed;
}

void unmapFontFiles() {
  for (auto& [path, m] : state().mappedFiles)
    if (m.data) ::munmap(m.data, m.size);
  state().mappedFiles.clear();
}

TTF_Font* openFace(const FontFile& f, int pixelSize) {
  auto& s = state();
  pixelSize = std::clamp(pixelSize, 1, 2000);
  std::string key = f.path + "#" + std::to_string(f.index) + "@" + std::to_string(pixelSize);
  ++s.faceUses;
  auto it = s.faces.find(key);
  if (it != s.faces.end()) {
    it->second.lastUse = s.faceUses;
    return it->second.font;
  }
  // Before initFonts nothing can open, and that must not mark the file as bad.
  if (!TTF_WasInit()) return nullptr;
  closeLeastUsedFace();
  TTF_Font* font = nullptr;
  if (!s.failedFiles.count(f.path)) {
    font = openFontFile(f.path, pixelSize, f.index);
    if (!font) {
      s.failedFiles.insert(f.path);
      log("Font file " + f.path + " could not be opened: " + TTF_GetError());
    } else {
      // Light hinting keeps advances proportional to size, so a line measured at one
      // density has the same shape at another.
      TTF_SetFontHinting(font, TTF_HINTING_LIGHT_SUBPIXEL);
    }
  }
  s.faces[key] = {font, s.faceUses};
  return font;
}

// UTF-8 to code points; a broken sequence becomes U+FFFD and decoding goes on.
std::vector<char32_t> decodeUtf8(const std::string& s) {
  std::vector<char32_t> out;
  for (size_t i = 0; i < s.size();) {
    unsigned char c = s[i];
    int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (len == 0 || i + len > s.size()) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
    bool ok = true;
    for (int k = 1; k < len; ++k) {
      unsigned char cc = s[i + k];
      if ((cc >> 6) != 2) ok = false;
      cp = (cp << 6) | (cc & 0x3F);
    }
    out.push_back(ok ? cp : 0xFFFD);
    i += ok ? len : 1;
  }
  return out;
}

void appendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += char(cp);
  } else if (cp < 0x800) {
    out += char(0xC0 | (cp >> 6));
    out += char(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += char(0xE0 | (cp >> 12));
    out += char(0x80 | ((cp >> 6) & 0x3F));
    out += char(0x80 | (cp & 0x3F));
  } else {
    out += char(0xF0 | (cp >> 18));
    out += char(0x80 | ((cp >> 12) & 0x3F));
    out += char(0x80 | ((cp >> 6) & 0x3F));
    out += char(0x80 | (cp & 0x3F));
  }
}

// A stretch of text drawn with one face; a face of one size only is drawn scaled
// (to the height of the line's own face) and keeps its pictures' colours.
struct Run {
  TTF_Font* face;
  std::string text;
  float scale = 1;
  bool colour = false;
};

std::vector<Run> splitRuns(const std::string& font, int pixelSize, const std::string& utf8) {
  const auto& chain = chainFor(font);
  struct Face {
    TTF_Font* font;
    float scale;
    bool fixed;
  };
  std::vector<Face> faces;
  for (auto& f : chain)
    if (TTF_Font* t = openFace(f, pixelSize)) {
      const bool fixed = isFixedSize(f);
      const float scale =
          fixed && !faces.empty() ? float(TTF_FontHeight(faces.front().font)) / float(std::max(1, TTF_FontHeight(t))) : 1;
      faces.push_back({t, scale, fixed});
    }
  std::vector<Run> runs;
  if (faces.empty()) return runs;
  for (char32_t cp : decodeUtf8(utf8)) {
    if (cp < 0x20) continue;  // line breaks are the wrapper's business
    // What joins an emoji into one picture (a joiner, the emoji form, a tag) stays in
    // its run, so the colour face can draw the sequence whole.
    if (!runs.empty() && runs.back().colour && (cp == 0x200D || cp == 0xFE0F || (cp >= 0xE0020 && cp <= 0xE007F))) {
      appendUtf8(runs.back().text, cp);
      continue;
    }
    // The emoji blocks come from the colour face where it has them, before the plain
    // faces' black-and-white drawings of a few of them.
    const bool emoji = cp >= 0x1F000 && cp <= 0x1FAFF;
    const Face* use = nullptr;
    for (int pass = emoji ? 0 : 1; pass < 2 && !use; ++pass)
      for (const Face& f : faces)
        if ((pass == 1 || f.fixed) && TTF_GlyphIsProvided32(f.font, cp)) {
          use = &f;
          break;
        }
    if (!use) use = &faces.front();
    if (runs.empty() || runs.back().face != use->font) runs.push_back({use->font, "", use->scale, use->fixed});
    appendUtf8(runs.back().text, cp);
  }
  return runs;
}

int scaled(int v, float scale) { return scale == 1 ? v : static_cast<int>(std::lround(v * scale)); }

TTF_Font* primaryFace(const std::string& font, int pixelSize) {
  for (auto& f : chainFor(font))
    if (TTF_Font* t = openFace(f, pixelSize)) return t;
  return nullptr;
}

int runsWidth(const std::vector<Run>& runs) {
  int total = 0;
  for (auto& r : runs) {
    int w = 0, h = 0;
    if (TTF_SizeUTF8(r.face, r.text.c_str(), &w, &h) == 0) total += scaled(w, r.scale);
  }
  return total;
}

class TtfMeasurer : public TextMeasurer {
 public:
  float width(const std::string& font, float size, const std::string& utf8) override {
    return measureTextWidth(font, size, utf8);
  }
  float lineHeight(const std::string& font, float size) override { return textLineHeight(font, size); }
};

int measurePixels(float size) { return std::max(1, static_cast<int>(std::lround(size * kMeasureScale))); }

}  // namespace

bool initFonts() {
  auto& s = state();
  if (s.ready) return true;
  if (!TTF_WasInit() && TTF_Init() != 0) {
    log(std::string("Text drawing unavailable: ") + TTF_GetError());
    return false;
  }
  startFontconfig();
  loadFontTable();
  s.chains.clear();  // any asked for before the table was read are stale
  if (!primaryFace("", measurePixels(12))) {
    log("No font could be opened; texts are measured by estimate and not drawn");
    return false;
  }
  s.ready = true;
  setTextMeasurer(std::make_shared<TtfMeasurer>());
  return true;
}

void shutdownFonts() {
  auto& s = state();
  if (!s.ready && s.faces.empty() && !fontconfigStarted) return;
  setTextMeasurer(nullptr);
  for (auto& [k, f] : s.faces)
    if (f.font) TTF_CloseFont(f.font);
  s.faces.clear();
  unmapFontFiles();  // after every face that reads from them is closed
  s.chains.clear();
  s.widthCache.clear();
  s.lineHeightCache.clear();
  s.failedFiles.clear();
  s.ready = false;
  if (TTF_WasInit()) TTF_Quit();
  if (fontconfigStarted) FcFini();
  fontconfigStarted = false;
}

bool fontsReady() { return state().ready; }

size_t openFaceCount() { return state().faces.size(); }

FontFile resolveFontName(const std::string& name) {
  const auto& chain = chainFor(name);
  return chain.empty() ? FontFile{} : chain.front();
}

bool canShowText(const std::string& font, const std::string& utf8) {
  std::vector<TTF_Font*> faces;
  for (auto& f : chainFor(font))
    if (TTF_Font* t = openFace(f, measurePixels(12))) faces.push_back(t);
  for (char32_t cp : decodeUtf8(utf8)) {
    if (cp < 0x20) continue;
    bool found = false;
    for (TTF_Font* f : faces) found = found || TTF_GlyphIsProvided32(f, cp);
    if (!found) return false;
  }
  return !faces.empty();
}

float measureTextWidth(const std::string& font, float size, const std::string& utf8) {
  auto& s = state();
  if (utf8.empty() || size <= 0) return 0;
  int px = measurePixels(size);
  // Wrapping asks about many prefixes; a bounded cache keeps that cheap. Only texts of
  // a line's length are kept: a long one would hold its whole copy per entry.
  constexpr size_t kCachedTextBytes = 512;
  const bool cacheable = s.ready && utf8.size() <= kCachedTextBytes;
  std::string key;
  if (cacheable) {
    key = font + '\x1f' + std::to_string(px) + '\x1f' + utf8;
    auto it = s.widthCache.find(key);
    if (it != s.widthCache.end()) return it->second;
    if (s.widthCache.size() > 20000) s.widthCache.clear();
  }
  float w = static_cast<float>(runsWidth(splitRuns(font, px, utf8))) / kMeasureScale * (size * kMeasureScale / px);
  if (cacheable) s.widthCache[key] = w;
  return w;
}

float textLineHeight(const std::string& font, float size) {
  if (size <= 0) return 0;
  int px = measurePixels(size);
  // Layout asks for this on every bounds query; the answer never changes.
  auto& cache = state().lineHeightCache;
  std::string key = font + '\x1f' + std::to_string(px);
  auto it = cache.find(key);
  if (it == cache.end()) {
    float h = static_cast<float>(lineSkipPixels(font, px)) / kMeasureScale;
    if (!state().ready) return h * (size * kMeasureScale / px);  // an estimate: not kept
    it = cache.emplace(key, h).first;
  }
  return it->second * (size * kMeasureScale / px);
}

int lineSkipPixels(const std::string& font, int pixelSize) {
  TTF_Font* f = primaryFace(font, pixelSize);
  return f ? TTF_FontLineSkip(f) : static_cast<int>(std::lround(pixelSize * 1.2));
}

bool hasColourGlyphs(const std::string& font, int pixelSize, const std::string& utf8) {
  for (const Run& r : splitRuns(font, pixelSize, utf8))
    if (r.colour) return true;
  return false;
}

SDL_Surface* renderTextLine(const std::string& font, int pixelSize, const std::string& utf8, SDL_Color colour) {
  auto runs = splitRuns(font, pixelSize, utf8);
  if (runs.empty()) return nullptr;
  // The baseline sits where the named face puts it, whatever face a run uses, so a
  // line with Japanese in it lines up with its neighbours (the fallback's taller
  // line spacing above its glyphs is empty and may be cut).
  TTF_Font* primary = runs.front().face;
  if (TTF_Font* p = primaryFace(font, pixelSize)) primary = p;
  int ascent = TTF_FontAscent(primary), descent = -TTF_FontDescent(primary);
  for (auto& r : runs) {
    ascent = std::max(ascent, r.colour ? scaled(TTF_FontAscent(r.face), r.scale) : 0);
    descent = std::max(descent, -scaled(TTF_FontDescent(r.face), r.scale));
  }
  int height = std::max(ascent + descent, TTF_FontHeight(primary));
  int width = runsWidth(runs);
  if (width <= 0) return nullptr;
  SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!out) return nullptr;
  SDL_FillRect(out, nullptr, SDL_MapRGBA(out->format, colour.r, colour.g, colour.b, 0));
  int x = 0;
  for (auto& r : runs) {
    SDL_Surface* part = TTF_RenderUTF8_Blended(r.face, r.text.c_str(), r.colour ? SDL_Color{255, 255, 255, 255} : colour);
    if (!part) continue;
    if (r.scale != 1) {
      // Pictures of one size brought to the line's: a smooth stretch first, then
      // blended in like any run.
      SDL_Surface* fitted = SDL_CreateRGBSurfaceWithFormat(0, std::max(1, scaled(part->w, r.scale)),
                                                           std::max(1, scaled(part->h, r.scale)), 32, part->format->format);
      if (fitted && SDL_SoftStretchLinear(part, nullptr, fitted, nullptr) == 0) {
        SDL_FreeSurface(part);
        part = fitted;
      } else if (fitted) {
        SDL_FreeSurface(fitted);
      }
    }
    SDL_Rect dst{x, ascent - scaled(TTF_FontAscent(r.face), r.scale), part->w, part->h};
    // Blend, so a glyph that overhangs its advance does not erase its neighbour.
    SDL_SetSurfaceBlendMode(part, SDL_BLENDMODE_BLEND);
    SDL_BlitSurface(part, nullptr, out, &dst);
    int w = 0, h = 0;
    TTF_SizeUTF8(r.face, r.text.c_str(), &w, &h);
    x += scaled(w, r.scale);
    SDL_FreeSurface(part);
  }
  return out;
}

}  // namespace pf
