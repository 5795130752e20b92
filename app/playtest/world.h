#pragma once
// What a playtest drives: the running game seen through the commands and checks of a script.
// The runner knows nothing of the engine; the game implements this on its real scenes, and the
// unit tests on a small fake.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "app/playtest/values.h"

namespace playtest {

// An object found by a path, valid until the next frame runs or the next scene loads.
using ObjectId = std::uint64_t;

// Empty when a command was carried out; otherwise why it could not be, for the `error` line.
using Refusal = std::optional<std::string>;

// The game as a playtest sees it. Calls come from the runner on the main thread, between frames.
class World {
 public:
  virtual ~World() = default;

  // --- time and scenes ---
  // Runs n whole frames (input, host callbacks, update, physics, drawing when windowed).
  virtual void run_frames(long long n) = 0;
  // The name of the active scene.
  virtual std::string active_scene() const = 0;
  // NAME is the active scene, no load of NAME is still under way (a reload of the scene that is
  // active counts), and the frame that starts its objects has run.
  virtual bool scene_ready(std::string_view name) const = 0;
  // Unscaled seconds since the run started (1/60 per frame headless); times out `wait-scene`.
  virtual double unscaled_seconds() const = 0;
  // Loads a scene by name as the game's own load does; refused when no scene has that name.
  virtual Refusal load_scene(std::string_view name) = 0;
  // The global time scale.
  virtual float time_scale() const = 0;
  // Whether the game has quit (its own quit operation ran); no frame runs after that.
  virtual bool has_quit() const = 0;

  // --- objects ---
  // The object a PATH names (see the path rules of the playtest page); hidden objects are found,
  // destroyed ones are not.
  virtual std::optional<ObjectId> find(std::string_view path) const = 0;
  // Whether the object is active in the hierarchy (it and all its parents switched on).
  virtual bool active_in_hierarchy(ObjectId id) const = 0;
  // Whether the object's button is interactable; nothing when the object has no button.
  virtual std::optional<bool> interactable(ObjectId id) const = 0;
  // The text of the object's label, else of the first label below it; nothing when neither.
  virtual std::optional<std::string> label_text(ObjectId id) const = 0;
  // The fill amount of the object's image; nothing without an image.
  virtual std::optional<float> fill_amount(ObjectId id) const = 0;
  // The colour of the object's image, else of its label; nothing when it has neither.
  virtual std::optional<Color> color(ObjectId id) const = 0;
  // The state `print` shows: name, tag, shown or hidden, components, label text, fill, colour.
  virtual std::string describe(ObjectId id) const = 0;

  // --- player input ---
  // Clicks the object's button as a pointer click at its centre would. The runner has already
  // checked that it is shown, has a button and is interactable; anything else that stops the
  // click (something drawn over it, no part of the window under it) is refused here, naming it.
  virtual Refusal press(ObjectId id) = 0;
  // Holds a key down; names as the script spells them (`escape`, `space`, `left`, `a` ...).
  virtual void key_down(std::string_view key) = 0;
  // Releases a key.
  virtual void key_up(std::string_view key) = 0;

  // --- the driven car; all refused outside a level ---
  // Sets the controls, held until changed: throttle and steer from -1 to 1, brake from 0 to 1.
  virtual Refusal drive(float throttle, float steer, float brake) = 0;
  // Moves the car onto the nearest active object with that tag; refused when there is none.
  virtual Refusal goto_tag(std::string_view tag) = 0;
  // Moves the car onto that object.
  virtual Refusal goto_object(ObjectId id) = 0;
  // Moves the car to a world position.
  virtual Refusal teleport(float x, float y, float z) = 0;

  // --- saved data, settings, host, clock ---
  // Writes a saved value as the game's own store write would; the variant picks the type.
  virtual void set_pref(std::string_view key, const PrefValue& value) = 0;
  // The saved value of a key as the game's own typed reads see it; nothing when the key was
  // never written.
  virtual std::optional<SavedValue> pref(std::string_view key) const = 0;
  // Overrides one setting of the settings file for this run.
  virtual void override_setting(std::string_view key, std::string_view value) = 0;
  // Delivers a host message to the object named target, as the host application would.
  virtual void host_message(std::string_view target, std::string_view method,
                            const std::optional<std::string>& value) = 0;
  // Sets the device clock (local time).
  virtual void clock_set(const DateTime& time) = 0;
  // Moves the device clock forward.
  virtual void clock_advance(double seconds) = 0;

  // --- counters ---
  // Host requests with that method name since the start or the last clear.
  virtual long long request_count(std::string_view method) const = 0;
  // Starts of the clip with that name since the start or the last clear.
  virtual long long sound_count(std::string_view clip) const = 0;
  // Sets both counters back to zero.
  virtual void clear_counters() = 0;

  // --- held buttons and the hunt's gun ---
  // Presses the pointer down on the object's button and keeps it down (the runner has checked
  // it as for press).
  virtual Refusal hold(ObjectId id) = 0;
  // Lets a held button go; refused when it is not held.
  virtual Refusal release(ObjectId id) = 0;
  // Turns the player's gun onto the object's centre; refused outside a hunt level.
  virtual Refusal aim(ObjectId id) = 0;
  // Moves the pointer to a place in the window, in fractions of its size (0 0 top left), as a
  // mouse move there would.
  virtual void move_pointer(float x, float y) = 0;

  // --- output ---
  // Saves the drawn frame as PNG; returns the line to print (headless says it took none).
  virtual std::string screenshot(std::string_view file) = 0;
};

}  // namespace playtest
