// The desktop backend under SDL's offscreen video driver (Mesa's software renderer): real frames
// drawn and read back. Skipped when no OpenGL context can be made.
#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "engine/desktop/desktop.h"
#include "engine/desktop/text.h"
#include "engine/gfx/gfx.h"
#include "engine/ui/ui.h"

namespace sc {
namespace {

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

TEST_F(DesktopTest, BoxInFrontOfCameraWithSkyAroundAndNotMirrored) {
  camera_at({0, 0, -6});
  box({0, 0, 0}, {1, 0, 0, 1}, 2);
  // World +x is to the camera's right (it looks along +z).
  box({2.5f, 0, 0}, {0, 1, 0, 1}, 1);
  frame();

  Pixel c = at(kW / 2, kH / 2);
  EXPECT_GT(c.r, 120);
  EXPECT_LT(c.g, 60);
  EXPECT_LT(c.b, 60);
  for (auto [x, y] : {std::pair{2, 2}, {kW - 3, 2}}) {
    Pixel s = at(x, y);
    EXPECT_GT(s.b, s.r) << "corner " << x << "," << y << " is not sky";
    EXPECT_GT(s.b, 150);
  }
  int green_right = 0, green_left = 0;
  for (int x = 0; x < kW; ++x) {
    Pixel p = at(x, kH / 2);
    if (p.g > 120 && p.r < 80 && p.b < 80) (x > kW / 2 ? green_right : green_left)++;
  }
  EXPECT_GT(green_right, 10);
  EXPECT_EQ(green_left, 0);
  EXPECT_GE(desk->renderer()->draw_calls(), 3);  // sky and two boxes
}

TEST_F(DesktopTest, SunLightsTheFacesTurnedToIt) {
  // From above, a white plane faces the default sun (coming down from above): well over the
  // ambient light alone. Mirrored winding once lit every front face as its back.
  Object* cam = camera_at({0, 5, 0});
  cam->transform.set_euler({90, 0, 0});
  Object* ground = box({0, 0, 0}, {1, 1, 1, 1});
  ground->get_component<MeshRenderer>()->mesh = "plane";
  frame();
  Pixel p = at(kW / 2, kH / 2);
  EXPECT_GT(p.r, 220);
  EXPECT_GT(p.b, 200);
}

TEST_F(DesktopTest, DisabledCameraDrawsNothingAndDepthOrderPutsLaterCameraOnTop) {
  Object* a = camera_at({0, 0, -6});
  box({0, 0, 0}, {1, 0, 0, 1}, 2);
  Object* b = camera_at({0, 0, 6});  // behind the box from the other side, looking away
  b->get_component<Camera>()->depth = 1;
  frame();
  EXPECT_LT(at(kW / 2, kH / 2).r, at(kW / 2, kH / 2).b) << "the higher camera should cover the box with sky";

  b->get_component<Camera>()->set_enabled(false);
  frame();
  EXPECT_GT(at(kW / 2, kH / 2).r, 120);

  a->get_component<Camera>()->set_enabled(false);
  frame();
  Pixel none = at(kW / 2, kH / 2);
  EXPECT_EQ(none.r + none.g + none.b, 0) << "no camera: a cleared black frame";
}

TEST_F(DesktopTest, ParticlesDrawAsBillboards) {
  camera_at({0, 0, -6});
  Object* o = world->create_object("Sparks");
  auto* e = o->add_component<ParticleEmitter>();
  e->rate = 0;
  e->speed = 0;
  e->size = 1;
  e->lifetime = 100;
  e->color = {1, 0, 0, 1};
  e->emit(5);
  frame();
  EXPECT_GT(at(kW / 2, kH / 2).r, at(kW / 2, kH / 2).b) << "a particle at the centre";
  EXPECT_GT(at(2, 2).b, at(2, 2).r) << "sky at the corner";
}

TEST_F(DesktopTest, OverlayImageAppearsAtItsScaledRectInTheScreenshot) {
  // Reference (100, 100) size 200 x 100 from the lower left; at scale 0.5 that is window
  // x 50..150 and y (from the top) 260..310.
  overlay_image({100, 100}, {200, 100}, {0, 0, 1, 1});
  frame();
  std::string path = testing::TempDir() + "desktop_overlay.png";
  ASSERT_TRUE(desk->screenshot(path));
  int fw = 0, fh = 0, n = 0;
  stbi_set_flip_vertically_on_load(0);
  unsigned char* png = stbi_load(path.c_str(), &fw, &fh, &n, 3);
  ASSERT_NE(png, nullptr);
  ASSERT_EQ(fw, kW);
  ASSERT_EQ(fh, kH);
  auto png_at = [&](int x, int y) {
    const unsigned char* p = png + (size_t(y) * fw + x) * 3;
    return Pixel{p[0], p[1], p[2]};
  };
  for (auto [x, y] : {std::pair{52, 262}, {148, 308}, {100, 285}}) {
    Pixel p = png_at(x, y);
    EXPECT_TRUE(p.b > 240 && p.r < 10 && p.g < 10) << "inside at " << x << "," << y;
  }
  for (auto [x, y] : {std::pair{47, 285}, {153, 285}, {100, 257}, {100, 313}}) {
    Pixel p = png_at(x, y);
    EXPECT_LT(p.b, 10) << "outside at " << x << "," << y;
  }
  stbi_image_free(png);
}

TEST_F(DesktopTest, FillAmountsCutTheImage) {
  struct Case {
    const char* name;
    int method, origin;
    float amount;
    std::pair<int, int> filled, empty;  // window points inside the 100 x 100 rect at (50, 210)
  };
  const Case cases[] = {
      {"horizontal from left", Image::kHorizontal, 0, 0.5f, {60, 260}, {140, 260}},
      {"horizontal from right", Image::kHorizontal, 1, 0.5f, {140, 260}, {60, 260}},
      {"vertical from bottom", Image::kVertical, 0, 0.5f, {100, 300}, {100, 220}},
      {"radial from bottom, quarter", Image::kRadial360, 0, 0.25f, {70, 290}, {130, 290}},
      {"radial from bottom, three quarters", Image::kRadial360, 0, 0.75f, {130, 220}, {130, 290}},
  };
  Object* o = overlay_image({100, 100}, {200, 200}, {1, 1, 1, 1});
  auto* img = o->get_component<Image>();
  for (const Case& c : cases) {
    img->fill_method = c.method;
    img->fill_origin = c.origin;
    img->set_fill_amount(c.amount);
    frame();
    EXPECT_GT(at(c.filled.first, c.filled.second).r, 240) << c.name;
    EXPECT_LT(at(c.empty.first, c.empty.second).r, 10) << c.name;
  }
}

TEST_F(DesktopTest, ButtonTintShowsPressedAndDisabledLooks) {
  Object* o = overlay_image({100, 100}, {200, 200}, {1, 1, 1, 1});
  auto* button = o->add_component<Button>();
  frame();
  int normal = at(100, 260).r;
  button->interactable = false;
  frame();
  int disabled = at(100, 260).r;
  EXPECT_GT(normal, 250);
  // Disabled: 0.78 grey at half alpha over black.
  EXPECT_NEAR(disabled, 0.78 * 0.5 * 255, 6);
}

TEST_F(DesktopTest, LabelsDrawTextInLatinAndChinese) {
  Object* canvas = world->create_object("Canvas");
  canvas->add_component<Canvas>();
  struct Case {
    const char* text;
    float y;
  };
  const Case cases[] = {{"Level Complete", 500}, {"你好世界", 200}};
  for (const Case& c : cases) {
    Object* o = world->create_object(c.text, canvas);
    auto* r = o->add_component<UiRect>();
    r->anchor_min = r->anchor_max = r->pivot = {0, 0};
    r->position = {100, c.y};
    r->size = {600, 100};
    auto* l = o->add_component<Label>();
    l->set_text(c.text);
    l->font_size = 48;
    l->color = {1, 1, 1, 1};
    l->alignment = TextAlign::kMiddleCenter;
  }
  frame();
  // Each label's window band: rows from the top for reference y .. y + 100 at scale 0.5.
  for (const Case& c : cases) {
    int top = int(kH - (c.y + 100) * 0.5f), bottom = int(kH - c.y * 0.5f);
    int lit = 0;
    for (int y = top; y < bottom; ++y)
      for (int x = 50; x < 350; ++x) lit += at(x, y).r > 128;
    EXPECT_GT(lit, 150) << c.text;
  }
}

TEST(DesktopText, FontChoiceFollowsLanguageAndCharacters) {
  struct Case {
    const char* language;
    const char* text;
    const char* file_part;
  };
  const Case cases[] = {
      {"", "你好", "wqy"},          // CJK text without a language still gets the CJK font
      {"en", "日本語です", "wqy"},
      {"zh-cn", "Coins", "wqy"},
      {"ja", "Start", "wqy"},
      {"en", "Start", "DejaVuSans"},
      {"ar", "ابدأ", "DejaVuSans"},
  };
  for (const Case& c : cases) {
    FontFile f = choose_font(c.language, c.text);
    EXPECT_NE(f.path.find(c.file_part), std::string::npos) << c.language << " " << c.text << " -> " << f.path;
  }
}

TEST(DesktopText, CjkFontHasTheGlyphsAndDrawsThem) {
  FontCache fonts;
  ASSERT_TRUE(fonts.ok());
  FontFile f = choose_font("", "你好");
  TTF_Font* font = fonts.font(f, 32);
  ASSERT_NE(font, nullptr);
  for (char32_t c : {U'你', U'好', U'ス'}) EXPECT_TRUE(TTF_GlyphIsProvided32(font, c)) << uint32_t(c);
  SDL_Surface* s = fonts.render(f, 32, "你好");
  ASSERT_NE(s, nullptr);
  int lit = 0;
  SDL_LockSurface(s);
  for (int y = 0; y < s->h; ++y)
    for (int x = 0; x < s->w; ++x) lit += (static_cast<uint32_t*>(s->pixels)[y * s->pitch / 4 + x] >> 24) > 128;
  SDL_UnlockSurface(s);
  SDL_FreeSurface(s);
  EXPECT_GT(lit, 50);
}

TEST(DesktopText, ArabicIsShapedIntoVisualOrderPresentationForms) {
  // "سلام" seen left to right: meem (alone, as alef does not join onward), the lam-alef
  // ligature, then the initial seen; the ligature leaves no placeholder behind.
  std::string shaped = shape_arabic("سلام");
  EXPECT_FALSE(has_logical_arabic(shaped));
  EXPECT_TRUE(has_logical_arabic("سلام"));
  EXPECT_EQ(shaped, "\uFEE1\uFEFC\uFEB3");
  // Digits in Arabic text keep their left-to-right order.
  EXPECT_NE(shape_arabic("سلام 123").find("123"), std::string::npos);
  EXPECT_EQ(shape_arabic("abc"), "abc");
}

TEST_F(DesktopTest, KeysDriveTheAxesAndNameTheKeys) {
  auto key = [](SDL_Keycode k, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.sym = k;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    SDL_PushEvent(&e);
  };
  Input& in = world->input();
  key(SDLK_UP, true);
  key(SDLK_a, true);
  key(SDLK_SPACE, true);
  desk->window().poll_events(in);
  EXPECT_EQ(in.throttle, 1);
  EXPECT_EQ(in.steer, -1);
  EXPECT_TRUE(in.handbrake);
  EXPECT_TRUE(in.key_held("a"));

  key(SDLK_UP, false);
  key(SDLK_a, false);
  key(SDLK_s, true);
  key(SDLK_RIGHT, true);
  key(SDLK_ESCAPE, true);
  desk->window().poll_events(in);
  EXPECT_EQ(in.throttle, -1);
  EXPECT_EQ(in.brake, 1);
  EXPECT_EQ(in.steer, 1);
  EXPECT_TRUE(in.back_pressed());
  EXPECT_EQ(key_name(SDLK_RETURN), "enter");
  EXPECT_EQ(key_name(SDLK_F12), "f12");
  EXPECT_EQ(key_name(SDLK_CAPSLOCK), "");
}

}  // namespace
}  // namespace sc
