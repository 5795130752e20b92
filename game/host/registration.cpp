/*
 * Three components announce themselves to the host every time they are enabled, sending their
 * object's name, a callback name and TestValue. An answer of "-1" given to that callback
 * deactivates the object. The two buttons also attach their click handler here, after a first
 * successful request, while the mailbox label fills in its text from the answer. The callback
 * names sent match the method names registered at the end.
 */
#include "game/host/registration.h"

#include "engine/services/settings.h"
#include "engine/core/services.h"
#include "engine/ui/controls.h"
#include "game/host/host_request.h"

namespace game {

namespace {
// A three-string registration request; its failure is passed on, not swallowed.
bool register_with_host(const std::string& method, const std::string& name, const std::string& callback,
                        const std::string& value) {
  return host_request(method, {name, callback, value});
}
}  // namespace

// ---------------------------------------------------------------- MoreGameManager

void MoreGameManager::on_enable() {
  // Leaving before FirstEnable is set means a failed request only postpones the click handler: the
  // next enable tries both again.
  if (!SetMoreGame(name(), "setMoreGame", TestValue)) return;
  // Without this guard, three enables would leave three listeners and one click would send three
  // requests.
  if (!FirstEnable) {
    FirstEnable = true;
    if (auto* button = object()->get_component<sc::Button>()) button->add_listener([this] { MoreGame(); });
  }
}

bool MoreGameManager::SetMoreGame(std::string n, std::string m, std::string v) {
  return register_with_host("SetMoreGame", n, m, v);
}

void MoreGameManager::setMoreGame(std::string value) {
  // No value switches the object back on; once hidden, it asks the host again only after something
  // else activates it.
  if (value == "-1") object()->set_active(false);
}

// The result is dropped, so a click that fails has no visible effect.
void MoreGameManager::MoreGame() { host_request("MoreGame", {}); }

// ---------------------------------------------------------------- PolicyManager

void PolicyManager::on_enable() {
  // Same order as the more-games button: request first, then the one-time listener.
  if (!SetPolicy(name(), "setPolicy", TestValue)) return;
  if (!FirstEnable) {
    FirstEnable = true;
    if (auto* button = object()->get_component<sc::Button>()) button->add_listener([this] { Policy(); });
  }
}

bool PolicyManager::SetPolicy(std::string n, std::string m, std::string v) {
  return register_with_host("SetPolicy", n, m, v);
}

void PolicyManager::setPolicy(std::string value) {
  if (value == "-1") object()->set_active(false);
}

void PolicyManager::Policy() { host_request("Policy", {}); }

// ---------------------------------------------------------------- EmailManager

void EmailManager::awake() {
  // The editor filled this in when the component was added; scene data may leave it to us.
  if (EmailNum.is_null()) EmailNum = object()->get_component_in_children<sc::Label>(true);
}

// Needs no first-time flag, because disabling the button again changes nothing. After a failed
// request the button keeps its state.
void EmailManager::on_enable() {
  if (!SetEmail(name(), "setEmail", TestValue)) return;
  // The mailbox label is not clickable.
  if (auto* button = object()->get_component<sc::Button>()) button->set_enabled(false);
}

bool EmailManager::SetEmail(std::string n, std::string m, std::string v) {
  return register_with_host("SetEmail", n, m, v);
}

void EmailManager::setEmail(std::string value) {
  if (value == "-1") {
    object()->set_active(false);
    return;
  }
  // This domain stands in when there is no settings service; value supplies only the part before
  // the at sign.
  std::string domain = "stuntcab.example";
  if (sc::Settings* s = sc::services().settings) domain = s->get_string("mail.domain", domain);
  if (sc::Label* label = EmailNum.get()) label->set_text("客服邮箱：" + value + "@" + domain);
}

// ---------------------------------------------------------------- registration

void register_registration() {
  // "setMoreGame" is also the string on_enable sends to the host, so a rename has to change both
  // places.
  sc::register_component<MoreGameManager>("MoreGameManager", [](sc::TypeBuilder<MoreGameManager>& b) {
    b.field("TestValue", &MoreGameManager::TestValue)
        .field("FirstEnable", &MoreGameManager::FirstEnable)
        .method("setMoreGame", &MoreGameManager::setMoreGame)
        .method("MoreGame", &MoreGameManager::MoreGame);
  });
  sc::register_component<PolicyManager>("PolicyManager", [](sc::TypeBuilder<PolicyManager>& b) {
    b.field("TestValue", &PolicyManager::TestValue)
        .field("FirstEnable", &PolicyManager::FirstEnable)
        .method("setPolicy", &PolicyManager::setPolicy)
        .method("Policy", &PolicyManager::Policy);
  });
  sc::register_component<EmailManager>("EmailManager", [](sc::TypeBuilder<EmailManager>& b) {
    b.field("EmailNum", &EmailManager::EmailNum)
        .field("TestValue", &EmailManager::TestValue)
        .method("setEmail", &EmailManager::setEmail);
  });
}

}  // namespace game
