#pragma once
// The game's saved values: typed reads with a default and writes committed at once, on the store
// of the running game (set by the application at start-up).
#include <string>
#include <string_view>

namespace sc {
class Store;
}

namespace sc::prefs {

// The store that the functions below use; null turns every read into its default.
void set_store(Store* store);
Store* store();

int get_int(std::string_view key, int def = 0);
float get_float(std::string_view key, float def = 0);
std::string get_string(std::string_view key, const std::string& def = {});
void set_int(const std::string& key, int value);
void set_float(const std::string& key, float value);
void set_string(const std::string& key, const std::string& value);
bool has_key(std::string_view key);

}  // namespace sc::prefs
