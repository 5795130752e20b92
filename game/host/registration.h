#pragma once
// Buttons that ask the host, each time they are enabled, whether they are to be shown: the
// more-games button, the privacy-policy button and the customer-service mailbox label. Unlike the
// bridge, a failed request ends the operation that made it.
#include <string>

#include "engine/core/object.h"
#include "engine/ui/graphics.h"

namespace game {

class MoreGameManager : public sc::Component {
 public:
  std::string TestValue = "-1";
  bool FirstEnable = false;  // the click handler is attached once

  void on_enable() override;
  // Sends "SetMoreGame"; false when the request failed.
  bool SetMoreGame(std::string MoreGameManagerName, std::string SetMethod, std::string testValue);
  // "-1" hides the button; anything else leaves it.
  void setMoreGame(std::string value);
  // Sends "MoreGame" (the button's click).
  void MoreGame();
};

class PolicyManager : public sc::Component {
 public:
  std::string TestValue = "-1";
  bool FirstEnable = false;

  void on_enable() override;
  // Sends "SetPolicy"; false when the request failed.
  bool SetPolicy(std::string PolicyManagerName, std::string SetMethod, std::string testValue);
  // "-1" hides the button; anything else leaves it.
  void setPolicy(std::string value);
  // Sends "Policy" (the button's click).
  void Policy();
};

class EmailManager : public sc::Component {
 public:
  sc::Ref<sc::Label> EmailNum;  // where the mailbox address shows
  std::string TestValue = "-1";

  void awake() override;
  void on_enable() override;
  // Sends "SetEmail"; false when the request failed.
  bool SetEmail(std::string EmailManagerName, std::string SetMethod, std::string testValue);
  // "-1" hides the label; anything else is shown as the mailbox name.
  void setEmail(std::string value);
};

void register_registration();

}  // namespace game
