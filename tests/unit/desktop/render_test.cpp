// What the renderer leaves out and how it draws: culling, level of detail, a window hidden by the
// interface, multisampling, water and the sky's sun.
#include <gtest/gtest.h>

#include "engine/desktop/frustum.h"
#include "engine/desktop/render_common.h"
#include "engine/gfx/environment.h"
#include "tests/unit/desktop/desktop_fixture.h"

namespace sc {
namespace {

TEST(Frustum, SpheresInsideTouchingAndOutsideTheView) {
  // A camera at the origin looking along +z with a 60 degree field, 1:1, 1 to 100 m.
  const Mat4 vp = glm::perspective(glm::radians(60.f), 1.f, 1.f, 100.f) * view_of(Mat4(1.0f));
  const Frustum f = Frustum::of(vp);
  struct Case {
    const char* name;
    Vec3 center;
    float radius;
    bool seen;
  };
  const Case cases[] = {
      {"ahead", {0, 0, 10}, 1, true},
      {"behind", {0, 0, -10}, 1, false},
      {"behind but reaching past the near plane", {0, 0, -1}, 3, true},
      {"far to the side", {40, 0, 10}, 1, false},
      {"just across the side plane", {6.6f, 0, 10}, 1, true},
      {"beyond the far plane", {0, 0, 130}, 5, false},
      {"straddling the far plane", {0, 0, 102}, 5, true},
  };
  for (const Case& c : cases) EXPECT_EQ(f.sees(c.center, c.radius), c.seen) << c.name;
}

TEST_F(DesktopTest, OnlyWhatTheViewHoldsIsDrawnAndFarRenderersFallBack) {
  desk->renderer()->set_shadows(false);
  camera_at({0, 0, -6});
  box({0, 0, 0}, {1, 0, 0, 1});
  for (int i = 0; i < 20; ++i) box({float(i), 0, -30}, {0, 1, 0, 1});  // behind the camera
  frame();
  EXPECT_EQ(desk->renderer()->instances_drawn(), 1);

  // A green box 200 m ahead with a switch-off distance of 150 m is left out; one with a simpler
  // far mesh (a sphere) shows that mesh: its silhouette's corner is sky, its middle green.
  Object* gone = box({0, 0, 200}, {0, 1, 0, 1}, 40);
  gone->get_component<MeshRenderer>()->draw_distance = 150;
  frame();
  EXPECT_EQ(desk->renderer()->instances_drawn(), 1);
  gone->get_component<MeshRenderer>()->draw_distance = 0;
  gone->get_component<MeshRenderer>()->lod_mesh = "sphere";
  gone->get_component<MeshRenderer>()->lod_distance = 150;
  world->destroy(world->find("Box"));  // the red one in the middle
  frame();
  // 40 m wide at 206 m with a 60 degree field: about 60 pixels across on a 360-pixel-high view.
  Pixel mid = at(kW / 2, kH / 2), corner = at(kW / 2 + 27, kH / 2 - 27);
  EXPECT_GT(mid.g, mid.b) << "the far sphere in the middle";
  EXPECT_GT(corner.b, corner.g) << "sky where the box's corner would be";
}

TEST_F(DesktopTest, AWindowFillingOpaquePictureHidesTheCameras) {
  camera_at({0, 0, -6});
  box({0, 0, 0}, {1, 0, 0, 1}, 2);
  frame();
  const int with_3d = desk->renderer()->draw_calls();
  Object* bg = overlay_image({0, 0}, {1280, 720}, {0.2f, 0.4f, 0.8f, 1});
  overlay_image({100, 100}, {200, 100}, {1, 1, 0, 1});
  frame();
  EXPECT_EQ(desk->renderer()->draw_calls(), 2) << "the background and the small picture only";
  EXPECT_LT(desk->renderer()->draw_calls(), with_3d);
  EXPECT_EQ(at(kW / 2, kH / 2).b, int(0.8f * 255 + 0.5f));
  // See-through, it hides nothing: the box shows through it.
  bg->get_component<Image>()->color.a = 0.5f;
  frame();
  EXPECT_GT(at(kW / 2, kH / 2).r, 60);
}

TEST_F(DesktopTest, MultisamplingSmoothsEdgesAndTheFrameStillReadsBack) {
  camera_at({0, 0, -6});
  box({0, 0, 0}, {1, 0.2f, 0.2f, 1}, 2)->transform.set_euler({0, 0, 20});  // slanted edges
  desk->renderer()->set_samples(1);
  frame();
  const std::vector<uint8_t> hard = pixels;
  const size_t one = desk->renderer()->target_bytes();
  desk->renderer()->set_samples(4);
  if (desk->renderer()->samples() < 4) GTEST_SKIP() << "the driver offers no 4x multisampling";
  frame();
  // Only the pixels along the box's edges change: there they blend box and sky.
  int changed = 0;
  for (size_t i = 0; i < pixels.size(); i += 4)
    if (std::abs(int(pixels[i]) - int(hard[i])) + std::abs(int(pixels[i + 1]) - int(hard[i + 1])) > 20) ++changed;
  EXPECT_GT(changed, 300) << "blended pixels along the edges";
  EXPECT_LT(changed, kW * kH / 20) << "and nowhere else";
  // Four samples of colour and depth, and the resolved picture.
  EXPECT_GE(desk->renderer()->target_bytes() - one, size_t(kW) * kH * (4 * 8 + 4 - 8));
}

TEST_F(DesktopTest, WaterMirrorsTheSkyAndTheSunShowsWhereItIs) {
  // Looking along a sea towards the sun, low over the horizon: the sun's disc is the brightest
  // thing in the sky, and the water below it is lit by its glint; water far off is sky-coloured.
  Object* cam = camera_at({0, 3, 0});
  cam->transform.set_euler({-4, 0, 0});
  Object* sea = box({0, 0, 0}, {0.1f, 0.3f, 0.45f, 1}, 100);
  sea->get_component<MeshRenderer>()->mesh = "plane";
  sea->get_component<MeshRenderer>()->set_material("Test_Water");
  material("Test_Water")->water = true;
  Object* sun = world->create_object("Sun");
  auto* l = sun->add_component<Light>();
  l->type = LightType::directional;
  sun->transform.look_at(Vec3(0, -0.12f, -1));  // the light travels back towards the camera
  frame();
  // The sun is 7 degrees up and the view tilted 4 up: 3 degrees above the centre, ~18 pixels.
  Pixel disc = at(kW / 2, kH / 2 - 18), sky = at(40, 20);
  EXPECT_GT(disc.r + disc.g + disc.b, 740) << "the sun's disc";
  EXPECT_LT(sky.r + sky.g + sky.b, disc.r + disc.g + disc.b - 100);
  Pixel glint = at(kW / 2, kH / 2 + 60), side = at(30, kH / 2 + 60);
  EXPECT_GT(glint.r + glint.g + glint.b, side.r + side.g + side.b) << "the sun's path on the water";
  EXPECT_GT(side.b, side.r) << "water mirrors a blue sky";
}

}  // namespace
}  // namespace sc

namespace sc {
namespace {

// A nine-sliced panel keeps its border the same width on every side however it is stretched; the
// same picture stretched whole thickens its rim along the longer side.
TEST_F(DesktopTest, NineSlicedPictureKeepsItsBorderWhateverItsShape) {
  Object* o = overlay_image({240, 160}, {800, 400}, {1, 1, 1, 1});  // window x 120..520, y 80..280
  auto* img = o->get_component<Image>();
  img->sprite = "ui_panel";
  // The rim: from the window edge inwards, the run of darker pixels before the light face.
  auto rim = [&](int x0, int y0, int dx, int dy) {
    int n = 0, x = x0, y = y0;
    while (at(x, y).r < 50) x += dx, y += dy;  // outside the rounded corner
    for (; n < 60 && at(x, y).r < 230; ++n) x += dx, y += dy;
    return n;
  };
  img->border = {20, 20, 20, 20};
  img->border_scale = 4;
  frame();
  const int left = rim(110, 180, 1, 0), top = rim(320, 70, 0, 1);
  EXPECT_GT(left, 3);
  EXPECT_NEAR(left, top, 1) << "the same rim on the long and the short side";
  img->border = {0, 0, 0, 0};
  frame();
  EXPECT_GT(rim(110, 180, 1, 0), rim(320, 70, 0, 1) + 2) << "stretched whole, the rim is wider across the width";
}


// A closed mesh shows only its outer faces: a mirrored box (a negative scale turns its winding)
// still shows its front, and a camera inside a box sees out through its walls.
TEST_F(DesktopTest, ClosedMeshesShowTheirOuterFacesMirroredOrNot) {
  desk->renderer()->set_shadows(false);
  camera_at({0, 0, -6});
  Object* mirrored = box({0, 0, 0}, {1, 0, 0, 1}, 2);
  mirrored->transform.set_local_scale({-2, 2, 2});
  frame();
  Pixel c = at(kW / 2, kH / 2);
  EXPECT_GT(c.r, 120) << "the mirrored box's near face";
  EXPECT_LT(c.b, 60);

  world->destroy(mirrored);
  box({0, 0, -6}, {1, 0, 0, 1}, 10);  // round the camera
  frame();
  Pixel s = at(kW / 2, kH / 4);
  EXPECT_GT(s.b, s.r) << "the sky beyond the box's far wall";
}

// A scene's environment override stands in for its sky and sun; under it, the see-through parts
// of an opaque surface's picture glow by the material's glow, and are dark without it.
TEST_F(DesktopTest, AnOverrideSetsTheLightAndPicturesGlowWhereTheyAreSeeThrough) {
  desk->renderer()->set_shadows(false);
  camera_at({0, 0, -3});
  Object* face = box({0, 0, 0}, {1, 1, 1, 1}, 2);
  auto* r = face->get_component<MeshRenderer>();
  r->set_material("glow_test");
  Material* m = material("glow_test");
  m->texture = "ui_icon_gold";  // see-through in its corners
  Object* night = world->create_object("Night");
  auto* o = night->add_component<EnvironmentOverride>();
  o->environment.sun_color = o->environment.ambient = o->environment.sky_top = o->environment.sky_horizon =
      o->environment.fog_color = Color{0, 0, 0, 1};
  const int cx = 172, cy = 32;  // near a corner of the face: the picture's see-through part
  struct Case {
    const char* what;
    bool override_on;
    float glow;
    bool bright;
  } cases[] = {{"dark, no glow", true, 0, false}, {"dark, glowing", true, 1, true}, {"the scene's daylight", false, 0, true}};
  for (const Case& k : cases) {
    night->set_active(k.override_on);
    m->glow = k.glow;
    frame();
    Pixel p = at(cx, cy);
    if (k.bright) EXPECT_GT(p.r + p.g + p.b, 300) << k.what;
    else EXPECT_LT(p.r + p.g + p.b, 30) << k.what;
  }
}

}  // namespace
}  // namespace sc
