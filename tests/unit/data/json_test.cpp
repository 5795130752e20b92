/*
 * Feeds short JSON texts to sc::json::parse and checks either the value tree it returns or the
 * Error it fills in. Accepted texts are checked for values, source lines and decoded UTF-8 bytes.
 * Rejected ones must give a false result plus a message, and in places a position. Each test
 * stands alone, and most are tables run through one loop.
 */
#include <gtest/gtest.h>

#include "engine/data/json.h"

TEST(Json, ValuesLinesAndComments) {
  sc::json::Error err;
  auto v = sc::json::parse("// head\n{\n \"a\": 1, /* note */\n \"b\": [true, null, \"x\\n\\u00e9\"],\n \"c\": -2.5e1\n}", &err);
  ASSERT_TRUE(v) << err.message;
  EXPECT_EQ(v->find("a")->line, 3);
  EXPECT_TRUE(v->find("a")->integral);
  EXPECT_EQ(v->find("b")->items[2].text, "x\n\xc3\xa9");
  EXPECT_EQ(v->find("b")->line, 4);
  EXPECT_DOUBLE_EQ(v->find("c")->number, -25);
  EXPECT_FALSE(v->find("c")->integral);
}

TEST(Json, ErrorsNameLineAndColumn) {
  // Columns count from 1. A repeated key is reported at its value: in the fifth text the second
  // "a" starts at column 10, but the error is at 15, the 2.
  struct Case {
    const char* text;
    int line, column;
    const char* message;
  } cases[] = {
      {"{\n  \"a\": tru\n}", 2, 8, "unexpected character"},
      {"{\"a\": 1 \"b\": 2}", 1, 9, "expected ',' or '}'"},
      {"[1, 2", 1, 6, "unexpected end of file"},
      {"{\"a\": \"open\n\"}", 1, 12, "line break inside a string"},
      {"{\"a\": 1, \"a\": 2}", 1, 15, "appears twice"},
      {"{} x", 1, 4, "after the end"},
  };
  for (auto& c : cases) {
    sc::json::Error err;
    EXPECT_FALSE(sc::json::parse(c.text, &err)) << c.text;
    EXPECT_EQ(err.line, c.line) << c.text;
    EXPECT_EQ(err.column, c.column) << c.text;
    EXPECT_NE(err.message.find(c.message), std::string::npos) << err.message;
  }
}

TEST(Json, LimitsOnDepthAndSize) {
  sc::json::Error err;
  // The brackets balance, so only their depth can make this fail.
  std::string deep(100, '[');
  deep += std::string(100, ']');
  EXPECT_FALSE(sc::json::parse(deep, &err));
  EXPECT_NE(err.message.find("nesting"), std::string::npos);
  // Three characters against a size limit of 2; one level of nesting is well within 64.
  EXPECT_FALSE(sc::json::parse("[1]", &err, {64, 2}));
  EXPECT_NE(err.message.find("larger than"), std::string::npos);
}

// \u escapes: a pair makes one character; a half on its own, or a high half followed by
// anything but a low half, is an error (never a swallowed character or invalid UTF-8).
TEST(Json, SurrogateEscapes) {
  // Raw strings leave the escapes for the parser to decode. D83D DE00 gives 0x10000 + 0x3D * 0x400
  // + 0x200 = U+1F600, four bytes in UTF-8.
  struct Case {
    const char* text;
    const char* want;  // the string's bytes, or null for an error
  } cases[] = {
      {R"(["\uD83D\uDE00"])", "\xF0\x9F\x98\x80"},
      {R"(["\uDBFF\uDFFF"])", "\xF4\x8F\xBF\xBF"},
      {R"(["\uD83D\u0041"])", nullptr},
      {R"(["\uD83D\uD83D"])", nullptr},
      {R"(["\uD83Dx"])", nullptr},
      {R"(["\uD83D"])", nullptr},
      {R"(["\uD83D\n"])", nullptr},
      {R"(["\uDE00"])", nullptr},
      {R"(["a\uDE00\uD83D"])", nullptr},
  };
  for (auto& c : cases) {
    sc::json::Error err;
    auto v = sc::json::parse(c.text, &err);
    if (c.want) {
      ASSERT_TRUE(v) << c.text << ": " << err.message;
      EXPECT_EQ(v->items[0].text, c.want) << c.text;
    } else {
      EXPECT_FALSE(v) << c.text << " gave " << (v ? v->items[0].text : "");
      EXPECT_NE(err.message.find("surrogate"), std::string::npos) << c.text << ": " << err.message;
      EXPECT_EQ(err.line, 1);
    }
  }
}

// A number no double holds is an error at its place; one too small is 0.
TEST(Json, NumbersOutOfRange) {
  sc::json::Error err;
  for (const char* text : {"[1e400]", "[-1E905]", "{\"a\": 1e309}"}) {
    EXPECT_FALSE(sc::json::parse(text, &err)) << text;
    EXPECT_NE(err.message.find("too large"), std::string::npos) << err.message;
  }
  // 1.7e308 lies just under the largest double, about 1.8e308.
  auto v = sc::json::parse("[1e-400, 1.7e308]", &err);
  ASSERT_TRUE(v) << err.message;
  EXPECT_EQ(v->items[0].number, 0);
  EXPECT_DOUBLE_EQ(v->items[1].number, 1.7e308);
}
