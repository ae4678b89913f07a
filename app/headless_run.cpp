#include <csignal>
#include <cstdio>
#include <functional>
#include <memory>

#include "app/file_import.h"
#include "app/game_host.h"
#include "app/options.h"
#include "app/recording.h"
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

// Ctrl+C or a polite kill during a headless recording ends the run after the current frame, so
// the video of what ran is completed instead of left behind half written.
volatile std::sig_atomic_t gStopAsked = 0;
void AskToStop(int) { gStopAsked = 1; }

// Prints one line per ended round, by its number in the run, re-attaching after every scene
// load; counts the rounds a kind won (a round cut short from outside is no finished round).
class RoundReporter {
 public:
  explicit RoundReporter(engine::Engine& engine) : engine_(engine) {}
  int ended = 0, finished = 0;
  std::function<void()> beforeLine;  // clears a progress line on the terminal
  void Attach() {
    if (!ManWin::i || ManWin::i.get() == attached_) return;
    attached_ = ManWin::i.get();
    ManWin::i->onRoundEnd.Subscribe(*ManWin::i, [this](engine::Ref<ElementType> winner) {
      ++ended;
      if (winner) ++finished;
      double seconds = engine::Time::time() - (ManGame::i ? ManGame::i->roundStartTime : 0.0);
      if (beforeLine) beforeLine();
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
  long frames = options.frames.value_or(options.rounds ? -1 : 600);
  std::unique_ptr<HeadlessRecording> recording;
  if (!options.recordPath.empty()) {
    recording = HeadlessRecording::Start(*engine, options, frames);
    if (!recording) return kRecordStartError;
    std::signal(SIGINT, AskToStop);
    std::signal(SIGTERM, AskToStop);
  }
  engine->LoadScene(scene::kGameSceneIndex);

  RoundReporter reporter(*engine);
  if (recording) reporter.beforeLine = [&] { recording->ClearProgress(); };
  for (long k = 0; (frames < 0 || k < frames) && !engine->quitRequested(); ++k) {
    reporter.Attach();
    ApplyStartSettings(options);
    ImportFiles(*engine, options, k);
    PlayScriptedClicks(*engine, options, k);
    ApplyScriptedScrolls(*engine, options, k);
    if (options.rounds && reporter.finished >= *options.rounds) break;
    if (recording) recording->BeforeFrame(k);
    host.Step();
    if (recording) {
      recording->AfterFrame(k);
      if (recording->failed()) break;
      if (gStopAsked) {
        recording->ClearProgress();
        std::fprintf(stderr, "rps-arena: stopped after frame %ld, completing the recording\n",
                     k + 1);
        break;
      }
    }
  }
  int status = 0;
  if (recording && !recording->Finish()) status = 1;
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
