/*
 * Converts between UTF-8 and code points, and turns mixed-direction text into visual order.
 * Shaping decodes the whole text, filters marks and swaps digits, then passes it line by line
 * through FriBidi and encodes the result; no state is kept between calls. It does not check
 * whether its input is already in visual order, and a second pass would reorder it again, which is
 * what has_logical_arabic lets a caller avoid.
 */
#include "engine/text/shaping.h"

#include <fribidi.h>

#include <vector>

namespace sc {

std::u32string utf8_decode(std::string_view s) {
  std::u32string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    unsigned char c = s[i];
    // The lead byte's high bits give the sequence length; 0 means a stray continuation byte or an
    // invalid lead.
    int n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    bool ok = n != 0 && i + n <= s.size();
    for (int k = 1; ok && k < n; ++k) ok = (static_cast<unsigned char>(s[i + k]) & 0xC0) == 0x80;
    // Skips a single byte, so decoding resumes at the next possible lead byte: text cut off after
    // E2 82 gives two U+FFFD.
    if (!ok) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    // The mask keeps the lead byte's payload bits. For E2 82 AC, n is 3 and the mask 0x0F, so cp
    // goes from 0x2 to 0x82 to 0x20AC.
    char32_t cp = n == 1 ? c : c & (0x7F >> n);
    for (int k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    out.push_back(cp);
    i += n;
  }
  return out;
}

std::string utf8_encode(std::u32string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char32_t c : text) {
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (c >> 12)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (c >> 18)));
      out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return out;
}

namespace {

// Arabic letters (not marks, digits or punctuation, which stay as they are in shaped text too).
bool is_arabic_letter(char32_t c) {
  return (c >= 0x0620 && c <= 0x064A) || (c >= 0x066E && c <= 0x06D3) || c == 0x06D5 || c == 0x06EE || c == 0x06EF ||
         (c >= 0x06FA && c <= 0x06FF) || (c >= 0x0750 && c <= 0x077F);
}

bool is_presentation_form(char32_t c) { return (c >= 0xFB50 && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFC); }

// The Arabic vowel and Quranic marks.
bool is_arabic_mark(char32_t c) {
  return (c >= 0x064B && c <= 0x065F) || c == 0x0670 || (c >= 0x06D6 && c <= 0x06DC) ||
         (c >= 0x06DF && c <= 0x06E4) || c == 0x06E7 || c == 0x06E8 || (c >= 0x06EA && c <= 0x06ED);
}

std::u32string shape_line(std::u32string line, const ArabicShaping& how) {
  if (line.empty()) return line;
  std::vector<FriBidiChar> logical(line.begin(), line.end());
  // FriBidi writes a terminating zero after the text, hence the extra slot; the resize below drops
  // it.
  std::vector<FriBidiChar> visual(logical.size() + 1);
  FriBidiParType base = how.right_to_left ? FRIBIDI_PAR_RTL : FRIBIDI_PAR_ON;
  // log2vis joins Arabic letters (presentation forms and the lam-alef ligatures) and mirrors
  // brackets as well as reordering.
  if (!fribidi_log2vis(logical.data(), static_cast<FriBidiStrIndex>(logical.size()), &base, visual.data(), nullptr,
                       nullptr, nullptr))
    return line;
  visual.resize(logical.size());
  // A ligature leaves a zero-width no-break space where its second letter was.
  std::erase(visual, FriBidiChar(0xFEFF));
  return std::u32string(visual.begin(), visual.end());
}

}  // namespace

bool has_logical_arabic(std::string_view utf8) {
  bool letter = false;
  for (char32_t c : utf8_decode(utf8)) {
    // One presentation form settles it, even after plain letters were seen.
    if (is_presentation_form(c)) return false;
    letter |= is_arabic_letter(c);
  }
  return letter;
}

std::string shape_arabic(std::string_view utf8, const ArabicShaping& how) {
  if (utf8.empty()) return {};
  std::u32string in = utf8_decode(utf8);
  std::u32string prepared;
  prepared.reserve(in.size());
  for (char32_t c : in) {
    if (!how.keep_marks && is_arabic_mark(c)) continue;
    // Done before reordering, so FriBidi sees the digits that will be drawn; '7' becomes U+0667.
    if (how.arabic_indic_digits && c >= U'0' && c <= U'9') c = 0x0660 + (c - U'0');
    prepared.push_back(c);
  }
  std::u32string out;
  out.reserve(prepared.size());
  size_t start = 0;
  while (true) {
    // Splitting first gives each line its own base direction and keeps newlines out of the
    // reordering. After a trailing newline the last piece is empty, and the newline survives.
    size_t end = prepared.find(U'\n', start);
    out += shape_line(prepared.substr(start, end == std::u32string::npos ? std::u32string::npos : end - start), how);
    if (end == std::u32string::npos) break;
    out.push_back(U'\n');
    start = end + 1;
  }
  return utf8_encode(out);
}

}  // namespace sc
