/*
 * Forwards saved-value calls to one shared store pointer; while it is null, writes are dropped
 * without a word and has_key() is false.
 */
#include "engine/store/prefs.h"

#include "engine/store/store.h"

namespace sc::prefs {
namespace {
// Borrowed: nothing here deletes it, so it must be set to null or replaced before the store it
// points to goes away.
Store* g_store = nullptr;
}

void set_store(Store* s) { g_store = s; }
Store* store() { return g_store; }

int get_int(std::string_view key, int def) { return g_store ? g_store->get_int(key, def) : def; }
float get_float(std::string_view key, float def) { return g_store ? g_store->get_float(key, def) : def; }
std::string get_string(std::string_view key, const std::string& def) {
  return g_store ? g_store->get_string(key, def) : def;
}
void set_int(const std::string& key, int v) {
  if (g_store) g_store->set_int(key, v);
}
void set_float(const std::string& key, float v) {
  if (g_store) g_store->set_float(key, v);
}
void set_string(const std::string& key, const std::string& v) {
  if (g_store) g_store->set_string(key, v);
}
bool has_key(std::string_view key) { return g_store && g_store->has(key); }

}  // namespace sc::prefs
