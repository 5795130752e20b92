#pragma once
// Pixels held in memory: what a downloaded picture decodes to, before the interface shows it.
#include <cstdint>
#include <vector>

namespace sc {

// RGBA8 rows from the top: width * height * 4 bytes.
struct Bitmap {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;
};

}  // namespace sc
