/*
 * Declares the adapter through which the script runner drives a GameApp, using the abstract
 * playtest::World interface. Its one data member is a reference to the app, so what a command
 * changes lives in the game and not here. A script usually gets an id from find() and passes it to
 * the checks and commands, which look the object up anew each time.
 */
#pragma once
// The playtest runner's view of the real game: every command and check goes through the engine
// and the game as a player's input would.
#include <functional>

#include "app/playtest/world.h"

namespace sc {
// Only pointers and references to the engine's and the app's types appear here, so forward
// declarations are enough and their headers stay out of the runner's code.
class Object;
}

namespace app {

class GameApp;

class PlaytestWorld : public playtest::World {
 public:
  // Keeps a reference and does not own the app, so the app must outlive this object.
  explicit PlaytestWorld(GameApp& app) : app_(app) {}

  void run_frames(long long n) override;
  std::string active_scene() const override;
  bool scene_ready(std::string_view name) const override;
  double unscaled_seconds() const override;
  playtest::Refusal load_scene(std::string_view name) override;
  float time_scale() const override;
  bool has_quit() const override;
  // The id stays a plain number after its object is destroyed; the methods that take one then
  // answer with nothing, false, a refusal or, in describe(), "(gone)".
  std::optional<playtest::ObjectId> find(std::string_view path) const override;
  bool active_in_hierarchy(playtest::ObjectId id) const override;
  std::optional<bool> interactable(playtest::ObjectId id) const override;
  std::optional<std::string> label_text(playtest::ObjectId id) const override;
  std::optional<float> fill_amount(playtest::ObjectId id) const override;
  std::optional<playtest::Color> color(playtest::ObjectId id) const override;
  std::string describe(playtest::ObjectId id) const override;
  playtest::Refusal press(playtest::ObjectId id) override;
  void key_down(std::string_view key) override;
  void key_up(std::string_view key) override;
  playtest::Refusal drive(float throttle, float steer, float brake) override;
  playtest::Refusal goto_tag(std::string_view tag) override;
  playtest::Refusal goto_object(playtest::ObjectId id) override;
  playtest::Refusal teleport(float x, float y, float z) override;
  void set_pref(std::string_view key, const playtest::PrefValue& value) override;
  std::optional<playtest::SavedValue> pref(std::string_view key) const override;
  void override_setting(std::string_view key, std::string_view value) override;
  void host_message(std::string_view target, std::string_view method,
                    const std::optional<std::string>& value) override;
  void clock_set(const playtest::DateTime& time) override;
  void clock_advance(double seconds) override;
  long long request_count(std::string_view method) const override;
  long long sound_count(std::string_view clip) const override;
  void clear_counters() override;
  std::string screenshot(std::string_view file) override;
  playtest::Refusal hold(playtest::ObjectId id) override;
  playtest::Refusal release(playtest::ObjectId id) override;
  playtest::Refusal aim(playtest::ObjectId id) override;
  void move_pointer(float x, float y) override;

 private:
  // Gives the live object behind an id, or null once it is destroyed or about to be.
  sc::Object* object(playtest::ObjectId id) const;
  // Runs move on the driven car, or refuses without calling it when there is none.
  playtest::Refusal place_car(const std::function<void(sc::Object* car)>& move);
  GameApp& app_;
};

}  // namespace app
