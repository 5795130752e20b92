/*
 * Builds a small content folder on disk, runs app::check_content on its root and searches the
 * returned error lines for the expected ones. Each test writes the scene list, one scene and seven
 * language files before the check, since the check works from that folder. Two fragments must meet
 * in one error line, and the exact error count then shows that nothing else was reported.
 */
#include "app/content_check.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

struct Content {
  fs::path root;
  Content() {
    // mkdtemp replaces the six X characters in place, so the template must be a writable string,
    // and root takes the name only after the call.
    std::string tmpl = (fs::temp_directory_path() / "sc_content_XXXXXX").string();
    if (mkdtemp(tmpl.data())) root = tmpl;
    fs::create_directories(root / "scenes");
    fs::create_directories(root / "locale");
  }
  ~Content() { fs::remove_all(root); }
  // The temporary stream closes at the end of the statement, so the text is on disk before a check
  // reads it. Writing a name again replaces the old file, which the first test uses for its second
  // round.
  void write(const std::string& name, const std::string& text) const { std::ofstream(root / name) << text; }
};

// An empty b is found in every line, so passing "" searches for a alone.
bool has_line(const std::vector<std::string>& lines, const std::string& a, const std::string& b) {
  for (const auto& l : lines)
    if (l.find(a) != std::string::npos && l.find(b) != std::string::npos) return true;
  return false;
}

TEST(ContentCheck, ALanguageWithoutAKeyThatASceneUsesFailsTheCheck) {
  Content c;
  c.write("scenes/build.json", R"({"scenes": ["Menu"]})");
  // The txt_Name pleaseWait is looked up as key_pleaseWait, while a Themed_Text key is used as
  // written. Go has no child, hence the caption error.
  c.write("scenes/Menu.json", R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Wait", "components": [{"type": "Label"}, {"type": "Text_Handler", "txt_Name": "pleaseWait"}]},
    {"name": "Fuel", "components": [{"type": "Label"}, {"type": "Themed_Text", "key": "key_fuel"}]},
    {"name": "Go", "components": [{"type": "Button"}, {"type": "Buttons_Handler", "btn_Name": "play"}]}]}]})");
  const char* full = R"({"key_pleaseWait": "...", "key_fuel": "F", "key_play": "P"})";
  for (const char* code : {"en", "zh-CN", "nl", "ja", "pt-BR", "ar"}) c.write(std::string("locale/") + code + ".json", full);
  c.write("locale/fr-FR.json", R"({"key_fuel": "Carburant", "key_play": "Jouer"})");

  auto errors = app::check_content(c.root.string());
  EXPECT_TRUE(has_line(errors, "fr-FR.json", "no text for \"key_pleaseWait\" (used by Menu: Canvas/Wait)"));
  EXPECT_TRUE(has_line(errors, "Menu: Canvas/Go", "a Buttons_Handler needs its caption label on its first child"));
  EXPECT_EQ(errors.size(), 2u) << ::testing::PrintToString(errors);

  // With the text added and the caption given, the same content is sound.
  c.write("locale/fr-FR.json", R"({"key_pleaseWait": "Patiente...", "key_fuel": "Carburant", "key_play": "Jouer"})");
  // Wait and Fuel are gone from this scene, so their texts are now unused, and that is no error.
  c.write("scenes/Menu.json", R"({"objects": [{"name": "Go", "components": [{"type": "Button"},
    {"type": "Buttons_Handler", "btn_Name": "play"}], "children": [{"name": "Go_Text", "components": [{"type": "Label"}]}]}]})");
  EXPECT_TRUE(app::check_content(c.root.string()).empty());
}

TEST(ContentCheck, KeysNamedInAComponentsDataAreLookedForToo) {
  Content c;
  c.write("scenes/build.json", R"({"scenes": ["Menu"]})");
  // The store's preview shows names that are keys in the saved language; a plain name is no key.
  // A label themed without a key shows its value; one with neither is a fault.
  c.write("scenes/Menu.json", R"({"objects": [
    {"name": "Store", "components": [{"type": "Store_Selection_Handler",
      "ref_weapons_Details": [{"ref_weapon_name": "key_pistol"}, {"ref_weapon_name": "Plain Name"}]}]},
    {"name": "Number", "components": [{"type": "Label"}, {"type": "Themed_Text", "args": ["7"]}]},
    {"name": "Bare", "components": [{"type": "Label"}, {"type": "Themed_Text"}]}]})");
  for (const char* code : {"en", "zh-CN", "nl", "ja", "pt-BR", "fr-FR", "ar"})
    c.write(std::string("locale/") + code + ".json", R"({"key_play": "P"})");

  auto errors = app::check_content(c.root.string());
  EXPECT_TRUE(has_line(errors, "en.json", "no text for \"key_pistol\" (used by Menu: Store)"));
  EXPECT_TRUE(has_line(errors, "Menu: Bare", "a Themed_Text needs a key, or a value as its argument"));
  EXPECT_FALSE(has_line(errors, "Plain Name", ""));
  EXPECT_FALSE(has_line(errors, "Number", ""));
  // The eighth error is the one for Bare.
  EXPECT_EQ(errors.size(), 8u) << ::testing::PrintToString(errors);  // key_pistol in each of seven files
}

}  // namespace
