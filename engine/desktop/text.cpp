#include "engine/desktop/text.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>
#include <fribidi.h>

#include <set>
#include <vector>

#include "engine/base/log.h"

namespace sc {

namespace {

// Decodes UTF-8; malformed bytes come out as U+FFFD so a bad string still draws.
std::u32string decode(std::string_view s) {
  std::u32string out;
  for (size_t i = 0; i < s.size();) {
    unsigned char c = s[i];
    int n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (n == 0 || i + n > s.size()) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    char32_t cp = n == 1 ? c : c & (0x7F >> n);
    for (int k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    out.push_back(cp);
    i += n;
  }
  return out;
}

bool is_cjk(char32_t c) {
  return (c >= 0x2E80 && c <= 0x9FFF) ||   // radicals, CJK punctuation, kana, Han
         (c >= 0xAC00 && c <= 0xD7AF) ||   // Hangul
         (c >= 0xF900 && c <= 0xFAFF) ||   // compatibility ideographs
         (c >= 0xFF00 && c <= 0xFFEF) ||   // full-width forms
         (c >= 0x20000 && c <= 0x3FFFF);   // extension planes
}

bool cjk_language(std::string_view lang) {
  return lang.starts_with("zh") || lang.starts_with("ja") || lang.starts_with("ko");
}

}  // namespace

bool has_cjk(std::string_view utf8) {
  for (char32_t c : decode(utf8))
    if (is_cjk(c)) return true;
  return false;
}

bool has_logical_arabic(std::string_view utf8) {
  for (char32_t c : decode(utf8))
    if ((c >= 0x0600 && c <= 0x06FF) || (c >= 0x0750 && c <= 0x077F)) return true;
  return false;
}

std::string shape_arabic(std::string_view utf8) {
  if (utf8.empty()) return {};
  std::u32string in = decode(utf8);
  std::vector<FriBidiChar> logical(in.begin(), in.end());
  std::vector<FriBidiChar> visual(logical.size() + 1);
  FriBidiParType base = FRIBIDI_PAR_ON;
  // log2vis shapes Arabic joining and mirroring as well as reordering.
  if (!fribidi_log2vis(logical.data(), static_cast<FriBidiStrIndex>(logical.size()), &base,
                       visual.data(), nullptr, nullptr, nullptr))
    return std::string(utf8);
  visual.resize(logical.size());
  // A ligature (lam with alef) leaves a zero-width no-break space where its second letter was.
  std::erase(visual, FriBidiChar(0xFEFF));
  std::vector<char> out(visual.size() * 4 + 1);
  FriBidiStrIndex n = fribidi_unicode_to_charset(FRIBIDI_CHAR_SET_UTF8, visual.data(),
                                                 static_cast<FriBidiStrIndex>(visual.size()), out.data());
  return std::string(out.data(), n);
}

FontFile choose_font(std::string_view language, std::string_view text, std::string_view family_hint) {
  std::string pattern;
  if (has_cjk(text) || cjk_language(language)) {
    // A family hint would win over coverage in fontconfig's ranking, so it is left out here.
    pattern = "sans-serif:lang=" + std::string(cjk_language(language) ? language : "zh-cn");
  } else {
    pattern = family_hint.empty() ? std::string("sans-serif") : std::string(family_hint);
    if (!language.empty()) pattern += ":lang=" + std::string(language);
  }
  static std::map<std::string, FontFile> cache;
  if (auto it = cache.find(pattern); it != cache.end()) return it->second;

  FontFile found;
  if (FcInit()) {
    FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>(pattern.c_str()));
    if (pat) {
      FcConfigSubstitute(nullptr, pat, FcMatchPattern);
      FcDefaultSubstitute(pat);
      FcResult result;
      FcPattern* match = FcFontMatch(nullptr, pat, &result);
      if (match) {
        FcChar8* file = nullptr;
        int index = 0;
        if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) found.path = reinterpret_cast<char*>(file);
        if (FcPatternGetInteger(match, FC_INDEX, 0, &index) == FcResultMatch) found.index = index;
        FcPatternDestroy(match);
      }
      FcPatternDestroy(pat);
    }
  }
  if (found.path.empty()) log::warn("no font found for \"" + pattern + "\"");
  cache[pattern] = found;
  return found;
}

FontCache::FontCache() {
  // SDL_ttf counts its users, so each cache holds one reference.
  ok_ = TTF_Init() == 0;
  if (!ok_) log::error(std::string("SDL_ttf: ") + TTF_GetError());
}

FontCache::~FontCache() {
  for (auto& [_, f] : fonts_)
    if (f) TTF_CloseFont(f);
  if (ok_) TTF_Quit();
}

TTF_Font* FontCache::font(const FontFile& file, int pixel_size) {
  if (!ok_ || file.path.empty()) return nullptr;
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
  fonts_[key] = f;
  return f;
}

SDL_Surface* FontCache::render(const FontFile& file, int pixel_size, std::string_view utf8) {
  if (utf8.empty()) return nullptr;
  TTF_Font* f = font(file, pixel_size);
  if (!f) return nullptr;
  std::string text = has_logical_arabic(utf8) ? shape_arabic(utf8) : std::string(utf8);
  SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(f, text.c_str(), SDL_Color{255, 255, 255, 255}, 0);
  if (!s) return nullptr;
  SDL_Surface* argb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(s);
  return argb;
}

}  // namespace sc
