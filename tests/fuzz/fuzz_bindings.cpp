// The saved key bindings and on-screen control places on any bytes (the store is the player's
// file; another program may have written anything into it): every binding read back is its
// default, empty, or an input fit for its slot, and every control's place and size are finite
// and its size in range.
#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "engine/base/log.h"
#include "engine/core/input.h"
#include "engine/store/prefs.h"
#include "engine/store/store.h"
#include "fuzz_check.h"
#include "game/core/bindings.h"

namespace fs = std::filesystem;

namespace {

sc::Store& store() {
  static fs::path dir = [] {
    fs::path base = fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    fs::path d = base / ("sc_fuzz_bindings_" + std::to_string(::getpid()));
    fs::create_directories(d);
    return d;
  }();
  static fuzz::RemovedAtExit removal{dir};
  static std::unique_ptr<sc::Store> s = [] {
    std::string warning;
    auto st = sc::Store::open((dir / "save.db").string(), &warning);
    FUZZ_CHECK(st);
    sc::prefs::set_store(st.get());
    return st;
  }();
  return *s;
}

constexpr const char* kSlots[] = {"Key1", "Key2", "Pad1", "Pad2"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool muted = (sc::log::set_muted(true), true);
  (void)muted;
  sc::Store& st = store();
  std::string_view in(reinterpret_cast<const char*>(data), size);
  // The first bytes are the controls' places as raw floats (any bit pattern: NaN and infinities
  // too); the rest, line by line, the bindings' saved names.
  for (const char* c : game::kTouchControls)
    for (const char* part : {"_X", "_Y", "_Size"}) {
      float f = 0;
      if (in.size() >= 4) {
        std::memcpy(&f, in.data(), 4);
        in.remove_prefix(4);
        st.set_float(std::string("Touch_") + c + part, f);
      }
    }
  for (int a = 0; a < sc::Input::kActionCount; ++a)
    for (const char* slot : kSlots) {
      const std::string key = "Bind_" + std::string(game::action_name(static_cast<sc::Input::Action>(a))) + "_" + slot;
      if (in.empty()) {
        st.set_string(key, "");
        continue;
      }
      const size_t nl = in.find('\n');
      st.set_string(key, std::string(in.substr(0, nl)));
      in.remove_prefix(nl == std::string_view::npos ? in.size() : nl + 1);
    }
  sc::Input input;
  for (int a = 0; a < sc::Input::kActionCount; ++a) {
    const auto action = static_cast<sc::Input::Action>(a);
    const sc::Input::Binding b = game::saved_binding(action);
    const sc::Input::Binding def = sc::Input::default_binding(action);
    for (int s = 0; s < game::kBindingSlots; ++s) {
      const std::string& got = s < 2 ? b.keys[s] : b.pads[s - 2];
      const std::string& fallback = s < 2 ? def.keys[s] : def.pads[s - 2];
      FUZZ_CHECK(got.empty() || got == fallback || game::bindable(s, got));
      (void)game::input_label(got);
    }
    input.set_binding(action, b);
    (void)input.action_value(action);
  }
  for (const char* c : game::kTouchControls) {
    const game::Touch_Place p = game::saved_touch_place(c);
    FUZZ_CHECK(std::isfinite(p.offset.x) && std::isfinite(p.offset.y));
    FUZZ_CHECK(std::isfinite(p.size) && p.size >= game::kTouchSizeMin && p.size <= game::kTouchSizeMax);
  }
  return 0;
}
