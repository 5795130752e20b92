#include "engine/services/links.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

#include "engine/services/settings.h"
#include "temp_dir.h"

namespace {

// A stand-in xdg-open first on PATH for the test's lifetime, which notes each address it gets.
struct FakeBrowser {
  TempDir dir;
  std::string old_path;
  FakeBrowser() {
    std::string script = dir.write("xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + log() + "'\n");
    chmod(script.c_str(), 0755);
    old_path = getenv("PATH") ? getenv("PATH") : "";
    setenv("PATH", (dir.path.string() + ":" + old_path).c_str(), 1);
  }
  ~FakeBrowser() { setenv("PATH", old_path.c_str(), 1); }
  std::string log() const { return (dir.path / "opened").string(); }
  // What it was given, once its runs are over (or after a while when none came).
  std::string opened(size_t lines) const {
    auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    std::string got;
    do {
      std::ifstream in(log());
      got.assign(std::istreambuf_iterator<char>(in), {});
      if (static_cast<size_t>(std::count(got.begin(), got.end(), '\n')) >= lines && lines > 0) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    } while (std::chrono::steady_clock::now() < limit && lines > 0);
    return got;
  }
};

TEST(LinkOpener, OpensOnlyWebPagesAndRecordsThem) {
  FakeBrowser browser;
  sc::Settings settings;
  sc::LinkOpener links(&settings);
  for (const char* url : {"", "file:///etc/passwd", "javascript:alert(1)", "-a http://x", "https://", "mailto:a@b"})
    EXPECT_FALSE(links.open(url)) << url;
  EXPECT_TRUE(links.open("https://store.example/details?id=com.x&y=1"));
  EXPECT_TRUE(links.open("HTTP://store.example/a b"));
  EXPECT_EQ(links.opened(), (std::vector<std::string>{"https://store.example/details?id=com.x&y=1",
                                                      "HTTP://store.example/a b"}));
  // Each page starts its own browser process, so the two may note their pages in either order.
  std::string got = browser.opened(2);
  std::vector<std::string> lines;
  for (size_t at = 0, nl; (nl = got.find('\n', at)) != std::string::npos; at = nl + 1) lines.push_back(got.substr(at, nl - at));
  std::sort(lines.begin(), lines.end());
  EXPECT_EQ(lines, (std::vector<std::string>{"HTTP://store.example/a b", "https://store.example/details?id=com.x&y=1"}));
  links.clear();
  EXPECT_TRUE(links.opened().empty());
}

// Playtests turn page opening off: the page is recorded, and no browser starts.
TEST(LinkOpener, RecordsWithoutOpeningWhenPagesAreOff) {
  FakeBrowser browser;
  sc::Settings settings;
  settings.set("host.open_pages", "false");
  sc::LinkOpener links(&settings);
  EXPECT_TRUE(links.open("https://store.example/details?id=com.x"));
  EXPECT_EQ(links.opened().size(), 1u);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_EQ(browser.opened(0), "");

  // A long session counts every page but keeps only the latest addresses.
  for (int i = 0; i < 2000; ++i) links.open("https://store.example/" + std::to_string(i));
  EXPECT_EQ(links.count(), 2001);
  EXPECT_LE(links.opened().size(), 2 * sc::LinkOpener::kHistory);
  EXPECT_EQ(links.opened().back(), "https://store.example/1999");
}

}  // namespace
