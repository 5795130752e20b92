/*
 * Walks object trees depth first and gathers the text keys their components use, together with the
 * places where a themed component lacks its label. Results are added to the caller's TextKeyUse,
 * so several scenes and prefabs can share one.
 */
#include "game/locale/text_keys.h"

#include "game/locale/language_table.h"
#include "game/locale/themed_text.h"

namespace game {

namespace {

std::string path_of(const sc::Object* o) {
  std::string p = o->name;
  for (const sc::Object* up = o->parent(); up; up = up->parent()) p = up->name + "/" + p;
  return p;
}

void walk(const std::string& source, const sc::Object* o, TextKeyUse& out) {
  // emplace leaves an existing entry alone, so a key keeps the place where it was first met.
  auto use = [&](const std::string& key) { out.keys.emplace(key, source + ": " + path_of(o)); };
  auto fault = [&](const std::string& what) { out.errors.push_back(source + ": " + path_of(o) + ": " + what); };
  for (const auto& c : o->components()) {
    if (auto* t = dynamic_cast<const Text_Handler*>(c.get())) {
      use(Text_Handler::key_of(t->txt_Name));
      if (!o->get_component<sc::Label>()) fault("a Text_Handler needs a label on its own object");
    } else if (auto* b = dynamic_cast<const Buttons_Handler*>(c.get())) {
      use(Buttons_Handler::key_of(b->btn_Name));
      if (!b->caption()) fault("a Buttons_Handler needs its caption label on its first child");
    } else if (auto* x = dynamic_cast<const Themed_Text*>(c.get())) {
      if (!x->key.empty()) use(x->key);
      for (const std::string& k : x->lines) use(k);
      if (!o->get_component<sc::Label>()) fault("a Themed_Text needs a label on its own object");
      if (x->key.empty() && x->args.empty()) fault("a Themed_Text needs a key, or a value as its argument");
    }
    // This test stands outside the chain above, so a themed component that is also a Text_Key_User
    // has both sets of keys collected. Text_Key_User does not derive from sc::Component, hence the
    // cast across.
    if (auto* u = dynamic_cast<const Text_Key_User*>(c.get())) {
      std::vector<std::string> keys;
      u->used_text_keys(keys);
      for (const std::string& k : keys) use(k);
    }
  }
  for (const auto& ch : o->children()) walk(source, ch.get(), out);
}

}  // namespace

void collect_text_keys(const std::string& source, const std::vector<sc::Object*>& roots, TextKeyUse& out) {
  for (const sc::Object* r : roots) walk(source, r, out);
}

std::vector<std::string> language_codes() {
  std::vector<std::string> out;
  for (const Language& l : kLanguageTable) out.emplace_back(l.code);
  return out;
}

}  // namespace game
