/*
 * Exercises how settings are gathered from a base JSON file, an optional override file and single
 * values set in code, then read back through typed getters. Each test writes its JSON into a
 * scratch folder, loads it, checks the warnings and then reads keys by dotted path. The getters
 * take a default, so the tests pass one that differs from the stored value wherever a fallback
 * must be told from a real read. A rejected override must leave the base values readable and add
 * exactly one warning.
 */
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
  // A fatal check, since the next line indexes the first warning and would read past the end of an
  // empty list.
  ASSERT_EQ(s.warnings().size(), 1u);
  EXPECT_NE(s.warnings()[0].find(over + ":3:10:"), std::string::npos) << s.warnings()[0];
  // The 5 for "a" stands before the syntax error, so reading 1 shows that an override is taken
  // whole or not at all.
  EXPECT_EQ(s.get_int("a", 0), 1);  // nothing of the broken file was taken
  EXPECT_EQ(s.get_string("b", ""), "two");

  sc::Settings missing;
  // Unlike an absent override, an absent base file earns a warning.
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
  // The stored 2 is gone rather than hidden: the text does not parse as a number, so the default
  // comes back.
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

namespace {

// Files that used to stop the game: each is ignored with a warning naming it, and the base
// values stay.
TEST(Settings, HostileOverrideFilesAreIgnoredWithAWarning) {
  struct Case {
    const char* name;
    std::string text;
    const char* says;
  } cases[] = {
      {"huge_number", R"({"a": 1e400})", "number overflow"},
      {"fuzzer_bytes", "1E905E{", "over"},
      {"deep_objects", "", "deeper than"},
      {"deep_arrays", std::string(300000, '[') + std::string(300000, ']'), "deeper than"},
      {"bad_utf8", "{\"a\": \"\xff\xfe\"}", "invalid"},
  };
  // 20,000 nested objects: {"a":{"a":...}}.
  std::string deep;
  for (int i = 0; i < 20000; ++i) deep += "{\"a\":";
  deep += "1" + std::string(20000, '}');
  // Index 2 is the "deep_objects" row, whose text is left empty in the table; reordering the rows
  // means changing this index.
  cases[2].text = deep;
  for (auto& c : cases) {
    TempDir dir;
    auto base = dir.write("base.json", R"({"a": 1})");
    auto over = dir.write("settings.json", c.text);
    sc::Settings s;
    s.load(base, over);
    ASSERT_EQ(s.warnings().size(), 1u) << c.name;
    EXPECT_NE(s.warnings()[0].find(over), std::string::npos) << c.name << ": " << s.warnings()[0];
    EXPECT_NE(s.warnings()[0].find(c.says), std::string::npos) << c.name << ": " << s.warnings()[0];
    EXPECT_EQ(s.get_int("a", 0), 1) << c.name;
  }

  // A folder where the file would be.
  TempDir dir;
  auto base = dir.write("base.json", R"({"a": 1})");
  std::filesystem::create_directory(dir.path / "settings.json");
  sc::Settings s;
  s.load(base, (dir.path / "settings.json").string());
  ASSERT_EQ(s.warnings().size(), 1u);
  EXPECT_NE(s.warnings()[0].find("not a file"), std::string::npos) << s.warnings()[0];
  EXPECT_EQ(s.get_int("a", 0), 1);

  // Depth within the limit is read as before.
  sc::Settings ok;
  ok.load(dir.write("ok.json", R"({"a": {"b": {"c": [[1]]}}})"));
  EXPECT_TRUE(ok.warnings().empty());
  // An array counts as a value for has(), though an object does not.
  EXPECT_TRUE(ok.has("a.b.c"));
}

TEST(Settings, NumbersBeyondTheReadersTypeGiveTheDefault) {
  TempDir dir;
  sc::Settings s;
  s.load(dir.write("s.json", R"({"big": 1e300, "int_big": 3e9, "neg": -1e39})"));
  // 1e300 fits a double but not a float, whose largest value is about 3.4e38.
  EXPECT_EQ(s.get_float("big", 2), 2.f);
  EXPECT_EQ(s.get_float("neg", 2), 2.f);
  EXPECT_EQ(s.get_int("int_big", 4), 4);
  // The same 3e9 that exceeds the int maximum of 2147483647 is within float range and exactly
  // representable, so an exact comparison holds.
  EXPECT_EQ(s.get_float("int_big", 0), 3e9f);
}

}  // namespace
