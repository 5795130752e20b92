#pragma once
// What the game's unit tests share: a fresh saved store per test, the game's component types
// registered, and small content folders written on the fly.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "game/game.h"
#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/core/world.h"
#include "engine/gfx/gfx.h"
#include "engine/physics/components.h"
#include "engine/store/prefs.h"
#include "engine/store/store.h"
#include "engine/ui/ui.h"


inline constexpr double kFrame = 1.0 / 60;

// A fresh store in a temporary folder, used by sc::prefs for the lifetime of the test.
class GameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    game::register_all();
    dir_ = std::filesystem::temp_directory_path() /
           ("stuntcab_game_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    std::string warning;
    store_ = sc::Store::open((dir_ / "prefs.sqlite").string(), &warning);
    ASSERT_TRUE(store_) << warning;
    sc::prefs::set_store(store_.get());
  }
  void TearDown() override {
    sc::prefs::set_store(nullptr);
    store_.reset();
    std::filesystem::remove_all(dir_);
  }

  // Writes content/scenes/<name>.json for each scene and a build list of them in map order.
  std::string make_content(const std::map<std::string, std::string>& scenes) {
    auto content = dir_ / "content";
    std::filesystem::create_directories(content / "scenes");
    std::string list;
    for (auto& [name, body] : scenes) {
      std::ofstream(content / "scenes" / (name + ".json")) << body;
      list += (list.empty() ? "\"" : ", \"") + name + "\"";
    }
    std::ofstream(content / "scenes" / "build.json") << "{\"scenes\": [" << list << "]}";
    return content.string();
  }

  std::filesystem::path dir_;
  std::unique_ptr<sc::Store> store_;
};

// A scene of one empty object.
inline const char* kEmptyScene = R"({"objects": [{"name": "Empty"}]})";
