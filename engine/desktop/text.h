#pragma once
// Text for the interface: fonts chosen through fontconfig by language and by the characters in
// the text, Arabic turned into visual-order presentation forms, and text drawn with SDL_ttf.
#include <map>
#include <string>
#include <string_view>
#include <tuple>

#include "engine/text/shaping.h"

struct SDL_Surface;
typedef struct _TTF_Font TTF_Font;

namespace sc {

// Does the text hold Chinese or Japanese characters (Han, kana, CJK punctuation, full width)?
bool has_cjk(std::string_view utf8);

// A font file (and face index in a collection) from fontconfig.
struct FontFile {
  std::string path;
  int index = 0;
  friend auto operator<=>(const FontFile&, const FontFile&) = default;
};
// The font for a text, one that covers its characters: a CJK font (the Japanese or Chinese forms
// by language) when the text holds CJK or the language is Chinese or Japanese; an Arabic font when
// the text holds Arabic; else the family hint, else a sans serif for the language. Empty path
// when fontconfig finds nothing.
FontFile choose_font(std::string_view language, std::string_view text, std::string_view family_hint = {});

// Opened fonts by file and pixel size, and text drawn with them.
class FontCache {
 public:
  FontCache();
  ~FontCache();
  FontCache(const FontCache&) = delete;
  FontCache& operator=(const FontCache&) = delete;

  // SDL_ttf is running.
  bool ok() const { return ok_; }
  // A font opened at that size (left to right: shaped Arabic arrives in visual order); null on
  // failure, logged once per file.
  TTF_Font* font(const FontFile& file, int pixel_size);
  // White text on transparent, in ARGB8888 (caller frees with SDL_FreeSurface); null for empty
  // text or failure. Arabic in logical order is shaped first. The lines of a text of several lines
  // line up on the left (0), centre (1) or right (2).
  SDL_Surface* render(const FontFile& file, int pixel_size, std::string_view utf8, int line_align = 0);

 private:
  bool ok_ = false;
  std::map<std::tuple<std::string, int, int>, TTF_Font*> fonts_;
};

}  // namespace sc
