/*
 * Checks a name segment by segment between its slashes and reports the first problem found; an
 * empty answer means the name passes, which is what is_content_name() tests.
 */
#include "engine/base/paths.h"

namespace sc {

std::string content_name_problem(std::string_view name) {
  if (name.empty()) return "the name is empty";
  if (name.find('\0') != std::string_view::npos) return "the name holds a NUL character";
  if (name.front() == '/') return "the name is an absolute path";
  size_t start = 0;
  while (start <= name.size()) {
    size_t end = name.find('/', start);
    if (end == std::string_view::npos) end = name.size();
    std::string_view seg = name.substr(start, end - start);
    if (seg == "..") return "the name leads out of its folder with \"..\"";
    if (seg == ".") return "the name holds a \".\" segment";
    // For "ui/logo" start goes 0, 3, 8, and 8 is past the size of 7, which ends the loop.
    start = end + 1;
  }
  return {};
}

bool is_content_name(std::string_view name) { return content_name_problem(name).empty(); }

}  // namespace sc
