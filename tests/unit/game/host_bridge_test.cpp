/*
 * Tests both directions of the link between the game and its host: requests that ADSS and the
 * button managers send out by method name, and answers that come back as messages to a game
 * object. A fake host records the requests it accepts, can be told to refuse some, and counts
 * references so that a leak shows. The host and the settings are reached through global pointers
 * in sc::services(), so the fixture sets them before a component asks for anything and clears them
 * before its members go. Rewards are judged by what is in the saved store.
 */
#include <set>

#include "engine/core/services.h"
#include "engine/services/host.h"
#include "engine/services/settings.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphics.h"
#include "game/core/my_helper.h"
#include "game/host/adss.h"
#include "game/host/registration.h"
#include "game_fixture.h"

using game::ADSS;
using game::EmailManager;
using game::MoreGameManager;
using game::PolicyManager;

namespace {

// A host that records requests, can lack its activity or fail chosen methods, and counts the
// references it has handed out.
class FakeHost : public sc::HostRuntime {
 public:
  bool has_activity = true;
  std::set<std::string> failing;
  std::vector<sc::HostRequest> requests;
  // Goes up for each class or activity handed out and down on every release, even of an empty
  // reference. To bring it back to 0 the caller must give back what it got and nothing else.
  int live_refs = 0;

  sc::HostRef find_class(const std::string& name) override {
    if (name != "com.stuntcab.host.Player") return {};
    ++live_refs;
    return {next_++};
  }
  sc::HostRef static_object(sc::HostRef, const std::string& field) override {
    if (!has_activity || field != "currentActivity") return {};
    ++live_refs;
    return {next_++};
  }
  bool call(sc::HostRef, const std::string& method, const std::vector<std::string>& args,
            std::string* error) override {
    // A refused call fills the error and leaves no record, so requests and count() tell of
    // accepted calls only.
    if (failing.count(method)) {
      *error = "the host has no method " + method;
      return false;
    }
    requests.push_back({method, args});
    return true;
  }
  void release(sc::HostRef) override { --live_refs; }
  int count(const std::string& method) const {
    int n = 0;
    for (auto& r : requests) n += r.method == method;
    return n;
  }

 private:
  uint32_t next_ = 1;
};

}  // namespace

class HostBridgeTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    world_ = std::make_unique<sc::World>(sc::WorldConfig{});
    settings_.set("mail.domain", "mail.test");
    sc::services().settings = &settings_;
    sc::services().host = &host_;
  }
  void TearDown() override {
    // host_ and settings_ belong to this fixture and go with it, so the global pointers are
    // cleared first. The menu hooks outlive a test as well and may hold lambdas over its local
    // counters, which are gone by now.
    sc::services().host = nullptr;
    sc::services().settings = nullptr;
    ADSS::menu_hooks() = {};
    world_.reset();
    GameTest::TearDown();
  }
  // A hidden button object with the component T (so its enable runs when it is shown).
  template <class T>
  T* make_button(const char* name) {
    sc::Object* o = world_->create_object(name);
    // Hidden before the components go on, so a test can set fields such as TestValue or make the
    // host fail before the first enable runs.
    o->set_active(false);
    o->add_component<sc::Button>();
    return o->add_component<T>();
  }
  std::unique_ptr<sc::World> world_;
  sc::Settings settings_;
  FakeHost host_;
};

TEST_F(HostBridgeTest, RequestsGoOutByNameAndFailuresAreIgnored) {
  game::MyHelper::Create<ADSS>();
  ADSS* bridge = ADSS::Instance.get();
  ASSERT_NE(bridge, nullptr);
  struct Case {
    const char* method;
    void (ADSS::*op)();
  } cases[] = {{"ShowAD_Button", &ADSS::ShowAD_Button},
               {"ShowAD_AddCoin", &ADSS::ShowAD_AddCoin},
               {"ShowAD_UnLockLevel", &ADSS::ShowAD_UnLockLevel},
               {"GameExit", &ADSS::GameExit}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.method);
    host_.requests.clear();
    (bridge->*c.op)();
    ASSERT_EQ(host_.requests.size(), 1u);
    EXPECT_EQ(host_.requests[0].method, c.method);
    EXPECT_TRUE(host_.requests[0].args.empty());
    EXPECT_EQ(host_.live_refs, 0);  // activity and class released

    // A host without the method, a host without an activity, and no host at all: quiet.
    host_.failing = {c.method};
    (bridge->*c.op)();
    host_.failing.clear();
    host_.has_activity = false;
    (bridge->*c.op)();
    host_.has_activity = true;
    // Both failures above must leave nothing behind: the refused call had a class and an activity
    // to give back, the missing activity only the class.
    EXPECT_EQ(host_.live_refs, 0);
    sc::services().host = nullptr;
    (bridge->*c.op)();
    sc::services().host = &host_;
  }
  // Asking for videos grants nothing by itself.
  EXPECT_FALSE(sc::prefs::has_key("Gold"));
  EXPECT_FALSE(sc::prefs::has_key("NewLevel"));
}

TEST_F(HostBridgeTest, OneBridgeNamedADSSKeptAcrossLoads) {
  game::MyHelper::Create<ADSS>();
  game::MyHelper::Create<ADSS>();
  sc::Object* o = world_->find_path("ADSS");
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(o->scene()->name, "DontDestroyOnLoad");
  int bridges = 0;
  // Counted over all roots, because find_path gives back one object and would not show a second
  // bridge.
  for (sc::Object* r : world_->all_roots()) bridges += static_cast<int>(r->get_components<ADSS>().size());
  EXPECT_EQ(bridges, 1);
  EXPECT_EQ(ADSS::Instance.get(), o->get_component<ADSS>());
}

TEST_F(HostBridgeTest, RewardCallbacksSaveFirstAndNeedNoMenu) {
  game::MyHelper::Create<ADSS>();
  sc::Object* bridge = world_->find_path("ADSS");
  // No menu up: the rewards are saved and nothing else happens.
  EXPECT_EQ(sc::send_message(bridge, "CallBack_AddCoin", "ignored"), 1);
  // A fresh store has no Gold, so the first reward of 500 makes 500; the one further down makes
  // 1000.
  EXPECT_EQ(sc::prefs::get_int("Gold", -1), 500);
  sc::prefs::set_int("NewLevel", 4);
  EXPECT_EQ(sc::send_message(bridge, "CallBack_UnLockLevel", ""), 1);
  EXPECT_EQ(sc::prefs::get_int("NewLevel", -1), 11);

  // With a menu: its top bar and level screen are redrawn after the store was written.
  int top_bar = 0, levels = 0;
  ADSS::menu_hooks().update_top_bar = [&] {
    // Checked inside the hook: the balance already reads 1000 here, so the save came before the
    // redraw.
    EXPECT_EQ(sc::prefs::get_int("Gold", -1), 1000);
    ++top_bar;
  };
  ADSS::menu_hooks().level_screen_unlocked = [&] { ++levels; };
  sc::send_message(bridge, "CallBack_AddCoin", "");
  sc::send_message(bridge, "CallBack_UnLockLevel", "");
  EXPECT_EQ(top_bar, 1);
  EXPECT_EQ(levels, 1);
  EXPECT_EQ(sc::prefs::get_int("NewLevel", -1), 11);
}

TEST_F(HostBridgeTest, OneClickOneMoreGameHoweverOftenReEnabled) {
  auto* more = make_button<MoreGameManager>("MoreGames");
  sc::Object* o = more->object();
  auto* button = o->get_component<sc::Button>();
  for (int i = 0; i < 3; ++i) {
    o->set_active(true);
    o->set_active(false);
  }
  o->set_active(true);
  // Three rounds of show and hide plus the last show make four enables, and each registers with
  // the host again. The click handler goes on once, marked by FirstEnable, so the click further
  // down asks for one MoreGame and not four.
  EXPECT_EQ(host_.count("SetMoreGame"), 4);
  EXPECT_EQ(host_.requests[0].args, (std::vector<std::string>{"MoreGames", "setMoreGame", "-1"}));
  EXPECT_TRUE(more->FirstEnable);
  host_.requests.clear();
  button->click();
  EXPECT_EQ(host_.count("MoreGame"), 1);
  EXPECT_EQ(host_.requests.size(), 1u);
}

TEST_F(HostBridgeTest, FailedRegistrationSkipsTheRestOfThatEnable) {
  auto* policy = make_button<PolicyManager>("Policy_Button");
  policy->TestValue = "7";
  sc::Object* o = policy->object();
  host_.failing = {"SetPolicy"};
  o->set_active(true);
  // The registration comes first, and its failure ends that enable before the handler and the
  // flag. The flag staying false lets the next enable attach the handler.
  EXPECT_FALSE(policy->FirstEnable);
  o->get_component<sc::Button>()->click();
  EXPECT_EQ(host_.count("Policy"), 0);  // no handler was attached

  host_.failing.clear();
  o->set_active(false);
  o->set_active(true);
  EXPECT_TRUE(policy->FirstEnable);
  EXPECT_EQ(host_.requests.back().args, (std::vector<std::string>{"Policy_Button", "setPolicy", "7"}));
  o->get_component<sc::Button>()->click();
  EXPECT_EQ(host_.count("Policy"), 1);

  auto* email = make_button<EmailManager>("Mailbox");
  host_.failing = {"SetEmail"};
  email->object()->set_active(true);
  EXPECT_TRUE(email->object()->get_component<sc::Button>()->enabled());  // left clickable on failure
  host_.failing.clear();
  email->object()->set_active(false);
  email->object()->set_active(true);
  // The mailbox button is switched off after a registration that succeeds, unlike the failed one
  // above, which left it on.
  EXPECT_FALSE(email->object()->get_component<sc::Button>()->enabled());
}

TEST_F(HostBridgeTest, OnlyMinusOneHidesTheButtons) {
  auto* more = make_button<MoreGameManager>("MoreGames");
  auto* policy = make_button<PolicyManager>("Policy_Button");
  more->object()->set_active(true);
  policy->object()->set_active(true);
  // The answer is compared as text, not as a number: "-1 " with its space at the end does not hide
  // the buttons.
  for (const char* v : {"1", "", "-1 ", "0", "support"}) {
    SCOPED_TRACE(v);
    EXPECT_EQ(sc::send_message(more->object(), "setMoreGame", v), 1);
    EXPECT_EQ(sc::send_message(policy->object(), "setPolicy", v), 1);
    EXPECT_TRUE(more->object()->active_self());
    EXPECT_TRUE(policy->object()->active_self());
  }
  sc::send_message(more->object(), "setMoreGame", "-1");
  sc::send_message(policy->object(), "setPolicy", "-1");
  EXPECT_FALSE(more->object()->active_self());
  EXPECT_FALSE(policy->object()->active_self());
}

TEST_F(HostBridgeTest, SetEmailShowsTheMailboxOrHidesTheLabel) {
  sc::Object* o = world_->create_object("Mailbox");
  o->set_active(false);
  sc::Object* text = world_->create_object("Mail_Text", o);
  auto* label = text->add_component<sc::Label>();
  auto* email = o->add_component<EmailManager>();
  o->set_active(true);
  EXPECT_EQ(email->EmailNum.get(), label);  // the first label below it
  EXPECT_EQ(host_.requests.back().args, (std::vector<std::string>{"Mailbox", "setEmail", "-1"}));
  sc::send_message(o, "setEmail", "support");
  // The answer "support" is joined with @ and mail.domain from the settings, which the fixture set
  // to mail.test.
  EXPECT_EQ(label->text(), "客服邮箱：support@mail.test");
  EXPECT_TRUE(o->active_self());
  sc::send_message(o, "setEmail", "-1");
  EXPECT_FALSE(o->active_self());
}

// The real first scene: it makes the bridge and the hidden root, moves on to the menu on the next
// frame, and a second start of it makes no second bridge.
TEST_F(HostBridgeTest, SplashMakesOneBridgeAndMovesOnToTheMenu) {
  // SetUp's world has no content folder, so it is replaced by one that reads the game's real
  // scenes.
  world_.reset();
  world_ = std::make_unique<sc::World>(sc::WorldConfig{STUNTCAB_CONTENT_DIR});
  sc::World& w = *world_;
  ASSERT_EQ(w.build_list().front(), "Splash");
  ASSERT_TRUE(w.load_scene_now("Splash"));
  w.frame(kFrame);  // start: the bridge is made, the menu load asked for the next frame
  EXPECT_EQ(w.active_scene_name(), "Splash");
  EXPECT_NE(w.find_path("ADSS"), nullptr);
  w.frame(kFrame);
  w.frame(kFrame);
  ASSERT_EQ(w.active_scene_name(), "Main_Menu");
  EXPECT_NE(w.find_path("ADSS"), nullptr);
  EXPECT_NE(w.find_path("-SingletonManager"), nullptr);

  ASSERT_TRUE(w.load_scene_now("Splash"));
  // Four frames cover what took three above: one for the start and two for the move to the menu.
  for (int i = 0; i < 4; ++i) w.frame(kFrame);
  EXPECT_EQ(w.active_scene_name(), "Main_Menu");
  int bridges = 0;
  for (sc::Object* r : w.all_roots()) bridges += static_cast<int>(r->get_components<ADSS>().size());
  EXPECT_EQ(bridges, 1);
}
