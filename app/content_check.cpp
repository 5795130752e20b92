/*
 * Collects the errors of three passes into one list: loading the scenes and prefabs, noting the
 * text keys those loads use, and checking the language files against the noted keys.
 */
#include "app/content_check.h"

#include "app/game_app.h"
#include "engine/core/scene.h"
#include "engine/locale/localisation.h"
#include "game/locale/text_keys.h"

namespace app {

std::vector<std::string> check_content(const std::string& content_dir) {
  register_all_components();
  sc::SceneBuilder builder(content_dir);
  game::TextKeyUse keys;
  // The callback fills `keys` during the scene pass, so `texts.check` must come later.
  auto errors = builder.check_all([&keys](const std::string& name, const std::vector<sc::Object*>& roots) {
    game::collect_text_keys(name, roots, keys);
  });
  errors.insert(errors.end(), keys.errors.begin(), keys.errors.end());
  sc::Localisation texts;
  std::vector<std::string> locale_errors;
  // A load that fails without giving a reason still yields an error line.
  if (!texts.load(content_dir + "/locale", &locale_errors) && locale_errors.empty())
    locale_errors.push_back(content_dir + "/locale: no language file could be read");
  errors.insert(errors.end(), locale_errors.begin(), locale_errors.end());
  auto gaps = texts.check(game::language_codes(), keys.keys);
  errors.insert(errors.end(), gaps.begin(), gaps.end());
  return errors;
}

}  // namespace app
