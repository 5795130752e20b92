// The language screen, the title picture, and the themed texts and buttons with their broadcast.
#include "engine/core/scene.h"
#include "engine/locale/localisation.h"
#include "engine/store/prefs.h"
#include "engine/text/shaping.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphics.h"
#include "game/core/game_controller.h"
#include "game/locale/language_handler.h"
#include "game/locale/language_table.h"
#include "game/locale/themed_text.h"
#include "game/locale/ui_theme.h"
#include "game_fixture.h"

using game::Buttons_Handler;
using game::Language_Handler;
using game::Text_Handler;
using game::UI_Theme;

namespace {

// Five fonts and two backgrounds, so font ids 0 to 4 and background ids 0 and 1 are valid. The
// tests on id limits depend on these sizes.
const char* kTheme = R"({"name": "UI_Theme", "components": [{"type": "UI_Theme",
  "ref_Text_Font": ["a", "b", "c", "d", "e"], "ref_bg_Sprite": ["x", "y"]}]})";

// The language screen (hidden until shown), seven entries with their name labels, and a title.
std::string language_scene() {
  // Fragments of JSON, collected entry by entry. Items in `entries` start with a comma because
  // they follow two other children; the other three lists put a comma between items only.
  std::string entries, refs, flags, titles;
  for (int i = 0; i < 7; ++i) {
    std::string n = std::to_string(i);
    entries += R"(, {"name": "L)" + n + R"(", "components": [{"type": "Image"}], "children": [
      {"name": "L)" + n + R"(_Name", "components": [{"type": "Label"}]}]})";
    refs += std::string(i ? ", " : "") + "\"L" + n + "\"";
    flags += std::string(i ? ", " : "") + "\"F" + n + "\"";
    titles += std::string(i ? ", " : "") + "\"T" + n + "\"";
  }
  // Screen and Title both start inactive, so a test can save a language first and decide itself
  // when their scripts come to life.
  return std::string(R"({"objects": [)") + kTheme + R"(,
    {"name": "Screen", "active": false, "components": [{"type": "Language_Handler",
      "ref_Default_language_Text": "Default_Text", "ref_Default_Language_img": "Default_Flag",
      "ref_languages": [)" + refs + R"(], "flag_sprites": [)" + flags + R"(],
      "normal_Sprite": "N", "selected_Sprite": "S"}],
     "children": [{"name": "Default_Text", "components": [{"type": "Label", "text": "row"}]},
                  {"name": "Default_Flag", "components": [{"type": "Image"}]})" + entries + R"(]},
    {"name": "Title", "active": false, "components": [{"type": "Image", "sprite": "none"},
      {"type": "tittle_Change_Sprite", "Tittle_Image": "Title", "tittle_Sprites": [)" + titles + R"(]}]}]})";
}

// Themed texts and buttons on two screens, the second hidden.
std::string themed_scene() {
  // One object for each case: a text named by identifier or by value, font ids inside and outside
  // the theme, a button with its own label and a child caption, a key with an argument, a hidden
  // screen, plain labels for code to fill, and two mirrored rectangles.
  return std::string(R"({"objects": [)") + kTheme + R"(,
    {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "Wait", "components": [{"type": "Label"}, {"type": "Text_Handler", "txt_Name": "pleaseWait"}]},
      {"name": "Font7", "components": [{"type": "Label"}, {"type": "Text_Handler", "txt_Name": 35, "ref_font_ID": 7}]},
      {"name": "Font4", "components": [{"type": "Label"}, {"type": "Text_Handler", "txt_Name": "loading", "ref_font_ID": 4}]},
      {"name": "Go", "components": [{"type": "Label", "text": "own"}, {"type": "Button"},
                                    {"type": "Buttons_Handler", "btn_Name": "continuee"}],
       "children": [{"name": "Go_Caption", "components": [{"type": "Label"}]}]},
      {"name": "Mission", "components": [{"type": "Label"}, {"type": "Themed_Text", "key": "key_mission", "args": ["3"]}]},
      {"name": "Other_Screen", "active": false, "children": [
        {"name": "Late", "components": [{"type": "Label"}, {"type": "Text_Handler", "txt_Name": "gpaused"}]},
        {"name": "Hidden_Code", "components": [{"type": "Label"}]}]},
      {"name": "Code", "components": [{"type": "Label"}]},
      {"name": "Count", "components": [{"type": "Label"}]},
      {"name": "Price", "components": [{"type": "UiRect"}, {"type": "Label", "alignment": "left"},
                                       {"type": "Mirror_For_Arabic"}]},
      {"name": "Level_No", "components": [{"type": "Label", "text": "12"}, {"type": "Themed_Text", "args": ["12"]}]},
      {"name": "Arrow", "components": [
        {"type": "UiRect", "anchor_min": [0, 0.5], "anchor_max": [0, 0.5], "pivot": [0, 0.5], "position": [20, 5]},
        {"type": "Label", "text": "<", "alignment": "left"}, {"type": "Mirror_For_Arabic", "swap_arrows": true}]}]}]})";
}

class LocaleTest : public GameTest {
 protected:
  // Writes four small language packages into the test's own directory. They hold the same five
  // keys, so a text that fails to switch shows up as the wrong language and not as a missing key.
  void SetUp() override {
    GameTest::SetUp();
    auto locale = dir_ / "locale";
    std::filesystem::create_directories(locale);
    // The temporary stream closes at the end of the statement, so each file is complete before
    // load() reads the directory.
    auto write = [&](const char* code, const char* json) { std::ofstream(locale / (std::string(code) + ".json")) << json; };
    write("en", R"({"key_pleaseWait": "Please wait", "key_continuee": "Continue", "key_loading": "Loading",
                    "key_gpaused": "Paused", "key_mission": "Mission {0}"})");
    write("zh-CN", R"({"key_pleaseWait": "请稍候", "key_continuee": "继续", "key_loading": "加载中",
                       "key_gpaused": "暂停", "key_mission": "任务 {0}"})");
    write("fr-FR", R"({"key_pleaseWait": "Patiente", "key_continuee": "Continuer", "key_loading": "Chargement",
                       "key_gpaused": "Pause", "key_mission": "Mission {0}"})");
    write("ar", R"({"key_pleaseWait": "انتظر", "key_continuee": "متابعة", "key_loading": "تحميل",
                    "key_gpaused": "توقف", "key_mission": "المهمة {0}"})");
    ASSERT_TRUE(sc::localisation().load(locale.string()));
    sc::localisation().set_language("en");  // the language of an earlier test stays otherwise
  }
  void TearDown() override {
    world_.reset();
    GameTest::TearDown();
  }
  void load(const std::string& scene) {
    // The old world is destroyed first. Assigning straight away would build the new one while the
    // old one still lived, and both would share the static theme holder.
    world_.reset();
    world_ = std::make_unique<sc::World>(sc::WorldConfig{make_content({{"Scene", scene}, {"Other", kEmptyScene}})});
    ASSERT_TRUE(world_->load_scene_now("Scene"));
    // One frame lets the start methods run before a test looks at the texts.
    world_->frame(kFrame);
  }
  sc::Object* find(const char* path) const { return world_->find_path(path); }
  std::string text(const char* path) const { return find(path)->get_component<sc::Label>()->text(); }
  std::string sprite(const char* path) const { return find(path)->get_component<sc::Image>()->sprite; }
  sc::Color color(const char* path) const { return find(path)->get_component<sc::Label>()->color; }
  // Activation creates the screen's script and the frame after it runs its start; the mydefaulat
  // counter tells the two steps apart.
  Language_Handler* show_language_screen() {
    find("Screen")->set_active(true);
    world_->frame(kFrame);
    return find("Screen")->get_component<Language_Handler>();
  }
  std::unique_ptr<sc::World> world_;
};

// Compares red, green and blue; alpha is left out.
void expect_color(sc::Color c, sc::Color want, const std::string& what) {
  EXPECT_FLOAT_EQ(c.r, want.r) << what;
  EXPECT_FLOAT_EQ(c.g, want.g) << what;
  EXPECT_FLOAT_EQ(c.b, want.b) << what;
}
constexpr sc::Color kGreen{0, 1, 0, 1}, kWhite{1, 1, 1, 1};

// ------------------------------------------------------------------ the language screen

TEST_F(LocaleTest, AFirstShowingAppliesAndSavesTheChineseDefault) {
  load(language_scene());
  Language_Handler* h = show_language_screen();
  EXPECT_EQ(sc::prefs::get_string("setlanguage"), "Chinese");
  EXPECT_EQ(sc::localisation().language(), "zh-CN");
  EXPECT_EQ(game::Game_Controller::Instance()->ref_Language_Handler.get(), h);
  EXPECT_EQ(sprite("L1"), "S");
  expect_color(color("L1/L1_Name"), kGreen, "Chinese entry");
  // The scene gave this label the text "row", so the screen itself must have written the default's
  // name.
  EXPECT_EQ(text("Default_Text"), "Default(Chinese)");
  EXPECT_EQ(sprite("Default_Flag"), "F1");
  EXPECT_EQ(h->current_lang, 1);
  EXPECT_EQ(h->mydefaulat, 2);  // once at creation, once at start
}

TEST_F(LocaleTest, ASavedChoiceSurvivesTheScreensCreation) {
  // Creation once saved Chinese over whatever the player had chosen.
  for (const char* saved : {"French", "English", "Arabic"}) {
    // Saved before the scene is loaded, because the behaviour under test happens when the screen
    // is created.
    sc::prefs::set_string("setlanguage", saved);
    load(language_scene());
    Language_Handler* h = show_language_screen();
    const int index = game::language_index(saved);
    EXPECT_EQ(sc::prefs::get_string("setlanguage"), saved);
    EXPECT_EQ(sc::localisation().language(), game::kLanguageTable[index].code) << saved;
    EXPECT_EQ(h->current_lang, index) << saved;
    EXPECT_EQ(h->mydefaulat, 1) << saved;  // start only
    // Built from the table index: French is 5, which gives the entry "L5" and its label
    // "L5/L5_Name".
    const std::string entry = "L" + std::to_string(index);
    EXPECT_EQ(sprite(entry.c_str()), "S") << saved;
    expect_color(color((entry + "/" + entry + "_Name").c_str()), kGreen, saved);
    EXPECT_EQ(text("Default_Text"), "Default(Chinese)") << saved;  // the row names the default all the same
    EXPECT_EQ(sprite("Default_Flag"), "F1") << saved;
  }
}

TEST_F(LocaleTest, ANameOutsideTheTableCountsAsNone) {
  // Names are matched with their case, so this counts as no choice and the screen falls back to
  // Chinese.
  sc::prefs::set_string("setlanguage", "french");
  load(language_scene());
  show_language_screen();
  EXPECT_EQ(sc::prefs::get_string("setlanguage"), "Chinese");
}

TEST_F(LocaleTest, PickingALanguageMovesTheSelectionAndSavesIt) {
  load(language_scene());
  Language_Handler* h = show_language_screen();
  h->Change_Lang(5);
  EXPECT_EQ(sc::prefs::get_string("setlanguage"), "French");
  EXPECT_EQ(sc::localisation().language(), "fr-FR");
  EXPECT_EQ(sprite("L5"), "S");
  expect_color(color("L5/L5_Name"), kGreen, "French");
  // The entry that was selected before gets the normal sprite and the white name back.
  EXPECT_EQ(sprite("L1"), "N");
  expect_color(color("L1/L1_Name"), kWhite, "Chinese");
  // The selected entry again: it stays selected and green.
  h->Change_Lang(5);
  EXPECT_EQ(sprite("L5"), "S");
  expect_color(color("L5/L5_Name"), kGreen, "French again");
  // Both the previous and the current entry are 5 now. Clearing the previous one has to come
  // before marking the current one, or the entry would end up white.
  EXPECT_EQ(h->prev_lang, 5);
  // An index outside the table names no language: nothing changes.
  h->Change_Lang(7);
  // The seven entries have indices 0 to 6, so 7 is the first one past the end.
  EXPECT_EQ(h->current_lang, 5);
  EXPECT_EQ(sc::prefs::get_string("setlanguage"), "French");
}

TEST_F(LocaleTest, TheLanguageIndexIsKeptApart) {
  load(language_scene());
  Language_Handler* h = show_language_screen();
  // set_Language stores a number that get_Language returns. It neither saves a language name nor
  // switches the texts; Change_Lang does that.
  h->set_Language(3);
  EXPECT_EQ(h->get_Language(), 3);
  EXPECT_EQ(sc::prefs::get_string("setlanguage"), "Chinese");
  EXPECT_EQ(sc::localisation().language(), "zh-CN");
}

TEST_F(LocaleTest, TheTitleShowsThePictureOfTheSavedLanguageWhenShown) {
  struct Case {
    const char* saved;
    const char* picture;
  } cases[] = {{"Arabic", "T6"}, {"French", "T5"}, {"English", "T0"}, {"", "T0"}, {"arabic", "T0"}, {"Klingon", "T0"}};
  for (const Case& c : cases) {
    sc::prefs::set_string("setlanguage", c.saved);
    load(language_scene());
    // The picture is chosen during activation: no frame runs before the check. A name with no
    // exact match in the table, wrong case included, shows the first picture.
    find("Title")->set_active(true);
    EXPECT_EQ(sprite("Title"), c.picture) << c.saved;
  }
  // It does not follow a change while it stays shown, and does when shown again.
  sc::prefs::set_string("setlanguage", "Japanese");
  EXPECT_EQ(sprite("Title"), "T0");
  // Hiding and showing again repeats the choice with the name saved by then; Japanese has index 3.
  find("Title")->set_active(false);
  find("Title")->set_active(true);
  EXPECT_EQ(sprite("Title"), "T3");
}

// ------------------------------------------------------------------ themed texts and buttons

TEST_F(LocaleTest, LabelsFetchTheirKeyInTheSavedLanguage) {
  load(themed_scene());
  EXPECT_EQ(text("Wait"), "Please wait");  // nothing saved: the package's language stays
  EXPECT_EQ(text("Go/Go_Caption"), "Continue");
  EXPECT_EQ(text("Go"), "own");  // a button's caption is its first child's label
  EXPECT_EQ(text("Mission"), "Mission 3");
  sc::prefs::set_string("setlanguage", "French");
  // The broadcast reads the saved name, switches the localisation to it and refreshes the
  // subscribed texts and buttons. Saving the name alone changes nothing on screen.
  UI_Theme::ref_updateAllText();
  EXPECT_EQ(sc::localisation().language(), "fr-FR");
  EXPECT_EQ(text("Wait"), "Patiente");
  EXPECT_EQ(text("Go/Go_Caption"), "Continuer");
  EXPECT_EQ(text("Late"), "");  // hidden: not subscribed
}

TEST_F(LocaleTest, ArabicIsShapedOnlyForTheExactSavedName) {
  load(themed_scene());
  sc::prefs::set_string("setlanguage", "Arabic");
  UI_Theme::ref_updateAllText();
  // The argument is filled in before shaping, so the expected value shapes the whole sentence and
  // the digit 3 is converted with it.
  const std::string shaped = sc::shape_arabic("المهمة 3", {true, true, true});
  EXPECT_EQ(text("Mission"), shaped);
  EXPECT_NE(shaped.find("\u0663"), std::string::npos);  // the digit in Arabic-Indic form
  EXPECT_EQ(text("Wait"), sc::shape_arabic("انتظر", {true, true, true}));
  auto* wait = find("Wait")->get_component<sc::Label>();
  EXPECT_TRUE(wait->right_to_left);
  // Lower case is not the saved name: no switch, no shaping.
  sc::prefs::set_string("setlanguage", "French");
  UI_Theme::ref_updateAllText();
  sc::prefs::set_string("setlanguage", "arabic");
  UI_Theme::ref_updateAllText();
  EXPECT_EQ(sc::localisation().language(), "fr-FR");
  EXPECT_EQ(text("Wait"), "Patiente");
  EXPECT_FALSE(wait->right_to_left);
}

TEST_F(LocaleTest, EnablingATextRefreshesTheButtonsOfOtherScreens) {
  load(themed_scene());
  sc::prefs::set_string("setlanguage", "Chinese");  // saved, no broadcast yet
  // The caption keeps the old language because saving a preference does not notify anyone.
  EXPECT_EQ(text("Go/Go_Caption"), "Continue");
  // Enabling this screen sends a refresh to everything subscribed, so a button and a text outside
  // it change too.
  find("Other_Screen")->set_active(true);
  EXPECT_EQ(text("Late"), "暂停");
  EXPECT_EQ(text("Go/Go_Caption"), "继续");
  EXPECT_EQ(text("Wait"), "请稍候");
}

TEST_F(LocaleTest, FontIdsOutsideTheThemeAreReset) {
  load(themed_scene());
  // An id past the last font goes back to 0, while 4, the last valid one, is kept.
  EXPECT_EQ(find("Font7")->get_component<Text_Handler>()->ref_font_ID, 0);
  EXPECT_EQ(find("Font4")->get_component<Text_Handler>()->ref_font_ID, 4);
  EXPECT_EQ(text("Font7"), "Loading");  // given by value 35
  auto* b = find("Go")->get_component<Buttons_Handler>();
  // Five fonts and two backgrounds make 5 and 2 the smallest invalid ids. They are set after
  // start, so the check has to be called by hand.
  b->ref_font_ID = 5;
  b->ref_bg_ID = 2;
  b->check_Exception();
  EXPECT_EQ(b->ref_font_ID, 0);
  EXPECT_EQ(b->ref_bg_ID, 0);
}

TEST_F(LocaleTest, ASecondThemeHolderRemovesItself) {
  load(themed_scene());
  UI_Theme* first = UI_Theme::instance.get();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(game::Game_Controller::Instance()->ref_UI_Theme_Meta.get(), first);
  // The first holder outlives the scene change, and the reloaded scene brings another. Two frames
  // give the load and the removal of the newcomer time to finish.
  world_->load_scene("Scene");  // the same scene with its own holder again
  world_->frame(kFrame);
  world_->frame(kFrame);
  EXPECT_EQ(UI_Theme::instance.get(), first);
  int holders = 0;
  for (sc::Object* o : world_->all_roots()) holders += o->get_component<UI_Theme>() != nullptr;
  EXPECT_EQ(holders, 1);
  // Ids past the end of a list return an empty name instead of reading outside it.
  EXPECT_EQ(first->get_Font(4), "e");
  EXPECT_EQ(first->get_Font(5), "");
  EXPECT_EQ(first->get_BG(1), "y");
}

TEST_F(LocaleTest, ArabicMirrorsMarkedRectanglesAndArrowsAndBack) {
  load(themed_scene());
  auto* r = find("Arrow")->get_component<sc::UiRect>();
  auto* l = find("Arrow")->get_component<sc::Label>();
  sc::prefs::set_string("setlanguage", "Arabic");
  UI_Theme::ref_updateAllText();
  // Horizontal anchors and pivot become 1 - x, so 0 turns into 1, and the offset changes sign from
  // 20 to -20. The vertical offset stays at 5.
  EXPECT_FLOAT_EQ(r->anchor_min.x, 1);
  EXPECT_FLOAT_EQ(r->anchor_max.x, 1);
  EXPECT_FLOAT_EQ(r->pivot.x, 1);
  EXPECT_FLOAT_EQ(r->position.x, -20);
  EXPECT_FLOAT_EQ(r->position.y, 5);
  EXPECT_EQ(l->text(), ">");
  EXPECT_EQ(l->shown_alignment(), sc::TextAlign::kMiddleRight);
  // A flip applied on each broadcast would bring the position back to 20 here, so the component
  // has to remember whether it is mirrored.
  UI_Theme::ref_updateAllText();  // again: no second mirroring
  EXPECT_FLOAT_EQ(r->position.x, -20);
  // No package was written for Dutch, so the checks cover layout and arrow, not a translated text.
  sc::prefs::set_string("setlanguage", "Dutch");
  UI_Theme::ref_updateAllText();
  EXPECT_FLOAT_EQ(r->anchor_min.x, 0);
  EXPECT_FLOAT_EQ(r->pivot.x, 0);
  EXPECT_FLOAT_EQ(r->position.x, 20);
  EXPECT_EQ(l->text(), "<");
  EXPECT_EQ(l->shown_alignment(), sc::TextAlign::kMiddleLeft);
}

TEST_F(LocaleTest, TextsSetFromCodeFollowALanguageChange) {
  load(themed_scene());
  auto* code = find("Code")->get_component<sc::Label>();
  auto* count = find("Count")->get_component<sc::Label>();
  auto* mission = find("Mission")->get_component<sc::Label>();
  auto* hidden = find("Hidden_Code")->get_component<sc::Label>();
  // Three ways to fill a label from code: a key, a bare value, and a value for a label that
  // already has a key. In the last case the value replaces the argument from the scene, so
  // "Mission 3" becomes "Mission 7".
  game::set_themed(*code, "key_gpaused");
  game::set_themed_value(*count, "1234");
  game::set_themed_value(*mission, "7");  // fills the {0} of the label's own key
  game::set_themed(*hidden, "key_continuee");
  auto* price = find("Price")->get_component<sc::Label>();
  game::set_themed_value(*price, "800");
  EXPECT_EQ(code->text(), "Paused");
  EXPECT_EQ(count->text(), "1234");
  EXPECT_EQ(text("Mission"), "Mission 7");
  EXPECT_EQ(hidden->text(), "Continue");  // set at once, though not on screen

  sc::prefs::set_string("setlanguage", "Arabic");
  UI_Theme::ref_updateAllText();
  EXPECT_EQ(code->text(), sc::shape_arabic("توقف", {true, true, true}));
  EXPECT_TRUE(code->right_to_left);
  // Numbers keep their order and alignment; their digits are Arabic-Indic.
  EXPECT_EQ(count->text(), "\u0661\u0662\u0663\u0664");
  EXPECT_FALSE(count->right_to_left);
  EXPECT_EQ(price->shown_alignment(), sc::TextAlign::kMiddleRight);  // but a mirrored layout turns it
  // This label has an argument but no key, so the argument itself is shown with its digits
  // converted.
  EXPECT_EQ(text("Level_No"), "\u0661\u0662");
  EXPECT_EQ(game::themed_digits("15金币"), "15金币");  // Chinese words keep the digits of their script
  EXPECT_EQ(text("Mission"), sc::shape_arabic("المهمة 7", {true, true, true}));
  EXPECT_EQ(hidden->text(), "Continue");  // hidden: not subscribed, until shown
  // Showing the screen subscribes the label, which then catches up with the language chosen while
  // it was hidden.
  find("Other_Screen")->set_active(true);
  EXPECT_EQ(hidden->text(), sc::shape_arabic("متابعة", {true, true, true}));

  sc::prefs::set_string("setlanguage", "French");
  UI_Theme::ref_updateAllText();
  EXPECT_EQ(code->text(), "Pause");
  EXPECT_FALSE(code->right_to_left);
  // The plain digits return, so the label must keep the value it was given and not convert what it
  // last displayed.
  EXPECT_EQ(count->text(), "1234");
  EXPECT_EQ(text("Level_No"), "12");

  // A name from scene data: a key shows its text, anything else as it is, also after a refresh.
  game::set_themed_name(*code, "key_continuee");
  EXPECT_EQ(code->text(), "Continuer");
  // This name is not a key, so it replaces the key set just before and the refresh must not bring
  // "Continuer" back.
  game::set_themed_name(*code, "Yellow Cab 2");
  UI_Theme::ref_updateAllText();
  EXPECT_EQ(code->text(), "Yellow Cab 2");
}

TEST(ThemedNames, KeysFollowTheIdentifierListsExactly) {
  using T = Text_Handler::Text_Name;
  using B = Buttons_Handler::Buttons_Name;
  EXPECT_EQ(Text_Handler::key_of(T::pleaseWait), "key_pleaseWait");
  // Scene data may name an identifier by its number, as the themed scene does with 35, so the
  // numbers must not shift when the list is edited.
  EXPECT_EQ(static_cast<int>(T::pleaseWait), 20);
  EXPECT_EQ(Buttons_Handler::key_of(B::continuee), "key_continuee");
  // `auto` is a reserved word in C++, so the identifier carries an underscore that the key leaves
  // out.
  EXPECT_EQ(Buttons_Handler::key_of(B::auto_), "key_auto");
  EXPECT_EQ(Text_Handler::text_name(static_cast<T>(9)), "");
  EXPECT_EQ(Text_Handler::text_name(T::heli), "heli");
  EXPECT_EQ(static_cast<int>(T::heli), 62);
  EXPECT_EQ(Buttons_Handler::button_name(B::daily), "daily");
  // Every name reads back to its value.
  for (int v = 0; v <= 62; ++v) {
    std::string_view n = Text_Handler::text_name(static_cast<T>(v));
    if (v == 9) continue;
    ASSERT_FALSE(n.empty()) << v;
    EXPECT_EQ(static_cast<int>(*Text_Handler::text_name_from(n)), v) << n;
  }
  for (int v = 0; v <= 24; ++v)
    EXPECT_EQ(static_cast<int>(*Buttons_Handler::button_name_from(Buttons_Handler::button_name(static_cast<B>(v)))), v);
  // Names in both lists give the same key.
  for (const char* both : {"setting", "store", "exith", "missions", "skip", "daily"})
    EXPECT_EQ(Text_Handler::key_of(*Text_Handler::text_name_from(both)),
              Buttons_Handler::key_of(*Buttons_Handler::button_name_from(both)));
}

TEST(ThemedNames, TheAnimalPickerCountsFromOne) {
  using T = Text_Handler::Text_Name;
  // Picks count from 1 to 11; 0 and 12 lie just outside and fall back to the stag.
  const std::pair<int, T> cases[] = {{1, T::stag},   {2, T::lion},      {3, T::elephant}, {7, T::zebra},
                                     {10, T::kingkong}, {11, T::dino}, {0, T::stag},     {12, T::stag}};
  for (auto [n, name] : cases) EXPECT_EQ(Text_Handler::animal_name(n), name) << n;
}

TEST_F(LocaleTest, SceneDataNamesIdentifiersByNameOrValueOnly) {
  // Three near misses: wrong case, the unused value 9, and 63, one past the last value.
  for (const char* bad : {R"("txt_Name": "PleaseWait")", R"("txt_Name": 9)", R"("txt_Name": 63)"}) {
    std::string scene = std::string(R"({"objects": [{"name": "T", "components": [{"type": "Label"}, {"type": "Text_Handler", )") +
                        bad + "}]}]}";
    // The builder is used directly, without a world, so that its error list can be read. Exactly
    // one error is expected, and it names both the component and the field.
    sc::SceneBuilder builder(make_content({{"Bad", scene}}));
    auto built = builder.build_file("Bad");
    ASSERT_EQ(built.errors.size(), 1u) << bad;
    EXPECT_NE(built.errors[0].find("Text_Handler.txt_Name"), std::string::npos) << built.errors[0];
  }
}

}  // namespace
