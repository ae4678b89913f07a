#include "scene/study_interface.h"

#include <string>

#include "engine/ui/ui.h"
#include "game/Holder.h"
#include "game/presentation/Tab.h"
#include "game/study/ManStudy.h"
#include "game/study/PopulationChart.h"
#include "scene/game_data.h"
#include "scene/palette.h"
#include "scene/ui_kit.h"

namespace scene {
namespace {

using engine::Color;
using engine::Object;
using engine::Scene;
using kit::At;

using namespace palette;

// The kinds' colours in the charts and their legend: rock, paper, scissors.
constexpr Color kKindColours[3] = {
    {0.95f, 0.45f, 0.38f, 1}, {0.40f, 0.72f, 1.0f, 1}, {0.98f, 0.84f, 0.30f, 1}};
// These names are also the prefixes of the object names BuildPredictionTaps looks up, such as
// "Rock Indicator", and they share their index with kKindColours. Changing the spelling or the
// order here breaks the lookup or the colours.
constexpr const char* kKinds[3] = {"Rock", "Paper", "Scissors"};

// The chart gets a node of its own and a copy of the three colours, so its lines match the Legend
// entries with the same index.
PopulationChart& Chart(Scene& s, Object& parent, const std::string& name, const kit::Place& p,
                       float thickness) {
  Object& o = kit::Node(s, &parent, name, p);
  auto& chart = o.AddComponent<PopulationChart>();
  for (int k = 0; k < 3; ++k) chart.kindColors[k] = kKindColours[k];
  chart.thickness = thickness;
  return chart;
}

// Each kind's colour mark and name; the name carries its kind's key, so it follows the language.
void Legend(Scene& s, Object& parent, const std::string& name, float y, float width, int fontSize) {
  for (int k = 0; k < 3; ++k) {
    const float x = 30 + k * width;
    kit::Label(s, &parent, name + " " + kKinds[k] + " Mark", At({0, 1}, {x, y}, {36, 44}, {0, 1}),
               "\u25A0", fontSize, kKindColours[k], engine::TextAnchor::MiddleLeft);
    kit::Label(s, &parent, name + " " + kKinds[k],
               At({0, 1}, {x + 36, y}, {width - 46, 44}, {0, 1}), kKinds[k], fontSize,
               kKindColours[k], engine::TextAnchor::MiddleLeft)
        .wrap = false;
  }
}

// Under the game-over panel: round and seed, the prediction's result, replay, the chart.
void BuildRoundCard(Scene& s, ManStudy& study) {
  Object* panel = s.Find("Game Over");
  if (!panel) return;
  // The panel moves up a little to make room for the card below it.
  if (auto* rt = panel->GetComponent<engine::RectTransform>()) rt->anchoredPosition.y = 200;
  // Narrow enough to clear the control column; the prediction's line runs the card's whole
  // width below the replay button, as it grows long in some languages.
  Object& card = kit::Box(s, panel, "Round Card", At({0.5f, 0}, {0, -16}, {730, 370}, {0.5f, 1}),
                          kPanel, kit::RoundedSprite())
                     .object();
  study.seedText = kit::Label(s, &card, "Round Seed", At({0, 1}, {30, -18}, {460, 46}, {0, 1}), "",
                              30, kDim, engine::TextAnchor::MiddleLeft);
  study.seedText->wrap = false;
  study.predictionText =
      kit::Label(s, &card, "Prediction Result", At({0, 1}, {30, -80}, {670, 48}, {0, 1}), "", 36,
                 kWarm, engine::TextAnchor::MiddleLeft);
  study.predictionText->wrap = false;
  study.replayButton = kit::ButtonBox(
      s, &card, "Replay Button", At({1, 1}, {-22, -12}, {200, 62}, {1, 1}), kButton, "Replay", 36);
  Legend(s, card, "Round Legend", -130, 220, 30);
  study.chart = Chart(s, card, "Round Chart", At({0.5f, 0}, {0, 20}, {680, 170}, {0.5f, 0}), 6);
}

// Over the statistics block, while a round is in play: the same chart as it grows.
void BuildLiveChart(Scene& s, ManStudy& study) {
  Object* head = s.Find("Simulations And Round");
  if (!head) return;
  // The pivot is the box's bottom left corner on the block's top left, so the box stands 12 pixels
  // above the statistics.
  Object& box = kit::Box(s, head, "Live Chart", At({0, 1}, {0, 12}, {440, 150}, {0, 0}), kPanel,
                         kit::RoundedSprite())
                    .object();
  // The inset of 16 leaves 408 by 118 pixels of the box for the lines.
  study.liveChart = Chart(s, box, "Live Chart Lines", kit::Fill(16), 4);
  study.liveChartBox = box;
}

// The kinds' pictures in the top bar take the taps; a bar under the chosen one marks it.
void BuildPredictionTaps(Scene& s, ManStudy& study) {
  for (int k = 0; k < 3; ++k) {
    Object* cell = s.Find(std::string(kKinds[k]) + " Indicator");
    Object* picture = s.Find(std::string(kKinds[k]) + " Picture");
    if (!cell || !picture) continue;
    auto& button = picture->AddComponent<engine::Button>();
    button.targetGraphic = picture->GetComponent<engine::UiImage>();
    study.predictButtons[k] = button;
    // A warm bar under the chosen kind's picture and count, clear of both.
    Object& mark =
        kit::Box(s, cell, std::string(kKinds[k]) + " Prediction Mark",
                 At({0.5f, 0}, {0, 14}, {210, 12}, {0.5f, 0}), kWarm, kit::RoundedSprite())
            .object();
    mark.GetComponent<engine::UiImage>()->raycastTarget = false;
    study.predictMarks[k] = mark;
  }
}

// A History tab beside the Game tab: the prediction score, then the last rounds, newest first.
void BuildHistoryTab(Scene& s, ManStudy& study) {
  Object* tabRow = s.Find("Tab Row");
  Object* view = s.Find("Options Scroll");
  if (!tabRow || !view) return;
  engine::Button& button = kit::ButtonBox(
      s, tabRow, "History Tab", At({0, 0.5f}, {390, 0}, {240, 90}), kButton, "History", 44);
  button.object().AddComponent<Holder>();
  auto& tab = button.object().AddComponent<Tab>();
  tab.shownColor = kAccentDark;
  tab.hiddenColor = kButton;
  const float rowHeight = 50;
  const float top = 226;
  Object& page = kit::Node(
      s, view, "History Page",
      {{0, 1}, {1, 1}, {0, 0}, {0, top + rowHeight * ManStudy::kHistoryShown + 40}, {0.5f, 1}});
  tab.content = page;
  tab.contentRt = page.GetComponent<engine::RectTransform>();
  study.predictionStatsText =
      kit::Label(s, &page, "Prediction Score", At({0, 1}, {30, -10}, {880, 60}, {0, 1}), "", 36,
                 kWarm, engine::TextAnchor::MiddleLeft);
  study.predictionStatsText->wrap = false;
  // Two lines' room: the hint runs longer in some languages.
  kit::Label(s, &page, "Prediction Hint", At({0, 1}, {30, -70}, {880, 84}, {0, 1}),
             "Tap a kind in the top bar as a round starts to predict the winner.", 28, kDim,
             engine::TextAnchor::MiddleLeft);
  // Column places and widths across the page; a text longer than its cell draws smaller.
  struct Column {
    float x, width;
  };
  const Column columns[ManStudy::kHistoryColumns] = {{15, 95},   {110, 165}, {275, 125},
                                                     {400, 150}, {550, 170}, {720, 165}};
  auto line = [&](const std::string& name, float y, float height, float size, engine::Color colour,
                  bool wrap) {
    Object& node = kit::Node(s, &page, name, At({0, 1}, {0, y}, {900, height}, {0, 1}));
    ManStudy::HistoryLine cells;
    for (std::size_t k = 0; k < ManStudy::kHistoryColumns; ++k) {
      engine::Text& t =
          kit::Label(s, &node, name + " " + std::to_string(k + 1),
                     At({0, 0.5f}, {columns[k].x, 0}, {columns[k].width, height}, {0, 0.5f}), "",
                     size, colour, engine::TextAnchor::MiddleLeft);
      t.wrap = wrap;
      cells[k] = t;
    }
    return cells;
  };
  // The head may take two lines: some languages name a column in two words.
  study.historyHead = line("History Head", -146, 76, 28, kDim, true);
  for (int row = 0; row < ManStudy::kHistoryShown; ++row)
    study.historyRows.push_back(line("History Row " + std::to_string(row + 1),
                                     -top - row * rowHeight, rowHeight, 32, kText, false));
  study.historyEmptyText =
      kit::Label(s, &page, "History Empty", At({0, 1}, {20, -top}, {880, rowHeight}, {0, 1}), "",
                 32, kText, engine::TextAnchor::MiddleLeft);
}

}  // namespace

// Each call adds another ManStudy and another set of widgets, so call it once per scene.
void BuildStudyInterface(Scene& s, GameData& /*d*/) {
  Object* managers = s.Find("Managers");
  if (!managers) return;
  auto& study = managers->AddComponent<ManStudy>();
  BuildRoundCard(s, study);
  BuildLiveChart(s, study);
  BuildPredictionTaps(s, study);
  BuildHistoryTab(s, study);
}

}  // namespace scene
