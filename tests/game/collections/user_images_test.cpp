// The player's own images: a picked file becomes a full-size texture in texturesList and a
// 100 × 100 nearest-neighbour copy as the picture; files that are not images, too large or damaged
// are refused before anything is kept; the memory figure sums the kept textures; the user
// collection's pictures survive a restart through their folder.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/file_picker.h"
#include "engine/render/image_decode.h"
#include "game/collections/Collection.h"
#include "game/collections/CollectionList.h"
#include "game/collections/ManImageImport.h"
#include "game/collections/UserCollectionStore.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/scoped_env.h"
#include "tests/support/within_seconds.h"

namespace {

namespace fs = std::filesystem;

// A picture whose every pixel names its own position: red the column's low byte, blue the row's,
// green the high bits of both.
engine::Image Numbered(int w, int h) {
  engine::Image image(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      image.Set(x, y,
                {std::uint8_t(x & 0xff), std::uint8_t(x >> 8 | (y >> 8) << 4),
                 std::uint8_t(y & 0xff), 255});
  return image;
}

// The column and row (in image rows from the top) that a texture pixel came from.
std::pair<int, int> Origin(const engine::Texture& t, int x, int yFromTop) {
  const std::uint8_t* p = &t.rgba()[(std::size_t(yFromTop) * t.width() + x) * 4];
  return {p[0] | (p[1] & 0xf) << 8, p[2] | (p[1] >> 4) << 8};
}

class TempDir {
 public:
  TempDir() : path_(fs::temp_directory_path() / ("rps-user-images-" + std::to_string(::getpid()))) {
    fs::remove_all(path_);
    fs::create_directories(path_);
  }
  ~TempDir() { fs::remove_all(path_); }
  const fs::path& path() const { return path_; }
  std::string Write(const std::string& name, const std::vector<std::uint8_t>& bytes) const {
    std::ofstream(path_ / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return (path_ / name).string();
  }
  std::string Png(const std::string& name, const engine::Image& image) const {
    std::vector<std::uint8_t> bytes;
    EXPECT_TRUE(engine::EncodePng(image, bytes));
    return Write(name, bytes);
  }

 private:
  fs::path path_;
};

TEST(ResizeTexture, NearestNeighbourWithTruncatedSinglePrecisionProducts) {
  struct Case {
    int w, h;
    std::function<std::pair<int, int>(int x, int y)> from;
  };
  const Case cases[] = {
      {100, 100,
       [](int x, int y) {
         return std::pair{x, y};
       }},
      {1000, 500,
       [](int x, int y) {
         return std::pair{10 * x, 5 * y};
       }},
      {50, 50,
       [](int x, int y) {
         return std::pair{x / 2, y / 2};
       }},
      // rx = 0.03: columns 0-33 from 0, 34-66 from 1, 67-99 from 2; every row from row 0.
      {3, 1,
       [](int x, int) {
         return std::pair{x <= 33 ? 0 : x <= 66 ? 1 : 2, 0};
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + " × " + std::to_string(c.h));
    auto source = engine::Texture::FromImage(Numbered(c.w, c.h));
    auto copy = ManImageImport::ResizeTexture(*source, 100, 100);
    ASSERT_EQ(copy->width(), 100);
    ASSERT_EQ(copy->height(), 100);
    // Rows count from the bottom in the resize, as in every texture.
    for (int y = 0; y < 100; ++y)
      for (int x = 0; x < 100; ++x) {
        auto [sx, sy] = c.from(x, y);
        auto [ox, oyTop] = Origin(*copy, x, 99 - y);
        ASSERT_EQ(ox, sx) << "at " << x << ", " << y;
        ASSERT_EQ(c.h - 1 - oyTop, sy) << "at " << x << ", " << y;
      }
  }
}

class ImageImportTest : public EngineFixture {
 protected:
  TempDir dir;
  engine::Ref<ManImageImport> import;
  std::shared_ptr<engine::ScriptedFilePicker> picker =
      std::make_shared<engine::ScriptedFilePicker>();
  int ramChanges = 0;
  std::vector<std::string> refusals;

  void SetUp() override {
    engine::SetFilePicker(engine, picker);
    Load([](engine::Scene& s) { s.CreateObject("Import").AddComponent<ManImageImport>(); });
    import = ManImageImport::i;
    import->onChangeRAM.Subscribe([this] { ++ramChanges;
  });
    import->onImportRefused.Subscribe(
        [this](const LocalMessage& m) { refusals.push_back(m.Text()); });
}  // namespace
// Runs a whole pick with the given answer; returns whether the callback came and its picture.
std::pair<int, engine::SpriteRef> Pick(std::optional<std::string> answer) {
  picker->QueueAnswer(std::move(answer));
  int calls = 0;
  engine::SpriteRef made;
    import->StartTask(import->GetUserSprite([&](engine::SpriteRef s) {
      ++calls;
    made = std::move(s);
}));
Step(3);
return {calls, made};
}
}
;

TEST_F(ImageImportTest, APickKeepsTheFullImageAndHandsOnASquareCopy) {
  std::string path = dir.Png("wide.png", Numbered(300, 120));
  auto [calls, sprite] = Pick(path);
  ASSERT_EQ(calls, 1);
  ASSERT_TRUE(sprite);
  EXPECT_EQ(picker->lastTypes(), std::vector<std::string>{"image/*"});
  EXPECT_EQ(sprite->texture->width(), 100);
  EXPECT_EQ(sprite->rect, (engine::Rect{0, 0, 100, 100}));
  EXPECT_EQ(sprite->pivot, (engine::Vec2{0.5f, 0.5f}));
  EXPECT_EQ(sprite->pixelsPerUnit, 100);
  ASSERT_EQ(import->texturesList.size(), 1u);
  EXPECT_EQ(import->texturesList[0]->width(), 300);
  EXPECT_EQ(ramChanges, 1);

  // Cancelled: the callback hears of it with no picture and nothing is kept.
  auto [cancelCalls, none] = Pick(std::nullopt);
  EXPECT_EQ(cancelCalls, 1);
  EXPECT_FALSE(none);
  EXPECT_EQ(import->texturesList.size(), 1u);
}

TEST_F(ImageImportTest, ABusyPickerAnswersAtOnceWithNoPicture) {
  picker->holdOpen = true;
  int first = 0, second = 0;
  engine::SpriteRef secondSprite = engine::Sprite::Create(nullptr, {});
  import->StartTask(import->GetUserSprite([&](engine::SpriteRef) { ++first;
}));
Step(2);
EXPECT_TRUE(picker->Busy());
  import->StartTask(import->GetUserSprite([&](engine::SpriteRef s) {
    ++second;
  secondSprite = s;
  }));
  EXPECT_EQ(second, 1);
  EXPECT_FALSE(secondSprite);
  EXPECT_EQ(picker->picksOpened(), 1);
  // The dialog closes later: the first pick completes then, frames after its task ended.
  picker->QueueAnswer(dir.Png("late.png", Numbered(8, 8)));
  Step();
  EXPECT_EQ(first, 1);
  EXPECT_FALSE(picker->Busy());
  }

  TEST_F(ImageImportTest, MemoryFigureSumsTheKeptImagesAndClearFreesThem) {
    auto [c1, placed] = Pick(dir.Png("a.png", Numbered(100, 100)));  // 40,000 bytes
    auto [c2, other] = Pick(dir.Png("b.png", Numbered(64, 32)));     // 8,192 bytes
    ASSERT_TRUE(placed && other);
    EXPECT_EQ(import->GetUserTexturesMemoryCapacity(), "47.1 KB");
    auto kept = import->texturesList;
    import->ClearRAM();
    EXPECT_TRUE(import->texturesList.empty());
    EXPECT_TRUE(kept[0]->destroyed());
    EXPECT_EQ(import->GetUserTexturesMemoryCapacity(), "0 B");
    EXPECT_EQ(ramChanges, 3);
    // The copies made for pictures are not the kept images: placed pictures still draw.
    EXPECT_TRUE(Collection::HasPicture(placed));
    EXPECT_EQ(placed->texture->GetPixel(0, 0).a, 1.0f);
    import->ClearRAM();  // an empty list still tells its listeners
    EXPECT_EQ(ramChanges, 4);
  }

  TEST_F(ImageImportTest, FilesThatCannotBeUsedAreRefusedAndKeepNothing) {
    std::vector<std::uint8_t> png;
    ASSERT_TRUE(engine::EncodePng(Numbered(64, 64), png));
    // A PNG header that claims 100,000 × 100,000 pixels: the size sits at bytes 16-23 of IHDR.
    std::vector<std::uint8_t> huge(png.begin(), png.begin() + 33);
    for (int k : {16, 20}) {
      huge[k] = 0, huge[k + 1] = 0x01, huge[k + 2] = 0x86, huge[k + 3] = 0xA0;  // 100000
    }
    std::vector<std::uint8_t> garbage(4096);
    for (std::size_t k = 0; k < garbage.size(); ++k) garbage[k] = std::uint8_t(k * 7919 >> 3);
    std::vector<std::uint8_t> cut(png.begin(), png.begin() + static_cast<long>(png.size() / 2));
    std::string big = dir.Write("big.png", png);
    fs::resize_file(big, (std::uintmax_t{64} << 20) + 1);  // sparse: nothing is written

    struct Case {
      std::string path;
      const char* message;
    };
    const Case cases[] = {
        {dir.Write("garbage.png", garbage), "This file is not an image we can read"},
        {dir.Write("empty.png", {}), "This file is not an image we can read"},
        {dir.Write("huge.png", huge), "This image is too large: 100000 × 100000"},
        {dir.Write("cut.png", cut), "This image file is damaged"},
        {big, "This file is too large to read: 64 MB"},
        {(dir.path() / "missing.png").string(), "This file cannot be read"},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.path);
      refusals.clear();
      log.Clear();
      auto [calls, sprite] = Pick(c.path);
      EXPECT_EQ(calls, 0);
      ASSERT_EQ(refusals.size(), 1u);
      EXPECT_EQ(refusals[0].rfind(c.message, 0), 0u) << refusals[0];
      EXPECT_EQ(log.Count("ManImageImport | LoadTexture | refused " + c.path), 1);
    }
    EXPECT_TRUE(import->texturesList.empty());
    EXPECT_EQ(ramChanges, 0);
  }

  TEST(UserCollectionStore, RoundTripWithOneCorruptFile) {
    engine::LogCapture log;
    TempDir dir;
    UserCollectionStore store{dir.path() / "kept"};
    auto placeholder =
        engine::Sprite::Create(engine::Texture::FromImage(Numbered(4, 4)), {0, 0, 4, 4});
    Collection saved;
    for (int k = 0; k < 3; ++k) {
      auto t = engine::Texture::FromImage(Numbered(100 + k, 100));
      saved.spriteList.push_back(engine::Sprite::Create(t, {0, 0, float(t->width()), 100}));
    }
    ASSERT_TRUE(store.Save(saved, placeholder));
    std::ofstream(store.folder / "slot-1.png", std::ios::binary | std::ios::trunc) << "not a png";

    Collection restored;
    restored.spriteList.resize(3);
    EXPECT_EQ(store.Restore(restored), 2);
    for (int k : {0, 2}) {
      ASSERT_TRUE(restored.spriteList[k]) << k;
      EXPECT_EQ(restored.spriteList[k]->texture->rgba(), saved.spriteList[k]->texture->rgba()) << k;
      EXPECT_EQ(restored.spriteList[k]->worldSize().x, 1.0f);
    }
    EXPECT_FALSE(restored.spriteList[1]);
    EXPECT_TRUE(log.Contains("position 1 stays empty"));

    // The placeholder is not kept; a folder with nothing saved restores nothing and says nothing.
    saved.spriteList = {placeholder, nullptr, placeholder};
    ASSERT_TRUE(store.Save(saved, placeholder));
    log.Clear();
    Collection again;
    again.spriteList.resize(3);
    EXPECT_EQ(store.Restore(again), 0);
    EXPECT_EQ(UserCollectionStore{dir.path() / "never"}.Restore(again), 0);
    EXPECT_TRUE(log.lines().empty());
  }

  TEST(CollectionList, OneLineAPositionAndBrokenLinesSkippedBriefly) {
    using E = CollectionListEntry;
    const struct {
      std::string text;
      std::vector<E> entries;
      std::size_t warnings;
    } cases[] = {
        {"0 slot-0.png\n2 slot-2.png\n", {{0, "slot-0.png"}, {2, "slot-2.png"}}, 0},
        {"1 a.png\n1 b.png\n1 a.png\n", {{1, "a.png"}}, 2},  // later lines for a position
        {"3 slot-3.png\n-1 x.png\n 1 x.png\n1\n1 ../x.png\n1 a b\n1 ..\nx 1\n", {}, 6},
        {"2 last.png", {{2, "last.png"}}, 0},  // the last line's end is not needed
        {std::string(5000, '\n') + "0 a.png\n", {{0, "a.png"}}, 0},
    };
    for (const auto& c : cases) {
      SCOPED_TRACE(c.text.substr(0, 40));
      CollectionListParse p = ParseCollectionList(c.text, 3);
      EXPECT_EQ(p.entries, c.entries);
      EXPECT_EQ(p.warnings.size(), c.warnings);
    }
  }

  // The list is read only as a small regular file: a FIFO, a device or a huge list in its place
  // is refused with a warning, and the game starts.
  TEST(UserCollectionStore, AHostileListIsRefusedWithoutHangingOrFillingMemory) {
    TempDir dir;
    const fs::path list = dir.path() / "collection.txt";
    std::string lines;
    for (int k = 0; k < 2'000'000; ++k) lines += "0 slot-0.png\n";
    const struct {
      const char* name;
      std::function<void()> make;
      const char* says;
    } cases[] = {
        {"a FIFO", [&] { ASSERT_EQ(::mkfifo(list.c_str(), 0600), 0); }, "is a FIFO"},
        {"a link to /dev/zero", [&] { fs::create_symlink("/dev/zero", list); },
         "is a character device"},
        {"two million lines", [&] { std::ofstream(list, std::ios::binary) << lines; },
         "holds more than the 64 KB the collection's list may hold"},
    };
    for (const auto& c : cases) {
      SCOPED_TRACE(c.name);
      fs::remove(list);
      c.make();
      WithinSeconds(10, [&] {
        engine::LogCapture log;
        Collection restored;
        restored.spriteList.resize(3);
        EXPECT_EQ(UserCollectionStore{dir.path()}.Restore(restored), 0);
        EXPECT_TRUE(log.Contains(c.says)) << (log.lines().empty() ? "" : log.lines()[0].text);
      });
    }
    // A list naming one picture for every line of a position decodes it once.
    fs::remove(list);
    dir.Png("slot-0.png", Numbered(8, 8));
    std::ofstream(list, std::ios::binary) << lines.substr(0, 1000 * 13);
    engine::LogCapture log;
    Collection restored;
    restored.spriteList.resize(3);
    EXPECT_EQ(UserCollectionStore{dir.path()}.Restore(restored), 1);
    EXPECT_TRUE(log.Contains("ignored a second line for position 0"));
    EXPECT_TRUE(log.Contains("and 994 more lines skipped"));
  }

  // The folder follows XDG_DATA_HOME only when it is an absolute path; a relative one would put
  // the player's pictures wherever the game happened to be started.
  TEST(UserCollectionStore, DefaultFolderFollowsXdgDataHomeThenHome) {
    ScopedEnv home("HOME", "/home/player"), data("XDG_DATA_HOME", nullptr);
    const struct {
      const char* data;  // nullptr: not set
      const char* expected;
    } cases[] = {
        {"/data", "/data/rps-arena/user-collection"},
        {nullptr, "/home/player/.local/share/rps-arena/user-collection"},
        {"", "/home/player/.local/share/rps-arena/user-collection"},
        {"relative/data", "/home/player/.local/share/rps-arena/user-collection"},
    };
    for (const auto& c : cases) {
      SCOPED_TRACE(c.data ? c.data : "(unset)");
      data.Set(c.data);
      EXPECT_EQ(UserCollectionStore::DefaultFolder(), fs::path(c.expected));
    }
  }

  }  // namespace
