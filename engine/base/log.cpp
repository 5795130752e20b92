/*
 * Writes each message to standard error as one line with a prefix for its level.
 */
#include "engine/base/log.h"

#include <cstdio>

namespace sc::log {
namespace {
bool g_quiet = false;
bool g_muted = false;
void put(const char* prefix, std::string_view msg) {
  if (g_muted) return;
  // A string_view need not end in a null character, so its length is passed along.
  std::fprintf(stderr, "%s%.*s\n", prefix, static_cast<int>(msg.size()), msg.data());
}
}  // namespace
void info(std::string_view msg) {
  if (!g_quiet) put("", msg);
}
void warn(std::string_view msg) { put("warning: ", msg); }
void error(std::string_view msg) { put("error: ", msg); }
void note(std::string_view msg) { put("", msg); }
// Quiet drops info() alone, while muting drops errors too.
void set_quiet(bool quiet) { g_quiet = quiet; }
void set_muted(bool muted) { g_muted = muted; }
}  // namespace sc::log
