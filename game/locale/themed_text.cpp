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

constexpr std::array<std::string_view, 25> kButtonNames{
    "none", "play",  "more",  "rate",    "free",     "setting",   "medikit",   "weapons", "back",
    "yes",  "no",    "video", "home",    "resume",   "restart",   "store",     "exith",   "next",
    "missions", "continuee", "auto", "languages", "skip", "buy", "daily"};

template <size_t N>
std::string_view name_at(const std::array<std::string_view, N>& names, int v) {
  return v >= 0 && v < static_cast<int>(N) ? names[v] : std::string_view();
}

template <size_t N>
int value_of(const std::array<std::string_view, N>& names, std::string_view name) {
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
  if (v.is_string()) value = value_of(names, v.text);
  else if (v.is_number() && v.integral && !name_at(names, static_cast<int>(v.number)).empty())
    value = static_cast<int>(v.number);
  if (value < 0)
    return ctx.error(v.line, std::string("expected a name of the ") + list + " (or its number), found " +
                                 (v.is_string() ? "\"" + v.text + "\"" : std::string(v.kind_name())));
  out = static_cast<E>(value);
  return true;
}

// Subscribes `fn` to the broadcast once.
template <class C>
void subscribe(C* self, sc::Event<>::Token& token, bool& subscribed) {
  if (subscribed) return;
  token = UI_Theme::ref_Language_UI_Theme().subscribe([self] { self->Update_language_Theme_Meta(); }, self);
  subscribed = true;
}

void unsubscribe(sc::Event<>::Token token, bool& subscribed) {
  if (subscribed) UI_Theme::ref_Language_UI_Theme().unsubscribe(token);
  subscribed = false;
}

int checked_id(int id, size_t count) { return id < 0 || id > static_cast<int>(count) - 1 ? 0 : id; }

}  // namespace

// ------------------------------------------------------------------ the text of a key

namespace {

// The saved language applied to the localisation package (when it is one of the seven); its name.
std::string apply_saved_language() {
  std::string saved = sc::prefs::get_string("setlanguage");
  const int index = language_index(saved);
  if (index >= 0) sc::localisation().set_language(kLanguageTable[index].code);
  return saved;
}

std::string words_of(std::string_view key, const std::vector<std::string>& args) {
  return args.empty() ? sc::tr(key) : sc::fill_placeholders(sc::tr(key), args);
}

ThemedText shaped(std::string text, const std::string& saved) {
  const bool arabic = saved == "Arabic";
  if (arabic) text = sc::shape_arabic(text, {.keep_marks = true, .arabic_indic_digits = true, .right_to_left = true});
  return {std::move(text), arabic};
}

void put(sc::Label& label, ThemedText t) {
  label.set_text(std::move(t.text));
  label.right_to_left = t.right_to_left;
}

}  // namespace

ThemedText themed_text(std::string_view key, const std::vector<std::string>& args) {
  // One read serves both steps of the refresh that look at the saved name: nothing between them
  // writes it.
  const std::string saved = apply_saved_language();
  return shaped(words_of(key, args), saved);
}

void show_themed(sc::Label& label, std::string_view key, const std::vector<std::string>& args) {
  put(label, themed_text(key, args));
}

std::string themed_words(std::string_view key, const std::vector<std::string>& args) {
  apply_saved_language();
  return words_of(key, args);
}

void show_themed_words(sc::Label& label, std::string text) {
  put(label, shaped(std::move(text), sc::prefs::get_string("setlanguage")));
}

// ------------------------------------------------------------------ Text_Handler

std::string_view Text_Handler::text_name(Text_Name n) { return name_at(kTextNames, static_cast<int>(n)); }

std::optional<Text_Handler::Text_Name> Text_Handler::text_name_from(std::string_view name) {
  int v = value_of(kTextNames, name);
  return v < 0 ? std::nullopt : std::optional<Text_Name>(static_cast<Text_Name>(v));
}

Text_Handler::Text_Name Text_Handler::animal_name(int number) {
  if (number < 1 || number > 11) return Text_Name::stag;
  return static_cast<Text_Name>(static_cast<int>(Text_Name::stag) + number - 1);
}

void Text_Handler::on_enable() {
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
  if (sc::Label* label = object()->get_component<sc::Label>()) show_themed(*label, key, args);
}

void Themed_Text::set_args(std::vector<std::string> values) {
  args = std::move(values);
  Update_language_Theme_Meta();
}

// ------------------------------------------------------------------ Mirror_For_Arabic

void Mirror_For_Arabic::on_enable() {
  if (!subscribed_) {
    sub_ = UI_Theme::ref_Language_UI_Theme().subscribe([this] { apply(); }, this);
    subscribed_ = true;
  }
  apply();
}

void Mirror_For_Arabic::on_disable() { unsubscribe(sub_, subscribed_); }

void Mirror_For_Arabic::apply() {
  const bool want = sc::prefs::get_string("setlanguage") == "Arabic";
  if (want == mirrored_) return;
  mirrored_ = want;
  // A label of its own lines up from the right as well.
  if (sc::Label* own = object()->get_component<sc::Label>()) own->right_to_left = mirrored_;
  if (sc::UiRect* r = object()->get_component<sc::UiRect>()) {
    const float lo = r->anchor_min.x;
    r->anchor_min.x = 1 - r->anchor_max.x;
    r->anchor_max.x = 1 - lo;
    r->pivot.x = 1 - r->pivot.x;
    r->position.x = -r->position.x;
  }
  if (!swap_arrows) return;
  if (sc::Label* l = sc::label_of(object())) {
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
        .field("args", &Themed_Text::args)
        .method("Update_language_Theme_Meta", &Themed_Text::Update_language_Theme_Meta);
  });
  sc::register_component<Mirror_For_Arabic>("Mirror_For_Arabic", [](sc::TypeBuilder<Mirror_For_Arabic>& b) {
    b.field("swap_arrows", &Mirror_For_Arabic::swap_arrows).method("apply", &Mirror_For_Arabic::apply);
  });
}

}  // namespace game

namespace sc {

bool FieldCodec<game::Text_Handler::Text_Name>::read(game::Text_Handler::Text_Name& out, const json::Value& v,
                                                      LoadContext& ctx) {
  return game::read_identifier(out, v, ctx, game::kTextNames, "text identifiers");
}

bool FieldCodec<game::Buttons_Handler::Buttons_Name>::read(game::Buttons_Handler::Buttons_Name& out,
                                                            const json::Value& v, LoadContext& ctx) {
  return game::read_identifier(out, v, ctx, game::kButtonNames, "button identifiers");
}

}  // namespace sc
