/*
 * Runs one table of names through is_content_name and content_name_problem and expects them to
 * agree: the problem text is empty exactly when the name is accepted.
 */
#include "engine/base/paths.h"

#include <gtest/gtest.h>

#include <string>

TEST(ContentNames, OnlyRelativeNamesThatStayInsideTheirFolder) {
  using namespace std::string_literals;
  // The s suffix keeps the characters after the embedded null; as a plain literal that name would
  // end there and read as "Main".
  struct Case {
    std::string name;
    bool ok;
  } cases[] = {
      {"Main_Menu", true},       {"ui/logo", true},          {"car..shiny", true},
      {"..hidden", true},        {"a/b/c.d", true},          {"", false},
      {"..", false},             {"../secret", false},       {"ui/../../etc/passwd", false},
      {"ui/..", false},          {"/etc/passwd", false},     {"./Main_Menu", false},
      {"ui/./logo", false},      {"Main\0../x"s, false},     {"//server/share", false},
  };
  for (auto& c : cases) {
    EXPECT_EQ(sc::is_content_name(c.name), c.ok) << c.name;
    EXPECT_EQ(sc::content_name_problem(c.name).empty(), c.ok) << c.name;
  }
}
