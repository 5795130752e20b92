#pragma once
// Text preparation that needs no window: UTF-8 decoding, and right-to-left text turned into the
// left-to-right visual order a plain text drawer shows as it is (FriBidi orders the runs, mirrors
// brackets and joins Arabic letters into their presentation forms; the glyph shaping of those
// forms, marks and kerning is left to the drawer's HarfBuzz).
#include <string>
#include <string_view>

namespace sc {

// UTF-8 to code points; malformed bytes come out as U+FFFD, so a bad string still draws.
std::u32string utf8_decode(std::string_view utf8);
// Code points to UTF-8.
std::string utf8_encode(std::u32string_view text);

// Does the text hold Arabic letters in logical order? Text with presentation forms has been shaped
// already (its marks, digits and punctuation stay in the basic block) and is drawn as it is.
bool has_logical_arabic(std::string_view utf8);

struct ArabicShaping {
  // Keep the vowel marks (tashkeel); off drops them.
  bool keep_marks = true;
  // Write the digits 0-9 as Arabic-Indic digits (U+0660..U+0669).
  bool arabic_indic_digits = false;
  // Each line is a right-to-left paragraph whatever its first letter; off, the first strong
  // letter of the line decides.
  bool right_to_left = false;
};

// Logical-order text to visual order with Arabic letters joined into presentation forms, line by
// line ('\n' separates lines, which keep their order). Numbers keep their left-to-right order.
std::string shape_arabic(std::string_view utf8, const ArabicShaping& how = {});

}  // namespace sc
