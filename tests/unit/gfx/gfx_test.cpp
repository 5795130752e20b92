/*
 * Checks the render components by their state and their maths, without drawing anything:
 * materials, cameras, lights, particles, trail marks, environments, built-in meshes and copies of
 * an object's shapes. The usual path is to build a small world, set fields on a component, step
 * the world in sixtieths of a second and read back counters, lists or positions. Tests that read
 * data write their own files into a temporary directory and delete it again. Materials, the lists
 * of active cameras and the switch for drawing particles are reached through free functions rather
 * than a world, so tests use material names of their own and put the switch back.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "engine/core/world.h"
#include "engine/gfx/gfx.h"

namespace fs = std::filesystem;

namespace {
constexpr double kFrame = 1.0 / 60;
const sc::Color kRed{1, 0, 0, 1};

// Rounds to the nearest whole number of frames: 0.45 s is 27 frames and 0.1 s is 6. Without the
// added half, a quotient such as 11.9999 would lose a frame and the exact particle counts below
// would be off.
void run(sc::World& w, double seconds) {
  for (int i = 0, n = static_cast<int>(seconds / kFrame + 0.5); i < n; ++i) w.frame(kFrame);
}

// The process id keeps test runs at the same time apart, and clearing the directory first removes
// what an earlier run with the same id left. The caller deletes it when done.
fs::path temp_dir(const std::string& what) {
  fs::path d = fs::temp_directory_path() / ("sc_gfx_" + what + "_" + std::to_string(::getpid()));
  fs::remove_all(d);
  fs::create_directories(d);
  return d;
}

TEST(Material, OneChangeReachesEveryUser) {
  sc::World w{sc::WorldConfig{}};
  auto* a = w.create_object("a")->add_component<sc::MeshRenderer>();
  auto* b = w.create_object("b")->add_component<sc::MeshRenderer>();
  auto* tinted = w.create_object("c")->add_component<sc::MeshRenderer>();
  for (auto* r : {a, b, tinted}) r->set_material("shared_paint");
  // The renderer's own colour is optional: while unset, draw_color() comes from the material, and
  // once set it hides the material's colour for this renderer only.
  tinted->color = sc::Color{0, 1, 0, 1};
  ASSERT_EQ(a->material(), b->material());
  // Reached by name, not through a renderer: the name leads to the one object that all three
  // renderers share.
  sc::material("shared_paint")->color = kRed;
  EXPECT_EQ(a->draw_color(), kRed);
  EXPECT_EQ(b->draw_color(), kRed);
  EXPECT_EQ(tinted->draw_color(), (sc::Color{0, 1, 0, 1})) << "a tint of its own wins";
  b->set_material("other_paint");
  EXPECT_EQ(b->draw_color(), sc::Color{}) << "a fresh material is white";
  // Moving b to another material changes b's link alone, not the material it left.
  EXPECT_EQ(a->material()->name, "shared_paint");
}

TEST(Material, ReadFromContentOnFirstUse) {
  fs::path dir = temp_dir("materials");
  fs::create_directories(dir / "materials");
  std::ofstream(dir / "materials/chrome_test.json") << R"({
    "color": "#ff0000", "texture": "metal", "texture_scale": [2, 4], "unlit": true, "glow": 0.5,
    // a typo is reported and the rest still read
    "colour": [0, 0, 0]
  })";
  // The closing brace is left out on purpose, so the file cannot be parsed and nothing in it may
  // take effect, not even the well-formed "transparent".
  std::ofstream(dir / "materials/glass_test.json") << R"({"transparent": true, "emissive": [1, 1])";
  // Must come before the first lookup of either name, since a material's file is read at that
  // moment and the result is kept.
  sc::set_material_dir(dir.string());
  ::testing::internal::CaptureStderr();
  sc::Material* m = sc::material("chrome_test");
  sc::Material* broken = sc::material("glass_test");
  std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(m->color, kRed);
  EXPECT_EQ(m->texture, "metal");
  EXPECT_EQ(m->texture_scale, sc::Vec2(2, 4));
  EXPECT_EQ(m->texture_offset, sc::Vec2(0, 0));
  EXPECT_TRUE(m->unlit);
  EXPECT_EQ(m->glow, 0.5f);
  EXPECT_NE(err.find("chrome_test.json:4"), std::string::npos) << err;
  EXPECT_NE(err.find("colour"), std::string::npos) << err;
  EXPECT_NE(err.find("glass_test.json"), std::string::npos) << "a file that does not parse is named: " << err;
  EXPECT_FALSE(broken->transparent);
  // The second lookup hands back the same pointer, so callers may hold on to it and see later
  // changes.
  EXPECT_EQ(sc::material("chrome_test"), m) << "made once";
  fs::remove_all(dir);
}

TEST(ActiveLists, CamerasInDepthOrderAndSwitchedByEnabledFlag) {
  sc::World w{sc::WorldConfig{}};
  auto cam = [&](const char* name, int depth) {
    auto* c = w.create_object(name)->add_component<sc::Camera>();
    // The depth is set after the component has joined the world, so the list has to sort by the
    // current value and not by the one it saw at creation.
    c->depth = depth;
    return c;
  };
  auto* hud = cam("hud", 5);
  auto* main = cam("main", -1);
  auto* mirror = cam("mirror", 5);
  auto* off = cam("off", 0);
  auto* hidden = cam("hidden", 1);
  // Two ways to drop out of the list: the component's own flag here, the whole object's on the
  // next line.
  off->set_enabled(false);
  hidden->object()->set_active(false);
  EXPECT_EQ(sc::active_cameras(), (std::vector<sc::Camera*>{main, hud, mirror})) << "equal depths keep making order";
  off->set_enabled(true);
  main->set_enabled(false);
  EXPECT_EQ(sc::active_cameras(), (std::vector<sc::Camera*>{off, hud, mirror}));
  w.destroy(hud->object());
  // The destroyed camera is looked for only after a frame, which is when the removal is complete.
  w.frame(kFrame);
  EXPECT_EQ(sc::active_cameras(), (std::vector<sc::Camera*>{off, mirror}));

  auto* headlight = w.create_object("car")->add_component<sc::Light>();
  auto* sun = w.create_object("sun")->add_component<sc::Light>();
  headlight->set_enabled(false);
  EXPECT_EQ(sc::active_lights(), (std::vector<sc::Light*>{sun}));
  headlight->set_enabled(true);
  // Back in first place: lights stand in the order they were made, not the order they were
  // enabled.
  EXPECT_EQ(sc::active_lights(), (std::vector<sc::Light*>{headlight, sun}));
}

TEST(Camera, LooksAlongItsForwardAxis) {
  sc::World w{sc::WorldConfig{}};
  auto* c = w.create_object("cam")->add_component<sc::Camera>();
  c->transform().set_position({0, 2, 0});
  c->transform().set_euler({0, 90, 0});  // facing +x
  // The point is at the camera's own height, 10 m along +x. Clip-space w is positive in front of
  // the camera, and after dividing by it the middle of the view is (0, 0).
  glm::vec4 ahead = c->projection(16.f / 9) * c->view() * glm::vec4(10, 2, 0, 1);
  EXPECT_GT(ahead.w, 0) << "a point ahead is in front of the camera";
  EXPECT_NEAR(ahead.x / ahead.w, 0, 1e-5);
  EXPECT_NEAR(ahead.y / ahead.w, 0, 1e-5);
  glm::vec4 behind = c->projection(1) * c->view() * glm::vec4(-10, 2, 0, 1);
  // Behind the camera w turns negative; dividing by it would mirror the point into view, so the
  // sign has to be checked first.
  EXPECT_LT(behind.w, 0);
}

// A window point and the world point under it meet again: the ray through a projected point
// passes through it, the window's centre lies straight ahead, and a point behind is refused.
TEST(Camera, ScreenRaysAndProjectionsAgree) {
  sc::World w{sc::WorldConfig{}};
  auto* c = w.create_object("cam")->add_component<sc::Camera>();
  c->transform().set_position({3, 2, -5});
  c->transform().set_euler({10, 30, 0});
  const sc::Vec2 window{1280, 720};
  sc::Vec3 o, d;
  // The middle of the window must give the camera's forward direction; a dot product of 1 also
  // shows that the ray direction has unit length.
  c->screen_ray(window * 0.5f, window, &o, &d);
  EXPECT_NEAR(glm::dot(d, c->transform().forward()), 1, 1e-4);
  // A point 20 m ahead, 4 to the right and 2 up in the camera's own axes, so its quadrant on
  // screen is known whatever the camera's rotation.
  const sc::Vec3 p = c->transform().position() + c->transform().forward() * 20.f + c->transform().right() * 4.f +
                     c->transform().up() * 2.f;
  sc::Vec2 at;
  ASSERT_TRUE(c->world_to_screen(p, window, &at));
  // Window coordinates start at the top left with y growing downward, so the upper half of a
  // 720-pixel window is y below 360.
  EXPECT_GT(at.y, 0);
  EXPECT_LT(at.y, 360) << "a point above the middle shows in the upper half";
  EXPECT_GT(at.x, 640) << "a point to the camera's right shows in the right half";
  c->screen_ray(at, window, &o, &d);
  const sc::Vec3 to = p - o;
  // With a direction of unit length this is the sine of the angle between the ray and the line to
  // the point, which is 0 when the ray passes through it. Dividing by the distance makes the
  // tolerance an angle rather than a length.
  EXPECT_NEAR(glm::length(glm::cross(to, d)) / glm::length(to), 0, 1e-4) << "the ray meets the point";
  EXPECT_FALSE(c->world_to_screen(c->transform().position() - c->transform().forward() * 5.f, window, &at));
}

// The world is declared before the emitter pointer because members are initialised in that order
// and the second uses the first. The world owns the emitter, so the pointer is good for as long as
// this struct lives.
struct Emitter {
  sc::World w{sc::WorldConfig{}};
  sc::ParticleEmitter* e = w.create_object("fx")->add_component<sc::ParticleEmitter>();
};

// Emission over time: rate accrues fractions, bursts come at once, duration ends it, the cap holds.
TEST(Particles, EmissionOverTime) {
  struct Case {
    const char* what;
    float rate, lifetime, duration;
    int burst;
    double seconds;
    // All particles ever emitted, whereas alive counts those still in the list. At rate 60 with a
    // lifetime of 0.5 s, 2 s emit 120 and leave 60 * 0.5 = 30. At a rate of a million the pool of
    // 2000 fills and, with a lifetime of 10 s, no place comes free.
    long long emitted;
    long long alive;  // -1: not checked
  } cases[] = {
      {"rate 10 for a second", 10, 5, 0, 0, 1.0, 10, 10},
      {"rate 7.5 for two seconds", 7.5f, 5, 0, 0, 2.0, 15, 15},
      {"burst alone", 0, 5, 0, 25, 0.5, 25, 25},
      {"burst and rate", 20, 5, 0, 5, 0.5, 15, 15},
      {"duration ends emission", 30, 5, 0.5f, 0, 2.0, 15, 15},
      {"old particles die", 60, 0.5f, 0, 0, 2.0, 120, 30},
      {"capped", 1e6f, 10, 0, 0, 0.5, 2000, 2000},
  };
  for (const Case& c : cases) {
    Emitter f;
    f.e->set_rate(c.rate);
    f.e->lifetime = c.lifetime;
    f.e->duration = c.duration;
    f.e->burst = c.burst;
    run(f.w, c.seconds);
    EXPECT_EQ(f.e->emitted_total(), c.emitted) << c.what;
    // One particle of leeway, because one born or dying right at a frame boundary may fall on
    // either side.
    EXPECT_NEAR(static_cast<double>(f.e->particles().size()), c.alive, 1) << c.what;
  }
}

// Without a window nothing draws particles: an emitter counts what it emits and keeps none.
TEST(Particles, ARunThatDrawsNothingKeepsNone) {
  // A global switch: the inner block ends the emitter and its world before it is turned on again
  // for the tests that follow.
  sc::set_particles_drawn(false);
  {
    Emitter f;
    f.e->set_rate(10);
    f.e->lifetime = 5;
    f.e->burst = 4;
    run(f.w, 1.0);
    // The burst of 4 plus 10 a second for one second: counting goes on although no particle is
    // stored.
    EXPECT_EQ(f.e->emitted_total(), 14);
    EXPECT_TRUE(f.e->particles().empty());
  }
  sc::set_particles_drawn(true);
}

TEST(Particles, BurstComesAgainAtEachEnable) {
  Emitter f;
  f.e->set_rate(0);
  f.e->burst = 8;
  f.w.frame(kFrame);
  f.e->set_enabled(false);
  // A frame spent disabled between the two bursts. With a rate of 0, the total of 16 can only be 8
  // twice.
  f.w.frame(kFrame);
  f.e->set_enabled(true);
  f.w.frame(kFrame);
  EXPECT_EQ(f.e->emitted_total(), 16);
}

TEST(Particles, MoveAndFallInGameTimeAndFreezeAtScaleZero) {
  Emitter f;
  f.e->set_rate(0);
  // One burst and no rate, with a lifetime longer than the test: the list keeps its length and
  // order, so index i is the same particle before and after.
  f.e->burst = 50;
  f.e->speed = 2;
  f.e->gravity = 1;
  f.e->lifetime = 10;
  f.e->destroy_after = 0.5f;
  // A Ref can still be asked whether its object is alive after the object is gone, which a plain
  // pointer cannot.
  sc::Ref<sc::Object> fx = f.e->object();
  f.w.frame(kFrame);
  run(f.w, 0.2);
  std::vector<sc::Particle> before = f.e->particles();
  ASSERT_EQ(before.size(), 50u);
  f.w.set_time_scale(0);
  // About 0.22 s of game time have passed by now. Another full second would exceed the 0.5 s of
  // destroy_after if it were counted in real time.
  run(f.w, 1.0);
  ASSERT_TRUE(fx.alive()) << "destroy_after counts game time";
  for (size_t i = 0; i < before.size(); ++i) {
    EXPECT_EQ(f.e->particles()[i].position, before[i].position);
    EXPECT_EQ(f.e->particles()[i].age, before[i].age);
  }
  f.w.set_time_scale(1);
  f.w.frame(kFrame);
  EXPECT_NE(f.e->particles()[0].position, before[0].position);
  EXPECT_LT(f.e->particles()[0].velocity.y, before[0].velocity.y) << "gravity pulls down";
}

TEST(Particles, DestroyAfterRemovesTheObject) {
  sc::World w{sc::WorldConfig{}};
  auto* e = w.create_object("explosion")->add_component<sc::ParticleEmitter>();
  e->set_preset("explosion");
  e->destroy_after = 0.5f;
  sc::Ref<sc::Object> fx = e->object();
  // 27 frames, just short of the 30 that make half a second; the 6 further down bring it to 33, or
  // 0.55 s. After that the emitter has gone with its object, so only the Ref may be used.
  run(w, 0.45);
  EXPECT_TRUE(fx.alive());
  EXPECT_GT(e->emitted_total(), 0);
  run(w, 0.1);
  EXPECT_FALSE(fx.alive());
}

TEST(Particles, PresetsLeaveFieldsGivenInDataAlone) {
  sc::World w{sc::WorldConfig{}};
  auto* e = w.create_object("fx")->add_component<sc::ParticleEmitter>();
  // An unknown name is refused and leaves the emitter's preset name empty, so nothing is half
  // applied.
  EXPECT_FALSE(e->set_preset("confetti"));
  EXPECT_TRUE(e->preset.empty());
  ASSERT_TRUE(e->set_preset("rain"));
  EXPECT_EQ(e->shape, sc::EmitterShape::box);
  EXPECT_GT(e->rate, 100);
  run(w, 0.5);
  for (const sc::Particle& p : e->particles()) ASSERT_LT(p.velocity.y, 0) << "rain falls";
}

// Every field name of the render components, and the environment, as a scene file gives them.
TEST(SceneData, ComponentsAndEnvironmentReadFromAScene) {
  // The builder finds components by their type name, so they have to be registered before the file
  // is built.
  sc::register_gfx_components();
  fs::path dir = temp_dir("scene");
  fs::create_directories(dir / "scenes");
  // Enumerations are given as numbers: light_type 2 is the spot light and shape 2 the box. Two
  // environment values are there to be corrected: a sun direction of length 2 and a sky_top with
  // two numbers instead of a colour.
  std::ofstream(dir / "scenes/town.json") << R"({
    "environment": {"fog_start": 20, "fog_end": 80, "sun_direction": [0, -2, 0], "sky_top": [1, 2]},
    "objects": [
      {"name": "cam", "components": [{"type": "Camera", "fov": 70, "near": 0.1, "far": 500, "depth": 2,
                                      "clear_color": "#000000", "clear_depth_only": true}]},
      {"name": "ramp", "components": [{"type": "MeshRenderer", "mesh": "ramp", "material": "asphalt",
                                       "color": [1, 0, 0], "cast_shadows": false, "visible": false}]},
      {"name": "lamp", "components": [{"type": "Light", "light_type": 2, "color": [1, 1, 0], "intensity": 3,
                                       "range": 20, "spot_angle": 45, "shadows": true}]},
      {"name": "boom", "components": [{"type": "ParticleEmitter", "preset": "explosion", "burst": 10,
                                       "rate": 1, "lifetime": 2, "speed": 3, "size": 0.5, "color": [1, 1, 1],
                                       "gravity": 0, "shape": 2, "box_size": [2, 2, 2], "duration": 1,
                                       "destroy_after": 3}]}
    ]})";
  sc::SceneBuilder b(dir.string());
  sc::BuiltScene built = b.build_file("town");
  // The built scene no longer needs its file, so the directory can go before any check that might
  // end the test early.
  fs::remove_all(dir);
  ASSERT_TRUE(built.ok()) << built.errors.front();
  // The scene keeps ownership of its root objects; this is only a list of plain pointers for the
  // search by path.
  std::vector<sc::Object*> roots;
  for (auto& r : built.scene->roots) roots.push_back(r.get());
  auto get = [&](const char* name) { return sc::find_by_path(roots, name); };
  auto* cam = get("cam")->get_component<sc::Camera>();
  EXPECT_EQ(cam->fov, 70);
  EXPECT_EQ(cam->depth, 2);
  EXPECT_TRUE(cam->clear_depth_only);
  auto* mr = get("ramp")->get_component<sc::MeshRenderer>();
  EXPECT_EQ(mr->mesh, "ramp");
  EXPECT_EQ(mr->material()->name, "asphalt");
  // The file gives three numbers; equality with kRed shows that the missing alpha is read as 1.
  EXPECT_EQ(mr->draw_color(), kRed);
  EXPECT_FALSE(mr->cast_shadows || mr->visible);
  auto* lamp = get("lamp")->get_component<sc::Light>();
  EXPECT_EQ(lamp->type, sc::LightType::spot);
  EXPECT_EQ(lamp->spot_angle, 45);
  EXPECT_TRUE(lamp->shadows);
  auto* boom = get("boom")->get_component<sc::ParticleEmitter>();
  EXPECT_EQ(boom->shape, sc::EmitterShape::box);
  EXPECT_EQ(boom->destroy_after, 3);

  ::testing::internal::CaptureStderr();
  // The environment stays raw data until this call turns it into a struct, which is why its
  // messages are captured here and not around build_file.
  sc::Environment env = sc::environment_of(&*built.scene->environment);
  std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(env.fog_start, 20);
  EXPECT_EQ(env.fog_end, 80);
  EXPECT_EQ(env.sun_direction, sc::Vec3(0, -1, 0)) << "normalised";
  EXPECT_EQ(env.sky_top, sc::Environment{}.sky_top) << "a wrong value keeps the default";
  EXPECT_NE(err.find("sky_top"), std::string::npos) << err;
  // A scene without an environment gets the defaults.
  sc::Environment day = sc::environment_of(nullptr);
  EXPECT_EQ(day.fog_end, sc::Environment{}.fog_end);
}

// A preset fills only what the data left out; read through the scene loader.
TEST(SceneData, PresetUnderExplicitFields) {
  sc::register_gfx_components();
  fs::path dir = temp_dir("preset");
  fs::create_directories(dir / "scenes");
  // The explicit burst comes before the preset in the data, so a preset applied at the moment it
  // is read would overwrite it or depend on the order of keys.
  std::ofstream(dir / "scenes/p.json") << R"({"objects": [{"name": "boom", "components": [
      {"type": "ParticleEmitter", "burst": 10, "preset": "explosion"}]}]})";
  sc::World w{sc::WorldConfig{dir.string()}};
  sc::SceneBuilder b(dir.string());
  sc::BuiltScene built = b.build_file("p");
  fs::remove_all(dir);
  ASSERT_TRUE(built.ok()) << built.errors.front();
  sc::Object* o = built.scene->roots[0].get();
  auto* e = o->get_component<sc::ParticleEmitter>();
  // Called by hand because the scene is built without being started in a world. This is the step
  // that fills in the preset, so the checks below need it.
  e->awake();  // what the world does when the scene starts
  EXPECT_EQ(e->burst, 10);
  EXPECT_EQ(e->shape, sc::EmitterShape::sphere) << "from the preset";
  EXPECT_FLOAT_EQ(e->lifetime, 1.2f);
}

// Built-in meshes are closed convex solids whose faces point outwards (wrong winding shows up as
// a face with vertices in front of it), at every level of detail, the round ones' coarser levels
// having fewer faces and keeping the shape's extent; the ramp sits on the ground rising along +z.
TEST(Meshes, BuiltInShapesFaceOutwards) {
  for (const char* name : {"box", "ramp", "cylinder", "sphere", "capsule"}) {
    ASSERT_TRUE(sc::is_builtin_mesh(name));
    size_t finer_faces = 0;
    // The highest corner at detail 0, the finest level, which every coarser level must match in
    // height.
    sc::Vec3 full_hi(0);
    for (int detail = 0; detail < sc::kBuiltinDetailLevels; ++detail) {
      sc::MeshData m = sc::builtin_mesh(name, detail);
      SCOPED_TRACE(std::string(name) + " detail " + std::to_string(detail));
      ASSERT_FALSE(m.indices.empty());
      ASSERT_EQ(m.positions.size(), m.normals.size());
      ASSERT_EQ(m.positions.size(), m.uvs.size());
      EXPECT_TRUE(m.closed);
      int bad = 0;
      for (size_t t = 0; t < m.indices.size(); t += 3) {
        sc::Vec3 a = m.positions[m.indices[t]], b = m.positions[m.indices[t + 1]], c = m.positions[m.indices[t + 2]];
        // The face's normal by its winding. On a convex solid no vertex lies in front of an
        // outward face, so dot(n, p - a) must not be positive for any vertex; a face wound the
        // wrong way has the whole body in front of it.
        sc::Vec3 n = glm::cross(b - a, c - a);
        if (glm::length(n) < 1e-7f) continue;  // the poles of a sphere
        for (const sc::Vec3& p : m.positions) bad += glm::dot(n, p - a) > 1e-4f;
      }
      EXPECT_EQ(bad, 0);
      sc::Vec3 hi(-1e9f);
      for (const sc::Vec3& p : m.positions) hi = glm::max(hi, p);
      if (detail == 0) full_hi = hi;
      EXPECT_NEAR(hi.y, full_hi.y, 1e-5f) << "as tall at every level";
      if (!sc::builtin_mesh_is_round(name)) {
        // Shapes with flat sides have nothing to simplify, so each level must be the same size as
        // the default one.
        EXPECT_EQ(m.indices.size(), sc::builtin_mesh(name).indices.size()) << "one level only";
      } else if (detail > 0) {
        EXPECT_LT(m.indices.size(), finer_faces);
      }
      // Kept for the next turn: every coarser level is compared with the one just before it, not
      // with the finest.
      finer_faces = m.indices.size();
    }
  }
  sc::MeshData ramp = sc::builtin_mesh("ramp");
  float low_z = 1, high_z = -1;
  for (const sc::Vec3& p : ramp.positions) {
    EXPECT_GE(p.y, 0);
    // Only vertices on the top edge pass the height test. If the smallest z among them is 0.5,
    // none lies further back, and the slope must rise toward +z.
    if (p.y > 0.99f) high_z = std::max(high_z, p.z), low_z = std::min(low_z, p.z);
  }
  EXPECT_EQ(low_z, 0.5f) << "the top edge is at +z only";
  EXPECT_FALSE(sc::is_builtin_mesh("car.gltf"));
  // A file name is not an error here: it gives an empty mesh.
  EXPECT_TRUE(sc::builtin_mesh("car.gltf").indices.empty());
  // The two flat shapes are not closed solids, so they are left out of the loop and only the way
  // they face is checked: up for the plane, -z for the quad.
  EXPECT_EQ(sc::builtin_mesh("plane").normals[0], sc::Vec3(0, 1, 0));
  EXPECT_EQ(sc::builtin_mesh("quad").normals[0], sc::Vec3(0, 0, -1));
}
}  // namespace

// Marks are laid only while emitting, one strip a step along the way the point went, from a
// fixed pool whose oldest strip is reused; a jump (a teleport) starts a new line instead of
// bridging the gap.
TEST(TrailMarks, StripsFollowThePointWhileEmittingFromAFixedPool) {
  sc::World w{sc::WorldConfig{}};
  sc::Object* wheel = w.create_object("Wheel");
  auto* marks = wheel->add_component<sc::TrailMarks>();
  marks->max_marks = 4;
  marks->min_step = 1;
  // Strips are counted indirectly, as untagged objects. The count taken beforehand includes the
  // wheel and is subtracted later.
  auto strips = [&] { return w.find_all_with_tag("Untagged").size(); };
  const size_t before = strips();
  auto move_to = [&](float z) {
    wheel->transform.set_position({0, 0, z});
    w.frame(kFrame);
  };
  for (float z = 0; z < 5; z += 1) move_to(z);
  EXPECT_EQ(marks->laid(), 0) << "not emitting";
  marks->emitting = true;
  for (float z = 5; z <= 8.5f; z += 0.5f) move_to(z);  // 3.5 m in half-metre moves
  // From 5 to 8.5 in steps of 0.5 the distance reaches min_step at 6, 7 and 8. The half metre left
  // over is too short and lays nothing yet.
  EXPECT_EQ(marks->laid(), 3);
  sc::Object* strip = w.find("Wheel_Mark");
  ASSERT_NE(strip, nullptr);
  EXPECT_NEAR(strip->transform.position().z, 5.5f, 1e-3f) << "the first strip spans 5 to 6";
  // One metre of travel plus 2 cm, so that neighbouring strips overlap slightly and show no gap.
  EXPECT_NEAR(strip->transform.local_scale().z, 1.02f, 1e-3f);
  EXPECT_NEAR(glm::dot(strip->transform.forward(), sc::Vec3(0, 0, 1)), 1, 1e-4f) << "lying along the way";
  move_to(30);  // a jump
  // The jump to 30 only sets a new starting point; this metre lays the fourth strip.
  move_to(31);
  EXPECT_EQ(marks->laid(), 4) << "the jump itself laid nothing";
  for (float z = 32; z <= 40; z += 1) move_to(z);
  // laid() counts every strip ever laid: 4 so far and 9 more from 32 to 40. The number of objects
  // stays at the 4 of max_marks because old ones are moved.
  EXPECT_EQ(marks->laid(), 13);
  EXPECT_EQ(strips() - before, 4u) << "never more strips than the pool holds";
  w.destroy(wheel);
  w.frame(kFrame);
  EXPECT_EQ(w.find("Wheel_Mark"), nullptr) << "the strips go with the trail";
}

// Fire, smoke and sparkles change colour and size over their lives: a preset gives the ends,
// an emitter's own fields keep theirs.
TEST(ParticleEmitter, PresetsGiveTheirEndsAndDataKeepsItsOwn) {
  sc::World w{sc::WorldConfig{}};
  auto* fire = w.create_object("Fire")->add_component<sc::ParticleEmitter>();
  ASSERT_TRUE(fire->set_preset("fire"));
  EXPECT_TRUE(fire->additive);
  EXPECT_LT(fire->end_size_or_size(), fire->size) << "flames shrink as they rise";
  auto* plain = w.create_object("Plain")->add_component<sc::ParticleEmitter>();
  // With no end size given the particle keeps its starting size for life.
  EXPECT_EQ(plain->end_size_or_size(), plain->size);
  EXPECT_EQ(plain->end_color_or_fade().a, 0) << "without an end colour particles fade out";
  EXPECT_EQ(plain->end_color_or_fade().r, plain->color.r);
}

// A scene's running override with the highest priority stands in for its environment; equal
// priorities go to the one made last, and hidden ones or those of another scene count for nothing.
TEST(EnvironmentOverride, TheWinnerOfItsOwnSceneStandsIn) {
  sc::World w{sc::WorldConfig{}};
  // Overrides are looked up by scene, and any object made in the world leads to the one they
  // share.
  const sc::Scene* scene = w.create_object("probe")->scene();
  EXPECT_EQ(sc::environment_override(scene), nullptr) << "none made yet";
  auto make = [&](const char* name, int priority, float fog_end) {
    sc::Object* o = w.create_object(name);
    auto* e = o->add_component<sc::EnvironmentOverride>();
    e->priority = priority;
    e->environment.fog_end = fog_end;
    return o;
  };
  sc::Object* night = make("night", 2, 100);
  sc::Object* rain = make("rain", 1, 200);
  EXPECT_EQ(sc::environment_override(scene)->fog_end, 100) << "the higher priority";
  sc::Object* later_night = make("later_night", 2, 300);
  EXPECT_EQ(sc::environment_override(scene)->fog_end, 300) << "made last among equals";
  later_night->set_active(false);
  // With both of priority 2 hidden, the choice falls back to rain, whose priority is only 1.
  night->set_active(false);
  EXPECT_EQ(sc::environment_override(scene)->fog_end, 200) << "hidden ones do not count";
  sc::Object* kept = make("kept", 9, 400);
  // This moves the object into a different scene, so its priority of 9 counts there and no longer
  // competes in the first one.
  w.dont_destroy_on_load(kept);
  EXPECT_NE(kept->scene(), scene);
  EXPECT_EQ(sc::environment_override(scene)->fog_end, 200) << "another scene's";
  EXPECT_EQ(sc::environment_override(kept->scene())->fog_end, 400);
  rain->set_active(false);
  EXPECT_EQ(sc::environment_override(scene), nullptr);

  sc::Object* tilted = w.create_object("tilted");
  // Switched off before the component is added, so that the override first starts with its
  // direction already set and can bring it to unit length.
  tilted->set_active(false);
  auto* e = tilted->add_component<sc::EnvironmentOverride>();
  e->environment.sun_direction = sc::Vec3(0, -3, 0);
  tilted->set_active(true);
  EXPECT_EQ(sc::environment_override(scene)->sun_direction, sc::Vec3(0, -1, 0)) << "normalised";
}

namespace {
// A copy of a car's looks: the shapes where they stood, see-through, and nothing else of it.
TEST(CopyShapes, TheShownShapesOnlySeeThroughWhenAsked) {
  sc::World w{sc::WorldConfig{}};
  sc::Object* car = w.create_object("car");
  // Away from the origin, so a copy that ignored the car's position would be noticed.
  car->transform.set_position({5, 1, 2});
  car->add_component<sc::Light>();
  auto* body = w.create_object("body", car);
  body->transform.set_local_position({0, 0.5f, 0});
  body->add_component<sc::MeshRenderer>()->color = kRed;
  auto* wheel = w.create_object("wheel", body);
  wheel->transform.set_local_position({1, -0.3f, 1});
  wheel->add_component<sc::MeshRenderer>()->mesh = "cylinder";
  // Has a shape like the others but is hidden on the next line: being shown decides what is
  // copied, not having a renderer.
  w.create_object("dashboard", car)->add_component<sc::MeshRenderer>();
  car->find_child("dashboard")->set_active(false);

  // The last argument is the opacity, which becomes the alpha of each copied shape's colour while
  // red, green and blue stay.
  sc::Object* ghost = sc::copy_shapes(*car, "ghost", 0.4f);
  EXPECT_EQ(ghost->transform.position(), car->transform.position());
  EXPECT_TRUE(ghost->get_components<sc::Light>().empty()) << "lights are not shapes";
  ASSERT_NE(ghost->find_child("body/wheel"), nullptr);
  EXPECT_EQ(ghost->find_child("dashboard"), nullptr) << "a hidden part is not shown, so not copied";
  const sc::Object* w2 = ghost->find_child("body/wheel");
  // Compared in world space: the offsets of car, body and wheel add up to (6, 1.2, 3), so the copy
  // must keep the nesting and each local position.
  EXPECT_LT(glm::distance(w2->transform.position(), wheel->transform.position()), 1e-5f);
  auto* copied_body = ghost->find_child("body")->get_component<sc::MeshRenderer>();
  // The colour is optional, so its presence is checked before it is read.
  ASSERT_TRUE(copied_body && copied_body->color);
  EXPECT_FLOAT_EQ(copied_body->color->r, 1);
  EXPECT_FLOAT_EQ(copied_body->color->a, 0.4f);
  EXPECT_FALSE(copied_body->cast_shadows);
  EXPECT_EQ(w2->get_component<sc::MeshRenderer>()->mesh, "cylinder");
  // The car itself has a light but no shape, so the copy's root stays empty, while each part below
  // carries its renderer and nothing more.
  for (const sc::Object* o : std::vector<const sc::Object*>{ghost, ghost->find_child("body"), w2})
    EXPECT_EQ(o->components().size(), o == ghost ? 0u : 1u) << o->name << ": shapes and nothing else";

  sc::Object* solid = sc::copy_shapes(*car, "solid");
  // Without an opacity argument the copy must not turn see-through.
  EXPECT_FALSE(solid->find_child("body")->get_component<sc::MeshRenderer>()->color->a < 1);
}
}  // namespace
