// Whole frames of the desktop backend at 1280 x 720 under SDL's offscreen video driver (Mesa's
// software renderer on machines without a GPU): a menu-like canvas and a level-like 3D scene.
// Each iteration is one frame including the buffer swap and glFinish, so the GPU work is in it.
// Counters: frame time median, p99 and max in milliseconds, and draw calls per frame.
#include <benchmark/benchmark.h>

#include "bench/frame_stats.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/desktop/desktop.h"
#include "engine/gfx/gfx.h"
#include "engine/ui/ui.h"

namespace {

using namespace sc;

// Turns its object about y, as the level's coins do.
struct Spin : Component {
  float speed = 120;
  void update() override { transform().set_euler(transform().euler() + Vec3(0, speed * time::delta(), 0)); }
};

// Drives its object along a circle, so shadows and the view change every frame.
struct Drive : Component {
  float t = 0;
  void update() override {
    t += time::delta() * 0.3f;
    transform().set_position({std::sin(t) * 30, 0.5f, std::cos(t) * 30 + 40});
    transform().set_euler({0, glm::degrees(t) + 90, 0});
  }
};

struct Rig {
  std::unique_ptr<World> world;
  std::unique_ptr<DesktopSystem> desk;
  std::unique_ptr<UiSystem> ui;

  bool open() {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    register_gfx_components();
    register_ui_components();
    world = std::make_unique<World>(WorldConfig{});
    DesktopConfig cfg;
    cfg.window.hidden = true;
    cfg.window.vsync = false;
    cfg.window.target_fps = 100000;  // no pacing sleep: measure the work
    cfg.content_dir = STUNTCAB_CONTENT_DIR;
    desk = std::make_unique<DesktopSystem>(*world, cfg);
    if (!desk->ok()) return false;
    ui = std::make_unique<UiSystem>(*world);
    desk->set_ui(ui.get());
    return true;
  }
  ~Rig() {
    ui.reset();
    desk.reset();
    world.reset();
  }

  Object* rect(Object* parent, const std::string& name, Vec2 pos, Vec2 size) {
    Object* o = world->create_object(name, parent);
    auto* r = o->add_component<UiRect>();
    r->anchor_min = r->anchor_max = r->pivot = {0, 0};
    r->position = pos;
    r->size = size;
    return o;
  }
  Object* mesh(const std::string& shape, Vec3 pos, Vec3 scale, Color c, Object* parent = nullptr) {
    Object* o = world->create_object(shape, parent);
    o->transform.set_local_position(pos);
    o->transform.set_local_scale(scale);
    auto* r = o->add_component<MeshRenderer>();
    r->mesh = shape;
    r->color = c;
    return o;
  }
};

void build_menu(Rig& rig) {
  Object* cam = rig.world->create_object("Main Camera");
  cam->add_component<Camera>();
  Object* canvas = rig.world->create_object("Canvas");
  canvas->add_component<Canvas>();
  rig.rect(canvas, "Background", {0, 0}, {1280, 720})->add_component<Image>()->color = {0.15f, 0.45f, 0.8f, 1};
  Object* title = rig.rect(canvas, "Title", {240, 580}, {800, 100});
  auto* tl = title->add_component<Label>();
  tl->set_text("STUNT CAB");
  tl->font_size = 72;
  tl->alignment = TextAlign::kMiddleCenter;
  // 12 buttons with labels, 8 coin and star icons with counts: about 40 items.
  for (int i = 0; i < 12; ++i) {
    Object* b = rig.rect(canvas, "Button" + std::to_string(i), {80.f + (i % 4) * 290, 120.f + (i / 4) * 130}, {250, 100});
    b->add_component<Image>()->color = {1, 0.75f, 0.2f, 1};
    b->add_component<Button>();
    Object* l = rig.rect(b, "Text", {0, 0}, {250, 100});
    auto* lab = l->add_component<Label>();
    lab->set_text("Level " + std::to_string(i + 1));
    lab->font_size = 36;
    lab->color = {0.1f, 0.1f, 0.1f, 1};
    lab->alignment = TextAlign::kMiddleCenter;
  }
  for (int i = 0; i < 8; ++i) {
    Object* icon = rig.rect(canvas, "Icon" + std::to_string(i), {40.f + i * 150, 660}, {40, 40});
    auto* img = icon->add_component<Image>();
    img->color = {1, 0.9f, 0.1f, 1};
    if (i % 2) {
      img->fill_method = Image::kRadial360;
      img->set_fill_amount(0.7f);
    }
    Object* count = rig.rect(canvas, "Count" + std::to_string(i), {85.f + i * 150, 660}, {90, 40});
    auto* lab = count->add_component<Label>();
    lab->set_text(std::to_string(1000 * (i + 1)));
    lab->font_size = 28;
  }
}

void build_level(Rig& rig) {
  Object* cam = rig.world->create_object("Main Camera");
  cam->add_component<Camera>()->far = 600;
  cam->transform.set_position({0, 18, -25});
  cam->transform.set_euler({25, 0, 0});
  rig.mesh("plane", {0, 0, 100}, {40, 1, 40}, {0.45f, 0.75f, 0.35f, 1});
  // ~2,000 boxes and ramps: track walls, blocks and jumps in a 200 m square.
  for (int i = 0; i < 2000; ++i) {
    float x = float(i % 40) * 5 - 100, z = float(i / 40) * 5;
    bool ramp = i % 5 == 0;
    Color c = ramp ? Color{0.9f, 0.35f, 0.2f, 1} : Color{0.55f + (i % 3) * 0.15f, 0.55f, 0.6f, 1};
    rig.mesh(ramp ? "ramp" : "box", {x, ramp ? 0.f : 0.5f, z}, {2, ramp ? 1.f : 1.f + (i % 4), 2}, c);
  }
  for (int i = 0; i < 30; ++i) {
    Object* coin = rig.mesh("cylinder", {float(i % 10) * 3 - 15, 1.2f, 10.f + (i / 10) * 4}, {0.8f, 0.1f, 0.8f},
                            {1, 0.85f, 0.1f, 1});
    coin->transform.set_euler({90, 0, 0});
    coin->add_component<Spin>();
  }
  Object* car = rig.mesh("box", {0, 0.5f, 20}, {1.8f, 0.8f, 4}, {0.95f, 0.8f, 0.1f, 1});
  car->add_component<Drive>();
  for (int w = 0; w < 4; ++w)
    rig.mesh("cylinder", {w % 2 ? 0.55f : -0.55f, -0.4f, w / 2 ? 0.35f : -0.35f}, {0.2f, 0.35f, 0.2f},
             {0.1f, 0.1f, 0.1f, 1}, car);
  Object* smoke = rig.world->create_object("Smoke", car);
  auto* e = smoke->add_component<ParticleEmitter>();
  e->rate = 30;
  e->lifetime = 1.5f;
  e->size = 0.6f;
  e->color = {0.6f, 0.6f, 0.6f, 0.5f};
}

// Set DESKTOP_BENCH_SHOTS to a folder to keep the last frame of each scene as a PNG.
void run(benchmark::State& state, void (*build)(Rig&), const char* shot_name) {
  Rig rig;
  if (!rig.open()) {
    state.SkipWithError(("no OpenGL context: " + rig.desk->error()).c_str());
    return;
  }
  build(rig);
  for (int i = 0; i < 5; ++i) rig.world->frame(1.0 / 60);  // text textures, shaders, buffers warm
  FrameTimer timer;
  for (auto _ : state) {
    timer.start();
    rig.world->frame(1.0 / 60);
    glFinish();
    timer.stop(rig.desk->renderer()->draw_calls());
  }
  if (const char* dir = std::getenv("DESKTOP_BENCH_SHOTS"))
    rig.desk->screenshot(std::string(dir) + "/" + shot_name + ".png");
  timer.report(state);
}

void BM_MenuFrame(benchmark::State& state) { run(state, build_menu, "menu"); }
void BM_LevelFrame(benchmark::State& state) { run(state, build_level, "level"); }
BENCHMARK(BM_MenuFrame)->Iterations(300)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LevelFrame)->Iterations(300)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
