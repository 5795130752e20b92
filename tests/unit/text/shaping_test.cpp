#include "engine/text/shaping.h"

#include <gtest/gtest.h>

namespace sc {
namespace {

// "سلام" seen left to right: meem alone (alef does not join onward), the lam-alef ligature, then
// the initial seen; the ligature leaves no placeholder behind.
constexpr const char* kSalam = "\uFEE1\uFEFC\uFEB3";
// "نعم": final meem, medial ain, initial noon.
constexpr const char* kNaam = "\uFEE2\uFECC\uFEE7";

TEST(ArabicShaping, WordsComeOutJoinedAndRightToLeft) {
  struct Case {
    const char* name;
    const char* in;
    ArabicShaping how;
    std::string out;
  };
  const ArabicShaping rtl{true, false, true};
  const ArabicShaping game{true, true, true};  // what themed labels ask for
  const Case cases[] = {
      {"word", "سلام", {}, kSalam},
      {"number stays left to right", "سلام 123", rtl, std::string("123 ") + kSalam},
      {"Arabic-Indic digits in order", "سلام 123", game, std::string("\u0661\u0662\u0663 ") + kSalam},
      {"a Latin word first in a right-to-left line", "OK نعم", rtl, std::string(kNaam) + " OK"},
      {"the first letter decides without the option", "OK نعم", {}, std::string("OK ") + kNaam},
      {"brackets are mirrored", "< رجوع", rtl, "\uFEC9\uFEEE\uFE9F\uFEAD >"},
      {"lines keep their order", "سلام\nنعم", {}, std::string(kSalam) + "\n" + kNaam},
      {"Latin text is left as it is", "abc 12", {}, "abc 12"},
      {"digits of a Latin line turn too; the line reads right to left", "Level 3", game, "\u0663 Level"},
      {"empty", "", game, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(shape_arabic(c.in, c.how), c.out) << c.name;
  EXPECT_FALSE(has_logical_arabic(kSalam));
  EXPECT_TRUE(has_logical_arabic("سلام"));
}

TEST(ArabicShaping, ShapedTextIsNeverTakenForLogicalText) {
  // Marks, Arabic-Indic digits and Arabic punctuation stay in the basic block when shaped; a drawer
  // that shaped such a text again would turn it back round.
  for (const char* logical : {"قيّمنا", "قُد، اركن، واجمع الذهب", "شاهد فيديو واحصل على 500 ذهب؟", "سلام"}) {
    ASSERT_TRUE(has_logical_arabic(logical)) << logical;
    EXPECT_FALSE(has_logical_arabic(shape_arabic(logical, {true, true, true}))) << logical;
  }
  EXPECT_FALSE(has_logical_arabic("\u0661\u0662 \u060C"));  // digits and a comma are no letters
  EXPECT_FALSE(has_logical_arabic("Stunt Cab"));
}

TEST(ArabicShaping, VowelMarksAreKeptAfterTheirLetterOrDropped) {
  const char* marked = "سَلام";  // a fatha on the seen
  std::string kept = shape_arabic(marked, {true, false, true});
  // Drawn left to right, the mark follows the letter that carries it: the seen comes last.
  EXPECT_EQ(kept, std::string("\uFEE1\uFEFC\uFEB3\u064E"));
  EXPECT_EQ(shape_arabic(marked, {false, false, true}), kSalam);
}

TEST(Utf8, DecodesEncodesAndReplacesBrokenBytes) {
  EXPECT_EQ(utf8_decode("a\xC3\xA9\xE4\xBD\xA0\xF0\x9F\x9A\x95"), (std::u32string{U'a', 0xE9, 0x4F60, 0x1F695}));
  EXPECT_EQ(utf8_encode(utf8_decode("a\xC3\xA9\xE4\xBD\xA0\xF0\x9F\x9A\x95")), "a\xC3\xA9\xE4\xBD\xA0\xF0\x9F\x9A\x95");
  EXPECT_EQ(utf8_decode("x\xC3"), (std::u32string{U'x', 0xFFFD}));
  EXPECT_EQ(utf8_decode("\xE4\x41\x42"), (std::u32string{0xFFFD, U'A', U'B'}));
}

}  // namespace
}  // namespace sc
