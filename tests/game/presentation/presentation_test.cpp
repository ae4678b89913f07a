// Collections and kind pictures, the Anim phases, the background colour and its stored text, and
// the sound switches.
#include <gtest/gtest.h>

#include <clocale>
#include <limits>
#include <locale>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/audio/recording_audio_backend.h"
#include "engine/prefs/prefs_store.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/widgets.h"
#include "game/Holder.h"
#include "game/audio/BackgroundMusic.h"
#include "game/audio/ButtonChangeMusic.h"
#include "game/audio/ButtonChangeSFX.h"
#include "game/audio/ManAudio.h"
#include "game/collections/BuiltInCollections.h"
#include "game/collections/Collection.h"
#include "game/collections/DrawIcon.h"
#include "game/collections/ManCollection.h"
#include "game/presentation/Anim.h"
#include "game/presentation/ButtonBackground.h"
#include "game/presentation/Format.h"
#include "game/presentation/ManBackground.h"
#include "game/simulation/Cam.h"
#include "game/simulation/ElementType.h"
#include "game/simulation/ManWin.h"
#include "tests/support/engine_fixture.h"

namespace {

// Checks collections of kind pictures, the Anim phases, colour text, the background colour and the
// sound switches. The fixtures follow one pattern: Build loads a small scene, keeps references to
// its parts and subscribes counters; the test then calls the managers through their static
// instance or clicks buttons and compares the state. Managers, stored preferences and the mixer
// are shared between the scenes of one test, so table-driven tests reset them before each case.
// The colour text tests need no scene and call Format directly.
engine::SpriteRef Picture(const std::string& name) {
  auto tex = std::make_shared<engine::Texture>(4, 4, name);
  return engine::Sprite::Create(tex, {0, 0, 4, 4}, {0.5f, 0.5f}, 100, name);
}

// The pictures go in as rock, paper, scissors, so the position in spriteList is the kind's index.
// Their names carry the collection, such as "A-paper" at index 1.
std::shared_ptr<Collection> MakeCollection(const std::string& name) {
  auto c = std::make_shared<Collection>();
  c->name = name;
  for (const char* kind : {"-rock", "-paper", "-scissors"})
    c->spriteList.push_back(Picture(name + kind));
  return c;
}

// ---------------------------------------------------------------------------------------------
// Collections

class ManCollectionTest : public EngineFixture {
 protected:
  // These shared pointers own the collections and kinds, while the scene is handed plain pointers
  // from get(). They are members so that the objects last as long as the scene of the test.
  std::vector<std::shared_ptr<Collection>> collections;
  std::shared_ptr<Collection> user = MakeUserCollection();
  std::shared_ptr<Collection> outside = MakeCollection("outside");
  engine::SpriteRef placeholder = Picture("placeholder");
  std::vector<std::shared_ptr<ElementType>> kinds;
  engine::Ref<ManCollection> man;
  std::string events;  // one letter per event, in firing order
  int draws = 0;

  // `count` collections named A, B, ...; the user collection is kept outside the list unless
  // `withUser`; `current` -1 makes `outside` current.
  void Build(int count, int current, bool withUser = false) {
    // The names follow the position: k = 2 gives "C". Build appends and does not clear, so a test
    // that calls it twice has to empty both vectors first.
    for (int k = 0; k < count; ++k)
      collections.push_back(MakeCollection(std::string(1, char('A' + k))));
    for (int k = 0; k < 3; ++k) {
      auto kind = std::make_shared<ElementType>();
      kind->collectionItemIndex = k;
      kinds.push_back(kind);
    }
    Load([&](engine::Scene& s) {
      auto& m = s.CreateObject("ManCollection").AddComponent<ManCollection>();
      for (auto& k : kinds) m.typeList.emplace_back(k.get());
      for (auto& c : collections) m.collectionList.emplace_back(c.get());
      if (withUser) m.collectionList.emplace_back(user.get());
      // A negative index makes the current collection one that is missing from the list, the case
      // in which a search by position finds nothing.
      m.currentCollection =
          current < 0 ? outside.get() : collections[static_cast<size_t>(current)].get();
      m.userCollection = user.get();
      m.defaultUserCollectionSprite = placeholder;
      // Changing the collection ends the running round, so a ManWin has to be present to raise the
      // onGameOver that draws counts.
      s.CreateObject("ManWin").AddComponent<ManWin>();
    });
    man = ManCollection::i;
    // Subscribed after loading, so whatever the managers raise while they start is not counted.
    // The letters record the order in which the three events fire.
    man->onChangeDrawIcon.Subscribe([this] { events += 'd'; });
    man->onChangeCollection.Subscribe([this] { events += 'c'; });
    man->onSetCurrentCollection.Subscribe([this] { events += 's'; });
    ManWin::i->onGameOver.Subscribe([this] { ++draws; });
  }
  std::string CurrentName() const {
    return man->currentCollection ? man->currentCollection->name : "?";
  }
};

TEST_F(ManCollectionTest, NextAndPreviousWrapAndEndTheRound) {
  // With a current collection outside the list, next goes to the first entry. Previous goes to the
  // last for 3 or 4 collections but to A for 2, so the rule is not simply "wrap to the end"; keep
  // these rows when changing the index arithmetic.
  struct Case {
    int count, current;
    const char* next;
    const char* last;
  };
  // current -1: the current collection is not in the list.
  const Case cases[] = {
      {3, 0, "B", "C"},  {3, 1, "C", "A"},  {3, 2, "A", "B"},  {1, 0, "A", "A"},
      {3, -1, "A", "C"}, {4, -1, "A", "D"}, {2, -1, "A", "A"}, {1, -1, "A", "A"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("count " + std::to_string(c.count) + ", current " + std::to_string(c.current));
    // Build appends to these vectors, so without clearing them the second case would have 6
    // collections instead of 3. The event text and the draw count also start fresh.
    collections.clear();
    kinds.clear();
    events.clear();
    draws = 0;
    Build(c.count, c.current);
    auto start = man->currentCollection;
    man->LoadNextCollection();
    EXPECT_EQ(CurrentName(), c.next);
    // The icons are told first, then the change of collection, then the newly set one. A listener
    // on the last event can count on the other two having run.
    EXPECT_EQ(events, "dcs");
    EXPECT_EQ(draws, 1);
    // Puts the starting collection back by hand, without events, so that previous is measured from
    // the same place as next. The event text therefore grows by exactly one more "dcs".
    man->currentCollection = start;
    man->LoadLastCollection();
    EXPECT_EQ(CurrentName(), c.last);
    EXPECT_EQ(events, "dcsdcs");
  }
  // The round ends without a winner: the game-over line is logged with no name, which is how a
  // draw appears.
  EXPECT_TRUE(log.Contains("Win | WIN name = NULL"));
}

TEST_F(ManCollectionTest, KindsTakeThePictureAtTheirIndex) {
  Build(3, 0, /*withUser=*/true);
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(kinds[static_cast<size_t>(k)]->typeSprite,
              collections[0]->spriteList[static_cast<size_t>(k)]);
    // Asks the kind directly as well, since the stored typeSprite and the lookup by index are two
    // ways to the same picture and must agree.
    EXPECT_EQ(kinds[static_cast<size_t>(k)]->GetCollectionIndexSprite(),
              kinds[static_cast<size_t>(k)]->typeSprite);
  }

  int changes = 0;
  // Listens to a single kind to show that one change of collection raises one sprite event per
  // kind, not one for each kind in the list.
  kinds[2]->onSpriteChange.Subscribe([&] { ++changes; });
  man->LoadNextCollection();
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(kinds[2]->collection.get(), collections[1].get());
  EXPECT_EQ(kinds[2]->typeSprite, collections[1]->spriteList[2]);

  // The user collection: empty positions showed the placeholder from creation on.
  man->LoadUserCollection();
  EXPECT_EQ(CurrentName(), "User");
  for (auto& kind : kinds) EXPECT_EQ(kind->typeSprite, placeholder);
}

// A user collection with empty slots stays playable: an empty slot (the placeholder, nothing,
// or a picture whose pixels were freed) plays with the stand-in's picture of that kind, so the
// kinds never look alike; a filled slot plays its own; the list itself still shows the slot empty.
TEST_F(ManCollectionTest, EmptyUserSlotsPlayWithTheStandInsPictures) {
  auto own = Picture("own");
  auto freed = Picture("freed");
  user->spriteList = {nullptr, own, freed};
  user->emptyPicture = placeholder;
  // The third picture still has its pixels at this point, so the filling of empty positions leaves
  // it alone. Its texture is destroyed afterwards to get a slot that is set but has nothing to
  // draw.
  Build(2, 0, /*withUser=*/true);
  // Set after Build, because the collections do not exist before it. The second one is used so
  // that its pictures differ from those of the starting collection.
  user->standIn = collections[1].get();
  freed->texture->Destroy();
  man->LoadUserCollection();
  // The list keeps the placeholder although the kind plays with another picture: the replacement
  // happens on reading and must not be written back into the user's slots.
  EXPECT_EQ(user->spriteList[0], placeholder);
  EXPECT_EQ(kinds[0]->typeSprite, collections[1]->spriteList[0]);
  EXPECT_EQ(kinds[1]->typeSprite, own);
  EXPECT_EQ(kinds[2]->typeSprite, collections[1]->spriteList[2]);
  // Without a stand-in the slot plays as it is.
  user->standIn = nullptr;
  // Makes the kinds read their pictures again without changing the collection. Clearing standIn
  // alone does not touch a typeSprite that was set before.
  man->SetAllType();
  EXPECT_EQ(kinds[0]->typeSprite, placeholder);
}

TEST_F(ManCollectionTest, UserPlaceholderFillsOnlyEmptyPositions) {
  auto own = Picture("own");
  auto freed = Picture("freed");
  // Destroyed before the scene is built, unlike in the test above, so this slot already counts as
  // empty when the placeholder goes in and is replaced in the list.
  freed->texture->Destroy();
  user->spriteList = {nullptr, own, freed};
  Build(2, 0, /*withUser=*/true);
  EXPECT_EQ(user->spriteList[0], placeholder);
  EXPECT_EQ(user->spriteList[1], own);
  EXPECT_EQ(user->spriteList[2], placeholder);

  // A kind whose starting collection is the user collection takes its picture before the
  // placeholder goes in.
  collections.clear();
  kinds.clear();
  user = MakeUserCollection();
  user->spriteList[1] = own;
  collections.push_back(user);
  // Built by hand because the user collection has to be the current one from the start, which
  // Build cannot express.
  Load([&](engine::Scene& s) {
    auto kind = std::make_shared<ElementType>();
    kinds.push_back(kind);
    auto& m = s.CreateObject("ManCollection").AddComponent<ManCollection>();
    m.typeList.emplace_back(kind.get());
    m.collectionList.emplace_back(user.get());
    m.currentCollection = user.get();
    m.userCollection = user.get();
    m.defaultUserCollectionSprite = placeholder;
  });
  // The null picture pins down the order: the kind read slot 0 first and the placeholder was
  // written after. Swapping the two steps would put the placeholder here.
  EXPECT_EQ(kinds[0]->typeSprite, nullptr);
  EXPECT_EQ(user->spriteList[0], placeholder);
}

TEST_F(ManCollectionTest, DrawIconShowsTheNewPictureAfterAChange) {
  engine::Ref<engine::UiImage> img;
  collections = {MakeCollection("A"), MakeCollection("B")};
  auto kind = std::make_shared<ElementType>();
  // Index 1 rather than 0, so an icon that ignored the kind and took the first picture would fail.
  kind->collectionItemIndex = 1;
  Load([&](engine::Scene& s) {
    auto& m = s.CreateObject("ManCollection").AddComponent<ManCollection>();
    m.typeList.emplace_back(kind.get());
    for (auto& c : collections) m.collectionList.emplace_back(c.get());
    m.currentCollection = collections[0].get();
    auto& icon = s.CreateObject("Icon");
    img = &icon.AddComponent<engine::UiImage>();
    auto& d = icon.AddComponent<DrawIcon>();
    d.manEmoji = &m;
    d.iconImg = img;
    d.elementType = kind.get();
  });
  Step();
  EXPECT_EQ(img->sprite, collections[0]->spriteList[1]);
  ManCollection::i->LoadNextCollection();
  // No frame is stepped after the change, so the icon must be updated by the event itself and not
  // by polling.
  EXPECT_EQ(img->sprite, collections[1]->spriteList[1]);
}

TEST_F(ManCollectionTest, BuiltInCollectionsHaveAPictureForEveryKind) {
  auto builtIn = MakeBuiltInCollections(16);
  ASSERT_GE(builtIn.size(), 5u);
  for (auto& c : builtIn) {
    // ASSERT, because the kinds index these lists with 0 to 2; a shorter list would leave a kind
    // without a picture.
    ASSERT_EQ(c->spriteList.size(), 3u) << c->name;
    for (auto& s : c->spriteList) EXPECT_TRUE(Collection::HasPicture(s)) << c->name;
  }
  // The picture names pin the order inside a collection: rock first, scissors last.
  EXPECT_EQ(builtIn[0]->spriteList[0]->name, "🪨");
  EXPECT_EQ(builtIn[0]->spriteList[2]->name, "✂️");
  auto user = MakeUserCollection();
  EXPECT_EQ(user->spriteList.size(), 3u);
  EXPECT_TRUE(Collection::HasPicture(MakeUserCollectionPlaceholder(16)));
}

// ---------------------------------------------------------------------------------------------
// Anim

class AnimComponentTest : public EngineFixture {
 protected:
  engine::Ref<engine::Object> obj;
  engine::Ref<engine::CanvasGroup> cg;
  engine::Ref<Anim> anim;
  // Counts completed phases, not begun ones. They are not reset by Build, so a test that builds
  // several times has to do it.
  int started = 0, ended = 0;

  // The settings are applied and the listeners attached while the scene is being built, so the
  // first start phase already uses the settings and its completion is counted.
  void Build(const std::function<void(Anim&)>& settings) {
    Load([&](engine::Scene& s) {
      auto& o = s.CreateObject("Panel");
      o.AddComponent<Holder>();
      cg = &o.AddComponent<engine::CanvasGroup>();
      auto& a = o.AddComponent<Anim>();
      settings(a);
      a.onAnimStartComplite().Subscribe([this] { ++started; });
      a.onAnimEndComplite().Subscribe([this] { ++ended; });
      obj = &o;
      anim = &a;
    });
  }
  engine::Vec3 Scale() const { return obj->transform().localScale(); }
  // Frames of 1/60 s that cover `seconds` plus a little.
  void Run(float seconds) { Step(static_cast<int>(seconds * 60) + 3); }
};

TEST_F(AnimComponentTest, PhasesPlayInRealTimeWhileThePauseHoldsScaledTime) {
  engine::Time::SetTimeScale(0);
  Build([](Anim& a) {
    a.edit().liveDur = 0.25f;
    a.edit().liveScale = {1.2f, 1.2f, 1.2f};
  });
  // Start phase began on enable: scale from 0, fade from 0, not yet interactable-completed.
  EXPECT_EQ(Scale(), engine::Vec3(0, 0, 0));
  EXPECT_EQ(cg->alpha, 0.0f);
  // Run turns 0.314 s into int(18.84) + 3 = 21 frames, 0.35 s, which covers the start phase with a
  // small margin.
  Run(0.314f);
  EXPECT_EQ(started, 1);
  EXPECT_NEAR(cg->alpha, 1.0f, 1e-4f);
  EXPECT_TRUE(cg->interactable);

  // Pulse: swings towards liveScale and back.
  float most = 0;
  // 40 frames are 0.67 s, more than two swings of 0.25 s. The pulse comes back to its resting
  // size, so the largest scale seen is kept instead of the last one.
  for (int k = 0; k < 40; ++k) {
    Step();
    most = std::max(most, Scale().x);
  }
  EXPECT_GT(most, 1.1f);
  EXPECT_TRUE(anim->liveTween.IsActive());

  anim->AnimEnd();
  // Both are checked before any frame passes: the pulse must stop at once so that two tweens do
  // not fight over the scale, and the panel must refuse input while it is closing.
  EXPECT_FALSE(anim->liveTween.IsActive());
  EXPECT_FALSE(cg->interactable);
  Run(0.314f);
  EXPECT_EQ(ended, 1);
  EXPECT_EQ(Scale(), engine::Vec3(0, 0, 0));
  EXPECT_NEAR(cg->alpha, 0.0f, 1e-4f);
  // The object is switched off when the end phase is complete, which is why the count of ended
  // phases is read after the same run.
  EXPECT_FALSE(obj->activeSelf());

  // Activate(true) shows it again from instantScale.
  anim->Activate(true);
  EXPECT_TRUE(obj->activeSelf());
  Run(0.314f);
  EXPECT_EQ(started, 2);
  EXPECT_GT(Scale().x, 0.99f);
}

TEST_F(AnimComponentTest, AStartRightAfterAnEndLeavesTheObjectShown) {
  Build([](Anim&) {});
  Run(0.314f);
  anim->AnimEnd();
  // Starting again must cancel the pending end phase. Otherwise its completion would switch off
  // the object that has just been shown, and ended would become 1 during the 0.5 s that follow.
  anim->AnimStart();  // e.g. a round that ends in the frame it started
  Run(0.5f);
  EXPECT_TRUE(obj->activeSelf());
  EXPECT_NEAR(Scale().x, 1.0f, 1e-4f);
  EXPECT_EQ(ended, 0);
}

TEST_F(AnimComponentTest, ScaledTimeFreezesAtTimeScaleZero) {
  engine::Time::SetTimeScale(0);
  // The opposite of the test with the pause: with unscaledTime off, a full second of frames at
  // time scale 0 must leave the start phase at scale 0 and its completion uncounted.
  Build([](Anim& a) { a.edit().unscaledTime = false; });
  Run(1);
  EXPECT_EQ(started, 0);
  EXPECT_EQ(Scale(), engine::Vec3(0, 0, 0));
  engine::Time::SetTimeScale(1);
  Run(0.314f);
  EXPECT_EQ(started, 1);
  EXPECT_NEAR(Scale().x, 1.0f, 1e-4f);
}

TEST_F(AnimComponentTest, EndPhaseOutcomes) {
  struct Case {
    const char* name;
    bool destroy;
    float endFade;
    float endWaitDur;
    bool staysOn;
  };
  const Case cases[] = {
      {"switched off", false, 0, 0, false},
      {"half faded", false, 0.5f, 0, true},
      {"destroyed", true, 0, 0, false},
      {"waits first", false, 0, 0.5f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Three of the four cases end with the object off or gone, and Build makes a new one each
    // time; the counters belong to the fixture and would otherwise add up.
    started = ended = 0;
    Build([&](Anim& a) {
      // With activeEnd on, the end phase follows by itself and no test code calls AnimEnd.
      a.edit().activeEnd = true;
      a.edit().liveDur = 0.2f;  // cut short by the end phase
      a.edit().destroy = c.destroy;
      a.edit().endFade = c.endFade;
      a.edit().endWaitDur = c.endWaitDur;
    });
    Run(0.314f);
    EXPECT_EQ(started, 1);
    // The pulse would be looping here if nothing ended it; its being inactive shows that the end
    // phase has taken over.
    EXPECT_FALSE(anim->liveTween.IsActive());
    if (c.endWaitDur > 0) {
      // The wait is 30 frames, so 10 more frames still fall inside it. A scale of 1 there shows
      // that the delay comes before the shrinking, not after it.
      Step(10);
      EXPECT_NEAR(Scale().x, 1.0f, 1e-4f);  // rests at startScale while it waits
      Run(c.endWaitDur);
    }
    Run(0.314f);
    EXPECT_EQ(ended, 1);
    // The reference turns empty together with the object, so this case has to leave the loop here:
    // the checks below would go through objects that no longer exist.
    if (c.destroy) {
      EXPECT_FALSE(obj);
      continue;
    }
    // Of these cases, only the one that fades to 0.5 stays switched on: a panel that is still
    // partly visible is not hidden, but it no longer takes input.
    EXPECT_EQ(obj->activeSelf(), c.staysOn);
    EXPECT_NEAR(cg->alpha, c.endFade, 1e-4f);
    EXPECT_FALSE(cg->interactable);
  }
}

TEST_F(AnimComponentTest, SwitchingOffStopsTheStoredTweensButNotTheFade) {
  Build([](Anim& a) { a.edit().activeStart = true; });
  Step(5);
  obj->SetActive(false);
  EXPECT_FALSE(anim->startTween.IsActive());
  // Taken in the middle of the start phase. The scale must keep this value for the next 33 frames,
  // because switching off stops the tween without completing it.
  float scale = Scale().x;
  Run(0.5f);
  EXPECT_EQ(started, 0);
  EXPECT_EQ(Scale().x, scale);
  // The fade is not among the tweens the component stops, so alpha goes on to 1 on an inactive
  // object while the scale stands still.
  EXPECT_NEAR(cg->alpha, 1.0f, 1e-4f);
}

// ---------------------------------------------------------------------------------------------
// Colour text

TEST(ColourFormatTest, ColourTextRoundTrip) {
  // The text holds hue, saturation, value and alpha, each from 0 to 1 with three decimals. For 30,
  // 144, 255 the spread is 225, so the saturation is 225 / 255 = 0.882 and the hue (4 - 114 / 225)
  // / 6 = 0.582.
  struct Case {
    engine::Color color;
    const char* code;
    const char* rgb;
  };
  const Case cases[] = {
      {{1, 1, 1, 1}, "0.000|0.000|1.000|1.000", "FFFFFF"},
      {{1, 0, 0, 1}, "0.000|1.000|1.000|1.000", "FF0000"},
      {{0, 0, 0, 0}, "0.000|0.000|0.000|0.000", "000000"},
      {{0.5f, 0.5f, 0.5f, 1}, "0.000|0.000|0.500|1.000", "808080"},
      {{0, 0, 1, 0.25f}, "0.667|1.000|1.000|0.250", "0000FF"},
      {{30 / 255.f, 144 / 255.f, 1, 1}, "0.582|0.882|1.000|1.000", "1E90FF"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(Format::ColorToHSVCode(c.color), c.code);
    engine::Color back = Format::HSVStringToColor(c.code);
    // Three decimals do not bring back the exact colour. The tolerance of 0.004 is about one step
    // of an 8-bit channel, so the colour may be off by no more than that.
    EXPECT_NEAR(back.r, c.color.r, 4e-3f);
    EXPECT_NEAR(back.g, c.color.g, 4e-3f);
    EXPECT_NEAR(back.b, c.color.b, 4e-3f);
    EXPECT_NEAR(back.a, c.color.a, 4e-3f);
  }
  // The hex text leaves out alpha: a fully transparent colour gives the same code as an opaque
  // one.
  EXPECT_EQ(Format::ColorToRGBcode({30 / 255.f, 144 / 255.f, 1, 0}), "1E90FF");
  // Channels are held to 0..1 before conversion, so -1 gives 00 and 2 gives FF. 0.5 * 255 = 127.5
  // rounds up to 128, which is 80 in hex.
  EXPECT_EQ(Format::ColorToRGBcode({-1, 2, 0.5f, 1}), "00FF80");
}

TEST(ColourFormatTest, MalformedColourTextIsOpaqueBlackWithAWarning) {
  engine::LogCapture log;
  // Covers the empty text, too few parts, a trailing separator, a letter, two decimal points, text
  // after a number, a not-a-number and a value too large for float. Each has to be refused as a
  // whole, with no part of it used.
  for (const char* text : {"", "0.1|0.2|0.3", "0|0|1|1|", "a|0|1|1", "0.5|0..1|1|1", "0,5|0|1|1x",
                           "nan|0|1|1", "0|0|1|1e99"}) {
    SCOPED_TRACE(text);
    log.Clear();
    EXPECT_EQ(Format::HSVStringToColor(text), engine::Color::Black());
    // One warning per text, however many of its parts are bad. ASSERT keeps the indexing below
    // from reading an empty list.
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].level, engine::LogLevel::Warning);
    EXPECT_NE(log.lines()[0].text.find("Format | HSVStringToColor | "), std::string::npos);
  }
  // What the float reading accepts: white space, a sign, an exponent, group separators.
  engine::Color c = Format::HSVStringToColor(" 0.5 |+1|1e0| 1,000 ");
  // Hue 0.5 at full saturation and value is cyan, so red is 0 and the other two are 1.
  EXPECT_NEAR(c.r, 0, 1e-6f);
  EXPECT_NEAR(c.g, 1, 1e-6f);
  EXPECT_NEAR(c.b, 1, 1e-6f);
  // The comma is skipped as a group separator, so "1,000" reads as one thousand and not as 1. The
  // reading does not clamp, which is why the writing has to.
  EXPECT_EQ(c.a, 1000);
}

// A hand-edited colour text can read as a colour far outside 0..1 (the reading does not clamp);
// storing it again must give a text the next start can read, never "-nan|inf|...".
TEST(ColourFormatTest, OutOfRangeColoursAreStoredAsTheNearestStorableColour) {
  // These cannot come from a stored text, because the reader refuses them, but colour arithmetic
  // can produce them.
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const struct {
    const char* name;
    engine::Color color;
    const char* code;
  } cases[] = {
      {"huge saturation and value", Format::HSVStringToColor("0|1e30|1e30|1"),
       "0.000|1.000|1.000|1.000"},
      {"negative saturation", Format::HSVStringToColor("0.5|-1e30|1e30|1"),
       "0.000|0.000|1.000|1.000"},
      {"alpha above one", Format::HSVStringToColor("0|0|0.5|7"), "0.000|0.000|0.500|1.000"},
      {"infinities and not-a-number", {inf, nan, -inf, nan}, "0.000|1.000|1.000|0.000"},
      {"below zero and above one", {-1, 2, 0.5f, -3}, "0.417|1.000|1.000|0.000"},
  };
  // The colour is clamped before it is converted. For {-1, 2, 0.5, -3} that gives 0, 1, 0.5, 0 and
  // the hue 2.5 / 6 = 0.417. Infinity becomes 1, while minus infinity and not-a-number become 0.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string code = Format::ColorToHSVCode(c.color);
    EXPECT_EQ(code, c.code);
    // Created inside the loop and after the writing, so it holds just the messages of this one
    // reading. An empty log means the stored text was accepted.
    engine::LogCapture log;
    Format::HSVStringToColor(code);
    EXPECT_TRUE(log.lines().empty()) << "the stored text reads back";
  }
}

// A locale that writes a comma as the decimal separator, as German does.
struct CommaDecimal : std::numpunct<char> {
  char do_decimal_point() const override { return ','; }
  char do_thousands_sep() const override { return '.'; }
  // Groups of three digits: a stream using this locale would print 1536 as "1.536", so both the
  // separator and the grouping could spoil a stored text.
  std::string do_grouping() const override { return "\3"; }
};

TEST(ColourFormatTest, ColourTextIgnoresTheLocale) {
  // The new locale owns the facet and deletes it, so there is nothing to free here. It has no
  // name, so setting it globally leaves the C locale unchanged, which is why that one is switched
  // separately.
  std::locale oldGlobal =
      std::locale::global(std::locale(std::locale::classic(), new CommaDecimal));
  // With a null argument setlocale just reports the current setting. The result is copied at once
  // because the next call may overwrite the buffer it points to.
  std::string oldC = std::setlocale(LC_ALL, nullptr);
  bool haveGerman = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;

  // The checks up to the restoring calls use EXPECT and not ASSERT, because an early return would
  // leave the comma locale in force for the tests that follow.
  EXPECT_EQ(Format::ColorToHSVCode({1, 0, 0, 0.5f}), "0.000|1.000|1.000|0.500");
  engine::Color c = Format::HSVStringToColor("0.000|1.000|0.500|0.250");
  EXPECT_EQ(c, engine::Color(0.5f, 0, 0, 0.25f));
  EXPECT_EQ(Format::FormatMemorySize(1536), "1.5 KB");

  // Both locales are process-wide and are restored separately, the C one by name and the C++ one
  // from the saved object.
  std::setlocale(LC_ALL, oldC.c_str());
  std::locale::global(oldGlobal);
  if (!haveGerman)
    GTEST_LOG_(INFO) << "de_DE.UTF-8 not installed: C locale checked through C++ only";
}

// The unit changes at exact powers of 1024: 1023 is still bytes, 1024 is 1 KB. One decimal is kept
// and dropped when it is zero, so 39.0625 KB becomes 39.1 and 1 MB has no ".0".
TEST(ColourFormatTest, MemorySize) {
  const std::pair<float, const char*> cases[] = {
      {0, "0 B"},
      {1023, "1023 B"},
      {1024, "1 KB"},
      {1536, "1.5 KB"},
      {1048576, "1 MB"},
      {5.5f * 1048576, "5.5 MB"},
      {1.5f * 1073741824.f, "1.5 GB"},
      {39.0625f * 1024, "39.1 KB"},
  };
  for (auto& [bytes, text] : cases) EXPECT_EQ(Format::FormatMemorySize(bytes), text) << bytes;
}

// ---------------------------------------------------------------------------------------------
// Background colour

class ManBackgroundTest : public EngineFixture {
 protected:
  // Pure red, green and blue convert to colour text and hex without doubt. The first entry is also
  // the default that the tests expect at the start.
  const std::vector<engine::Color> colors{{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
  engine::Ref<engine::Camera> camera;
  engine::Ref<engine::Text> label;
  int changes = 0;

  void Build() {
    Load([&](engine::Scene& s) {
      auto& camObj = s.CreateObject("Camera");
      camera = &camObj.AddComponent<engine::Camera>();
      camObj.AddComponent<Cam>().cam = camera;
      s.CreateObject("ManBackground").AddComponent<ManBackground>().backgroundColorList = colors;
      auto& b = s.CreateObject("ButtonBackground");
      b.AddComponent<engine::Button>();
      label = &b.AddComponent<engine::Text>();
      b.AddComponent<ButtonBackground>().colorText = label;
    });
    // The step lets the start colour be applied before the listener is attached, so changes counts
    // just what the test itself causes.
    Step();
    ManBackground::i->onColorChange.Subscribe([this] { ++changes; });
  }
  // Reads the preference directly, so a test sees what was really stored and not what the manager
  // holds in memory.
  std::string Stored() { return engine.prefs().GetString("backgroundColor"); }
};

// Without a key, or with the all-zero colour, the first list entry is used. Unreadable text
// becomes opaque black. In both cases the result is written back, so the next start finds a
// readable text.
TEST_F(ManBackgroundTest, StartColourFromTheStore) {
  struct Case {
    const char* stored;  // null: no key
    engine::Color expected;
    const char* storedAfter;
  };
  const Case cases[] = {
      {nullptr, {1, 0, 0, 1}, "0.000|1.000|1.000|1.000"},
      {"0.333|1.000|1.000|1.000", {0, 1, 0, 1}, "0.333|1.000|1.000|1.000"},
      {"0.000|0.000|0.000|0.000", {1, 0, 0, 1}, "0.000|1.000|1.000|1.000"},
      {"0.1|0.2|0.3", {0, 0, 0, 1}, "0.000|0.000|0.000|1.000"},
      {"x|0|0|0", {0, 0, 0, 1}, "0.000|0.000|0.000|1.000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored ? c.stored : "(none)");
    // The manager writes its colour back, so without this the first case would leave a key behind
    // and the later ones would not start from a known store.
    engine.prefs().DeleteAll();
    if (c.stored) engine.prefs().SetString("backgroundColor", c.stored);
    Build();
    engine::Color got = camera->backgroundColor;
    // The stored hue 0.333 is not quite a third: 6 * 0.333 = 1.998, so red comes back near 0.002
    // and not 0. The tolerance allows for that.
    EXPECT_NEAR(got.r, c.expected.r, 2e-3f);
    EXPECT_NEAR(got.g, c.expected.g, 2e-3f);
    EXPECT_NEAR(got.b, c.expected.b, 2e-3f);
    EXPECT_NEAR(got.a, c.expected.a, 2e-3f);
    EXPECT_EQ(Stored(), c.storedAfter);
  }
}

TEST_F(ManBackgroundTest, ButtonStepsThroughTheListAndShowsTheCode) {
  Build();
  EXPECT_EQ(label->text, "#FF0000");
  // The click must update the camera and the label within the call; no frame is stepped before the
  // checks.
  Find("ButtonBackground")->GetComponent<engine::Button>()->Click();
  EXPECT_EQ(camera->backgroundColor, colors[1]);
  EXPECT_EQ(label->text, "#00FF00");
  Find("ButtonBackground")->GetComponent<engine::Button>()->Click();
  Find("ButtonBackground")->GetComponent<engine::Button>()->Click();
  EXPECT_EQ(camera->backgroundColor, colors[0]);  // wrapped
  // Three clicks, three events: the wrap from the last entry to the first counts as a normal
  // change.
  EXPECT_EQ(changes, 3);

  // A restored colour is not bit-equal to any entry: the first tap goes to the first colour.
  ManBackground::i->SetColor(Format::HSVStringToColor("0.333|1.000|1.000|1.000"));
  // The restored green misses the list entry by a rounding error, so an exact search does not find
  // it and the step begins at the front of the list instead of going on to blue.
  ManBackground::i->ChangeBackgroundColor();
  EXPECT_EQ(camera->backgroundColor, colors[0]);

  // Moves away from red first, so that Default has something to change. It must reach the label
  // and the store as well, not just the camera.
  ManBackground::i->SetColor(colors[2]);
  ManBackground::i->Default();
  EXPECT_EQ(label->text, "#FF0000");
  EXPECT_EQ(Stored(), "0.000|1.000|1.000|1.000");
}

// ---------------------------------------------------------------------------------------------
// Sound switching and music

class SoundSwitchTest : public EngineFixture {
 protected:
  engine::Ref<engine::CanvasGroup> sfxGroup;
  engine::Ref<engine::Object> sfxOn, sfxOff;
  // Shared with the manager, so a test can ask the source itself how many one-shot sounds are
  // running.
  std::shared_ptr<engine::AudioSource> effects;

  void Build() {
    auto& mixer = engine.audio().Mixer();
    Load([&](engine::Scene& s) {
      auto& m = s.CreateObject("ManAudio").AddComponent<ManAudio>();
      // The normal music level is 0.8 and not 1, so a test can tell a faded-in channel from one
      // that was left at full level.
      m.musicNormalSnapshot = mixer.AddSnapshot(engine::AudioGroup::Music, "musicNormal", 0.8f);
      m.musicMutedSnapshot = mixer.AddSnapshot(engine::AudioGroup::Music, "musicMuted", 0);
      m.effectsNormalSnapshot = mixer.AddSnapshot(engine::AudioGroup::Effects, "effectsNormal", 1);
      m.effectsMutedSnapshot = mixer.AddSnapshot(engine::AudioGroup::Effects, "effectsMuted", 0);
      effects = engine.audio().CreateSource(engine::AudioGroup::Effects);
      m.effectsAudioSource = effects;
      m.tapClip = engine::MakeAudioClip("tap", std::vector<float>(4410, 0.1f));
      // A fade of 0.5 s is 30 frames; the tests step 40 to be past its end.
      m.changeVolumDur = 0.5f;

      auto& sfx = s.CreateObject("ButtonSFX");
      sfx.AddComponent<engine::Button>();
      sfxGroup = &sfx.AddComponent<engine::CanvasGroup>();
      sfx.AddComponent<Holder>();
      auto& b = sfx.AddComponent<ButtonChangeSFX>();
      sfxOn = &s.CreateObject("On", &sfx);
      sfxOff = &s.CreateObject("Off", &sfx);
      b.objEnableSound = sfxOn;
      b.objDisableSound = sfxOff;

      // This button gets no pictures for on and off, so the music switch also has to work with
      // those references left empty.
      auto& music = s.CreateObject("ButtonMusic");
      music.AddComponent<engine::Button>();
      music.AddComponent<engine::CanvasGroup>();
      music.AddComponent<Holder>();
      music.AddComponent<ButtonChangeMusic>();
    });
  }
  float Level(engine::AudioGroup g) { return engine.audio().Mixer().Level(g); }
  engine::RecordingAudioBackend& backend() {
    // The cast to a reference throws std::bad_cast if the engine runs with another backend, so a
    // wrong setup fails here and not with a count of zero.
    return dynamic_cast<engine::RecordingAudioBackend&>(engine.audio().Backend());
  }
};

TEST_F(SoundSwitchTest, StoredStatesApplyAtStart) {
  struct Case {
    // A stored 1 means muted. Absent, 0 and even 2 leave the channel on, so the flag is compared
    // with 1 and not merely tested for being non-zero.
    int music, sfx;  // stored flags, -1 absent
    float musicLevel, sfxLevel;
  };
  const Case cases[] = {{-1, -1, 0.8f, 1}, {1, 0, 0, 1}, {0, 1, 0.8f, 0}, {2, 1, 0.8f, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.music) + " " + std::to_string(c.sfx));
    engine.prefs().DeleteAll();
    if (c.music >= 0) engine.prefs().SetInt("musicBool", c.music);
    if (c.sfx >= 0) engine.prefs().SetInt("sfxBool", c.sfx);
    // The mixer outlives the scene. Both channels start each case at 1, so a level of 0 or 0.8 has
    // to come from this case's own fade.
    engine.audio().Mixer().SetLevel(engine::AudioGroup::Music, 1);
    engine.audio().Mixer().SetLevel(engine::AudioGroup::Effects, 1);
    Build();
    // Paused after the scene is built, so the 40 frames advance real time alone; a fade on scaled
    // time would stay at level 1.
    engine::Time::SetTimeScale(0);  // fades run in real time
    Step(40);
    EXPECT_NEAR(Level(engine::AudioGroup::Music), c.musicLevel, 1e-4f);
    EXPECT_NEAR(Level(engine::AudioGroup::Effects), c.sfxLevel, 1e-4f);
    EXPECT_EQ(sfxGroup->alpha, c.sfx == 1 ? 0.5f : 1.0f);
    EXPECT_EQ(sfxOn->activeSelf(), c.sfx != 1);
    EXPECT_EQ(sfxOff->activeSelf(), c.sfx == 1);
    // Set back inside the loop, so that the next case builds its scene under normal time.
    engine::Time::SetTimeScale(1);
  }
}

TEST_F(SoundSwitchTest, TapSwitchesEffectsAndStillSoundsTheTap) {
  Build();
  Step(40);
  auto* button = Find("ButtonSFX")->GetComponent<engine::Button>();
  button->Click();
  // The flag, the look of the button and its pictures change within the click, while the level
  // needs the fade and is checked after the step.
  EXPECT_EQ(engine.prefs().GetInt("sfxBool"), 1);
  EXPECT_EQ(sfxGroup->alpha, 0.5f);
  EXPECT_FALSE(sfxOn->activeSelf());
  EXPECT_TRUE(sfxOff->activeSelf());
  // The tap that switches the effects off still plays: the one-shot is started although the flag
  // is already set, and is heard while the channel fades.
  EXPECT_EQ(effects->ActiveOneShots(), 1);
  EXPECT_NEAR(Level(engine::AudioGroup::Music), 0.8f, 1e-4f);  // the other channel is untouched
  Step(40);
  EXPECT_NEAR(Level(engine::AudioGroup::Effects), 0, 1e-4f);

  button->Click();
  EXPECT_EQ(engine.prefs().GetInt("sfxBool"), 0);
  EXPECT_EQ(sfxGroup->alpha, 1.0f);
  Step(40);
  EXPECT_NEAR(Level(engine::AudioGroup::Effects), 1, 1e-4f);
  // Two clicks, two taps: switching off and switching on both sound once.
  EXPECT_EQ(backend().Count(engine::AudioEvent::Kind::PlayOneShot, "tap"), 2);

  ManAudio::i->Play(nullptr);  // ignored
  // The count covers any clip name, so a null clip must not reach the backend at all, not even as
  // a nameless sound.
  EXPECT_EQ(backend().Count(engine::AudioEvent::Kind::PlayOneShot), 2);
}

TEST_F(SoundSwitchTest, OneClipRepeatsWithTheDelayWhileTimeIsPaused) {
  engine::Ref<BackgroundMusic> music;
  Load([&](engine::Scene& s) {
    auto& m = s.CreateObject("Music").AddComponent<BackgroundMusic>();
    m.audioSource = engine.audio().CreateSource(engine::AudioGroup::Music);
    // Half of kSampleRate samples make a clip of 0.5 s, short enough to end inside the first 60
    // frames.
    m.Clips = {engine::MakeAudioClip("song",
                                     std::vector<float>(engine::AudioClip::kSampleRate / 2, 0.1f))};
    m.delay = 1;
    m.delayCheckClipEnd = 0.1f;
    music = &m;
  });
  engine::Time::SetTimeScale(0);
  EXPECT_TRUE(music->playNow);
  Step(60);  // 0.5 s of clip, then silence
  EXPECT_FALSE(music->audioSource->IsPlaying());
  // Taken as a baseline rather than assumed to be 1, so the test depends on a further play and not
  // on how many there were at the start.
  int plays = backend().Count(engine::AudioEvent::Kind::Play, "song");
  // The clip ends at 0.5 s and is noticed about 0.1 s later at most; 1 s of delay then leads to
  // roughly 1.6 s. The repeat lasts until about 2.1 s, so it is still playing when these 60 frames
  // end at 2 s.
  Step(60);  // the delay ends within this second (checks come every 0.1 s)
  EXPECT_GT(backend().Count(engine::AudioEvent::Kind::Play, "song"), plays);
  EXPECT_TRUE(music->audioSource->IsPlaying());

  // Stopping has to end the coroutine as well as the source. If it went on running, its next check
  // would find silence and start the song again.
  music->Play(false);
  EXPECT_FALSE(music->playNow);
  EXPECT_FALSE(music->backgroundMusicCoroutine.IsRunning());
  EXPECT_FALSE(music->audioSource->IsPlaying());
}

}  // namespace
