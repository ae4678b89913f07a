// Picture files on disk: ordinary files of every format decode to the pictures they hold; damaged,
// cut and oversized ones (tests/data/images, written by fuzz/make_image_seeds.cpp) are refused
// with a reason a player can read; reading files refuses what is not a plain file; screenshots
// replace their target without following links.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <optional>
#include <string>
#include <vector>

#include "engine/render/image_decode.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

const fs::path kImages = fs::path(RPS_TEST_DATA) / "images";

std::vector<std::uint8_t> Load(const fs::path& path) {
  std::vector<std::uint8_t> bytes;
  std::string error;
  EXPECT_TRUE(ReadFileBytes(path.string(), bytes, &error)) << error;
  return bytes;
}

// The picture the seed writer draws: a gradient with a diagonal stripe, alpha falling to the right.
Rgba8 Gradient(int x, int y, int w, int h, bool alpha) {
  return {std::uint8_t(x * 255 / (w - 1)), std::uint8_t(y * 255 / (h - 1)),
          std::uint8_t((x + y) % 8 < 4 ? 255 : 0),
          std::uint8_t(alpha ? 255 - x * 128 / (w - 1) : 255)};
}
constexpr Rgba8 kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255},
    kWhite{255, 255, 255, 255}, kClear{0, 0, 0, 0};

// A folder of this test process's own, so parallel test runs do not meet.
fs::path ScratchFolder() {
  return fs::temp_directory_path() / ("rps-images-" + std::to_string(::getpid()));
}
fs::path Scratch(const std::string& name) {
  fs::create_directories(ScratchFolder());
  return ScratchFolder() / name;
}

}  // namespace

TEST(ImageFiles, DecodesOrdinaryFilesOfEveryFormat) {
  using Expect = std::function<Rgba8(int, int)>;
  auto gradient = [](bool alpha) {
    return Expect([alpha](int x, int y) { return Gradient(x, y, 8, 6, alpha); });
  };
  auto cycle = [](std::vector<Rgba8> colours, auto index) {
    return Expect([=](int x, int y) { return colours[index(x, y) % colours.size()]; });
  };
  auto diagonal = [](int x, int y) { return x + y; };
  auto gifIndex = [](int x, int y) { return x / 2 + y; };
  // Run-length rows from the bottom: the second is skipped; each other is half green, then a
  // stored run (index 3, and for 4 bits 3 and 0 in turn).
  auto rle = [](bool four) {
    return Expect([four](int x, int y) {
      int fromBottom = 5 - y;
      if (fromBottom == 1) return kClear;
      if (x < 4) return four ? (x % 2 ? kBlue : kGreen) : kGreen;
      return four && x % 2 ? kRed : kWhite;
    });
  };
  struct Case {
    const char* file;
    Expect expect;
    int meanError = 0;  // lossy formats: the mean difference per channel allowed; else none
  };
  const Case cases[] = {
      {"rgba.png", gradient(true)},
      {"grey-interlaced.png",
       [](int x, int) {
         auto v = std::uint8_t(x * 255 / 7);
         return Rgba8{v, v, v, 255};
       }},
      {"palette-clear.png", cycle({kClear, kGreen, kBlue, kWhite}, diagonal)},
      {"baseline.jpg", gradient(false), 20},
      {"progressive.jpg", gradient(false), 20},
      {"grey.jpg",
       [](int, int) {
         return Rgba8{128, 128, 128, 255};
       },
       2},
      {"interlaced.gif", cycle({kRed, kGreen, kBlue, kClear}, gifIndex)},
      {"two-frames.gif", cycle({kRed, kGreen, kBlue, kClear}, gifIndex)},  // the first frame
      {"rgb24.bmp", gradient(false)},
      {"palette8-top-down.bmp", cycle({kRed, kGreen, kBlue, kWhite}, diagonal)},
      {"alpha32.bmp", gradient(true)},
      {"rle8.bmp", rle(false)},
      {"rle4.bmp", rle(true)},
      {"lossy.webp", gradient(true), 20},
      {"lossless.webp", gradient(true)},
      {"animated.webp", gradient(true)},  // the first frame
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    auto bytes = Load(kImages / "good" / c.file);
    Image image;
    std::string error;
    ASSERT_TRUE(DecodeImage(bytes, image, &error)) << error;
    ASSERT_EQ(image.width, 8);
    ASSERT_EQ(image.height, 6);
    int worst = 0, total = 0;
    for (int y = 0; y < 6; ++y)
      for (int x = 0; x < 8; ++x) {
        Rgba8 got = image.At(x, y), want = c.expect(x, y);
        if (want.a == 0 && got.a == 0) continue;  // the colour of a clear pixel does not matter
        for (int d : {got.r - want.r, got.g - want.g, got.b - want.b, got.a - want.a}) {
          worst = std::max(worst, std::abs(d));
          total += std::abs(d);
        }
      }
    if (c.meanError == 0)
      EXPECT_EQ(worst, 0);
    else
      EXPECT_LE(total / (8 * 6 * 4), c.meanError);
  }
}

// Each file that an earlier decoder crashed on, accepted as a blank or half-grey picture, or
// allocated far too much for, with the refusal it now gets.
TEST(ImageFiles, RefusesDamagedCutAndOversizedFiles) {
  struct Case {
    const char* file;
    const char* reason;  // the start of the message
    const char* detail;  // somewhere in it
  };
  const Case cases[] = {
      {"gif-107-bytes-undefined-codes.gif", "damaged file", "GIF"},
      {"gif-0x0-then-65535x65535.gif", "damaged file", "no pixels"},
      {"gif-35-bytes-16000.gif", "too large: 16000 \u00d7 16000", "16,384 pixels a side"},
      {"gif-35-bytes-4000.gif", "damaged file", "far too little data"},
      {"gif-half.gif", "damaged file", "cut short or corrupt"},
      {"jpeg-header-only-64.jpg", "damaged file", "cut short or corrupt"},
      {"jpeg-header-only-2000.jpg", "damaged file", "far too little data for 2000 \u00d7 2000"},
      {"jpeg-half.jpg", "damaged file", "cut short or corrupt"},
      {"jpeg-progressive-half.jpg", "damaged file", "cut short or corrupt"},
      {"jpeg-2112-scans.jpg", "damaged file", "more than 100 scans"},
      {"png-8192-69-bytes.png", "too large: 8192 \u00d7 8192", "40,000,000 pixels in all"},
      {"png-6000-69-bytes.png", "damaged file", "far too little data for 6000 \u00d7 6000"},
      {"png-half.png", "damaged file", "cut short or corrupt"},
      {"bmp-rle-56-bytes-8192.bmp", "too large: 8192 \u00d7 8192", ""},
      {"bmp-rle-no-end-2000.bmp", "damaged file", "before its end marker"},
      {"bmp-rle-blank-2000.bmp", "damaged file", "draws no pixels"},
      {"bmp-half.bmp", "damaged file", "cut short"},
      {"webp-half.webp", "damaged file", "ends early"},
      {"webp-lossless-half.webp", "damaged file", "ends early"},
  };
  std::size_t seen = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    auto bytes = Load(kImages / "bad" / c.file);
    ASSERT_FALSE(bytes.empty());
    Texture texture(2, 2);
    std::string error;
    EXPECT_FALSE(DecodeImageInto(texture, bytes, &error));
    EXPECT_EQ(error.rfind(c.reason, 0), 0u) << error;
    EXPECT_NE(error.find(c.detail), std::string::npos) << error;
    EXPECT_EQ(texture.width(), 2);  // untouched
    ++seen;
  }
  // Every file in the folder is in the table.
  EXPECT_EQ(seen, static_cast<std::size_t>(std::distance(fs::directory_iterator(kImages / "bad"),
                                                         fs::directory_iterator())));
}

// A progressive file's scans are counted before the first is decoded: one scan too many is
// refused at once, whatever the first scans hold (here nothing, which decoding would call cut).
TEST(ImageFiles, TooManyScansAreRefusedBeforeAnyIsDecoded) {
  const auto file = Load(kImages / "bad" / "jpeg-2112-scans.jpg");
  std::size_t sos = 2;
  while (!(file[sos] == 0xFF && file[sos + 1] == 0xDA))
    sos += 2 + (file[sos + 2] << 8 | file[sos + 3]);
  const std::size_t sosLength = 2 + (file[sos + 2] << 8 | file[sos + 3]);
  for (int scans : {100, 101}) {
    SCOPED_TRACE(scans);
    std::vector<std::uint8_t> bytes(file.begin(), file.begin() + static_cast<long>(sos));
    for (int k = 0; k < scans; ++k)
      bytes.insert(bytes.end(), file.begin() + static_cast<long>(sos),
                   file.begin() + static_cast<long>(sos + sosLength));
    bytes.insert(bytes.end(), {0xFF, 0xD9});
    Image image;
    std::string error;
    EXPECT_FALSE(DecodeImage(bytes, image, &error));
    EXPECT_EQ(error.find("more than 100 scans") != std::string::npos, scans > 100) << error;
  }
}

// Cutting an ordinary file anywhere never yields a picture: every prefix is refused.
TEST(ImageFiles, RefusesEveryCutOfAnOrdinaryFile) {
  for (const auto& entry : fs::directory_iterator(kImages / "good")) {
    SCOPED_TRACE(entry.path().filename().string());
    auto bytes = Load(entry.path());
    std::optional<std::size_t> accepted;
    for (std::size_t n = 0; n < bytes.size() && !accepted; ++n) {
      Image image;
      std::string error;
      std::span<const std::uint8_t> cut(bytes.data(), n);
      if (DecodeImage(cut, image, &error))
        accepted = n;
      else
        EXPECT_FALSE(error.empty());
    }
    EXPECT_FALSE(accepted) << "a cut to " << *accepted << " of " << bytes.size() << " bytes";
  }
}

TEST(ImageFiles, ReadsOnlyRegularFilesWithinTheLimit) {
  fs::path fifo = Scratch("pipe");
  fs::remove(fifo);
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  fs::path big = Scratch("big.png");
  { std::ofstream(big) << "x"; }
  fs::resize_file(big, (std::uintmax_t{64} << 20) + 1);  // sparse: nothing to read
  struct Case {
    std::string path;
    const char* message;
  };
  const Case cases[] = {
      {fifo.string(), "not a regular file"},
      {"/dev/zero", "not a regular file"},
      {fs::temp_directory_path().string(), "folder"},
      {big.string(), "67108865 bytes is more than the 67108864 accepted"},
      {"/nonexistent/rps/none.png", "No such file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // A watchdog: opening a pipe nobody writes to must not wait for a writer.
    auto read = std::async(std::launch::async, [&] {
      std::vector<std::uint8_t> bytes{1, 2, 3};
      std::string error;
      bool ok = ReadFileBytes(c.path, bytes, &error);
      return std::make_tuple(ok, error, bytes.size());
    });
    if (read.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
      int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);  // release it, then fail
      read.wait();
      ::close(writer);
      FAIL() << "reading hangs";
    }
    auto [ok, error, kept] = read.get();
    EXPECT_FALSE(ok);
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
    EXPECT_NE(error.find(c.path), std::string::npos) << error;
    EXPECT_EQ(kept, 3u);  // the output is untouched
  }
  fs::remove_all(ScratchFolder());
}

TEST(ImageFiles, SavingAScreenshotReplacesTheFileWithoutFollowingLinks) {
  fs::path dir = Scratch("shots");
  fs::remove_all(dir);
  fs::create_directories(dir);
  fs::path victim = dir / "victim.txt";
  { std::ofstream(victim) << "keep me"; }
  fs::path shot = dir / "shot.png";
  // Links planted at the target, and at the names an older writer used for its temporary file.
  fs::create_symlink(victim, shot);
  fs::create_symlink(victim, dir / "shot.png.tmp");
  Image picture(3, 2);
  picture.Set(1, 1, {10, 20, 30, 255});
  std::string error;
  ASSERT_TRUE(SavePng(picture, shot.string(), &error)) << error;

  EXPECT_FALSE(fs::is_symlink(shot));  // the link itself was replaced
  std::ifstream kept(victim);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "keep me");
  Image back;
  auto bytes = Load(shot);
  ASSERT_TRUE(DecodeImage(bytes, back, &error)) << error;
  EXPECT_EQ(back.rgba, picture.rgba);
  struct stat st {};
  ASSERT_EQ(::stat(shot.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0644u);

  // A failed write names the target and leaves nothing behind; the old file stays.
  EXPECT_FALSE(SavePng(picture, (dir / "missing" / "x.png").string(), &error));
  EXPECT_NE(error.find("missing/x.png"), std::string::npos) << error;
  EXPECT_FALSE(SavePng(Image{}, shot.string(), &error));
  EXPECT_EQ(Load(shot), bytes);
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"shot.png", "shot.png.tmp", "victim.txt"}));
  fs::remove_all(ScratchFolder());
}
