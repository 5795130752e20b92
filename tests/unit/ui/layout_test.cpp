#include "ui_helpers.h"

using sc::Rect;
using sc::Vec2;
using uitest::UiWorld;

namespace {
void expect_rect(const Rect& r, Vec2 min, Vec2 max, const std::string& what) {
  EXPECT_NEAR(r.min.x, min.x, 1e-3) << what;
  EXPECT_NEAR(r.min.y, min.y, 1e-3) << what;
  EXPECT_NEAR(r.max.x, max.x, 1e-3) << what;
  EXPECT_NEAR(r.max.y, max.y, 1e-3) << what;
}
}  // namespace

using Layout = UiWorld;

// A parent of 400 x 200 with its lower-left corner at (100, 50); children anchored in it.
TEST_F(Layout, StretchAndPointAnchorsUnderAParent) {
  sc::Object* parent = rect("Panel", nullptr, {100, 50}, {400, 200}, {0, 0});
  parent->get_component<sc::UiRect>()->pivot = {0, 0};
  expect_rect(sc::ui_rect(parent), {100, 50}, {500, 250}, "parent");

  struct Case {
    const char* name;
    Vec2 anchor_min, anchor_max, pivot, position, size;
    Vec2 want_min, want_max;
  } cases[] = {
      // Full stretch with a 10-pixel inset on every side.
      {"inset", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -20}, {110, 60}, {490, 240}},
      // Stretched sideways along the bottom, 30 high, pivot at the bottom edge.
      {"bottom bar", {0, 0}, {1, 0}, {0.5f, 0}, {0, 5}, {0, 30}, {100, 55}, {500, 85}},
      // A stretched span whose pivot is off-centre still fills its span when not moved.
      {"stretch, odd pivot", {0, 0}, {1, 1}, {0.2f, 0.9f}, {0, 0}, {0, 0}, {100, 50}, {500, 250}},
      // Upper-right corner, pivot at its own upper right, pulled in by 5.
      {"corner", {1, 1}, {1, 1}, {1, 1}, {-5, -5}, {50, 30}, {445, 215}, {495, 245}},
      // Centred point anchor, moved right.
      {"centre", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {40, 0}, {100, 20}, {290, 140}, {390, 160}},
  };
  for (const Case& c : cases) {
    sc::Object* o = rect(c.name, parent, c.position, c.size, c.anchor_min, c.anchor_max);
    o->get_component<sc::UiRect>()->pivot = c.pivot;
    expect_rect(sc::ui_rect(o), c.want_min, c.want_max, c.name);
  }

  // An object without a rectangle spans its parent; its children anchor in that span.
  sc::Object* group = w.create_object("Group", parent);
  sc::Object* inner = rect("Inner", group, {0, 0}, {0, 0}, {0.5f, 0}, {1, 1});
  expect_rect(sc::ui_rect(group), {100, 50}, {500, 250}, "plain group");
  expect_rect(sc::ui_rect(inner), {300, 50}, {500, 250}, "under a plain group");
}

// The transform's scale shrinks an object and everything below it about its pivot.
TEST_F(Layout, ScaleAppliesAboutThePivotAndToChildren) {
  sc::Object* panel = rect("Panel", nullptr, {640, 360}, {400, 200}, {0, 0});
  sc::Object* child = rect("Child", panel, {0, 0}, {0, 0}, {0, 0}, {0.5f, 1});  // left half
  panel->transform.set_local_scale({0.5f, 0.5f, 1});
  expect_rect(sc::ui_rect(panel), {540, 310}, {740, 410}, "scaled panel");
  expect_rect(sc::ui_rect(child), {540, 310}, {640, 410}, "child of scaled panel");
  panel->transform.set_local_scale({0, 0, 1});
  EXPECT_EQ(sc::ui_rect(child).width(), 0.f);
}

// The reference rectangle keeps its shape in any window: scaled by the tighter side, centred,
// with y flipped to the window's top-left origin.
TEST_F(Layout, ReferenceToWindowScalesByTheSmallerSideAndCentres) {
  Rect r{{0, 0}, {100, 50}};  // lower-left corner of the reference rectangle
  struct Case {
    Vec2 window;
    Vec2 want_min, want_max;
  } cases[] = {
      {{1280, 720}, {0, 670}, {100, 720}},
      {{1920, 1080}, {0, 1005}, {150, 1080}},      // exactly 1.5x
      {{1280, 1024}, {0, 822}, {100, 872}},        // bars of 152 above and below
      {{2560, 720}, {640, 670}, {740, 720}},       // bars of 640 at the sides
  };
  for (const Case& c : cases) {
    std::string what = std::to_string(int(c.window.x)) + "x" + std::to_string(int(c.window.y));
    expect_rect(sc::reference_to_window(r, {1280, 720}, c.window), c.want_min, c.want_max, what);
    Vec2 back = sc::window_to_reference(c.want_min, {1280, 720}, c.window);  // upper-left corner
    EXPECT_NEAR(back.x, 0, 1e-3) << what;
    EXPECT_NEAR(back.y, 50, 1e-3) << what;
  }
}

using HitTest = UiWorld;

// Window points in these tests: the default 1280 x 720 window, so reference (x, y) is at
// window (x, 720 - y).
TEST_F(HitTest, TopmostTargetWinsAndBlocksWhatLiesBelow) {
  sc::Button* a = button("A", {300, 300});
  sc::Button* b = button("B", {400, 300});  // later sibling, overlapping A on x 300..400
  EXPECT_EQ(ui.hit_test({250, 420}), a);
  EXPECT_EQ(ui.hit_test({350, 420}), b);   // overlap: the later one is on top
  EXPECT_EQ(ui.hit_test({1000, 100}), nullptr);

  // A child image of a button is part of it.
  sc::Object* icon = rect("Icon", b->object(), {0, 0}, {20, 20});
  icon->add_component<sc::Image>();
  EXPECT_EQ(ui.hit_test({400, 420}), b);

  // A plain image drawn above both blocks them; a label above does not (not a target).
  sc::Object* cover = rect("Cover", nullptr, {350, 300}, {40, 40}, {0, 0});
  auto* cover_img = cover->add_component<sc::Image>();
  EXPECT_EQ(ui.hit_test({350, 420}), nullptr);
  EXPECT_EQ(sc::ui_pick(w, {1280, 720}, {350, 420}).object, cover);
  cover_img->raycast_target = false;
  EXPECT_EQ(ui.hit_test({350, 420}), b);
  cover_img->raycast_target = true;
  cover->set_active(false);
  EXPECT_EQ(ui.hit_test({350, 420}), b);

  // A button that cannot be clicked still blocks what lies below it.
  b->interactable = false;
  EXPECT_EQ(ui.hit_test({350, 420}), nullptr);
  EXPECT_EQ(ui.hit_test({250, 420}), a);
  b->interactable = true;
  b->set_enabled(false);  // a disabled button is no target; its image still blocks
  EXPECT_EQ(ui.hit_test({350, 420}), nullptr);
  b->object()->set_active(false);  // hidden: gone from the hit test altogether
  EXPECT_EQ(ui.hit_test({350, 420}), a);
}

TEST_F(HitTest, CanvasesBySortOrderThenHierarchyOverlayAboveCamera) {
  sc::Button* first = button("First", {640, 360});
  sc::Object* second_obj = w.create_object("Second");
  auto* second = second_obj->add_component<sc::Canvas>();
  sc::Object* s = rect("S", second_obj, {640, 360}, {200, 100}, {0, 0});
  s->add_component<sc::Image>();
  auto* sb = s->add_component<sc::Button>();
  Vec2 p{640, 360};
  EXPECT_EQ(ui.hit_test(p), sb);  // same order: the later canvas is on top
  canvas->sort_order = 5;
  EXPECT_EQ(ui.hit_test(p), first);
  canvas->set_render_mode(sc::Canvas::kCamera);  // overlays draw over camera canvases
  EXPECT_EQ(ui.hit_test(p), sb);
  second->set_enabled(false);
  EXPECT_EQ(ui.hit_test(p), first);

  // Draw order agrees with the hit order: later items are drawn on top.
  second->set_enabled(true);
  auto items = ui.collect_draw_list(1280, 720);
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].obj, first->object());
  EXPECT_EQ(items[1].obj, s);
  EXPECT_EQ(items[0].canvas_order, 0);
  EXPECT_EQ(items[1].canvas_order, 1);
}

TEST_F(HitTest, DrawListHoldsShownLabelsAndImagesInHierarchyOrder) {
  sc::Object* panel = rect("Panel", nullptr, {640, 360}, {400, 200}, {0, 0});
  panel->add_component<sc::Image>();
  sc::Object* title = rect("Title", panel, {0, 50}, {300, 40});
  title->add_component<sc::Label>()->set_text("Hello");
  sc::Object* empty = rect("Empty", panel, {0, 0}, {10, 10});  // nothing to draw
  sc::Object* hidden = rect("Hidden", empty, {0, 0}, {10, 10});
  hidden->add_component<sc::Image>();
  hidden->set_active(false);
  sc::Object* footer = rect("Footer", panel, {0, -50}, {300, 40});
  footer->add_component<sc::Image>()->set_enabled(false);
  footer->add_component<sc::Label>();

  auto items = sc::collect_draw_list(w, {1920, 1080});
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[0].obj, panel);
  EXPECT_EQ(items[1].obj, title);
  EXPECT_EQ(items[1].label->text(), "Hello");
  EXPECT_EQ(items[2].obj, footer);
  EXPECT_EQ(items[2].image, nullptr);  // disabled image not drawn
  EXPECT_FLOAT_EQ(items[1].scale, 1.5f);
  EXPECT_EQ(items[1].rect_window_px, sc::window_rect(title, {1920, 1080}));
  EXPECT_NEAR(items[1].rect_window_px.min.x, (640 - 150) * 1.5f, 1e-3);
  EXPECT_NEAR(items[1].rect_window_px.min.y, 1080 - (410 + 20) * 1.5f, 1e-3);
}

TEST(LabelAlignment, RightToLeftTextMirrorsLeftAndRightOnly) {
  using sc::Label;
  using sc::TextAlign;
  struct Case {
    TextAlign set, shown;
  };
  const Case cases[] = {
      {TextAlign::kMiddleLeft, TextAlign::kMiddleRight},   {TextAlign::kUpperRight, TextAlign::kUpperLeft},
      {TextAlign::kLowerLeft, TextAlign::kLowerRight},     {TextAlign::kMiddleCenter, TextAlign::kMiddleCenter},
      {TextAlign::kUpperCenter, TextAlign::kUpperCenter},
  };
  for (const Case& c : cases) {
    Label l;
    l.alignment = c.set;
    EXPECT_EQ(l.shown_alignment(), c.set);
    l.right_to_left = true;
    EXPECT_EQ(l.shown_alignment(), c.shown) << static_cast<int>(c.set);
  }
}
