#include "engine/services/settings.h"

#include <gtest/gtest.h>

#include "temp_dir.h"

namespace {

TEST(Settings, OverrideFileReplacesOnlyItsKeysAndNestedKeysAreDotted) {
  TempDir dir;
  auto base = dir.write("base.json", R"({
    // comments are allowed
    "mail_domain": "example.org",
    "host": {"rewarded_video": "none", "video_seconds": 3, "available": true,
             "deep": {"er": 1.5}},
    /* block comments too */
    "remote": {"url": "http://a/"}
  })");
  auto over = dir.write("over.json", R"({"host": {"rewarded_video": "grant"}, "remote.url": "http://b/"})");
  sc::Settings s;
  s.load(base, over);
  EXPECT_TRUE(s.warnings().empty());
  EXPECT_EQ(s.get_string("host.rewarded_video", ""), "grant");
  EXPECT_EQ(s.get_int("host.video_seconds", 0), 3);  // kept from the base
  EXPECT_TRUE(s.get_bool("host.available", false));
  EXPECT_EQ(s.get_float("host.deep.er", 0), 1.5f);
  EXPECT_EQ(s.get_string("remote.url", ""), "http://b/");
  EXPECT_EQ(s.get_string("mail_domain", ""), "example.org");
  EXPECT_FALSE(s.has("host"));  // objects are not values

  // A missing override file is simply no override.
  sc::Settings only_base;
  only_base.load(base, (dir.path / "absent.json").string());
  EXPECT_TRUE(only_base.warnings().empty());
  EXPECT_EQ(only_base.get_string("host.rewarded_video", ""), "none");
}

TEST(Settings, BrokenFileIsIgnoredWithFileLineAndColumn) {
  TempDir dir;
  auto base = dir.write("base.json", R"({"a": 1, "b": "two"})");
  // The second comma is on line 3, column 10.
  auto over = dir.write("over.json", "{\n  \"a\": 5,\n  \"b\": 6,,\n}\n");
  sc::Settings s;
  s.load(base, over);
  ASSERT_EQ(s.warnings().size(), 1u);
  EXPECT_NE(s.warnings()[0].find(over + ":3:10:"), std::string::npos) << s.warnings()[0];
  EXPECT_EQ(s.get_int("a", 0), 1);  // nothing of the broken file was taken
  EXPECT_EQ(s.get_string("b", ""), "two");

  sc::Settings missing;
  missing.load((dir.path / "nope.json").string());
  ASSERT_EQ(missing.warnings().size(), 1u);
  EXPECT_NE(missing.warnings()[0].find("nope.json"), std::string::npos);
}

TEST(Settings, GettersConvertWhereTheMeaningIsPlainAndDefaultOtherwise) {
  TempDir dir;
  sc::Settings s;
  s.load(dir.write("s.json", R"({"n": 2, "x": 2.5, "t": true, "s": "text", "arr": [1, 2], "nul": null})"));
  s.set("typed", "7");       // the playtest command gives text
  s.set("flag", "false");
  s.set("n", "overridden");  // a one-run override replaces any type

  EXPECT_EQ(s.get_int("typed", 0), 7);
  EXPECT_EQ(s.get_float("typed", 0), 7.f);
  EXPECT_EQ(s.get_string("typed", ""), "7");
  EXPECT_FALSE(s.get_bool("flag", true));
  EXPECT_EQ(s.get_string("n", ""), "overridden");
  EXPECT_EQ(s.get_int("n", -1), -1);
  EXPECT_EQ(s.get_int("x", -1), -1);  // not a whole number
  EXPECT_EQ(s.get_float("x", 0), 2.5f);
  EXPECT_EQ(s.get_string("x", ""), "2.5");
  EXPECT_EQ(s.get_string("t", ""), "true");
  EXPECT_EQ(s.get_bool("s", true), true);  // "text" is no boolean: the default
  EXPECT_EQ(s.get_float("s", -1), -1.f);
  EXPECT_EQ(s.get_string("arr", "d"), "d");
  EXPECT_EQ(s.get_string("nul", "d"), "d");
  EXPECT_EQ(s.get_string("absent", "d"), "d");
}

}  // namespace
