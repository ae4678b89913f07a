#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/render/image_decode.h"
#include "engine/render/offscreen_renderer.h"
#include "engine/render/render_system.h"
#include "engine/render/sdl_renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/runtime/engine.h"

using namespace engine;

namespace {

constexpr Color kBackground{0.2f, 0.4f, 0.6f, 1};
constexpr Color kRed{1, 0, 0, 1};
constexpr Color kGreen{0, 1, 0, 1};

// Per process, so parallel runs from two build folders never share a file.
std::string TempPath(const std::string& name) {
  return (std::filesystem::temp_directory_path() / (std::to_string(::getpid()) + "_" + name))
      .string();
}

void ExpectColor(Color actual, Color expected, float tolerance = 1.5f / 255) {
  EXPECT_NEAR(actual.r, expected.r, tolerance);
  EXPECT_NEAR(actual.g, expected.g, tolerance);
  EXPECT_NEAR(actual.b, expected.b, tolerance);
  EXPECT_NEAR(actual.a, expected.a, tolerance);
}

SpriteRef SolidSprite(int w, int h, Color c, float pixelsPerUnit = 10) {
  auto tex = std::make_shared<Texture>(w, h, "solid");
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) tex->SetPixel(x, y, c);
  tex->Apply();
  return Sprite::Create(tex, {0, 0, float(w), float(h)}, {0.5f, 0.5f}, pixelsPerUnit);
}

Camera& AddCamera(Scene& s, float size, Vec3 at = {0, 0, -10}) {
  Object& o = s.CreateObject("Camera");
  o.transform().SetPosition(at);
  Camera& cam = o.AddComponent<Camera>();
  cam.orthographicSize = size;
  cam.backgroundColor = kBackground;
  return cam;
}

}  // namespace

TEST(Camera, ConvertsBetweenScreenWorldAndView) {
  Engine e;  // 1080 × 1920, portrait
  Camera* cam = nullptr;
  Camera* centred = nullptr;
  Camera* laid = nullptr;
  Camera* turned = nullptr;
  e.RegisterScene(0, [&](Scene& s) {
    cam = &AddCamera(s, 10);
    centred = &AddCamera(s, 10, {2, 3, -10});
    // Laid on the middle 0.8 of the width and the lower half of the screen: 864 × 960 pixels
    // from (108, 0), so the half-width is 10 × 864 / 960 = 9.
    laid = &AddCamera(s, 10, {2, 3, -10});
    laid->viewRect = {0.1f, 0, 0.8f, 0.5f};
    turned = &AddCamera(s, 10, {0, 0, -10});
    turned->viewRect = {0.1f, 0, 0.8f, 0.5f};
    turned->transform().SetRotation(90);  // the view's up points along -x
  });
  e.LoadScene(0);

  // Screen points at 0.9 of the width and of the height give the arena's spawn bounds.
  EXPECT_NEAR(cam->ScreenToWorldPoint({0.9f * 1080, 0, 0}).x, 4.5f, 1e-4f);
  EXPECT_NEAR(cam->ScreenToWorldPoint({0, 0.9f * 1920, 0}).y, 8.0f, 1e-4f);
  // Depth only moves z in an orthographic view.
  Vec3 deep = cam->ScreenToWorldPoint({540, 960, 25});
  EXPECT_NEAR(deep.x, 0, 1e-4f);
  EXPECT_NEAR(deep.y, 0, 1e-4f);
  EXPECT_NEAR(deep.z, 15, 1e-4f);
  // A view laid on part of the screen scales sprites by that part's height.
  EXPECT_NEAR(cam->PixelsPerUnit({1080, 1920}), 96, 1e-3f);
  EXPECT_NEAR(laid->PixelsPerUnit({1080, 1920}), 48, 1e-3f);

  struct Case {
    Camera* camera;
    Vec3 world;
    Vec3 view;
    Vec2 screen;
  };
  const Case cases[] = {
      {cam, {4.5f, 8, 0}, {0.9f, 0.9f, 10}, {972, 1728}},
      // bottom-left corner: half-width is 10 × 1080 / 1920
      {cam, {-5.625f, -10, 0}, {0, 0, 10}, {0, 0}},
      {centred, {2, 3, 0}, {0.5f, 0.5f, 10}, {540, 960}},
      {centred, {2 + 5.625f, 13, 0}, {1, 1, 10}, {1080, 1920}},
      {laid, {2, 3, 0}, {0.5f, 0.5f, 10}, {540, 480}},
      {laid, {2 + 9, 13, 0}, {1, 1, 10}, {972, 960}},
      {laid, {2 - 9, -7, 0}, {0, 0, 10}, {108, 0}},
      {laid, {2, 23, 0}, {0.5f, 1.5f, 10}, {540, 1440}},  // beyond the rectangle, still mapped
      {turned, {-1, 0, 0}, {0.5f, 0.55f, 10}, {540, 528}},
  };
  for (const Case& c : cases) {
    Vec3 v = c.camera->WorldToViewportPoint(c.world);
    EXPECT_NEAR(v.x, c.view.x, 1e-5f);
    EXPECT_NEAR(v.y, c.view.y, 1e-5f);
    EXPECT_NEAR(v.z, c.view.z, 1e-5f);
    Vec3 screen = c.camera->WorldToScreenPoint(c.world);
    EXPECT_NEAR(screen.x, c.screen.x, 1e-2f);
    EXPECT_NEAR(screen.y, c.screen.y, 1e-2f);
    Vec3 back = c.camera->ScreenToWorldPoint({screen.x, screen.y, 10});
    EXPECT_NEAR(back.x, c.world.x, 1e-4f);
    EXPECT_NEAR(back.y, c.world.y, 1e-4f);
  }
}

TEST(Camera, MainIsTheFirstActiveEnabledCamera) {
  Engine e;
  Camera* first = nullptr;
  Camera* second = nullptr;
  e.RegisterScene(0, [&](Scene& s) {
    first = &AddCamera(s, 5);
    second = &AddCamera(s, 5);
  });
  e.LoadScene(0);
  EXPECT_EQ(Camera::main(), first);
  first->SetEnabled(false);
  EXPECT_EQ(Camera::main(), second);
  second->object().SetActive(false);
  EXPECT_EQ(Camera::main(), nullptr);
}

// A 90 × 160 screen with a camera of half-height 8: 10 screen pixels per world unit, the world
// origin at pixel (45, 80).
class RenderScene : public ::testing::Test {
 protected:
  Engine e{EngineConfig{1, 90, 160}};
  std::shared_ptr<OffscreenRenderer> out = std::make_shared<OffscreenRenderer>(90, 160);
  RenderSystem& render = e.AddSystem<RenderSystem>(e);

  void SetUp() override { render.SetBackend(out); }

  void Run(const std::function<void(Scene&)>& build) {
    e.RegisterScene(0, [&](Scene& s) {
      AddCamera(s, 8);
      build(s);
    });
    e.LoadScene(0);
    e.Frame(1 / 60.0);
  }

  SpriteRenderer& AddSprite(Scene& s, SpriteRef sprite, Vec3 at, int order = 0) {
    Object& o = s.CreateObject("Sprite");
    o.transform().SetPosition(at);
    SpriteRenderer& sr = o.AddComponent<SpriteRenderer>();
    sr.sprite = std::move(sprite);
    sr.sortingOrder = order;
    return sr;
  }
};

TEST_F(RenderScene, ClearsToTheCameraColourAndDrawsSpritesWhereTheCameraSeesThem) {
  Object* obj = nullptr;
  Run([&](Scene& s) { obj = &AddSprite(s, SolidSprite(20, 10, kRed), {1, 2, 0}).object(); });
  ASSERT_EQ(out->framesPresented(), 1u);
  ExpectColor(out->GetPixel(0, 0), kBackground);
  // 2 × 1 world units centred on screen pixel (55, 100): x 45..65, y 95..105.
  ExpectColor(out->GetPixel(55, 100), kRed);
  ExpectColor(out->GetPixel(45, 95), kRed);
  ExpectColor(out->GetPixel(64, 104), kRed);
  ExpectColor(out->GetPixel(44, 100), kBackground);
  ExpectColor(out->GetPixel(65, 100), kBackground);
  ExpectColor(out->GetPixel(55, 105), kBackground);
  // The screenshot holds exactly the frame.
  std::string path = TempPath("rps_render_frame.png");
  ASSERT_TRUE(out->SavePng(path));
  std::vector<std::uint8_t> bytes;
  Image saved{};
  ASSERT_TRUE(ReadFileBytes(path, bytes) && DecodeImage(bytes, saved));
  EXPECT_EQ(saved.rgba, out->frame().rgba);
  std::filesystem::remove(path);

  // A quarter turn stands the sprite up: 10 wide, 20 tall.
  obj->transform().SetRotation(90);
  e.Frame(1 / 60.0);
  ExpectColor(out->GetPixel(55, 108), kRed);
  ExpectColor(out->GetPixel(55, 92), kRed);
  ExpectColor(out->GetPixel(62, 100), kBackground);
  ExpectColor(out->GetPixel(48, 100), kBackground);

  // Scale doubles the drawn size; a disabled renderer draws nothing.
  obj->transform().SetRotation(0);
  obj->transform().SetLocalScale({2, 2, 1});
  e.Frame(1 / 60.0);
  ExpectColor(out->GetPixel(36, 100), kRed);
  ExpectColor(out->GetPixel(55, 109), kRed);
  obj->GetComponent<SpriteRenderer>()->SetEnabled(false);
  e.Frame(1 / 60.0);
  ExpectColor(out->GetPixel(55, 100), kBackground);
}

TEST_F(RenderScene, EqualOrdersGoPictureByPictureInTheOrderPicturesFirstAppear) {
  SpriteRef a = SolidSprite(2, 2, kRed), b = SolidSprite(2, 2, kGreen);
  SpriteRef top = SolidSprite(2, 2, Color::White());
  SpriteRenderer* lowest = nullptr;
  Run([&](Scene& s) {
    AddSprite(s, top, {0, 0, 0}, 2);  // first in the scene, drawn last
    for (SpriteRef* picture : {&b, &a, &b, &a, &a}) AddSprite(s, *picture, {0, 0, 0}, 1);
    AddSprite(s, b, {100, 0, 0}, 1);          // off the screen: culled, leaving no gap
    lowest = &AddSprite(s, a, {0, 0, 0}, 0);  // a lower order stays below, whatever its picture
  });
  auto drawn = [&] {
    std::vector<const Texture*> textures;
    for (const DrawCommand& c : render.lastFrame().commands())
      textures.push_back(c.quad.texture.get());
    return textures;
  };
  const Texture *ta = a->texture.get(), *tb = b->texture.get(), *tt = top->texture.get();
  EXPECT_EQ(drawn(), (std::vector<const Texture*>{ta, tb, tb, ta, ta, ta, tt}));
  // An order changed from one frame to the next takes effect in that frame.
  lowest->sortingOrder = 3;
  e.Frame(1 / 60.0);
  EXPECT_EQ(drawn(), (std::vector<const Texture*>{tb, tb, ta, ta, ta, tt, ta}));
}

TEST_F(RenderScene, SortingOrderColourAndTextureOrientation) {
  // Four texels: the bottom-left one green, the rest white, so flips and rotations show.
  auto tex = std::make_shared<Texture>(2, 2);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 2; ++x) tex->SetPixel(x, y, x == 0 && y == 0 ? kGreen : Color::White());
  tex->Apply();
  SpriteRenderer* corner = nullptr;
  Run([&](Scene& s) {
    // Created first but drawn last: its sorting order is higher.
    corner = &AddSprite(s, Sprite::Create(tex, {0, 0, 2, 2}, {0.5f, 0.5f}, 0.2f), {0, 0, 0}, 5);
    AddSprite(s, SolidSprite(30, 30, Color{0, 0, 1, 1}), {0, 0, 0}, 1);
    SpriteRenderer& tinted = AddSprite(s, SolidSprite(10, 10, Color::White()), {-3, -6, 0});
    tinted.color = {1, 0, 0, 0.5f};  // half-transparent red over the background
  });
  // The corner sprite is 10 world units (100 px) wide, over the blue square of 30 px.
  ExpectColor(out->GetPixel(10, 70), kGreen);  // bottom-left quarter: the green texel
  ExpectColor(out->GetPixel(40, 75), kGreen);  // over the blue square
  ExpectColor(out->GetPixel(80, 90), Color::White());
  ExpectColor(out->GetPixel(15, 20), Lerp(kBackground, kRed, 0.5f), 2.5f / 255);

  corner->flipX = true;  // the green texel moves to the bottom right
  e.Frame(1 / 60.0);
  ExpectColor(out->GetPixel(10, 70), Color::White());
  ExpectColor(out->GetPixel(80, 70), kGreen);

  corner->flipX = false;
  corner->transform().SetRotation(90);  // counter-clockwise: bottom-left goes to bottom-right
  e.Frame(1 / 60.0);
  ExpectColor(out->GetPixel(80, 70), kGreen);
  ExpectColor(out->GetPixel(10, 70), Color::White());
}

TEST_F(RenderScene, DebugLinesOnlyWhenSwitchedOnThenOverlays) {
  std::vector<int> order;
  render.AddOverlay([&](DrawList& list) {
    order.push_back(1);
    list.Add(DrawQuad{nullptr, {}, {0, 0, 10, 10}, {0.5f, 0.5f}, 0, kGreen, std::nullopt});
  });
  render.AddOverlay([&](DrawList&) { order.push_back(2); });
  e.debugLines().Add({-4, 1, 0}, {4, 1, 0}, kRed, 1, 0);
  EXPECT_TRUE(e.debugLines().lines().empty());  // lines are kept only while they may be drawn
  e.debugLines().SetKept(true);
  e.debugLines().Add({-4, 1, 0}, {4, 1, 0}, kRed, 1, 0);  // screen row 90, x 5..85
  Run([](Scene&) {});
  ExpectColor(out->GetPixel(45, 90), kBackground);
  ExpectColor(out->GetPixel(5, 5), kGreen);
  EXPECT_EQ(order, (std::vector<int>{1, 2}));

  render.SetDebugLines(true);
  e.Frame(1 / 60.0);
  ExpectColor(out->GetPixel(45, 90), kRed);
  ExpectColor(out->GetPixel(45, 91), kBackground);
  ExpectColor(out->GetPixel(88, 90), kBackground);
  const auto& cmds = render.lastFrame().commands();
  ASSERT_EQ(cmds.size(), 2u);  // the line, then the overlay's quad
  EXPECT_EQ(cmds[0].kind, DrawCommand::Kind::Line);
  EXPECT_EQ(cmds[1].kind, DrawCommand::Kind::Quad);

  // Past its duration the line is gone.
  for (int k = 0; k < 70; ++k) e.Frame(1 / 60.0);
  ExpectColor(out->GetPixel(45, 90), kBackground);

  // Switched off, the lines held go and no new ones are kept.
  e.debugLines().Add({-4, 1, 0}, {4, 1, 0}, kRed, 1, e.time().time);
  render.SetDebugLines(false);
  e.debugLines().Add({-4, 1, 0}, {4, 1, 0}, kRed, 1, e.time().time);
  EXPECT_TRUE(e.debugLines().lines().empty());
}

// The SDL back end, through its software renderer, puts the same list where the offscreen one
// does: the y flip, rotation sense, source rectangles, flips, clip rectangles and lines.
// Drawn one copy at a time, or in batches of triangles (as on a graphics card), the SDL back end
// puts the same pixels where the offscreen one does.
class RenderBackends : public ::testing::TestWithParam<bool> {};

TEST_P(RenderBackends, SdlAndOffscreenAgree) {
  auto sdl = SdlRenderer::CreateSoftware(90, 160);
  ASSERT_TRUE(sdl);
  sdl->SetBatching(GetParam());
  OffscreenRenderer soft(90, 160);

  auto tex = std::make_shared<Texture>(4, 2);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x)
      tex->SetPixel(x, y, x < 2 ? kRed : (y == 0 ? kGreen : Color::White()));
  tex->Apply();
  DrawList list;
  list.Clear(kBackground);
  DrawQuad whole{tex, {}, {10, 10, 40, 20}, {0.5f, 0.5f}, 0, Color::White(), std::nullopt};
  list.Add(whole);
  DrawQuad turned = whole;  // a quarter turn about its bottom-left corner
  turned.dest = {60, 40, 40, 20};
  turned.pivot = {0, 0};
  turned.rotation = 90;
  list.Add(turned);
  DrawQuad part = whole;  // the right half only, mirrored upside down
  part.source = {2, 0, 2, 2};
  part.dest = {10, 100, 20, 20};
  part.flipY = true;
  list.Add(part);
  DrawQuad clipped{
      nullptr, {}, {40, 100, 40, 40}, {0.5f, 0.5f}, 0, Color{0, 0, 1, 1}, Rect{40, 100, 20, 40}};
  list.Add(clipped);
  list.AddLine({0, 150.5f}, {89, 150.5f}, Color::White());

  sdl->Draw(list);
  Image frame{};
  ASSERT_TRUE(sdl->ReadFrame(frame));
  soft.Present(list);
  auto sdlPixel = [&](int x, int y) {
    const std::uint8_t* p = &frame.rgba[((frame.height - 1 - y) * frame.width + x) * 4];
    return Color{p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
  };
  struct Probe {
    int x, y;
    Color expected;
    bool turned = false;  // on the turned quad
  };
  const Probe probes[] = {
      {5, 5, kBackground},
      {15, 15, kRed},
      {45, 15, kGreen},
      {45, 25, Color::White()},
      {55, 25, kBackground},
      {55, 45, kRed, true},
      {45, 75, Color::White(), true},
      {55, 75, kGreen, true},
      {65, 45, kBackground, true},
      {15, 105, Color::White()},
      {15, 115, kGreen},
      {50, 120, Color{0, 0, 1, 1}},
      {70, 120, kBackground},
      {45, 150, Color::White()},
      {45, 152, kBackground},
  };
  for (const Probe& p : probes) {
    // SDL's own software triangles sample a quarter-turned picture differently from its rotated
    // copy; batches are only used where the graphics card draws the triangles.
    if (GetParam() && p.turned) continue;
    SCOPED_TRACE("pixel " + std::to_string(p.x) + ", " + std::to_string(p.y));
    ExpectColor(soft.GetPixel(p.x, p.y), p.expected);
    ExpectColor(sdlPixel(p.x, p.y), p.expected);
  }
  // Uploaded once, again only after the pixels changed.
  sdl->Draw(list);
  EXPECT_EQ(sdl->uploads(), 1u);
  tex->SetPixel(0, 0, kGreen);
  tex->Apply();
  sdl->Draw(list);
  EXPECT_EQ(sdl->uploads(), 2u);
}

INSTANTIATE_TEST_SUITE_P(OneByOneAndBatched, RenderBackends, ::testing::Bool());

// A frame drawn in bands of rows on several threads is the frame drawn whole, and what follows
// the screen-only mark (the recording's dot) is in neither the offscreen picture nor the SDL
// back end's picture that screenshots and recordings read.
TEST(RenderBackends, BandsDrawTheSamePictureAndTheScreenOnlyPartStaysOut) {
  auto tex = std::make_shared<Texture>(3, 3);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 3; ++x) tex->SetPixel(x, y, Color{x / 2.0f, y / 2.0f, 0.5f, 0.8f});
  tex->Apply();
  DrawList list;
  list.Clear(kBackground);
  // Across every band edge of 1 to 7 bands: turned, half transparent, and a slanted line.
  list.Add({tex, {}, {5, 3, 80, 150}, {0.3f, 0.6f}, 33, Color::White(), std::nullopt});
  list.Add({nullptr, {}, {20, 20, 50, 120}, {0.5f, 0.5f}, 0, Color{0, 0, 1, 0.5f}, std::nullopt});
  list.AddLine({2, 1}, {88, 158}, Color::White());
  list.MarkScreenOnly();
  list.Add({nullptr, {}, {0, 0, 90, 160}, {0.5f, 0.5f}, 0, kRed, std::nullopt});

  OffscreenRenderer whole(90, 160);
  whole.Present(list);
  EXPECT_NE(whole.GetPixel(1, 158), kRed);
  for (int threads = 2; threads <= 7; ++threads) {
    SCOPED_TRACE(std::to_string(threads) + " bands");
    OffscreenRenderer bands(90, 160);
    bands.SetThreads(threads);
    bands.Present(list);
    bands.Present(list);  // the workers wake for every frame
    EXPECT_TRUE(bands.frame().rgba == whole.frame().rgba);
  }
  auto sdl = SdlRenderer::CreateSoftware(90, 160);
  ASSERT_TRUE(sdl);
  Image picture{};
  sdl->SetPictureTap([&](const SdlRenderer& r) { ASSERT_TRUE(r.ReadFrame(picture)); });
  sdl->Present(list);
  ASSERT_EQ(picture.width, 90);
  EXPECT_NE(picture.At(1, 1), (Rgba8{255, 0, 0, 255}));
  Image shown{};
  ASSERT_TRUE(sdl->ReadFrame(shown));
  EXPECT_EQ(shown.At(1, 1), (Rgba8{255, 0, 0, 255}));
}

TEST(RenderBackends, PicturesOfOneTextureGoInOneCall) {
  auto sdl = SdlRenderer::CreateSoftware(64, 64);
  ASSERT_TRUE(sdl);
  sdl->SetBatching(true);
  auto a = std::make_shared<Texture>(2, 2), b = std::make_shared<Texture>(2, 2);
  a->Apply();
  b->Apply();
  DrawList list;
  list.Clear(kBackground);
  for (int k = 0; k < 50; ++k)
    list.Add(DrawQuad{a, {}, {float(k), 1, 4, 4}, {0.5f, 0.5f}, float(k), kRed, std::nullopt});
  list.Add(DrawQuad{b, {}, {1, 30, 4, 4}, {0.5f, 0.5f}, 0, Color::White(), std::nullopt});
  list.Add(DrawQuad{a, {}, {1, 40, 4, 4}, {0.5f, 0.5f}, 0, Color::White(), std::nullopt});
  list.AddLine({0, 60}, {10, 60}, Color::White());
  list.Add(DrawQuad{a, {}, {1, 50, 4, 4}, {0.5f, 0.5f}, 0, Color::White(), std::nullopt});
  sdl->Draw(list);
  // Fifty of a, then b, then a again; a line ends a run too.
  EXPECT_EQ(sdl->drawCalls(), 4u);
}

// SDL's software renderer copies small smoothed pictures from copies scaled once to their shown
// size: the screen gets the pixels SDL's own scaled copy gives, to the bit, upright, turned,
// mirrored, tinted and cut from a part of the picture, the first time and from the kept copies.
TEST(RenderBackends, PrescaledPicturesDrawWhatScaledCopiesDraw) {
  auto tex = std::make_shared<Texture>(40, 36);
  for (int y = 0; y < 36; ++y)
    for (int x = 0; x < 40; ++x)
      tex->SetPixel(x, y,
                    Color{x / 39.0f, y / 35.0f, (x * y % 7) / 6.0f, (x + y) % 5 ? 1.0f : 0.4f});
  tex->Apply();
  DrawList list;
  list.Clear(kBackground);
  struct Case {
    Rect dest;
    float rotation;
    bool flipX;
    Rect source;
    Color color;
  };
  const Case cases[] = {
      {{3.3f, 4.6f, 2.2f, 2.7f}, 0, false, {}, Color::White()},
      {{10.5f, 4.2f, 5.6f, 5.6f}, 0, false, {}, Color::White()},
      {{20.1f, 3.9f, 13.4f, 9.8f}, 0, false, {}, Color{1, 0.5f, 0.5f, 0.7f}},
      {{40.7f, 5.5f, 30.2f, 30.2f}, 0, true, {}, Color::White()},
      {{5.2f, 40.4f, 5.7f, 5.7f}, 33, false, {}, Color::White()},
      {{20.6f, 40.1f, 9.3f, 6.1f}, -121.5f, false, {}, Color::White()},
      {{40.2f, 45.3f, 17.8f, 17.8f}, 90, true, {}, Color{1, 1, 1, 0.5f}},
      {{70.9f, 50.4f, 12.2f, 24.4f}, 250, false, {8, 4, 20, 24}, Color::White()},
      {{5.5f, 80.5f, 80, 30}, 10, false, {}, Color::White()},  // too large to keep
  };
  for (const Case& c : cases)
    list.Add({tex, c.source, c.dest, {0.4f, 0.6f}, c.rotation, c.color, std::nullopt, c.flipX});
  const char* quality = std::getenv("SDL_RENDER_SCALE_QUALITY");
  const std::string saved = quality ? quality : "";
  for (const char* mode : {"nearest", "linear"}) {
    SCOPED_TRACE(mode);
    ::setenv("SDL_RENDER_SCALE_QUALITY", mode, 1);  // read when SDL makes a texture
    auto scaled = SdlRenderer::CreateSoftware(120, 120),
         kept = SdlRenderer::CreateSoftware(120, 120);
    ASSERT_TRUE(scaled && kept);
    scaled->SetPrescaling(false);
    EXPECT_TRUE(kept->prescaling());
    Image expected{}, first{}, again{};
    scaled->Draw(list);
    ASSERT_TRUE(scaled->ReadFrame(expected));
    kept->Draw(list);
    ASSERT_TRUE(kept->ReadFrame(first));
    kept->Draw(list);
    ASSERT_TRUE(kept->ReadFrame(again));
    // Pictures sampled to the nearest pixel are copied from the picture itself.
    const bool smooth = std::string(mode) == "linear";
    EXPECT_EQ(kept->prescaledCount(), smooth ? std::size(cases) - 1 : 0);
    EXPECT_TRUE(first.rgba == expected.rgba);
    EXPECT_TRUE(again.rgba == expected.rgba);
    // New pixels in the picture make new scaled copies.
    tex->SetPixel(0, 0, kRed);
    tex->Apply();
    scaled->Draw(list);
    ASSERT_TRUE(scaled->ReadFrame(expected));
    kept->Draw(list);
    ASSERT_TRUE(kept->ReadFrame(again));
    EXPECT_TRUE(again.rgba == expected.rgba);
  }
  if (quality)
    ::setenv("SDL_RENDER_SCALE_QUALITY", saved.c_str(), 1);
  else
    ::unsetenv("SDL_RENDER_SCALE_QUALITY");
}

// A turned sprite under two pixels across, as in a crowd of thousands on a small screen, still
// shows on SDL's software renderer, where a turned copy of it would come out blank.
TEST(RenderBackends, TurnedDotsShowOnTheSoftwareRenderer) {
  auto sdl = SdlRenderer::CreateSoftware(16, 16);
  ASSERT_TRUE(sdl);
  auto tex = std::make_shared<Texture>(8, 8);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) tex->SetPixel(x, y, Color::White());
  tex->Apply();
  DrawList list;
  list.Clear(Color::Black());
  for (float rotation : {0.0f, 37.0f, 90.0f, 200.0f}) {
    SCOPED_TRACE("rotation " + std::to_string(rotation));
    list.Clear(Color::Black());
    list.Add(
        {tex, {}, {7.2f, 7.3f, 1.7f, 1.7f}, {0.5f, 0.5f}, rotation, Color::White(), std::nullopt});
    sdl->Draw(list);
    Image frame{};
    ASSERT_TRUE(sdl->ReadFrame(frame));
    int lit = 0;
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) lit += frame.At(x, y).r > 0;
    EXPECT_GE(lit, 1);
  }
}

TEST(Texture, PixelsRoundTripFromTheBottomLeft) {
  Texture tex(3, 2);
  std::uint64_t version = tex.version();
  tex.SetPixel(2, 0, kRed);
  tex.SetPixel(0, 1, Color{0, 0, 1, 0.5f});
  tex.SetPixel(5, 5, kGreen);  // outside: ignored
  tex.Apply();
  EXPECT_GT(tex.version(), version);
  ExpectColor(tex.GetPixel(2, 0), kRed);
  ExpectColor(tex.GetPixel(0, 1), Color{0, 0, 1, 0.5f}, 0.5f / 255 + 1e-3f);
  ExpectColor(tex.GetPixel(1, 1), Color::Clear());
  ExpectColor(tex.GetPixel(-1, 0), Color::Clear());
  // Rows from the top: the bottom-right pixel is the last of the buffer.
  EXPECT_EQ(tex.rgba()[(1 * 3 + 2) * 4], 255);
  EXPECT_EQ(tex.memorySize(), 3u * 2 * 4);
  tex.Destroy();
  EXPECT_EQ(tex.memorySize(), 0u);
  ExpectColor(tex.GetPixel(2, 0), Color::Clear());
}

namespace {
// A 3 × 2 PNG: top row red, green, blue; bottom row white, clear, half-transparent black.
std::vector<std::uint8_t> SmallPng(Image& source) {
  source = Image{};
  source.width = 3;
  source.height = 2;
  source.rgba = {255, 0,   0,   255, 0, 255, 0, 255, 0, 0, 255, 255,
                 255, 255, 255, 255, 0, 0,   0, 0,   0, 0, 0,   128};
  std::vector<std::uint8_t> png;
  std::string error;
  EXPECT_TRUE(EncodePng(source, png, &error)) << error;
  return png;
}

void PutBe32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
  b[at] = std::uint8_t(v >> 24);
  b[at + 1] = std::uint8_t(v >> 16);
  b[at + 2] = std::uint8_t(v >> 8);
  b[at + 3] = std::uint8_t(v);
}
}  // namespace

TEST(ImageDecode, DecodesAPngIntoATexture) {
  Image source{};
  std::vector<std::uint8_t> png = SmallPng(source);
  std::string error;
  ImageInfo info;
  ASSERT_TRUE(ProbeImage(png, info, &error)) << error;
  EXPECT_EQ(info.format, "PNG");

  Texture tex(2, 2);  // decoding replaces the size
  std::uint64_t version = tex.version();
  ASSERT_TRUE(DecodeImageInto(tex, png, &error)) << error;
  EXPECT_EQ(tex.width(), 3);
  EXPECT_EQ(tex.height(), 2);
  EXPECT_GT(tex.version(), version);
  EXPECT_EQ(tex.rgba(), source.rgba);
  ExpectColor(tex.GetPixel(0, 1), kRed);  // the top row is y = 1
  ExpectColor(tex.GetPixel(0, 0), Color::White());
  EXPECT_EQ(ToImage(tex).rgba, source.rgba);

  // A file round trip, through the same decoder.
  std::string path = TempPath("rps_render_small.png");
  ASSERT_TRUE(SavePng(source, path, &error)) << error;
  std::vector<std::uint8_t> bytes;
  ASSERT_TRUE(ReadFileBytes(path, bytes, &error)) << error;
  auto loaded = DecodeTexture(bytes, "small", &error);
  ASSERT_TRUE(loaded) << error;
  EXPECT_EQ(loaded->rgba(), source.rgba);
  std::filesystem::remove(path);
}

TEST(ImageDecode, RefusesWhatItCannotOrMustNotDecode) {
  Image source{};
  std::vector<std::uint8_t> png = SmallPng(source);
  auto withSize = [&](std::uint32_t w, std::uint32_t h) {
    auto b = png;
    PutBe32(b, 16, w);
    PutBe32(b, 20, h);
    return b;
  };
  std::vector<std::uint8_t> cut(png.begin(), png.begin() + 40);
  const std::string text = "this is not a picture at all";
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
    const char* message;
  };
  const Case cases[] = {
      {"text", {text.begin(), text.end()}, "not an image"},
      {"nothing", {}, "not an image: the file is empty"},
      {"header only", {png.begin(), png.begin() + 12}, "damaged file"},
      {"cut short", cut, "damaged file"},
      {"huge sides", withSize(100000, 100000), "too large: 100000 \u00d7 100000"},
      {"too many pixels", withSize(10000, 10000), "too large"},
      {"4 billion wide", withSize(0xFFFFFFFFu, 1), "too large"},
      {"no pixels", withSize(0, 5), "damaged file: the picture has no pixels"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Texture tex(2, 2);
    tex.SetPixel(0, 0, kRed);
    std::string error;
    EXPECT_FALSE(DecodeImageInto(tex, c.bytes, &error));
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
    // The texture keeps what it had.
    EXPECT_EQ(tex.width(), 2);
    ExpectColor(tex.GetPixel(0, 0), kRed);
  }
  std::vector<std::uint8_t> bytes;
  std::string error;
  EXPECT_FALSE(ReadFileBytes("/nonexistent/rps/none.png", bytes, &error));
  EXPECT_NE(error.find("/nonexistent/rps/none.png"), std::string::npos);
}

// Sizes come from the headers alone, so a file claiming enormous dimensions is refused before
// the decoder allocates anything: one crafted header per format.
TEST(ImageDecode, ReadsTheSizeFromEachFormatsHeader) {
  using Bytes = std::vector<std::uint8_t>;
  auto le = [](Bytes& b, std::uint32_t v, int n) {
    for (int k = 0; k < n; ++k) b.push_back(std::uint8_t(v >> (8 * k)));
  };
  auto str = [](Bytes& b, const char* s) {
    for (; *s; ++s) b.push_back(std::uint8_t(*s));
  };
  Bytes bmp;
  str(bmp, "BM");
  bmp.resize(14, 0);
  le(bmp, 40, 4);
  le(bmp, 20000, 4);
  le(bmp, std::uint32_t(-3), 4);  // rows from the top
  Bytes gif;
  str(gif, "GIF89a");
  le(gif, 10, 2);
  le(gif, 10, 2);
  gif.insert(gif.end(), {0, 0, 0, 0x21, 0xF9, 4, 0, 0, 0, 0, 0, 0x2C, 0, 0, 0, 0});
  le(gif, 60000, 2);  // the first frame is larger than the logical screen
  le(gif, 10, 2);
  gif.push_back(0);
  Bytes jpeg{0xFF, 0xD8, 0xFF, 0xE0, 0, 4, 'J', 'F', 0xFF, 0xC2, 0, 17, 8, 0x03, 0xE8, 0x07, 0xD0};
  Bytes webp;
  str(webp, "RIFF");
  le(webp, 22, 4);
  str(webp, "WEBPVP8X");
  le(webp, 10, 4);
  le(webp, 0, 4);
  le(webp, 30000 - 1, 3);
  le(webp, 2 - 1, 3);
  Bytes lossless = webp;
  std::copy_n("VP8L", 4, lossless.begin() + 12);
  lossless[20] = 0x2F;
  std::uint32_t bits = (640 - 1) | ((480 - 1) << 14);
  for (int k = 0; k < 4; ++k) lossless[21 + k] = std::uint8_t(bits >> (8 * k));

  struct Case {
    Bytes bytes;
    const char* format;
    int width, height;
    bool accepted;
  };
  const Case cases[] = {
      {bmp, "BMP", 20000, 3, false},      {gif, "GIF", 60000, 10, false},
      {jpeg, "JPEG", 2000, 1000, true},   {webp, "WEBP", 30000, 2, false},
      {lossless, "WEBP", 640, 480, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    ImageInfo info;
    std::string error;
    ASSERT_TRUE(ProbeImage(c.bytes, info, &error)) << error;
    EXPECT_EQ(info.format, c.format);
    EXPECT_EQ(info.width, c.width);
    EXPECT_EQ(info.height, c.height);
    Image out{};
    EXPECT_FALSE(DecodeImage(c.bytes, out, &error));  // none of them holds pixel data
    EXPECT_EQ(error.find("too large") != std::string::npos, !c.accepted) << error;
  }
}

namespace {

// Nothing need draw for the list to let go of destroyed renderers: a headless run that spawns
// and destroys elements for hours must not grow.
TEST(SpriteRendererList, DropsDestroyedRenderersAtOnceAndKeepsTheOrder) {
  Engine engine;
  engine.RegisterScene(0, [](Scene&) {});
  engine.LoadScene(0);
  Scene& scene = engine.scene();
  auto spawn = [&](const char* name) -> SpriteRenderer& {
    return scene.CreateObject(name).AddComponent<SpriteRenderer>();
  };
  SpriteRenderer& first = spawn("first");
  SpriteRenderer& hidden = spawn("hidden");
  hidden.SetEnabled(false);  // disabled, not gone: kept, but not among the enabled
  auto& list = scene.GetSystem<ComponentList<SpriteRenderer>>();
  for (int round = 0; round < 50; ++round) {
    std::vector<SpriteRenderer*> crowd;
    for (int k = 0; k < 200; ++k) crowd.push_back(&spawn("crowd"));
    for (SpriteRenderer* s : crowd) s->object().Destroy();
    engine.Frame(1.0 / 60);
    EXPECT_EQ(list.size(), 2u) << "round " << round;
    EXPECT_LE(list.slots(), 4u) << "round " << round;
  }
  SpriteRenderer& last = spawn("last");
  hidden.SetEnabled(true);
  EXPECT_EQ(list.Enabled(), (std::vector<SpriteRenderer*>{&first, &hidden, &last}));
}

}  // namespace
