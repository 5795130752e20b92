/*
 * Picks a font file for a text through fontconfig, opens it with SDL_ttf and draws the text into a
 * surface. choose_font answers from a cache by text, and on a miss choose_font_uncached builds a
 * fontconfig pattern and keeps a second cache by character set. The resulting FontFile goes to
 * FontCache::render, which gets an open font from font() and shapes Arabic before drawing. Both
 * choose_font caches are static and have no lock, so calls must not overlap across threads.
 */
#include "engine/desktop/text.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cctype>
#include <set>
#include <vector>

#include "engine/base/log.h"

namespace sc {

namespace {

bool is_cjk(char32_t c) {
  return (c >= 0x2E80 && c <= 0x9FFF) ||   // radicals, CJK punctuation, kana, Han
         (c >= 0xAC00 && c <= 0xD7AF) ||   // Hangul
         (c >= 0xF900 && c <= 0xFAFF) ||   // compatibility ideographs
         (c >= 0xFF00 && c <= 0xFFEF) ||   // full-width forms
         (c >= 0x20000 && c <= 0x3FFFF);   // extension planes
}

// Compares lower-case prefixes only, so callers lower the tag first: "zh-TW" has to arrive as
// "zh-tw".
bool cjk_language(std::string_view lang) {
  return lang.starts_with("zh") || lang.starts_with("ja") || lang.starts_with("ko");
}

}  // namespace

bool has_cjk(std::string_view utf8) {
  for (char32_t c : utf8_decode(utf8))
    if (is_cjk(c)) return true;
  return false;
}

namespace {

bool is_arabic_script(char32_t c) {
  return (c >= 0x0600 && c <= 0x06FF) || (c >= 0x0750 && c <= 0x077F) || (c >= 0xFB50 && c <= 0xFDFF) ||
         (c >= 0xFE70 && c <= 0xFEFF);
}

std::string lower(std::string_view s) {
  std::string out(s);
  // The unsigned char cast matters because std::tolower is undefined for negative values, which
  // UTF-8 bytes can be where char is signed.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

static FontFile choose_font_uncached(std::string_view language, std::string_view text, std::string_view family_hint);

FontFile choose_font(std::string_view language, std::string_view text, std::string_view family_hint) {
  // Labels ask every frame; most texts stay the same, so the answer is kept by text. Changing texts
  // (a score) add entries, so the cache starts over once it is large.
  static std::map<std::tuple<std::string, std::string, std::string>, FontFile, std::less<>> by_text;
  auto text_key = std::make_tuple(std::string(language), std::string(family_hint), std::string(text));
  if (auto it = by_text.find(text_key); it != by_text.end()) return it->second;
  // Checked before inserting, so the map peaks at 4097 entries. Results are returned by value, so
  // clearing leaves earlier answers intact.
  if (by_text.size() > 4096) by_text.clear();
  FontFile chosen = choose_font_uncached(language, text, family_hint);
  by_text.emplace(std::move(text_key), chosen);
  return chosen;
}

static FontFile choose_font_uncached(std::string_view language, std::string_view text, std::string_view family_hint) {
  const std::string lang = lower(language);
  const std::u32string chars = utf8_decode(text);
  // The language alone can turn CJK on, so Latin text under "ja" still gets a CJK font; Arabic
  // depends on the characters alone. CJK wins when both are set.
  bool cjk = cjk_language(lang), arabic = false;
  for (char32_t c : chars) {
    cjk |= is_cjk(c);
    arabic |= is_arabic_script(c);
  }
  // Families in order of preference; the text's own characters are added to the pattern too, and
  // fontconfig ranks coverage above family, so a preferred font that lacks a character of the
  // text (a bracket, a Latin letter) gives way to one that has them all.
  std::string pattern;
  if (cjk) {
    const bool ja = lang.starts_with("ja");
    // CJK text under another language, such as "en", is matched as "zh-cn"; a "ko" tag keeps its
    // own lang after the SC family.
    pattern = std::string(ja ? "Noto Sans CJK JP" : "Noto Sans CJK SC") + ",WenQuanYi Micro Hei,sans-serif:lang=" +
              (cjk_language(lang) ? lang : std::string("zh-cn"));
  } else if (arabic) {
    pattern = "Noto Sans Arabic,Amiri,DejaVu Sans,sans-serif:lang=ar";
  } else {
    pattern = family_hint.empty() ? std::string("sans-serif") : std::string(family_hint);
    if (!lang.empty()) pattern += ":lang=" + lang;
  }
  std::u32string used;
  // Control characters such as newline, and U+FEFF, are left out so that they don't count as
  // missing glyphs when fonts are ranked.
  for (char32_t c : chars)
    if (c >= 0x20 && c != 0xFEFF && used.find(c) == std::u32string::npos) used.push_back(c);
  // Sorting the distinct characters lets texts share one match: "120" and "201" both become "012".
  std::sort(used.begin(), used.end());
  static std::map<std::string, FontFile> cache;
  const std::string key = pattern + '\n' + utf8_encode(used);
  if (auto it = cache.find(key); it != cache.end()) return it->second;

  FontFile found;
  if (FcInit()) {
    FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>(pattern.c_str()));
    if (pat) {
      if (FcCharSet* cs = FcCharSetCreate()) {
        for (char32_t c : used) FcCharSetAddChar(cs, c);
        FcPatternAddCharSet(pat, FC_CHARSET, cs);
        FcCharSetDestroy(cs);
      }
      // Both substitutions must come before FcFontMatch, which expects a pattern completed by the
      // configuration and the defaults.
      FcConfigSubstitute(nullptr, pat, FcMatchPattern);
      FcDefaultSubstitute(pat);
      FcResult result;
      FcPattern* match = FcFontMatch(nullptr, pat, &result);
      if (match) {
        FcChar8* file = nullptr;
        int index = 0;
        // The string belongs to match, so it is copied into found.path before match is destroyed.
        if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) found.path = reinterpret_cast<char*>(file);
        if (FcPatternGetInteger(match, FC_INDEX, 0, &index) == FcResultMatch) found.index = index;
        FcPatternDestroy(match);
      }
      FcPatternDestroy(pat);
    }
  }
  if (found.path.empty()) log::warn("no font found for \"" + pattern + "\"");
  // An empty result is stored too, so a failed match is neither searched again nor logged again
  // for this key.
  cache[key] = found;
  return found;
}

FontCache::FontCache() {
  // SDL_ttf counts its users, so each cache holds one reference.
  ok_ = TTF_Init() == 0;
  if (!ok_) log::error(std::string("SDL_ttf: ") + TTF_GetError());
}

FontCache::~FontCache() {
  // Fonts must close before TTF_Quit; null entries stand for files that failed to open.
  for (auto& [_, f] : fonts_)
    if (f) TTF_CloseFont(f);
  if (ok_) TTF_Quit();
}

TTF_Font* FontCache::font(const FontFile& file, int pixel_size) {
  if (!ok_ || file.path.empty()) return nullptr;
  // Clamped before the key is built, so sizes of zero or less share the entry for size 1.
  pixel_size = std::max(pixel_size, 1);
  auto key = std::make_tuple(file.path, file.index, pixel_size);
  if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
  TTF_Font* f = TTF_OpenFontIndex(file.path.c_str(), pixel_size, file.index);
  if (!f) {
    static std::set<std::string> reported;
    if (reported.insert(file.path).second) log::warn("cannot open font " + file.path + ": " + TTF_GetError());
  } else {
    TTF_SetFontDirection(f, TTF_DIRECTION_LTR);
  }
  // Failures are stored as null and not retried. The cache owns the font, so callers must not
  // close it.
  fonts_[key] = f;
  return f;
}

SDL_Surface* FontCache::render(const FontFile& file, int pixel_size, std::string_view utf8, int line_align) {
  if (utf8.empty()) return nullptr;
  TTF_Font* f = font(file, pixel_size);
  if (!f) return nullptr;
  std::string text = has_logical_arabic(utf8) ? shape_arabic(utf8) : std::string(utf8);
  // Set on every call because the cached font keeps the alignment of its previous text.
  TTF_SetFontWrappedAlign(f, line_align == 2 ? TTF_WRAPPED_ALIGN_RIGHT
                             : line_align == 1 ? TTF_WRAPPED_ALIGN_CENTER
                                               : TTF_WRAPPED_ALIGN_LEFT);
  // A wrap width of 0 breaks lines only at newlines in the text.
  SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(f, text.c_str(), SDL_Color{255, 255, 255, 255}, 0);
  if (!s) return nullptr;
  SDL_Surface* argb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(s);
  return argb;
}

}  // namespace sc
