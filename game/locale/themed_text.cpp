/*
 * Fetches texts by key in the saved language, puts them on labels and renews them when the
 * language changes. The components subscribe to the UI_Theme broadcast while enabled and refresh
 * themselves when it fires. The show functions write a label once, while the set functions store
 * key and arguments in a Themed_Text on the label's object, from which later broadcasts rebuild
 * the text. The "setlanguage" preference is the shared state: it is read again at each refresh,
 * and a name found in the table is applied to the localisation package before the lookup.
 */
#include "game/locale/themed_text.h"

#include <array>

#include "engine/base/log.h"
#include "engine/locale/localisation.h"
#include "engine/store/prefs.h"
#include "engine/text/shaping.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui.h"
#include "game/core/game_controller.h"
#include "game/locale/language_table.h"
#include "game/locale/ui_theme.h"

namespace game {

namespace {

// By value; 9 has no name.
constexpr std::array<std::string_view, 63> kTextNames{
    "congratsh", "congratsd", "failh", "faild", "gcompleted", "gfailed", "gpaused", "missions", "levels", "",
    "store", "setting", "music", "sound", "sensitivity", "exith", "exitd", "hotgames", "daily", "day",
    "pleaseWait", "skip", "clearDes", "failedDes", "tips", "description", "facethefear", "equipped",
    "ammosarelimitedusewisely", "animalkilled", "animlasnames", "beawareofattackinganimals", "bestofluck",
    "bulletsused", "gohuntcarnivorousanimalsonly", "loading", "missiontips", "remainingtime", "reward",
    "youcanclaimyourreward", "enemies", "score", "congratsreward", "failedreward", "deathvalley",
    "mysteriousland", "unleashthebeast", "videoisnotavailable", "stag", "lion", "elephant", "bear", "giraffe",
    "wolf", "zebra", "rhino", "bull", "kingkong", "dino", "jeep", "legojeep", "rubicon", "heli"};

// The position is the Buttons_Name value, so both lists must keep the same order. A name inserted
// in the middle would shift the ones after it and change what numbers in scene data mean.
constexpr std::array<std::string_view, 25> kButtonNames{
    "none", "play",  "more",  "rate",    "free",     "setting",   "medikit",   "weapons", "back",
    "yes",  "no",    "video", "home",    "resume",   "restart",   "store",     "exith",   "next",
    "missions", "continuee", "auto", "languages", "skip", "buy", "daily"};

// A value outside the list gives the same empty view as an unnamed slot, so callers test for empty
// only.
template <size_t N>
std::string_view name_at(const std::array<std::string_view, N>& names, int v) {
  return v >= 0 && v < static_cast<int>(N) ? names[v] : std::string_view();
}

template <size_t N>
int value_of(const std::array<std::string_view, N>& names, std::string_view name) {
  // Without this test an empty name would match the unnamed slot of kTextNames and come back as 9.
  if (name.empty()) return -1;
  for (size_t i = 0; i < N; ++i)
    if (names[i] == name) return static_cast<int>(i);
  return -1;
}

// Reads an identifier given by name or by value.
template <class E, size_t N>
bool read_identifier(E& out, const sc::json::Value& v, sc::LoadContext& ctx,
                     const std::array<std::string_view, N>& names, const char* list) {
  int value = -1;
  // A number counts only if it is whole and its slot has a name: for the text list 20 is accepted,
  // while 9 and 63 leave value at -1.
  if (v.is_string()) value = value_of(names, v.text);
  else if (v.is_number() && v.integral && !name_at(names, static_cast<int>(v.number)).empty())
    value = static_cast<int>(v.number);
  // On an error `out` keeps the value it had.
  if (value < 0)
    return ctx.error(v.line, std::string("expected a name of the ") + list + " (or its number), found " +
                                 (v.is_string() ? "\"" + v.text + "\"" : std::string(v.kind_name())));
  out = static_cast<E>(value);
  return true;
}

// Subscribes `fn` to the broadcast once.
template <class C>
void subscribe(C* self, sc::Event<>::Token& token, bool& subscribed) {
  // A second subscription would overwrite the token of the first, which could then no longer be
  // removed through it.
  if (subscribed) return;
  token = UI_Theme::ref_Language_UI_Theme().subscribe([self] { self->Update_language_Theme_Meta(); }, self);
  subscribed = true;
}

void unsubscribe(sc::Event<>::Token token, bool& subscribed) {
  if (subscribed) UI_Theme::ref_Language_UI_Theme().unsubscribe(token);
  subscribed = false;
}

// With a count of 3, id 2 stays and 3 becomes 0. The count is cast before the subtraction so that
// an empty list gives a limit of -1 instead of wrapping round; the result is then 0 as well,
// though the list has no such entry.
int checked_id(int id, size_t count) { return id < 0 || id > static_cast<int>(count) - 1 ? 0 : id; }

}  // namespace

// ------------------------------------------------------------------ the text of a key

ThemedText themed_text(std::string_view key, const std::vector<std::string>& args) {
  return themed_lines(std::vector<std::string>{std::string(key)}, args);
}

ThemedText themed_lines(const std::vector<std::string>& keys, const std::vector<std::string>& args) {
  // One read serves both steps of the refresh that look at the saved name: nothing between them
  // writes it.
  const std::string saved = sc::prefs::get_string("setlanguage");
  const int index = language_index(saved);
  // This must come before the lookups below. A saved name outside the table leaves the package in
  // the language it already has.
  if (index >= 0) sc::localisation().set_language(kLanguageTable[index].code);
  std::string text;
  for (size_t i = 0; i < keys.size(); ++i) {
    if (i) text += '\n';
    // Each line is filled from the same arguments, so {0} stands for the same value in all of
    // them. Without arguments the placeholders stay in the text as written.
    text += args.empty() ? sc::tr(keys[i]) : sc::fill_placeholders(sc::tr(keys[i]), args);
  }
  const bool arabic = saved == "Arabic";
  // Shaping comes last because Arabic letter forms depend on their neighbours: the arguments have
  // to be in place first, and their digits are converted along with the rest.
  if (arabic) text = sc::shape_arabic(text, {.keep_marks = true, .arabic_indic_digits = true, .right_to_left = true});
  return {std::move(text), arabic};
}

namespace {

void put(sc::Label& label, ThemedText t) {
  label.set_text(std::move(t.text));
  label.right_to_left = t.right_to_left;
}

}  // namespace

void show_themed(sc::Label& label, std::string_view key, const std::vector<std::string>& args) {
  put(label, themed_text(key, args));
}

// Applies the language as themed_lines does but stops before shaping, so that words put into a
// larger text are shaped once, with the whole.
std::string themed_words(std::string_view key, const std::vector<std::string>& args) {
  const int index = language_index(sc::prefs::get_string("setlanguage"));
  if (index >= 0) sc::localisation().set_language(kLanguageTable[index].code);
  return args.empty() ? sc::tr(key) : sc::fill_placeholders(sc::tr(key), args);
}

void show_themed_words(sc::Label& label, std::string text) {
  const bool arabic = sc::prefs::get_string("setlanguage") == "Arabic";
  if (arabic) text = sc::shape_arabic(text, {.keep_marks = true, .arabic_indic_digits = true, .right_to_left = true});
  put(label, {std::move(text), arabic});
}

namespace {

// Chinese and Japanese characters, and the full-width forms that go with them.
bool has_cjk(std::string_view text) {
  // 金 is U+91D1 and falls in the first range, which also takes in Japanese kana. ASCII digits,
  // U+0030 to U+0039, fall in none.
  for (char32_t c : sc::utf8_decode(text))
    if ((c >= 0x3000 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF)) return true;
  return false;
}

}  // namespace

std::string themed_digits(std::string_view text) {
  if (sc::prefs::get_string("setlanguage") != "Arabic") return std::string(text);
  // A text in Chinese characters (the level's "金币", the car shop's captions) is the same in every
  // language, and keeps the digits that go with its script.
  if (has_cjk(text)) return std::string(text);
  std::string out;
  // An Arabic-Indic digit takes two bytes in UTF-8 where the ASCII digit takes one, so double the
  // size covers a text made of digits alone.
  out.reserve(text.size() * 2);
  for (char c : text) {
    // '7' becomes U+0667. Going byte by byte is enough, because the bytes of a longer UTF-8
    // sequence are all 0x80 or above and cannot be taken for a digit.
    if (c >= '0' && c <= '9') out += sc::utf8_encode(std::u32string(1, static_cast<char32_t>(U'\u0660' + (c - '0'))));
    else out.push_back(c);
  }
  return out;
}

namespace {

Themed_Text& themed_of(sc::Label& label) {
  sc::Object* o = label.object();
  if (auto* t = o->get_component<Themed_Text>()) return *t;
  return *o->add_component<Themed_Text>();
}

void show_if_changed(Themed_Text& t, std::string key, std::vector<std::string> args,
                     std::vector<std::string> lines = {}) {
  // The stored fields are compared, not the label's text, so a text written to the label by other
  // means goes unnoticed. shown_once() covers fields that already match but have not yet reached
  // the label. A language change needs no test here, as it arrives through the broadcast.
  if (t.key == key && t.args == args && t.lines == lines && t.shown_once()) return;
  t.key = std::move(key);
  t.args = std::move(args);
  t.lines = std::move(lines);
  t.Update_language_Theme_Meta();
}

}  // namespace

void set_themed(sc::Label& label, std::string_view key, std::vector<std::string> args) {
  show_if_changed(themed_of(label), std::string(key), std::move(args));
}

void set_themed_lines(sc::Label& label, const std::vector<std::string>& keys) {
  // An empty list has no keys[0]. An empty key with one empty argument blanks the label, and the
  // default `lines` drops further lines left from an earlier call.
  if (keys.empty()) {
    show_if_changed(themed_of(label), std::string(), {std::string()});
    return;
  }
  // Three keys become `key` and two `lines`; the refresh joins them again in that order.
  show_if_changed(themed_of(label), keys[0], {}, std::vector<std::string>(keys.begin() + 1, keys.end()));
}

void set_themed_value(sc::Label& label, std::string value) {
  Themed_Text& t = themed_of(label);
  // Gauges call this every frame: the value already shown builds nothing (the same test as
  // show_if_changed's, without making its arguments first).
  if (t.args.size() == 1 && t.shown_once()) {
    if (t.args[0] == value) return;
    t.args[0] = std::move(value);  // in place: a counter's next value makes no new list
    t.Update_language_Theme_Meta();
    return;
  }
  // Reached on the first showing, or when the argument count is not one. The key and lines are
  // passed as copies of themselves, so they compare equal and survive the call.
  show_if_changed(t, t.key, {std::move(value)}, t.lines);
}

void set_themed_name(sc::Label& label, const std::string& name) {
  // The other branch clears the key, because a key left from an earlier name would take precedence
  // over the argument at the refresh.
  if (name.starts_with("key_")) set_themed(label, name);
  else show_if_changed(themed_of(label), std::string(), {name});
}

// ------------------------------------------------------------------ Text_Handler

std::string_view Text_Handler::text_name(Text_Name n) { return name_at(kTextNames, static_cast<int>(n)); }

std::optional<Text_Handler::Text_Name> Text_Handler::text_name_from(std::string_view name) {
  int v = value_of(kTextNames, name);
  return v < 0 ? std::nullopt : std::optional<Text_Name>(static_cast<Text_Name>(v));
}

Text_Handler::Text_Name Text_Handler::animal_name(int number) {
  if (number < 1 || number > 11) return Text_Name::stag;
  // Relies on stag to dino having consecutive values: stag is 48, so number 3 gives 48 + 3 - 1 =
  // 50, elephant, and 11 gives 58, dino.
  return static_cast<Text_Name>(static_cast<int>(Text_Name::stag) + number - 1);
}

void Text_Handler::on_enable() {
  // Subscribing comes first so that the broadcast reaches this label too. As each enabled
  // Text_Handler fires it, ten of them enabled in turn cause 1 + 2 + ... + 10 = 55 refreshes among
  // themselves.
  subscribe(this, sub_, subscribed_);
  UI_Theme::ref_updateAllText();
}

void Text_Handler::on_disable() { unsubscribe(sub_, subscribed_); }

void Text_Handler::start() { Update_language_Theme_Meta(); }

void Text_Handler::check_Exception() {
  UI_Theme* theme = Game_Controller::Instance()->ref_UI_Theme_Meta.get();
  if (!theme) return;  // no theme holder loaded: nothing to check against
  ref_font_ID = checked_id(ref_font_ID, theme->ref_Text_Font.size());
}

void Text_Handler::Update_language_Theme_Meta() {
  check_Exception();
  sc::Label* label = object()->get_component<sc::Label>();
  if (!label) return;
  show_themed(*label, key_of(txt_Name));
}

// ------------------------------------------------------------------ Buttons_Handler

std::string_view Buttons_Handler::button_name(Buttons_Name n) { return name_at(kButtonNames, static_cast<int>(n)); }

std::optional<Buttons_Handler::Buttons_Name> Buttons_Handler::button_name_from(std::string_view name) {
  int v = value_of(kButtonNames, name);
  return v < 0 ? std::nullopt : std::optional<Buttons_Name>(static_cast<Buttons_Name>(v));
}

sc::Label* Buttons_Handler::caption() const {
  // The count is tested before child(0) is touched. A first child without a label also gives null,
  // so callers have to test the result.
  return object()->child_count() ? object()->child(0)->get_component<sc::Label>() : nullptr;
}

void Buttons_Handler::on_enable() {
  subscribe(this, sub_, subscribed_);
  Update_language_Theme_Meta();
}

void Buttons_Handler::on_disable() { unsubscribe(sub_, subscribed_); }

void Buttons_Handler::check_Exception() {
  UI_Theme* theme = Game_Controller::Instance()->ref_UI_Theme_Meta.get();
  if (!theme) return;
  ref_font_ID = checked_id(ref_font_ID, theme->ref_Text_Font.size());
  ref_bg_ID = checked_id(ref_bg_ID, theme->ref_bg_Sprite.size());
}

void Buttons_Handler::Update_language_Theme_Meta() {
  if (sc::Label* label = caption()) show_themed(*label, key_of(btn_Name));
}

// ------------------------------------------------------------------ Themed_Text

void Themed_Text::on_enable() {
  subscribe(this, sub_, subscribed_);
  Update_language_Theme_Meta();
}

void Themed_Text::on_disable() { unsubscribe(sub_, subscribed_); }

void Themed_Text::Update_language_Theme_Meta() {
  sc::Label* label = object()->get_component<sc::Label>();
  if (!label) return;
  // Set only once a label is found, because the set functions rely on it to skip values already
  // shown.
  shown_ = true;
  if (!key.empty()) {
    // The main key goes in front, which makes it the top line; `lines` has no effect when the key
    // is empty.
    std::vector<std::string> keys{key};
    keys.insert(keys.end(), lines.begin(), lines.end());
    ThemedText t = themed_lines(keys, args);
    label->set_text(std::move(t.text));
    label->right_to_left = t.right_to_left;
    return;
  }
  // A number reads left to right in every language; only its digits change. Its alignment turns
  // only with a mirrored layout around it.
  label->set_text(themed_digits(args.empty() ? std::string_view() : std::string_view(args[0])));
  // Mirror_For_Arabic::apply sets the same flag on this label. Reading its state here makes both
  // agree whichever of the two the broadcast reaches first.
  const auto* mirror = object()->get_component<Mirror_For_Arabic>();
  label->right_to_left = mirror && mirror->mirrored();
}

// Refreshes even when the values are unchanged, unlike set_themed.
void Themed_Text::set_args(std::vector<std::string> values) {
  args = std::move(values);
  Update_language_Theme_Meta();
}

// ------------------------------------------------------------------ Mirror_For_Arabic

namespace {
// The skin's left and right arrow icons on an object and below it change places.
void swap_arrow_icons(sc::Object* o) {
  if (sc::Image* img = o->get_component<sc::Image>()) {
    // The `else` matters: with two separate tests, an icon just turned to the right would be
    // turned back at once.
    if (img->sprite == "ui_icon_left") img->sprite = "ui_icon_right";
    else if (img->sprite == "ui_icon_right") img->sprite = "ui_icon_left";
  }
  for (size_t i = 0; i < o->child_count(); ++i) swap_arrow_icons(o->child(i));
}
}  // namespace

void Mirror_For_Arabic::on_enable() {
  if (!subscribed_) {
    sub_ = UI_Theme::ref_Language_UI_Theme().subscribe([this] { apply(); }, this);
    subscribed_ = true;
  }
  // Also catches up with a language change made while the object was disabled and unsubscribed.
  apply();
}

// The layout stays as it is, and mirrored_ with it, so the next enable can tell whether anything
// has to turn.
void Mirror_For_Arabic::on_disable() { unsubscribe(sub_, subscribed_); }

void Mirror_For_Arabic::apply() {
  const bool want = sc::prefs::get_string("setlanguage") == "Arabic";
  // The steps below flip what they find, so running them twice for the same language would undo
  // the mirroring.
  if (want == mirrored_) return;
  mirrored_ = want;
  // A label of its own lines up from the right as well.
  if (sc::Label* own = object()->get_component<sc::Label>()) own->right_to_left = mirrored_;
  if (sc::UiRect* r = object()->get_component<sc::UiRect>()) {
    // Anchors 0.1 to 0.4 become 0.6 to 0.9, and minimum stays below maximum because the two trade
    // places. `lo` keeps the old minimum, which is overwritten before the maximum is worked out.
    const float lo = r->anchor_min.x;
    r->anchor_min.x = 1 - r->anchor_max.x;
    r->anchor_max.x = 1 - lo;
    r->pivot.x = 1 - r->pivot.x;
    r->position.x = -r->position.x;
  }
  if (!swap_arrows) return;
  if (sc::Label* l = sc::label_of(object())) {
    // Decoded first because ◀ and ▶ take several bytes each in UTF-8. Each character is looked at
    // once, so a swapped arrow is not swapped back.
    std::u32string t = sc::utf8_decode(l->text());
    for (char32_t& c : t) {
      switch (c) {
        case U'<': c = U'>'; break;
        case U'>': c = U'<'; break;
        case U'◀': c = U'▶'; break;
        case U'▶': c = U'◀'; break;
        default: break;
      }
    }
    l->set_text(sc::utf8_encode(t));
  }
  swap_arrow_icons(object());
}

// ------------------------------------------------------------------ registration

void register_themed_text() {
  sc::register_component<Text_Handler>("Text_Handler", [](sc::TypeBuilder<Text_Handler>& b) {
    b.field("txt_Name", &Text_Handler::txt_Name)
        .field("ref_font_ID", &Text_Handler::ref_font_ID)
        .method("Update_language_Theme_Meta", &Text_Handler::Update_language_Theme_Meta)
        .method("check_Exception", &Text_Handler::check_Exception);
  });
  sc::register_component<Buttons_Handler>("Buttons_Handler", [](sc::TypeBuilder<Buttons_Handler>& b) {
    b.field("btn_Name", &Buttons_Handler::btn_Name)
        .field("ref_font_ID", &Buttons_Handler::ref_font_ID)
        .field("ref_bg_ID", &Buttons_Handler::ref_bg_ID)
        .method("Update_language_Theme_Meta", &Buttons_Handler::Update_language_Theme_Meta)
        .method("check_Exception", &Buttons_Handler::check_Exception);
  });
  sc::register_component<Themed_Text>("Themed_Text", [](sc::TypeBuilder<Themed_Text>& b) {
    b.field("key", &Themed_Text::key)
        .field("lines", &Themed_Text::lines)
        .field("args", &Themed_Text::args)
        .method("Update_language_Theme_Meta", &Themed_Text::Update_language_Theme_Meta);
  });
  // mirrored_ is not registered and starts false, so scene data must hold the left-to-right form
  // of the rectangle and arrows.
  sc::register_component<Mirror_For_Arabic>("Mirror_For_Arabic", [](sc::TypeBuilder<Mirror_For_Arabic>& b) {
    b.field("swap_arrows", &Mirror_For_Arabic::swap_arrows).method("apply", &Mirror_For_Arabic::apply);
  });
}

}  // namespace game

namespace sc {

// "pleaseWait" and 20 both give Text_Name::pleaseWait.
bool FieldCodec<game::Text_Handler::Text_Name>::read(game::Text_Handler::Text_Name& out, const json::Value& v,
                                                      LoadContext& ctx) {
  return game::read_identifier(out, v, ctx, game::kTextNames, "text identifiers");
}

// Names are matched against kButtonNames, so "auto" is accepted and the enumerator's spelling
// "auto_" is an error.
bool FieldCodec<game::Buttons_Handler::Buttons_Name>::read(game::Buttons_Handler::Buttons_Name& out,
                                                            const json::Value& v, LoadContext& ctx) {
  return game::read_identifier(out, v, ctx, game::kButtonNames, "button identifiers");
}

}  // namespace sc
