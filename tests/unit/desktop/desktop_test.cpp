// The desktop backend under SDL's offscreen video driver (Mesa's software renderer): real frames
// drawn and read back. Skipped when no OpenGL context can be made.
#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "engine/desktop/desktop.h"
#include "engine/desktop/model.h"
#include "engine/desktop/text.h"
#include "engine/gfx/gfx.h"
#include "engine/ui/ui.h"
#include "tests/unit/desktop/desktop_fixture.h"

namespace sc {
namespace {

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

TEST_F(DesktopTest, TurnedImageTurnsAboutItsCentre) {
  // Window x 50..150, y 260..310 unturned; a quarter turn stands it up: x 75..125, y 235..335.
  Object* o = overlay_image({100, 100}, {200, 100}, {1, 1, 1, 1});
  o->transform.set_local_euler({0, 0, 90});
  frame();
  EXPECT_GT(at(100, 245).r, 240) << "above the old rect, inside the turned one";
  EXPECT_LT(at(60, 285).r, 10) << "inside the old rect, outside the turned one";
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

TEST_F(DesktopTest, SunShadowDarkensTheGroundUnderABoxAndOnlyThere) {
  // From above: a white ground filling the view, a red box floating over it. Ground pixels much
  // darker than the lit ground are the box's shadow; with shadows off there are none.
  Object* cam = camera_at({0, 12, 0});
  cam->transform.set_euler({90, 0, 0});
  Object* ground = box({0, 0, 0}, {1, 1, 1, 1}, 4);
  ground->get_component<MeshRenderer>()->mesh = "plane";
  box({0, 2, 0}, {1, 0, 0, 1}, 1.5f);
  auto shadowed_pixels = [&](int* lit_level) {
    frame();
    Pixel far = at(kW - 20, kH - 20);  // ground far from the box and its shadow
    *lit_level = far.r + far.g + far.b;
    int n = 0;
    for (int y = 0; y < kH; y += 2)
      for (int x = 0; x < kW; x += 2) {
        Pixel p = at(x, y);
        if (p.r - p.g < 60 && p.r + p.g + p.b < *lit_level * 0.7) ++n;
      }
    return n;
  };
  int lit = 0;
  int with = shadowed_pixels(&lit);
  EXPECT_GT(lit, 3 * 200);
  EXPECT_GT(with, 300) << "a shadow of about the box's size";
  EXPECT_LT(with, kW * kH / 4 / 8) << "the rest of the ground stays lit";
  desk->renderer()->set_shadows(false);
  EXPECT_EQ(shadowed_pixels(&lit), 0);
}

TEST_F(DesktopTest, ThousandsOfBoxesTakeAHandfulOfDrawCalls) {
  camera_at({0, 20, -60});
  for (int i = 0; i < 2000; ++i)
    box({float(i % 50) * 2 - 50, 0, float(i / 50) * 2}, {0.2f + (i % 7) * 0.1f, 0.5f, 0.3f, 1}, 1.f);
  for (int i = 0; i < 100; ++i) box({float(i), 3, 0}, {1, 1, 0, 1})->get_component<MeshRenderer>()->mesh = "ramp";
  frame();
  // Sky, the two shapes in the main pass and again in the shadow pass.
  EXPECT_LE(desk->renderer()->draw_calls(), 8);
}

TEST_F(DesktopTest, CameraModeCanvasDrawsInItsCameraPassAndHidesWithIt) {
  Object* a = camera_at({0, 0, -6});
  Object* canvas = world->create_object("Hud");
  auto* cv = canvas->add_component<Canvas>();
  cv->render_mode = Canvas::kCamera;
  cv->camera = a;
  Object* img = world->create_object("Panel", canvas);
  auto* r = img->add_component<UiRect>();
  r->anchor_min = r->anchor_max = r->pivot = {0, 0};
  r->position = {0, 0};
  r->size = {400, 400};  // window 0..200 across, rows 160..360
  img->add_component<Image>()->color = {1, 0, 1, 1};
  auto magenta = [&](int x, int y) {
    Pixel p = at(x, y);
    return p.r > 240 && p.b > 240 && p.g < 20;
  };
  frame();
  EXPECT_TRUE(magenta(100, 300)) << "drawn over its camera's sky";

  // A later camera draws over everything the earlier one drew, its canvases included.
  Object* b = camera_at({0, 0, -6});
  b->get_component<Camera>()->depth = 1;
  frame();
  EXPECT_FALSE(magenta(100, 300));
  b->get_component<Camera>()->set_enabled(false);

  a->get_component<Camera>()->set_enabled(false);
  frame();
  EXPECT_FALSE(magenta(100, 300)) << "its camera is off";
  // The same canvas without a camera object is an overlay.
  cv->camera = nullptr;
  frame();
  EXPECT_TRUE(magenta(100, 300));
}

// Keys through SDL's queue, as the window reads them.
void push_key(SDL_Keycode k, bool down) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.keysym.sym = k;
  e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  SDL_PushEvent(&e);
}

TEST_F(DesktopTest, EnterClicksTheFocusedDialogButtonAndTabMovesTheFocus) {
  // A menu of two buttons, and over it a dialog: a backdrop covering the left menu button and
  // the dialog's own two buttons side by side.
  Object* canvas = world->create_object("Menu");
  canvas->add_component<Canvas>();
  std::vector<std::string> clicks;
  auto panel = [&](Object* parent, const char* name, Vec2 pos, Vec2 size) {
    Object* o = world->create_object(name, parent);
    auto* r = o->add_component<UiRect>();
    r->anchor_min = r->anchor_max = r->pivot = {0, 0};
    r->position = pos;
    r->size = size;
    o->add_component<Image>()->color = {0.2f, 0.2f, 0.8f, 1};
    return o;
  };
  auto button = [&](Object* parent, const char* name, Vec2 pos, Vec2 size) {
    Object* o = panel(parent, name, pos, size);
    o->add_component<Button>()->add_listener([&clicks, name] { clicks.push_back(name); });
    return o;
  };
  button(canvas, "Play", {100, 500}, {200, 100});
  button(canvas, "Garage", {900, 500}, {200, 100});
  Object* dialog = panel(canvas, "Dialog", {0, 0}, {700, 720});  // its image blocks the pointer
  button(dialog, "Yes", {100, 100}, {200, 100});
  button(dialog, "No", {400, 100}, {200, 100});

  auto press = [&](SDL_Keycode k) {
    push_key(k, true);
    frame();
    push_key(k, false);
    frame();
  };
  frame();
  EXPECT_EQ(desk->focus().focused(), nullptr) << "no focus frame until the keyboard is used";
  press(SDLK_RETURN);  // the topmost button: the dialog's last
  press(SDLK_TAB);     // reading order wraps from No to Yes
  press(SDLK_RETURN);
  press(SDLK_TAB);
  press(SDLK_TAB);
  press(SDLK_RETURN);
  EXPECT_EQ(clicks, (std::vector<std::string>{"No", "Yes", "Yes"})) << "the covered menu button is never reached";
  // The focused button is framed in the focus colour (yellow) just outside its rectangle.
  Pixel edge = at(50 - 1, kH - 55);
  EXPECT_TRUE(edge.r > 200 && edge.g > 180 && edge.b < 80) << edge.r << "," << edge.g << "," << edge.b;

  // The dialog closes: the keyboard reaches the menu's buttons, and the pointer hides the frame.
  dialog->set_active(false);
  press(SDLK_TAB);
  press(SDLK_RETURN);
  EXPECT_EQ(clicks.back(), "Garage");
  world->input().pointer_down = true;
  frame();
  EXPECT_FALSE(desk->focus().shown());
}

// A bar over a screen that covers none of its buttons (the menus' top bar) does not keep the
// keyboard to itself: Tab goes on from the bar's buttons to the screen's.
TEST_F(DesktopTest, TabGoesOnFromABarThatCoversNothing) {
  Object* canvas = world->create_object("Menu");
  canvas->add_component<Canvas>();
  std::vector<std::string> clicks;
  auto panel = [&](Object* parent, const char* name, Vec2 pos, Vec2 size, bool is_button) {
    Object* o = world->create_object(name, parent);
    auto* r = o->add_component<UiRect>();
    r->anchor_min = r->anchor_max = r->pivot = {0, 0};
    r->position = pos;
    r->size = size;
    o->add_component<Image>();
    if (is_button) o->add_component<Button>()->add_listener([&clicks, name] { clicks.push_back(name); });
    return o;
  };
  Object* screen = panel(canvas, "Screen", {0, 0}, {1280, 620}, false);
  panel(screen, "Play", {500, 300}, {200, 100}, true);
  Object* bar = panel(canvas, "Bar", {0, 620}, {1280, 100}, false);
  panel(bar, "Shop", {1000, 630}, {200, 80}, true);
  auto press = [&](SDL_Keycode k) {
    push_key(k, true);
    frame();
    push_key(k, false);
    frame();
  };
  frame();
  press(SDLK_TAB);  // shows the focus on the topmost button, the bar's
  press(SDLK_TAB);
  press(SDLK_RETURN);
  press(SDLK_TAB);
  press(SDLK_RETURN);
  EXPECT_EQ(clicks, (std::vector<std::string>{"Play", "Shop"}));
}

TEST_F(DesktopTest, VideoPanelCoversTheWindowWhileTheHostPlaysOne) {
  camera_at({0, 0, -6});
  bool playing = false;
  desk->set_overlay_query([&] { return playing; }, 3);
  frame();
  Pixel sky = at(kW / 2, 20);
  playing = true;
  frame();
  Pixel covered = at(kW / 2, 20);
  EXPECT_LT(covered.r + covered.g + covered.b, 100) << "a dark panel";
  EXPECT_LT(covered.b, sky.b / 4);
  int lit = 0;  // the white "Video" title and the countdown
  for (int y = kH / 2 - 60; y < kH / 2 + 60; ++y)
    for (int x = kW / 2 - 100; x < kW / 2 + 100; ++x) lit += at(x, y).r > 200;
  EXPECT_GT(lit, 100);
  playing = false;
  frame();
  EXPECT_EQ(at(kW / 2, 20).b, sky.b);
}

// One red triangle (0,0,0) (1,0,0) (0,1,0) facing +z, scaled 2 and moved 5 along z by its nodes.
const char* kTriangleGltf = R"({"asset": {"version": "2.0"}, "scene": 0, "scenes": [{"nodes": [0]}], "nodes": [{"translation": [0, 0, 5], "children": [1]}, {"mesh": 0, "scale": [2, 2, 2]}], "meshes": [{"primitives": [{"attributes": {"POSITION": 0, "NORMAL": 1}, "indices": 2, "material": 0}]}], "materials": [{"pbrMetallicRoughness": {"baseColorFactor": [1, 0, 0, 1]}}], "buffers": [{"byteLength": 80, "uri": "data:application/octet-stream;base64,AAAAAAAAAAAAAAAAAACAPwAAAAAAAAAAAAAAAAAAgD8AAAAAAAAAAAAAAAAAAIA/AAAAAAAAAAAAAIA/AAAAAAAAAAAAAIA/AAABAAIAAAA="}], "bufferViews": [{"buffer": 0, "byteOffset": 0, "byteLength": 36}, {"buffer": 0, "byteOffset": 36, "byteLength": 36}, {"buffer": 0, "byteOffset": 72, "byteLength": 6}], "accessors": [{"bufferView": 0, "componentType": 5126, "count": 3, "type": "VEC3", "min": [0, 0, 0], "max": [1, 1, 0]}, {"bufferView": 1, "componentType": 5126, "count": 3, "type": "VEC3"}, {"bufferView": 2, "componentType": 5123, "count": 3, "type": "SCALAR"}]})";

std::string write_triangle_model() {
  std::string path = testing::TempDir() + "triangle.gltf";
  FILE* f = std::fopen(path.c_str(), "w");
  std::fputs(kTriangleGltf, f);
  std::fclose(f);
  return path;
}

TEST(DesktopModel, GltfNodesPlaceTheTrianglesInOurAxesWithTheirColour) {
  ModelData m = load_model("", write_triangle_model());
  ASSERT_EQ(m.mesh.positions.size(), 3u);
  ASSERT_EQ(m.mesh.indices.size(), 3u);
  // The file's +x is our -x; y and z stay.
  EXPECT_EQ(m.mesh.positions[1], Vec3(-2, 0, 5));
  EXPECT_EQ(m.mesh.positions[2], Vec3(0, 2, 5));
  EXPECT_EQ(m.mesh.normals[0], Vec3(0, 0, 1));
  // Still counter-clockwise about the normal after the mirror.
  const auto& p = m.mesh.positions;
  const auto& i = m.mesh.indices;
  Vec3 face = glm::cross(p[i[1]] - p[i[0]], p[i[2]] - p[i[0]]);
  EXPECT_GT(glm::dot(face, m.mesh.normals[0]), 0);
  EXPECT_EQ(m.colors[0], (Color{1, 0, 0, 1}));
  EXPECT_TRUE(load_model("", testing::TempDir() + "missing").mesh.indices.empty());
}

TEST_F(DesktopTest, ModelMeshIsDrawnInItsBaseColour) {
  camera_at({-0.6f, 0.6f, 0});
  Object* o = box({0, 0, 0}, {1, 1, 1, 1});
  o->get_component<MeshRenderer>()->mesh = write_triangle_model();
  frame();
  Pixel c = at(kW / 2, kH / 2);
  EXPECT_GT(c.r, 150);
  EXPECT_LT(c.g, 60);
}

TEST(DesktopText, FontChoiceFollowsLanguageAndCharacters) {
  // The rule, not the machine's files: the chosen font covers the text, and for Chinese and
  // Japanese it covers their script even when the text itself is Latin.
  struct Case {
    const char* language;
    const char* text;
    const char32_t* must_cover;
  };
  const Case cases[] = {
      {"", "你好", U"你好"},  // CJK text without a language still gets a CJK font
      {"en", "日本語です", U"日本語です"},
      {"zh-cn", "Coins", U"Coins你"},
      {"ja", "Start", U"Startス"},
      {"en", "Start", U"Start"},
      {"ar", "ابدأ", U"\u0627\u0628\uFE8D"},
      // Shaped Arabic with a bracket: some Arabic fonts have no brackets.
      {"ar", "\uFEC9\uFEEE\uFE9F\uFEAD >", U"\uFEC9\uFEEE\uFE9F\uFEAD >"},
      {"ar", "x2", U"x2"},  // a Latin label under Arabic captions
      {"en", "العربية", U"\u0627\u0644\u0639"},  // a language's own name on the language list
      {"fr-FR", "Paramètres", U"Paramètres"},
  };
  FontCache fonts;
  ASSERT_TRUE(fonts.ok());
  for (const Case& c : cases) {
    FontFile f = choose_font(c.language, c.text);
    ASSERT_FALSE(f.path.empty()) << c.language << " " << c.text;
    TTF_Font* font = fonts.font(f, 24);
    ASSERT_NE(font, nullptr) << f.path;
    for (const char32_t* p = c.must_cover; *p; ++p)
      EXPECT_TRUE(TTF_GlyphIsProvided32(font, *p))
          << c.language << " " << c.text << " -> " << f.path << " lacks U+" << std::hex << uint32_t(*p);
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

// What the window reads from SDL in one frame reaches the interface in order: a mouse press and
// release that both arrive before the next frame still click, and a held Escape is the back key
// for the frame of the press and of each key repeat only, as a phone sends its back button.
TEST_F(DesktopTest, QuickClicksAndTheBackKeyAsAPhoneSendsThem) {
  Object* canvas = world->create_object("Menu");
  canvas->add_component<Canvas>();
  Object* b = world->create_object("Play", canvas);
  auto* r = b->add_component<UiRect>();
  r->anchor_min = r->anchor_max = r->pivot = {0, 0};
  r->position = {0, 0};
  r->size = {1280, 720};
  b->add_component<Image>();
  int clicks = 0;
  b->add_component<Button>()->add_listener([&] { ++clicks; });
  auto mouse = [this](Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = x;
    e.button.y = y;
    e.button.windowID = SDL_GetWindowID(desk->window().sdl_window());
    SDL_PushEvent(&e);
  };
  frame();
  mouse(SDL_MOUSEBUTTONDOWN, kW / 2, kH / 2);
  mouse(SDL_MOUSEBUTTONUP, kW / 2, kH / 2);
  frame();
  EXPECT_EQ(clicks, 1);

  auto escape = [](bool down, bool repeat) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.sym = SDLK_ESCAPE;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat;
    SDL_PushEvent(&e);
  };
  struct BackKeyReader : Component {
    std::vector<bool> back;
    void update() override { back.push_back(sc::world().input().back_key()); }
  };
  register_component<BackKeyReader>("DesktopTestBackKeyReader");
  auto* reader = world->create_object("Reader")->add_component<BackKeyReader>();
  frame();
  reader->back.clear();
  auto step = [&] { frame(); };
  escape(true, false);
  step();  // pressed
  step();  // still held on the keyboard
  step();
  escape(true, true);
  step();  // a key repeat
  step();
  escape(false, false);
  step();
  EXPECT_EQ(reader->back, (std::vector<bool>{true, false, false, true, false, false}));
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
  in.update_drive();
  EXPECT_EQ(in.throttle, 1);
  EXPECT_EQ(in.steer, -1);
  EXPECT_TRUE(in.handbrake);
  EXPECT_TRUE(in.key_held("a"));
  in.end_frame();

  key(SDLK_UP, false);
  key(SDLK_a, false);
  key(SDLK_s, true);
  key(SDLK_RIGHT, true);
  key(SDLK_ESCAPE, true);
  desk->window().poll_events(in);
  in.update_drive();
  EXPECT_EQ(in.throttle, -1);
  EXPECT_EQ(in.brake, 1);
  EXPECT_EQ(in.steer, 1);
  EXPECT_TRUE(in.back_pressed());
  EXPECT_EQ(key_name(SDLK_RETURN), "enter");
  EXPECT_EQ(key_name(SDLK_F12), "f12");
  EXPECT_EQ(key_name(SDLK_CAPSLOCK), "");
}

// Two fingers on a touch screen are two touches at once; the first one is also the pointer.
TEST_F(DesktopTest, EveryFingerIsATouchAndTheFirstIsThePointer) {
  auto finger = [](Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    SDL_PushEvent(&e);
  };
  Input& in = world->input();
  finger(SDL_FINGERDOWN, 4, 0.1f, 0.8f);
  finger(SDL_FINGERDOWN, 5, 0.9f, 0.8f);
  desk->window().poll_events(in);
  ASSERT_EQ(in.touches().size(), 2u);
  EXPECT_TRUE(in.touches()[0].began && in.touches()[1].began);
  EXPECT_NEAR(in.touches()[1].at.x, 0.9f * desk->window().width(), 1);
  EXPECT_TRUE(in.pointer_down);
  EXPECT_NEAR(in.pointer.x, 0.1f * desk->window().width(), 1) << "the first finger is the pointer";
  in.end_frame();
  finger(SDL_FINGERMOTION, 5, 0.8f, 0.7f);
  finger(SDL_FINGERUP, 4, 0.1f, 0.8f);
  desk->window().poll_events(in);
  ASSERT_EQ(in.touches().size(), 1u);
  EXPECT_EQ(in.touches()[0].id, 5);
  EXPECT_FALSE(in.touches()[0].began);
  EXPECT_NEAR(in.touches()[0].at.y, 0.7f * desk->window().height(), 1);
  EXPECT_FALSE(in.pointer_down) << "the pointer's finger lifted";
  finger(SDL_FINGERUP, 5, 0.8f, 0.7f);
  desk->window().poll_events(in);
  EXPECT_TRUE(in.touches().empty());
}

}  // namespace
}  // namespace sc
