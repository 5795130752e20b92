#pragma once
// Warnings and errors go to standard error with a short prefix; nothing in the game's behaviour
// depends on them.
#include <string_view>

namespace sc::log {
void info(std::string_view msg);
void warn(std::string_view msg);
void error(std::string_view msg);
// A line as it stands, without a prefix, in quiet mode too: the game's own log lines, which
// tests read.
void note(std::string_view msg);
// Quiet mode drops info lines (playtests keep their output to the runner's own lines).
void set_quiet(bool quiet);
// Muted drops every line (fuzz targets, which feed millions of broken inputs).
void set_muted(bool muted);
}  // namespace sc::log
