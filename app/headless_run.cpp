#include <cstdio>
#include <memory>

#include "app/file_import.h"
#include "app/game_host.h"
#include "app/options.h"
#include "app/run_end.h"
#include "app/scene_bridge.h"
#include "app/study_host.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/prefs/prefs_store.h"
#include "engine/runtime/engine.h"
#include "engine/runtime/headless.h"
#include "engine/ui/pointer.h"
#include "game/simulation/ElementType.h"
#include "game/simulation/ManGame.h"
#include "game/simulation/ManWin.h"
#include "game/study/StudyRun.h"
#include "scene/game_scene.h"

namespace app {
namespace {

// Prints one line per ended round, by its number in the run, re-attaching after every scene
// load; counts the rounds a kind won (a round cut short from outside is no finished round).
class RoundReporter {
 public:
  explicit RoundReporter(engine::Engine& engine) : engine_(engine) {}
  int ended = 0, finished = 0;
  void Attach() {
    if (!ManWin::i || ManWin::i.get() == attached_) return;
    attached_ = ManWin::i.get();
    ManWin::i->onRoundEnd.Subscribe(*ManWin::i, [this](engine::Ref<ElementType> winner) {
      ++ended;
      if (winner) ++finished;
      double seconds = engine::Time::time() - (ManGame::i ? ManGame::i->roundStartTime : 0.0);
      std::printf("round %d: %s after %.1f s\n", study::StudyRunOf(engine_).roundsStarted,
                  winner ? winner->name.c_str() : "cut", seconds);
      std::fflush(stdout);
    });
  }

 private:
  engine::Engine& engine_;
  const ManWin* attached_ = nullptr;
};

}  // namespace

int RunHeadless(const Options& options) {
  auto engine = MakeGameEngine(options, false);
  engine::HeadlessHost host(*engine);
  engine->LoadScene(scene::kGameSceneIndex);

  RoundReporter reporter(*engine);
  long frames = options.frames.value_or(options.rounds ? -1 : 600);
  for (long k = 0; (frames < 0 || k < frames) && !engine->quitRequested(); ++k) {
    reporter.Attach();
    ApplyStartSettings(options);
    ImportFiles(*engine, options, k);
    PlayScriptedClicks(*engine, options, k);
    ApplyScriptedScrolls(*engine, options, k);
    if (options.rounds && reporter.finished >= *options.rounds) break;
    host.Step();
  }
  int status = 0;
  if (!options.screenshotPath.empty() &&
      !WriteHeadlessScreenshot(*engine, options.screenshotPath, options.debugLines))
    status = 1;
  if (options.rounds || reporter.ended > 0) {
    engine::PrefsStore& p = engine->prefs();
    std::printf("totals: sim %d, Rock %d, Paper %d, Scissors %d\n", p.GetInt("sim"),
                p.GetInt("totalRockWin"), p.GetInt("totalPaperWin"), p.GetInt("totalScissorsWin"));
  }
  if (!SavePrefsAtExit(engine->prefs())) status = 1;
  if (!FinishStudy(*engine)) status = 1;
  return status;
}

}  // namespace app
