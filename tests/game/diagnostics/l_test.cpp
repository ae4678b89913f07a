/*
 * Checks the text and level of the lines L logs, the string helpers that build their prefix, and
 * the debug line it draws.
 */
#include "game/diagnostics/L.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/runtime/engine.h"

namespace {

struct SceneLoader {
  static void Restart() { L::O(); }
};
struct ManWin {
  void Win(const char* name) { L::O(std::string("WIN name = ") + name); }
};

TEST(L, LinesCarryTheCallersFileAndMethod) {
  engine::LogCapture log;
  SceneLoader::Restart();
  ManWin{}.Win("Rock");
  // The TEST macro puts this body in a method named TestBody, so that is the name the line
  // carries.
  L::W();
  ASSERT_EQ(log.lines().size(), 3u);
  EXPECT_EQ(log.lines()[0].text, "l_test | Restart | ");
  EXPECT_EQ(log.lines()[0].level, engine::LogLevel::Info);
  EXPECT_EQ(log.lines()[1].text, "l_test | Win | WIN name = Rock");
  EXPECT_EQ(log.lines()[2].level, engine::LogLevel::Warning);
  EXPECT_EQ(log.lines()[2].text, "l_test | TestBody | ");
}

TEST(L, GenerateAndMethodNames) {
  EXPECT_EQ(L::Generate("", "/a/b/ManWin.cpp", "Win"), "ManWin | Win | ");
  // With every part empty only the two separators remain.
  EXPECT_EQ(L::Generate(), " |  | ");
  // Only the extension goes.
  EXPECT_EQ(L::Generate("x", "dir/Name.part.cpp", "Do"), "Name.part | Do | x");
  // Backslashes split a path too, and a name without a dot stays whole.
  EXPECT_EQ(L::Generate("", "C:\\src\\Plain", "Do"), "Plain | Do | ");
  EXPECT_EQ(L::MethodName("void ManWin::Win(engine::Ref<ElementType>)"), "Win");
  // A lambda reports the method around it.
  EXPECT_EQ(L::MethodName("ManOption::Start()::<lambda()>"), "Start");
  EXPECT_EQ(L::MethodName("engine::Task ManWin::WinDelayAndStart()"), "WinDelayAndStart");
  EXPECT_EQ(L::MethodName("static void Pref::DeteteAll()"), "DeteteAll");
}

TEST(L, DrawLineIsKeptOnlyWhileLinesAreShownAndWithoutEndGoesFiftyUnitsAlongZ) {
  engine::Engine e;
  L::DrawLine({1, 2, 0}, std::nullopt, engine::Color{0, 1, 1, 1}, 0.5f);
  EXPECT_TRUE(e.debugLines().lines().empty());  // nothing shows them
  e.debugLines().SetKept(true);
  L::DrawLine({1, 2, 0}, std::nullopt, engine::Color{0, 1, 1, 1}, 0.5f);
  // Just one: the call made before SetKept(true) was dropped, not held back for later.
  ASSERT_EQ(e.debugLines().lines().size(), 1u);
  EXPECT_EQ(e.debugLines().lines()[0].end, (engine::Vec3{1, 2, 50}));
  // No frame has run, so the expiry equals the 0.5 duration.
  EXPECT_DOUBLE_EQ(e.debugLines().lines()[0].expiresAt, 0.5);
}

}  // namespace
