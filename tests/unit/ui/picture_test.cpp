/*
 * Runs one table of bitmaps and rectangles through Picture::make, checking whether each yields a
 * picture or null and that a picture takes its size from the rectangle, not the bitmap.
 */
#include <gtest/gtest.h>

#include "engine/ui/graphics.h"

namespace {

// The byte count is separate from the size so a case can make them disagree: 8 x 4 at 4 bytes a
// pixel needs 128, and "pixels missing" passes 127.
std::shared_ptr<const sc::Bitmap> bitmap(int w, int h, size_t bytes) {
  auto b = std::make_shared<sc::Bitmap>();
  b->width = w;
  b->height = h;
  b->rgba.resize(bytes);
  return b;
}

// A picture is a part of its bitmap: empty parts, parts reaching outside and bitmaps whose pixels
// do not add up make none.
TEST(Picture, MadeOnlyOfAWholeBitmapAndAPartInsideIt) {
  struct Case {
    const char* what;
    std::shared_ptr<const sc::Bitmap> b;
    sc::Rect rect;
    bool made;
  } cases[] = {
      {"the whole", bitmap(8, 4, 8 * 4 * 4), {{0, 0}, {8, 4}}, true},
      {"a part", bitmap(8, 4, 8 * 4 * 4), {{2, 1}, {5, 4}}, true},
      {"wider than the bitmap", bitmap(8, 4, 8 * 4 * 4), {{0, 0}, {9, 4}}, false},
      {"below it", bitmap(8, 4, 8 * 4 * 4), {{0, -1}, {8, 3}}, false},
      {"empty", bitmap(8, 4, 8 * 4 * 4), {{3, 3}, {3, 4}}, false},
      {"pixels missing", bitmap(8, 4, 8 * 4 * 4 - 1), {{0, 0}, {8, 4}}, false},
      {"no pixels", bitmap(0, 0, 0), {{0, 0}, {0, 0}}, false},
      {"no bitmap", nullptr, {{0, 0}, {1, 1}}, false},
  };
  for (auto& c : cases) {
    auto p = sc::Picture::make(c.b, c.rect, {0, 0});
    EXPECT_EQ(p != nullptr, c.made) << c.what;
    // EXPECT_EQ does not stop the test, so a null must be skipped here.
    if (p) {
      // For "a part", x 2..5 and y 1..4 give 3 x 3.
      EXPECT_EQ(p->width(), c.rect.width());
      EXPECT_EQ(p->height(), c.rect.height());
    }
  }
}

}  // namespace
