/*
 * Checks text and emoji drawing by counting pixels and comparing pictures with each other, so no
 * reference images are needed. Small helpers reduce an RGBA buffer to a number, and the tests set
 * bounds on it. The fixture's tests share one rasterizer; the cache, emoji and font tests build
 * their own, because they need their own options, a fresh cache or a changed RPS_FONT_DIR.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/core/log.h"
#include "engine/render/emoji.h"
#include "engine/render/text_raster.h"

namespace {

using engine::Color;
using engine::Image;
using engine::TextAlign;
using engine::TextRasterizer;

// Byte 3 is the alpha of the first RGBA pixel. Only alpha of 128 or more counts, which leaves out
// faint glyph edges.
int Visible(const Image& img) {
  int n = 0;
  for (size_t i = 3; i < img.rgba.size(); i += 4) n += img.rgba[i] >= 128;
  return n;
}

// Pixels that are clearly not grey: text in white stays grey, emoji do not.
int Coloured(const Image& img) {
  int n = 0;
  for (size_t i = 0; i < img.rgba.size(); i += 4) {
    // The braced list makes std::minmax return values, not references. An opaque (200, 150, 130)
    // has a spread of 70 and counts; (120, 120, 120) does not.
    const auto [lo, hi] = std::minmax({img.rgba[i], img.rgba[i + 1], img.rgba[i + 2]});
    n += img.rgba[i + 3] >= 128 && hi - lo > 60;
  }
  return n;
}

// Catches shaded grey that Coloured misses: an opaque (150, 150, 150) has no spread between
// channels but counts here, while (200, 200, 200) does not.
int NotWhite(const Image& img) {
  int n = 0;
  for (size_t i = 0; i < img.rgba.size(); i += 4) {
    n += img.rgba[i + 3] >= 128 &&
         (img.rgba[i] < 200 || img.rgba[i + 1] < 200 || img.rgba[i + 2] < 200);
  }
  return n;
}

bool SamePicture(const Image& a, const Image& b) {
  return a.width == b.width && a.height == b.height && a.rgba == b.rgba;
}

class TextRaster : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { text_ = std::make_unique<TextRasterizer>(); }
  static void TearDownTestSuite() { text_.reset(); }
  static std::unique_ptr<TextRasterizer> text_;
};
std::unique_ptr<TextRasterizer> TextRaster::text_;

TEST_F(TextRaster, EveryLanguageDrawsRealGlyphs) {
  // Two different letters of a script drawn as the same picture means both came out as the
  // missing-glyph box.
  struct Case {
    const char* name;
    const char* phrase;
    const char* a;
    const char* b;
  };
  const Case cases[] = {
      {"English", "Rock, paper, scissors", "a", "e"},
      {"Russian", "Камень, ножницы, бумага", "ж", "ы"},
      {"Turkish", "Taş Kağıt Makas İ", "ğ", "ş"},
      {"Western accents", "Tijera ñ, Schere ß, ciseaux é, tesoura ã", "ß", "ã"},
      {"Japanese", "じゃんけんぽん", "ん", "ぽ"},
      {"Korean", "가위 바위 보", "위", "보"},
      {"Chinese", "石头剪刀布", "剪", "刀"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto phrase = text_->Render(c.phrase, 32);
    EXPECT_GT(Visible(*phrase), 40);
    const auto a = text_->Render(c.a, 32);
    const auto b = text_->Render(c.b, 32);
    // Needed before the comparison: one blank picture and one drawn one would differ and so pass.
    ASSERT_FALSE(a->Empty());
    ASSERT_FALSE(b->Empty());
    EXPECT_FALSE(SamePicture(*a, *b));
  }
}

TEST_F(TextRaster, MixedLineHoldsBothScriptsAndMeasuresAsItRenders) {
  const auto latin = text_->Measure("Rock ", 32);
  const auto japanese = text_->Measure("じゃんけん", 32);
  const auto mixed = text_->Measure("Rock じゃんけん", 32);
  EXPECT_GT(mixed.width, latin.width + japanese.width / 2);
  EXPECT_EQ(mixed.lines, 1);
  const auto image = text_->Render("Rock じゃんけん", 32);
  EXPECT_EQ(image->width, mixed.width);
  EXPECT_EQ(image->height, mixed.height);
}

TEST_F(TextRaster, BreaksLinesAtNewlinesAndWrapsWithinWidth) {
  // The limits are measured, so they follow the font's metrics. With kana of equal width, the
  // twelve in the fourth case need at least 12 / 3 = 4 lines. A limit of 0 means no wrapping, and
  // a trailing newline still opens a second line.
  const int twoWords = text_->Measure("one two", 24).width;
  const int threeKana = text_->Measure("じゃん", 24).width;
  struct Case {
    const char* text;
    int maxWidth;
    int lines;
  };
  const Case cases[] = {
      {"one\ntwo", 0, 2},
      {"one\n", 0, 2},
      {"one two three four", twoWords, 2},
      {"じゃんけんぽんじゃんけん", threeKana, 4},
      {"Supercalifragilistic", twoWords / 2, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const auto extent = text_->Measure(c.text, 24, c.maxWidth);
    EXPECT_GE(extent.lines, c.lines);
    const auto image = text_->Render(c.text, 24, Color::White(), c.maxWidth, TextAlign::Center);
    EXPECT_EQ(image->width, extent.width);
    EXPECT_EQ(image->height, extent.height);
    if (c.maxWidth > 0) {
      EXPECT_LE(image->width, c.maxWidth);
    }
  }
  EXPECT_EQ(text_->Measure("one\ntwo", 24).height, 2 * text_->Measure("one", 24).height);
}

TEST_F(TextRaster, DrawsInTheColourWithStraightAlpha) {
  const auto image = text_->Render("Hi", 48, Color(1, 0, 0));
  int solid = 0, edge = 0;
  // A half-covered pixel must read (255, 0, 0, 128), where premultiplied data would hold about 128
  // in red. Uncovered pixels are skipped, so edge counts alpha 1 to 254.
  for (size_t i = 0; i < image->rgba.size(); i += 4) {
    const uint8_t a = image->rgba[i + 3];
    if (a == 0) continue;
    // Straight alpha: the colour stays whole however little of the pixel is covered.
    ASSERT_EQ(image->rgba[i], 255);
    ASSERT_EQ(image->rgba[i + 1], 0);
    ASSERT_EQ(image->rgba[i + 2], 0);
    solid += a == 255;
    edge += a < 255;
  }
  EXPECT_GT(solid, 0);
  EXPECT_GT(edge, 0);
}

TEST_F(TextRaster, EmojiInTextKeepTheirColours) {
  EXPECT_EQ(Coloured(*text_->Render("Rock", 32)), 0);
  EXPECT_GT(Coloured(*text_->Render("Rock ✊", 32)), 30);
  EXPECT_GT(Coloured(*text_->Render("✂️", 32)), 30);
  EXPECT_GT(NotWhite(*text_->Render("Rock 🪨", 32)), 100);  // the rock is grey, but shaded
}

// The comparisons are between returned pointers, so equality means a cache hit, not merely equal
// pixels. Three other pictures are drawn after the last hit on the first entry, and with room for
// two it must be gone by the end. Holding first keeps its address from being reused, so the final
// inequality is reliable.
TEST(TextCache, KeepsOneEntryPerTextSizeAndColourWithinItsBound) {
  TextRasterizer::Options options;
  options.cacheCapacity = 2;
  TextRasterizer text(options);
  const auto first = text.Render("rock", 20);
  EXPECT_EQ(text.Render("rock", 20), first);
  EXPECT_NE(text.Render("rock", 21), first);
  EXPECT_NE(text.Render("rock", 20, Color(0, 1, 0)), first);
  text.Render("paper", 20);
  EXPECT_LE(text.CachedCount(), 2u);
  EXPECT_GT(Visible(*first), 0);  // a picture handed out outlives its cache entry
  EXPECT_NE(text.Render("rock", 20), first);
}

TEST(Emoji, KindsRenderCentredInColour) {
  engine::EmojiRasterizer emoji;
  ASSERT_TRUE(emoji.HasFont());
  for (const char* e : {"🪨", "📄", "✂️", "✊", "✋", "✌️", "👍🏽", "👩‍🚀"}) {
    SCOPED_TRACE(e);
    const auto image = emoji.Render(e, 64);
    ASSERT_EQ(image->width, 64);
    ASSERT_EQ(image->height, 64);
    EXPECT_GT(NotWhite(*image), 200);
    // The rock is grey and the paper mostly white; every other picture has real colour.
    if (std::string(e) != "🪨" && std::string(e) != "📄") {
      EXPECT_GT(Coloured(*image), 200);
    }
    // The bounds start inverted so that the first drawn pixel sets all four. A centred picture
    // spanning 2 to 61 sums to 63; shifted by one pixel, 3 to 62 gives 65, just within the
    // tolerance. A blank image would also sum to 63, but its extent of -65 fails the last check.
    int minX = 64, maxX = -1, minY = 64, maxY = -1;
    for (int y = 0; y < 64; ++y) {
      for (int x = 0; x < 64; ++x) {
        if (image->At(x, y).a == 0) continue;
        minX = std::min(minX, x), maxX = std::max(maxX, x);
        minY = std::min(minY, y), maxY = std::max(maxY, y);
      }
    }
    EXPECT_NEAR(minX + maxX, 63, 2);
    EXPECT_NEAR(minY + maxY, 63, 2);
    EXPECT_TRUE(maxX - minX >= 60 || maxY - minY >= 60);  // fills the square one way
  }
  EXPECT_EQ(emoji.Render("🪨", 64), emoji.Render("🪨", 64));
  EXPECT_TRUE(emoji.Render("", 64)->Empty());
  EXPECT_TRUE(emoji.Render("🪨", 0)->Empty());
}

TEST(Emoji, SequencesTheFontKnowsAreOnePictureOthersFallBackToTheFirst) {
  engine::EmojiRasterizer emoji;
  const auto rock = emoji.Render("🪨", 48);
  EXPECT_FALSE(SamePicture(*emoji.Render("🏳️‍🌈", 48), *emoji.Render("🏳", 48)));
  EXPECT_FALSE(SamePicture(*emoji.Render("👍🏽", 48), *emoji.Render("👍", 48)));
  // No glyph joins two rocks, so both the joined and the plain pair shrink to the first rock.
  EXPECT_TRUE(SamePicture(*emoji.Render("🪨‍🪨", 48), *rock));
  EXPECT_TRUE(SamePicture(*emoji.Render("🪨🪨", 48), *rock));
}

TEST(TextFonts, MissingFolderWarnsOncePerFontAndNeverCrashes) {
  // Must exist before the rasterizer is built, or warnings logged during construction would be
  // missed.
  engine::LogCapture log;
  TextRasterizer::Options options;
  options.fontDir = "/nonexistent-rps-fonts";
  TextRasterizer text(options);
  EXPECT_EQ(text.FontCount(), 0);
  for (const char* font :
       {"DejaVuSans.ttf", "DroidSansFallbackFull.ttf", "NanumGothic.ttf", "NotoColorEmoji.ttf"}) {
    EXPECT_EQ(log.Count(font), 1) << font;
  }
  EXPECT_TRUE(text.Render("Hello じゃんけん 🪨", 32)->Empty());
  EXPECT_EQ(text.Measure("Hello", 32).width, 0);
  const auto placeholder = text.Emoji().Render("🪨", 32);
  EXPECT_EQ(placeholder->width, 32);
  EXPECT_GT(Coloured(*placeholder), 100);
  EXPECT_FALSE(SamePicture(*placeholder, *text.Emoji().Render("📄", 32)));
}

TEST(TextFonts, FolderSettingFindsFontsInFamilySubfolders) {
  const int installed = TextRasterizer().FontCount();
  // Guards the comparison below, which two counts of 0 would satisfy.
  ASSERT_GE(installed, 2);
  TextRasterizer::Options options;
  options.fontDir = "/usr/share/fonts/truetype";
  EXPECT_EQ(TextRasterizer(options).FontCount(), installed);

  const char* previous = std::getenv("RPS_FONT_DIR");
  // Copied because setenv may invalidate the pointer from getenv; afterwards previous serves only
  // as a null test, telling an unset variable from an empty one.
  const std::string saved = previous ? previous : "";
  setenv("RPS_FONT_DIR", "/nonexistent-rps-fonts", 1);
  engine::LogCapture log;
  EXPECT_EQ(TextRasterizer().FontCount(), 0);
  EXPECT_TRUE(log.Contains("/nonexistent-rps-fonts"));
  if (previous) {
    setenv("RPS_FONT_DIR", saved.c_str(), 1);
  } else {
    unsetenv("RPS_FONT_DIR");
  }
}

TEST(Utf8, DecodesAndReplacesMalformedBytes) {
  struct Case {
    std::string in;
    std::u32string out;
  };
  // Each rejected byte becomes its own U+FFFD, so a three-byte surrogate gives three.
  const Case cases[] = {
      {"aé🪨", U"aé🪨"},
      {"\xff", U"\uFFFD"},
      {"\xe3\x81", U"\uFFFD\uFFFD"},            // cut short
      {"\xc0\xaf", U"\uFFFD\uFFFD"},            // overlong
      {"\xed\xa0\x80", U"\uFFFD\uFFFD\uFFFD"},  // a surrogate half
  };
  for (const Case& c : cases) {
    EXPECT_EQ(engine::DecodeUtf8(c.in), c.out) << c.in;
    std::string back;
    // The round trip starts from the expected code points, since the replaced bytes cannot be
    // recovered from U+FFFD.
    for (char32_t cp : c.out) engine::AppendUtf8(back, cp);
    EXPECT_EQ(engine::DecodeUtf8(back), c.out);
  }
  EXPECT_FALSE(TextRasterizer().Render("ok\xff", 20)->Empty());
}

}  // namespace
