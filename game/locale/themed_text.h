#pragma once
// Themed labels: each names its text by an identifier, fetches it by the key "key_" + identifier
// in the saved language, shapes it for Arabic, and fetches it again whenever the theme's refresh
// broadcast fires (a language change). Text_Handler and Buttons_Handler draw on the two fixed
// identifier lists; Themed_Text carries any other key (HUD captions, dialog texts, names), with
// {0}, {1} ... filled from its arguments, and serves texts set from code through show_themed().
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/fields.h"
#include "engine/core/object.h"
#include "engine/ui/graphics.h"

namespace game {

// The text of a key as a themed label shows it, with whether it reads right to left: the saved
// language applied to the localisation package first (when it is one of the seven), placeholders
// filled, and for "Arabic" shaped (marks kept, Arabic-Indic digits, right-to-left lines).
struct ThemedText {
  std::string text;
  bool right_to_left = false;
};
ThemedText themed_text(std::string_view key, const std::vector<std::string>& args = {});
// The texts of several keys, a line each.
ThemedText themed_lines(const std::vector<std::string>& keys, const std::vector<std::string>& args = {});
// Puts the themed text of a key on a label, once.
void show_themed(sc::Label& label, std::string_view key, const std::vector<std::string>& args = {});
// The words of a key in the saved language, placeholders filled but not yet shaped: to be put
// into another themed text's placeholders, or joined with others into one text for
// show_themed_words.
std::string themed_words(std::string_view key, const std::vector<std::string>& args = {});
// Puts a text made of themed words on a label, shaped for the saved language as show_themed does.
void show_themed_words(sc::Label& label, std::string text);

// The digits 0-9 of a text as the saved language writes them: Arabic-Indic for "Arabic", else
// unchanged. A text holding Chinese characters keeps its digits in every language.
std::string themed_digits(std::string_view text);

// Texts set from code that stay on screen. They go through the label's Themed_Text (added when it
// has none), which keeps the key and arguments and fetches the text again on a language change.
// Setting what it already shows does nothing, so a per-frame caller costs a comparison.
void set_themed(sc::Label& label, std::string_view key, std::vector<std::string> args = {});
// The texts of several keys, a line each (the hints of a level).
void set_themed_lines(sc::Label& label, const std::vector<std::string>& keys);
// A text that code makes rather than takes from the language files (a count, a price, a countdown,
// a car's name): on a label themed by a key it fills the key's {0} ("Day {0}"), on any other
// label it shows as it is; either way with the language's digits.
void set_themed_value(sc::Label& label, std::string value);
// A name from scene data: a text key ("key_pistol") shows its text in the saved language, any
// other name shows as it is (with the language's digits).
void set_themed_name(sc::Label& label, const std::string& name);

class Text_Handler : public sc::Component {
 public:
  // The text identifiers; the key is "key_" + the name (see text_name()). 9 is not used.
  enum class Text_Name : int {
    congratsh = 0, congratsd = 1, failh = 2, faild = 3, gcompleted = 4, gfailed = 5, gpaused = 6,
    missions = 7, levels = 8, store = 10, setting = 11, music = 12, sound = 13, sensitivity = 14,
    exith = 15, exitd = 16, hotgames = 17, daily = 18, day = 19, pleaseWait = 20, skip = 21,
    clearDes = 22, failedDes = 23, tips = 24, description = 25, facethefear = 26, equipped = 27,
    ammosarelimitedusewisely = 28, animalkilled = 29, animlasnames = 30, beawareofattackinganimals = 31,
    bestofluck = 32, bulletsused = 33, gohuntcarnivorousanimalsonly = 34, loading = 35, missiontips = 36,
    remainingtime = 37, reward = 38, youcanclaimyourreward = 39, enemies = 40, score = 41,
    congratsreward = 42, failedreward = 43, deathvalley = 44, mysteriousland = 45, unleashthebeast = 46,
    videoisnotavailable = 47, stag = 48, lion = 49, elephant = 50, bear = 51, giraffe = 52, wolf = 53,
    zebra = 54, rhino = 55, bull = 56, kingkong = 57, dino = 58, jeep = 59, legojeep = 60, rubicon = 61,
    heli = 62,
  };

  Text_Name txt_Name = Text_Name::congratsh;
  int ref_font_ID = 0;

  // Subscribes, then fires the broadcast (so every subscribed text and button refreshes).
  void on_enable() override;
  void on_disable() override;
  void start() override;

  // Fetches this label's text again.
  void Update_language_Theme_Meta();
  // Keeps ref_font_ID inside the live theme's font list (0 when outside).
  void check_Exception();

  // The identifier's name ("pleaseWait"); empty for a value not in the list.
  static std::string_view text_name(Text_Name n);
  static std::optional<Text_Name> text_name_from(std::string_view name);
  // The key of an identifier: "key_" + its name.
  static std::string key_of(Text_Name n) { return "key_" + std::string(text_name(n)); }
  // The animal picker's names by number counted from 1 (1 stag ... 11 dino); any other: stag.
  static Text_Name animal_name(int number);

 private:
  sc::Event<>::Token sub_ = 0;
  bool subscribed_ = false;
};

class Buttons_Handler : public sc::Component {
 public:
  // The button identifiers; the key is "key_" + the name. `auto` is a C++ keyword, so its
  // enumerator is auto_; its name and key are still "auto" and "key_auto".
  enum class Buttons_Name : int {
    none = 0, play = 1, more = 2, rate = 3, free = 4, setting = 5, medikit = 6, weapons = 7, back = 8,
    yes = 9, no = 10, video = 11, home = 12, resume = 13, restart = 14, store = 15, exith = 16, next = 17,
    missions = 18, continuee = 19, auto_ = 20, languages = 21, skip = 22, buy = 23, daily = 24,
  };

  Buttons_Name btn_Name = Buttons_Name::none;
  int ref_font_ID = 0;
  int ref_bg_ID = 0;

  // Subscribes, then refreshes this button only.
  void on_enable() override;
  void on_disable() override;

  // Fetches the caption (the label of the first child) again.
  void Update_language_Theme_Meta();
  // Keeps both ids inside the live theme's lists (0 when outside); nothing calls it.
  void check_Exception();

  static std::string_view button_name(Buttons_Name n);
  static std::optional<Buttons_Name> button_name_from(std::string_view name);
  static std::string key_of(Buttons_Name n) { return "key_" + std::string(button_name(n)); }
  // The caption label: the label of the first child, null when there is none.
  sc::Label* caption() const;

 private:
  sc::Event<>::Token sub_ = 0;
  bool subscribed_ = false;
};

// A themed label for a key outside the two lists, on the label's own object. Without a key it
// shows its first argument as it is, with the language's digits (a level's number, a price).
class Themed_Text : public sc::Component {
 public:
  // The whole key ("key_fuel"), or empty for a value.
  std::string key;
  // The keys of further lines, each under the one before.
  std::vector<std::string> lines;
  // Fill {0}, {1} ... of the text; without a key, the first one is the text.
  std::vector<std::string> args;

  // Subscribes, then refreshes this label only.
  void on_enable() override;
  void on_disable() override;
  void Update_language_Theme_Meta();
  // New arguments, shown at once.
  void set_args(std::vector<std::string> values);
  // Has it put its text on the label yet (it does when enabled, or when set from code)?
  bool shown_once() const { return shown_; }

 private:
  bool shown_ = false;
  sc::Event<>::Token sub_ = 0;
  bool subscribed_ = false;
};

// Mirrors its object's rectangle left to right while the saved language is Arabic (and back when
// it is not), following language changes; with swap_arrows the arrow glyphs of its caption and
// the arrow icons on it turn round too, so a "next" arrow keeps pointing the way the screen reads.
class Mirror_For_Arabic : public sc::Component {
 public:
  bool swap_arrows = false;

  void on_enable() override;
  void on_disable() override;
  // Mirrored or not, as the saved language wants.
  void apply();
  bool mirrored() const { return mirrored_; }

 private:
  bool mirrored_ = false;
  sc::Event<>::Token sub_ = 0;
  bool subscribed_ = false;
};

void register_themed_text();

}  // namespace game

namespace sc {
// Scene data names an identifier by its name ("pleaseWait") or by its value (20).
template <>
struct FieldCodec<game::Text_Handler::Text_Name> {
  static bool read(game::Text_Handler::Text_Name& out, const json::Value& v, LoadContext& ctx);
};
template <>
struct FieldCodec<game::Buttons_Handler::Buttons_Name> {
  static bool read(game::Buttons_Handler::Buttons_Name& out, const json::Value& v, LoadContext& ctx);
};
}  // namespace sc
