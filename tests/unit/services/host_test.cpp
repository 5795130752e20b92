/*
 * Drives the desktop host the way the game does: find a class, get the activity object from it,
 * call a method by name and release both references. A call is recorded at once, but its answer
 * waits until deliver_due is given a later time and then leaves through the message sink. Settings
 * are changed between calls to choose the answers, so the host has to read them as it goes. The
 * last step of opening a page is tested on its own with a real child process.
 */
#include "engine/services/host.h"

#include <gtest/gtest.h>

#include "engine/services/settings.h"
#include "temp_dir.h"

#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <iterator>

namespace {

// The defaulted comparison lets a test compare the whole list of sent messages, order included, in
// one check.
struct Message {
  std::string target, method, value;
  friend bool operator==(const Message&, const Message&) = default;
};

// A desktop host wired as the engine wires it, with the messages it sends collected.
class HostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    settings_.set("host.open_pages", "false");  // never start a browser from a test
    host_.set_message_sink([this](const std::string& t, const std::string& m, const std::string& v) {
      sent_.push_back({t, m, v});
    });
  }
  // Looks up the activity the way the game does; null when the host is absent.
  sc::HostRef activity() {
    sc::HostRef cls = host_.find_class("com.stuntcab.host.Player");
    sc::HostRef act = host_.static_object(cls, "currentActivity");
    // The activity stays usable after its class is released. The caller owns the returned
    // reference and has to release it.
    host_.release(cls);
    return act;
  }
  bool call(const std::string& method, std::vector<std::string> args = {}, std::string* error = nullptr) {
    sc::HostRef act = activity();
    bool ok = host_.call(act, method, args, error);
    // Released whether or not the call succeeded, so the count of live references returns to 0
    // after each helper call.
    host_.release(act);
    return ok;
  }

  // Declared before host_ because members are built in this order and host_ is constructed from
  // it.
  sc::Settings settings_;
  sc::DesktopHost host_{settings_};
  std::vector<Message> sent_;
};

TEST_F(HostTest, RecordsEveryRequestAndCountsByMethod) {
  // A method name the host has no answer for still succeeds and is recorded.
  EXPECT_TRUE(call("SomethingNew", {"a", "b"}));
  EXPECT_TRUE(call("ShowAD_AddCoin"));
  EXPECT_TRUE(call("ShowAD_AddCoin"));
  EXPECT_EQ(host_.count("ShowAD_AddCoin"), 2);
  EXPECT_EQ(host_.count("SomethingNew"), 1);
  EXPECT_EQ(host_.count("Other"), 0);
  ASSERT_EQ(host_.requests().size(), 3u);
  EXPECT_EQ(host_.requests()[0].args, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(host_.live_refs(), 0u);  // every reference the calls took was given back
  // Forgets the counts as well as the list, which lets the check below prove that refused calls
  // leave no record.
  host_.clear();
  EXPECT_EQ(host_.count("ShowAD_AddCoin"), 0);

  // Released and made-up references are refused, not followed.
  sc::HostRef act = activity();
  host_.release(act);
  std::string error;
  EXPECT_FALSE(host_.call(act, "GameExit", {}, &error));
  EXPECT_FALSE(host_.call(sc::HostRef{999}, "GameExit", {}, &error));
  EXPECT_EQ(host_.static_object(sc::HostRef{999}, "currentActivity"), sc::HostRef{});
  EXPECT_TRUE(host_.requests().empty());
}

// A long session keeps counting every request but holds only the latest ones.
TEST_F(HostTest, LongSessionsKeepCountsNotEveryRequest) {
  for (int i = 0; i < 5000; ++i) call("Ping", {std::to_string(i)});
  EXPECT_EQ(host_.count("Ping"), 5000);
  ASSERT_GE(host_.requests().size(), sc::DesktopHost::kHistory);
  // The list may grow to twice kHistory before old entries go, so trimming need not happen on
  // every call.
  EXPECT_LE(host_.requests().size(), 2 * sc::DesktopHost::kHistory);
  EXPECT_EQ(host_.requests().back().args, (std::vector<std::string>{"4999"}));
  // The newest entry is 4999, so the one kHistory places from the end must be 5000 - kHistory.
  // That shows the kept entries have no gap at this distance.
  EXPECT_EQ(host_.requests()[host_.requests().size() - sc::DesktopHost::kHistory].args,
            (std::vector<std::string>{std::to_string(5000 - sc::DesktopHost::kHistory)}));
}

TEST_F(HostTest, RewardedVideoIsGrantedAfterTheConfiguredRealSeconds) {
  settings_.set("host.rewarded_video", "grant");
  settings_.set("host.video_seconds", "2.5");
  // Gives the host its current time before the calls. Both videos start at 100.0 and are due at
  // 102.5, so 102.49 must still send nothing.
  host_.deliver_due(100.0);
  call("ShowAD_AddCoin");
  call("ShowAD_UnLockLevel");
  EXPECT_TRUE(host_.video_playing());
  host_.deliver_due(100.1);
  host_.deliver_due(102.49);
  EXPECT_TRUE(sent_.empty());
  host_.deliver_due(102.5);
  // Both answers are due at the same moment and come in the order they were asked for.
  EXPECT_EQ(sent_, (std::vector<Message>{{"ADSS", "CallBack_AddCoin", ""}, {"ADSS", "CallBack_UnLockLevel", ""}}));
  EXPECT_FALSE(host_.video_playing());
  host_.deliver_due(200.0);
  EXPECT_EQ(sent_.size(), 2u);  // each answer once
}

TEST_F(HostTest, NoAnswerUnlessGranted) {
  for (const char* mode : {"none", "deny", ""}) {
    settings_.set("host.rewarded_video", mode);
    host_.deliver_due(0);
    EXPECT_TRUE(call("ShowAD_AddCoin"));
    EXPECT_FALSE(host_.video_playing());
    host_.deliver_due(1000);
  }
  EXPECT_TRUE(sent_.empty());
  // One host serves all three rounds, so the count adds up across the modes.
  EXPECT_EQ(host_.count("ShowAD_AddCoin"), 3);
}

TEST_F(HostTest, RegistrationsAreAnsweredAtTheNextFrame) {
  settings_.set("host.email_answer", "mail.example");
  host_.deliver_due(5.0);
  // The first two arguments name the object and method to answer; the third does not appear in the
  // answer.
  call("SetMoreGame", {"Menu", "OnMoreGame", "test"});
  call("SetPolicy", {"Menu", "OnPolicy", "test"});
  call("SetEmail", {"Mailer", "OnEmail", "test"});
  std::string error;
  // With a single argument there is no method to send the answer to, so the call fails with a
  // message and queues nothing.
  EXPECT_FALSE(call("SetEmail", {"only-object"}, &error));
  EXPECT_FALSE(error.empty());
  EXPECT_TRUE(sent_.empty());  // not during the frame that asked
  host_.deliver_due(5.016);
  EXPECT_EQ(sent_, (std::vector<Message>{
                       {"Menu", "OnMoreGame", "1"}, {"Menu", "OnPolicy", "1"}, {"Mailer", "OnEmail", "mail.example"}}));
}

TEST_F(HostTest, AnAnswerThatCallsTheHostAgainWaitsForTheFrameAfter) {
  host_.set_message_sink([this](const std::string& t, const std::string& m, const std::string& v) {
    sent_.push_back({t, m, v});
    // Asks again from inside the delivery, while the host is still working through its due
    // answers. The size check limits this to the first message, or each answer would ask for
    // another.
    if (sent_.size() == 1) call("SetPolicy", {"Menu", "Again", ""});
  });
  host_.deliver_due(1);
  call("SetMoreGame", {"Menu", "First", ""});
  // The new request is made during this delivery and must wait for the next one, even though its
  // time has come.
  host_.deliver_due(2);
  EXPECT_EQ(sent_.size(), 1u);
  host_.deliver_due(3);
  ASSERT_EQ(sent_.size(), 2u);
  EXPECT_EQ(sent_[1].method, "Again");
}

TEST_F(HostTest, PagesOnlyForHttpAddresses) {
  settings_.set("host.more_games_url", "https://example.org/more");
  settings_.set("host.policy_url", "file:///etc/passwd");
  std::string error;
  EXPECT_TRUE(call("MoreGame", {}, &error)) << error;
  EXPECT_FALSE(call("Policy", {}, &error));
  EXPECT_NE(error.find("file:///etc/passwd"), std::string::npos) << error;
  settings_.set("host.policy_url", "");
  EXPECT_FALSE(call("Policy", {}, &error));
  // The address is noted although host.open_pages is off, and the refused ones are absent.
  EXPECT_EQ(host_.pages(), (std::vector<std::string>{"https://example.org/more"}));
  EXPECT_EQ(host_.count("Policy"), 2);  // refused, but still recorded

  pid_t pid = 0;
  // Called directly, so the setting that keeps browsers closed does not apply. Both addresses must
  // be refused before any process starts.
  EXPECT_FALSE(sc::open_in_browser("javascript:alert(1)", &pid, &error));
  EXPECT_FALSE(sc::open_in_browser("-a http://x", &pid, &error));  // no option smuggling either
}

// The page opener gets the address as its one argument, shell characters and all: a stand-in
// xdg-open early on PATH writes down what it was given.
TEST(OpenInBrowser, PassesTheAddressAsOneArgumentWithoutAShell) {
  TempDir dir;
  std::string log = (dir.path / "args").string();
  // The script writes the number of arguments and then each argument, with a bar after every one.
  // An address split at its blank would therefore show a count above 1.
  std::string script = dir.write("xdg-open", "#!/bin/sh\nprintf '%s|' \"$#\" \"$@\" > '" + log + "'\n");
  // Without the execute bit the search along PATH would pass over this file.
  chmod(script.c_str(), 0755);
  // Copied into a string because setenv may invalidate the pointer getenv returned.
  std::string old_path = getenv("PATH") ? getenv("PATH") : "";
  setenv("PATH", (dir.path.string() + ":" + old_path).c_str(), 1);
  // A shell would split this at the semicolon and run touch, leaving a file that the last check
  // looks for.
  const std::string url = "https://example.org/a b;touch '" + (dir.path / "pwned").string() + "'&x=$(id)";
  pid_t pid = 0;
  std::string error;
  bool started = sc::open_in_browser(url, &pid, &error);
  // Put back before the ASSERT, which would leave the test early and keep the changed PATH for
  // later tests. The child already has its own copy.
  setenv("PATH", old_path.c_str(), 1);
  ASSERT_TRUE(started) << error;
  int status = 0;
  // Waiting for the child ensures that the log is complete before it is read.
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  std::ifstream in(log);
  std::string got{std::istreambuf_iterator<char>(in), {}};
  EXPECT_EQ(got, "1|" + url + "|");
  EXPECT_FALSE(std::filesystem::exists(dir.path / "pwned"));
}

TEST_F(HostTest, GameExitQuits) {
  int quits = 0;
  host_.set_quit_handler([&] { ++quits; });
  call("GameExit");
  // The handler has run by the time the call returns, without a deliver_due.
  EXPECT_EQ(quits, 1);
}

TEST_F(HostTest, AbsentHostHasNoActivity) {
  settings_.set("host.available", "false");
  EXPECT_FALSE(host_.find_class("com.stuntcab.host.Player"));
  std::string error;
  // With no class found, the activity is a null reference, and the call reports that instead of
  // recording a request.
  EXPECT_FALSE(call("ShowAD_AddCoin", {}, &error));
  EXPECT_EQ(error, "no host activity");
  EXPECT_TRUE(host_.requests().empty());

  settings_.set("host.available", "true");
  EXPECT_FALSE(host_.find_class("com.other.Thing"));
  // The class name the host answers to comes from the settings, so the name refused just above is
  // now found.
  settings_.set("host.player_class", "com.other.Thing");
  sc::HostRef cls = host_.find_class("com.other.Thing");
  EXPECT_TRUE(cls);
  // A valid class still gives a null reference for a field it doesn't have.
  EXPECT_FALSE(host_.static_object(cls, "someField"));
  host_.release(cls);
}

}  // namespace
