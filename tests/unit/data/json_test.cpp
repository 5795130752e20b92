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
  std::string deep(100, '[');
  deep += std::string(100, ']');
  EXPECT_FALSE(sc::json::parse(deep, &err));
  EXPECT_NE(err.message.find("nesting"), std::string::npos);
  EXPECT_FALSE(sc::json::parse("[1]", &err, {64, 2}));
  EXPECT_NE(err.message.find("larger than"), std::string::npos);
}
