/*
 * Exercises loading, lookup and checking of translations against small JSON files, one per
 * language, written to a temporary directory before each load. The file name without its extension
 * becomes the language code. Placeholder filling is tested separately on plain strings and needs
 * no files.
 */
#include "engine/locale/localisation.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

namespace {

// Owns a fresh directory for one test and removes it with its contents when the test ends, even
// after a failed ASSERT.
struct LocaleDir {
  std::filesystem::path path;
  LocaleDir() {
    // mkdtemp overwrites the X's in place, so it needs a writable string rather than the path
    // itself.
    std::string tmpl = (std::filesystem::temp_directory_path() / "sc_locale_XXXXXX").string();
    if (mkdtemp(tmpl.data())) path = tmpl;
  }
  ~LocaleDir() { std::filesystem::remove_all(path); }
  // The temporary stream closes at the end of the statement, so the text is on disk before load
  // reads it.
  void write(const std::string& name, const std::string& text) const { std::ofstream(path / name) << text; }
};

TEST(Localisation, TextsSwitchByCodeAndFallBackToEnglishThenTheKey) {
  LocaleDir d;
  d.write("en.json", R"({"key_play": "Play", "key_exit": "Exit"})");
  d.write("fr.json", R"({"key_play": "Jouer"})");
  sc::Localisation l;
  ASSERT_TRUE(l.load(d.path.string()));
  EXPECT_EQ(l.codes(), (std::vector<std::string>{"en", "fr"}));
  EXPECT_EQ(l.text("key_play"), "Play");
  EXPECT_TRUE(l.set_language("fr"));
  EXPECT_EQ(l.text("key_play"), "Jouer");
  EXPECT_EQ(l.text("key_exit"), "Exit");  // missing in French
  EXPECT_EQ(l.text("key_none"), "key_none");
  // A refused code must leave the current language as it was.
  EXPECT_FALSE(l.set_language("xx"));
  EXPECT_EQ(l.language(), "fr");
  EXPECT_FALSE(l.has("fr", "key_exit"));
  EXPECT_EQ(l.all_keys(), (std::vector<std::string>{"key_exit", "key_play"}));
}

TEST(Localisation, BrokenFilesAreReportedAndTheRestLoads) {
  LocaleDir d;
  d.write("en.json", "{\"key_play\": \"Play\",\n \"key_n\": 3}");
  d.write("ja.json", "{\"key_play\": ");
  d.write("nl.json", "[\"Spelen\"]");
  sc::Localisation l;
  std::vector<std::string> errors;
  ASSERT_TRUE(l.load(d.path.string(), &errors));
  ASSERT_EQ(errors.size(), 3u);
  EXPECT_NE(errors[0].find("en.json:2"), std::string::npos) << errors[0];
  EXPECT_NE(errors[1].find("ja.json"), std::string::npos) << errors[1];
  EXPECT_NE(errors[2].find("nl.json"), std::string::npos) << errors[2];
  EXPECT_EQ(l.codes(), (std::vector<std::string>{"en"}));
  EXPECT_EQ(l.text("key_play"), "Play");
  EXPECT_FALSE(sc::Localisation().load((d.path / "missing").string()));
}

TEST(Localisation, CheckNamesEveryGapWithItsFileAndKey) {
  LocaleDir d;
  d.write("en.json", R"({"key_play": "Play", "key_gold": "{0} gold", "key_exit": "Exit"})");
  d.write("fr.json", R"({"key_play": "Jouer", "key_gold": "{0} or", "key_exit": "Quitter", "key_extra": "En plus"})");
  d.write("nl.json", R"({"key_play": "Spelen", "key_gold": "goud", "key_exit": "Stoppen"})");
  sc::Localisation l;
  ASSERT_TRUE(l.load(d.path.string()));
  auto problems = l.check({"en", "fr", "nl", "ja"}, {{"key_play", "Main_Menu: Play"}, {"key_skip", "Main_Menu: Skip"}});
  auto has = [&](const std::string& file, const std::string& what) {
    for (const auto& p : problems)
      if (p.find(file) != std::string::npos && p.find(what) != std::string::npos) return true;
    return false;
  };
  EXPECT_TRUE(has("ja.json", "no such file"));
  EXPECT_TRUE(has("en.json", "\"key_extra\" (fr.json has it)"));
  EXPECT_TRUE(has("nl.json", "\"key_extra\""));
  for (const char* f : {"en.json", "fr.json", "nl.json"}) EXPECT_TRUE(has(f, "\"key_skip\" (used by Main_Menu: Skip)")) << f;
  EXPECT_TRUE(has("nl.json", "\"key_gold\" has other placeholders"));
  // One for the missing ja.json, two for key_extra (en, nl), three for key_skip (en, fr, nl) and
  // one for key_gold in nl make seven.
  EXPECT_EQ(problems.size(), 7u);
  for (const auto& p : problems) EXPECT_EQ(p.find("key_play"), std::string::npos) << p;
}

TEST(Localisation, PlaceholdersAreFilledByPosition) {
  EXPECT_EQ(sc::fill_placeholders("Mission {0}", {"2"}), "Mission 2");
  // An index without an argument, a non-numeric name and an unclosed brace stay as written.
  EXPECT_EQ(sc::fill_placeholders("{1} / {0} {2} {x} {", {"a", "b"}), "b / a {2} {x} {");
}

}  // namespace
