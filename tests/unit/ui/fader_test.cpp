// The screen fade: a change among the watched objects darkens the fade at once; it clears on
// real time, so it also clears over a paused game (time scale 0).
#include "engine/ui/fader.h"
#include "ui_helpers.h"

using uitest::UiWorld;

using FaderTest = UiWorld;

TEST_F(FaderTest, DarkensWhenAWatchedScreenComesOrGoesAndClearsOnRealTime) {
  sc::Object* a = rect("Screen_A", nullptr, {640, 360}, {1280, 720});
  sc::Object* b = rect("Screen_B", nullptr, {640, 360}, {1280, 720});
  b->set_active(false);
  sc::Object* fade = rect("Fade", nullptr, {640, 360}, {1280, 720});
  auto* img = fade->add_component<sc::Image>();
  auto* f = fade->add_component<sc::Fader>();
  f->watch = {a, b};
  f->duration = 0.25f;
  auto frames = [&](int n) {
    for (int i = 0; i < n; ++i) w.frame(1.0 / 60);
  };
  frames(3);
  EXPECT_EQ(img->color.a, 0) << "nothing changed yet";
  w.set_time_scale(0);  // a paused game's dialog
  a->set_active(false);
  b->set_active(true);
  frames(1);
  EXPECT_NEAR(img->color.a, f->peak, 1e-4f);
  frames(6);  // 0.1 s
  EXPECT_GT(img->color.a, 0);
  EXPECT_LT(img->color.a, f->peak);
  frames(12);  // past 0.25 s
  EXPECT_EQ(img->color.a, 0);
  EXPECT_FALSE(img->raycast_target) << "the fade never catches the pointer";
}
