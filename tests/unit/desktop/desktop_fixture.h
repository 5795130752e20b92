#pragma once
// A hidden window under SDL's offscreen video driver (Mesa's software renderer) with a world, its
// interface and the desktop backend: tests build a scene, draw a frame and read its pixels.
// Skipped when no OpenGL context can be made.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/desktop/desktop.h"
#include "engine/gfx/gfx.h"
#include "engine/ui/ui.h"

namespace sc {

constexpr int kW = 640, kH = 360;  // half the reference size: interface scale 0.5

struct Pixel {
  int r, g, b;
};

class DesktopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    register_gfx_components();
    register_ui_components();
    world = std::make_unique<World>(WorldConfig{});
    DesktopConfig cfg;
    cfg.window.width = kW;
    cfg.window.height = kH;
    cfg.window.hidden = true;
    cfg.window.vsync = false;
    cfg.window.target_fps = 1000;
    cfg.content_dir = STUNTCAB_CONTENT_DIR;
    desk = std::make_unique<DesktopSystem>(*world, cfg);
    if (!desk->ok()) GTEST_SKIP() << "no OpenGL 3.3 context: " << desk->error();
    ASSERT_EQ(desk->window().width(), kW);
    ui = std::make_unique<UiSystem>(*world);
    desk->set_ui(ui.get());
  }
  void TearDown() override {
    ui.reset();
    desk.reset();
    world.reset();
  }

  void frame() {
    world->frame(1.0 / 60);
    pixels = desk->renderer()->read_pixels(&w, &h);
    ASSERT_EQ(w, kW);
    ASSERT_EQ(h, kH);
  }
  // (x, y) from the top-left corner, as in the screenshot.
  Pixel at(int x, int y) const {
    const uint8_t* p = &pixels[(size_t(y) * w + x) * 4];
    return {p[0], p[1], p[2]};
  }

  Object* camera_at(Vec3 pos) {
    Object* o = world->create_object("Camera");
    o->transform.set_position(pos);
    o->add_component<Camera>();
    return o;
  }
  Object* box(Vec3 pos, Color c, float size = 1) {
    Object* o = world->create_object("Box");
    o->transform.set_position(pos);
    o->transform.set_local_scale(Vec3(size));
    auto* r = o->add_component<MeshRenderer>();
    r->mesh = "box";
    r->color = c;
    return o;
  }
  // A canvas with one image placed in reference pixels from the lower-left corner.
  Object* overlay_image(Vec2 pos, Vec2 size, Color c) {
    Object* canvas = world->create_object("Canvas");
    canvas->add_component<Canvas>();
    Object* o = world->create_object("Image", canvas);
    auto* r = o->add_component<UiRect>();
    r->anchor_min = r->anchor_max = r->pivot = {0, 0};
    r->position = pos;
    r->size = size;
    o->add_component<Image>()->color = c;
    return o;
  }

  std::unique_ptr<World> world;
  std::unique_ptr<DesktopSystem> desk;
  std::unique_ptr<UiSystem> ui;
  std::vector<uint8_t> pixels;
  int w = 0, h = 0;
};

}  // namespace sc
