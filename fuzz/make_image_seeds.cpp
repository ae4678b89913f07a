// Writes the small picture files under tests/data/images: good/ holds one or more ordinary files
// of every format the decoder reads (the fuzzer's seeds and the decoder tests' expected
// pictures), bad/ holds the damaged, truncated and oversized files that must be refused.
// Run by hand after changing it:  build-fuzz/make_image_seeds tests/data/images

// clang-format off
#include <cstdio>  // jpeglib.h uses FILE without including it
#include <jpeglib.h>
// clang-format on

#include <gif_lib.h>
#include <png.h>
#include <webp/encode.h>
#include <webp/mux.h>
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;
std::filesystem::path gRoot;

void Write(const std::string& name, const Bytes& b) {
  std::filesystem::create_directories((gRoot / name).parent_path());
  std::ofstream(gRoot / name, std::ios::binary)
      .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
  std::printf("%-40s %8zu bytes\n", name.c_str(), b.size());
}

void Le(Bytes& b, std::uint32_t v, int n) {
  for (int k = 0; k < n; ++k) b.push_back(std::uint8_t(v >> (8 * k)));
}
void Be(Bytes& b, std::uint32_t v, int n) {
  for (int k = n - 1; k >= 0; --k) b.push_back(std::uint8_t(v >> (8 * k)));
}
void Str(Bytes& b, const char* s) {
  for (; *s; ++s) b.push_back(std::uint8_t(*s));
}
Bytes Half(const Bytes& b) { return Bytes(b.begin(), b.begin() + b.size() / 2); }

// The test picture: a colour gradient with a diagonal stripe, alpha falling to the right.
std::uint8_t At(int x, int y, int w, int h, int c) {
  if (c == 0) return std::uint8_t(x * 255 / std::max(1, w - 1));
  if (c == 1) return std::uint8_t(y * 255 / std::max(1, h - 1));
  if (c == 2) return (x + y) % 8 < 4 ? 255 : 0;
  return std::uint8_t(255 - x * 128 / std::max(1, w - 1));
}
Bytes Rgba(int w, int h, bool alpha) {
  Bytes p;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      for (int c = 0; c < 4; ++c) p.push_back(c == 3 && !alpha ? 255 : At(x, y, w, h, c));
  return p;
}

// ---- PNG
void PngWrite(png_structp png, png_bytep d, png_size_t n) {
  auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
  out->insert(out->end(), d, d + n);
}
void PngFlush(png_structp) {}
Bytes Png(int w, int h, int colour, int depth, bool interlace) {
  Bytes out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_set_write_fn(png, &out, PngWrite, PngFlush);
  png_set_IHDR(png, info, w, h, depth, colour, interlace ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (colour == PNG_COLOR_TYPE_PALETTE) {
    png_color pal[4] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
    png_set_PLTE(png, info, pal, 4);
    png_byte trns[1] = {0};  // index 0 is clear
    png_set_tRNS(png, info, trns, 1, nullptr);
  }
  png_write_info(png, info);
  int channels = colour == PNG_COLOR_TYPE_RGBA ? 4 : colour == PNG_COLOR_TYPE_RGB ? 3 : 1;
  std::vector<Bytes> rows(h);
  for (int y = 0; y < h; ++y) {
    Bytes& row = rows[y];
    row.assign((std::size_t(w) * channels * depth + 7) / 8, 0);
    for (int x = 0; x < w; ++x) {
      if (colour == PNG_COLOR_TYPE_RGBA) {
        for (int c = 0; c < 4; ++c) row[x * 4 + c] = At(x, y, w, h, c);
      } else if (colour == PNG_COLOR_TYPE_PALETTE) {
        row[x / 4] |= std::uint8_t(((x + y) % 4) << (6 - 2 * (x % 4)));  // 2 bits a pixel
      } else {                                                           // 8-bit grey
        row[x] = At(x, y, w, h, 0);
      }
    }
  }
  std::vector<png_bytep> pointers;
  for (auto& r : rows) pointers.push_back(r.data());
  png_write_image(png, pointers.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

// A PNG chunk with its length and checksum.
void Chunk(Bytes& b, const char* type, const Bytes& data) {
  Be(b, std::uint32_t(data.size()), 4);
  std::size_t from = b.size();
  Str(b, type);
  b.insert(b.end(), data.begin(), data.end());
  Be(b, std::uint32_t(crc32(0, b.data() + from, uInt(b.size() - from))), 4);
}
// A PNG whose header claims w × h RGBA pixels but whose data is `idat` bytes of zlib stream.
Bytes PngClaiming(std::uint32_t w, std::uint32_t h, std::size_t idat) {
  Bytes b{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  Bytes ihdr;
  Be(ihdr, w, 4);
  Be(ihdr, h, 4);
  ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});
  Chunk(b, "IHDR", ihdr);
  Bytes zeros(4096, 0), packed(compressBound(uLong(zeros.size())));
  uLongf n = uLongf(packed.size());
  compress(packed.data(), &n, zeros.data(), uLong(zeros.size()));
  packed.resize(n);
  packed.resize(idat, 0);
  Chunk(b, "IDAT", packed);
  Chunk(b, "IEND", {});
  return b;
}

// ---- JPEG
struct JpegOut {
  unsigned char* data = nullptr;
  unsigned long size = 0;
};
Bytes Jpeg(int w, int h, int components, bool progressive, bool noise,
           const std::vector<jpeg_scan_info>* scans = nullptr) {
  jpeg_compress_struct c{};
  jpeg_error_mgr err{};
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  JpegOut out;
  jpeg_mem_dest(&c, &out.data, &out.size);
  c.image_width = JDIMENSION(w);
  c.image_height = JDIMENSION(h);
  c.input_components = components;
  c.in_color_space = components == 1 ? JCS_GRAYSCALE : JCS_RGB;
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, 90, TRUE);
  if (progressive) jpeg_simple_progression(&c);
  if (scans) {
    c.scan_info = scans->data();
    c.num_scans = int(scans->size());
  }
  jpeg_start_compress(&c, TRUE);
  Bytes row(std::size_t(w) * components);
  std::uint32_t seed = 1;
  while (c.next_scanline < c.image_height) {
    int y = int(c.next_scanline);
    for (int x = 0; x < w; ++x)
      for (int k = 0; k < components; ++k) {
        seed = seed * 1103515245u + 12345u;
        row[std::size_t(x) * components + k] =
            noise ? std::uint8_t(seed >> 24)
                  : std::uint8_t(components == 1 ? 128 : At(x, y, w, h, k));
      }
    JSAMPROW r = row.data();
    jpeg_write_scanlines(&c, &r, 1);
  }
  jpeg_finish_compress(&c);
  Bytes b(out.data, out.data + out.size);
  jpeg_destroy_compress(&c);
  std::free(out.data);
  return b;
}
std::size_t FindMarker(const Bytes& b, std::uint8_t m, std::size_t from = 2) {
  for (std::size_t i = from; i + 1 < b.size(); ++i)
    if (b[i] == 0xFF && b[i + 1] == m) return i;
  return b.size();
}

// A grey JPEG in two full-precision scans (DC, then all AC), with the AC scan repeated until the
// file holds `total` scans. Repeating a first scan is no error to the decoder: each pass
// overwrites the same coefficients, so a few kilobytes buy thousands of passes.
Bytes JpegWithScans(int size, int total, bool noise) {
  std::vector<jpeg_scan_info> scans(2);
  scans[0] = {1, {0}, 0, 0, 0, 0};
  scans[1] = {1, {0}, 1, 63, 0, 0};
  Bytes b = Jpeg(size, size, 1, false, noise, &scans);
  // The second scan: its table segment (when one precedes it) through to the end marker.
  std::size_t first = FindMarker(b, 0xDA);
  std::size_t second = FindMarker(b, 0xDA, first + 2);
  std::size_t dht = FindMarker(b, 0xC4, first + 2);
  std::size_t from = dht < second ? dht : second;
  std::size_t eoi = b.size() - 2;
  Bytes scan(b.begin() + std::ptrdiff_t(from), b.begin() + std::ptrdiff_t(eoi));
  Bytes out(b.begin(), b.begin() + std::ptrdiff_t(eoi));
  for (int k = 2; k < total; ++k) out.insert(out.end(), scan.begin(), scan.end());
  out.insert(out.end(), {0xFF, 0xD9});
  return out;
}

// ---- GIF
int GifWrite(GifFileType* gif, const GifByteType* d, int n) {
  auto* out = static_cast<Bytes*>(gif->UserData);
  out->insert(out->end(), d, d + n);
  return n;
}
Bytes Gif(int w, int h, int frames, bool interlace, bool noise) {
  Bytes out;
  int err = 0;
  GifFileType* gif = EGifOpen(&out, GifWrite, &err);
  GifColorType colours[4] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
  ColorMapObject* map = GifMakeMapObject(4, colours);
  EGifPutScreenDesc(gif, w, h, 2, 0, map);
  EGifSetGifVersion(gif, true);
  std::uint32_t seed = 7;
  for (int f = 0; f < frames; ++f) {
    GraphicsControlBlock gcb{};
    gcb.DisposalMode = DISPOSAL_UNSPECIFIED;
    gcb.DelayTime = 10;
    gcb.TransparentColor = 3;  // white is clear
    GifByteType ext[4];
    std::size_t len = EGifGCBToExtension(&gcb, ext);
    EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, int(len), ext);
    int fw = f == 0 ? w : w / 2, fh = f == 0 ? h : h / 2;
    EGifPutImageDesc(gif, f == 0 ? 0 : 1, f == 0 ? 0 : 1, fw, fh, interlace, nullptr);
    std::vector<GifPixelType> line(static_cast<std::size_t>(fw));
    // Interlaced rows are handed over in the file's order: each pass's rows in turn.
    std::vector<int> order;
    if (interlace) {
      const int start[] = {0, 4, 2, 1}, step[] = {8, 8, 4, 2};
      for (int p = 0; p < 4; ++p)
        for (int y = start[p]; y < fh; y += step[p]) order.push_back(y);
    } else {
      for (int y = 0; y < fh; ++y) order.push_back(y);
    }
    for (int y : order) {
      for (int x = 0; x < fw; ++x) {
        seed = seed * 1103515245u + 12345u;
        line[std::size_t(x)] = GifPixelType(noise ? (seed >> 24) % 4 : (x / 2 + y + f) % 4);
      }
      EGifPutLine(gif, line.data(), fw);
    }
  }
  EGifCloseFile(gif, &err);
  GifFreeMapObject(map);
  return out;
}
// The logical screen (with a two-colour table) up to the first frame.
Bytes GifScreen(std::uint16_t w, std::uint16_t h) {
  Bytes b;
  Str(b, "GIF89a");
  Le(b, w, 2);
  Le(b, h, 2);
  b.insert(b.end(), {0x80, 0, 0, 0, 0, 0, 255, 255, 255});
  return b;
}
void GifFrame(Bytes& b, std::uint16_t w, std::uint16_t h) {
  b.push_back(0x2C);
  Le(b, 0, 2);
  Le(b, 0, 2);
  Le(b, w, 2);
  Le(b, h, 2);
  b.push_back(0);
}

// ---- BMP
// File and info headers for a w × h picture of `bits` bits with `colours` palette entries.
Bytes BmpHeader(std::int32_t w, std::int32_t h, int bits, std::uint32_t compression,
                std::uint32_t colours, std::size_t dataSize, std::uint32_t headerSize = 40,
                std::size_t extra = 0) {
  Bytes b;
  Str(b, "BM");
  std::size_t offset = 14 + headerSize + extra + colours * 4;
  Le(b, std::uint32_t(offset + dataSize), 4);
  Le(b, 0, 4);
  Le(b, std::uint32_t(offset), 4);
  Le(b, headerSize, 4);
  Le(b, std::uint32_t(w), 4);
  Le(b, std::uint32_t(h), 4);
  Le(b, 1, 2);
  Le(b, std::uint32_t(bits), 2);
  Le(b, compression, 4);
  Le(b, std::uint32_t(dataSize), 4);
  Le(b, 2835, 4);
  Le(b, 2835, 4);
  Le(b, colours, 4);
  Le(b, 0, 4);
  return b;
}
void Palette(Bytes& b, int n) {
  const std::uint8_t bgr[4][3] = {{0, 0, 255}, {0, 255, 0}, {255, 0, 0}, {255, 255, 255}};
  for (int i = 0; i < n; ++i) b.insert(b.end(), {bgr[i % 4][0], bgr[i % 4][1], bgr[i % 4][2], 0});
}
Bytes Bmp24(int w, int h) {
  std::size_t stride = (std::size_t(w) * 3 + 3) / 4 * 4;
  Bytes b = BmpHeader(w, h, 24, 0, 0, stride * h);
  for (int y = h - 1; y >= 0; --y) {
    for (int x = 0; x < w; ++x)
      b.insert(b.end(), {At(x, y, w, h, 2), At(x, y, w, h, 1), At(x, y, w, h, 0)});
    b.resize(b.size() + stride - std::size_t(w) * 3, 0);
  }
  return b;
}
Bytes Bmp8(int w, int h) {
  std::size_t stride = (std::size_t(w) + 3) / 4 * 4;
  Bytes b = BmpHeader(w, -h, 8, 0, 4, stride * h);  // rows from the top
  Palette(b, 4);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) b.push_back(std::uint8_t((x + y) % 4));
    b.resize(b.size() + stride - std::size_t(w), 0);
  }
  return b;
}
Bytes Bmp32Fields(int w, int h) {
  Bytes b = BmpHeader(w, h, 32, 3, 0, std::size_t(w) * h * 4, 40, 16);
  b[30] = 6;  // masks for alpha too
  for (std::uint32_t m : {0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0xFF000000u}) Le(b, m, 4);
  for (int y = h - 1; y >= 0; --y)
    for (int x = 0; x < w; ++x)
      b.insert(b.end(),
               {At(x, y, w, h, 2), At(x, y, w, h, 1), At(x, y, w, h, 0), At(x, y, w, h, 3)});
  return b;
}
// Run-length rows: runs of two colours, one stored run, a skip, the end marker.
Bytes BmpRle(int w, int h, bool four) {
  Bytes data;
  for (int y = 0; y < h; ++y) {
    if (y == 1) {  // skip the second row with a move
      data.insert(data.end(), {0, 2, 0, 1});
      continue;
    }
    data.insert(data.end(), {std::uint8_t(w / 2), std::uint8_t(four ? 0x12 : 1)});
    int rest = w - w / 2;
    data.insert(data.end(), {0, std::uint8_t(rest)});
    std::size_t bytes = four ? (std::size_t(rest) + 1) / 2 : std::size_t(rest);
    for (std::size_t i = 0; i < bytes; ++i) data.push_back(four ? 0x30 : 3);
    if (bytes & 1) data.push_back(0);
    data.insert(data.end(), {0, 0});
  }
  data.insert(data.end(), {0, 1});
  Bytes b = BmpHeader(w, h, four ? 4 : 8, four ? 2 : 1, 4, data.size());
  Palette(b, 4);
  b.insert(b.end(), data.begin(), data.end());
  return b;
}

// ---- WebP
Bytes WebpStill(int w, int h, bool lossless) {
  Bytes rgba = Rgba(w, h, true);
  std::uint8_t* out = nullptr;
  std::size_t n = lossless ? WebPEncodeLosslessRGBA(rgba.data(), w, h, w * 4, &out)
                           : WebPEncodeRGBA(rgba.data(), w, h, w * 4, 90, &out);
  Bytes b(out, out + n);
  WebPFree(out);
  return b;
}
Bytes WebpAnimated(int w, int h) {
  WebPAnimEncoderOptions options;
  WebPAnimEncoderOptionsInit(&options);
  WebPAnimEncoder* enc = WebPAnimEncoderNew(w, h, &options);
  WebPConfig config;
  WebPConfigInit(&config);
  config.lossless = 1;
  for (int f = 0; f < 2; ++f) {
    WebPPicture pic;
    WebPPictureInit(&pic);
    pic.use_argb = 1;
    pic.width = w;
    pic.height = h;
    Bytes rgba = Rgba(w, h, true);
    if (f == 1)
      for (std::size_t i = 0; i < rgba.size(); i += 4) rgba[i] = 0;
    WebPPictureImportRGBA(&pic, rgba.data(), w * 4);
    WebPAnimEncoderAdd(enc, &pic, f * 100, &config);
    WebPPictureFree(&pic);
  }
  WebPAnimEncoderAdd(enc, nullptr, 200, nullptr);
  WebPData data;
  WebPDataInit(&data);
  WebPAnimEncoderAssemble(enc, &data);
  Bytes b(data.bytes, data.bytes + data.size);
  WebPDataClear(&data);
  WebPAnimEncoderDelete(enc);
  return b;
}

}  // namespace

int main(int argc, char** argv) {
  // A larger progressive file with many scans, for timing the decoder by hand:
  //   make_image_seeds --scans SIDE COUNT FILE [flat]
  if ((argc == 5 || argc == 6) && std::string(argv[1]) == "--scans") {
    Bytes b = JpegWithScans(std::atoi(argv[2]), std::atoi(argv[3]), argc == 5);
    std::ofstream(argv[4], std::ios::binary)
        .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
    std::printf("%s: %zu bytes\n", argv[4], b.size());
    return 0;
  }
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FOLDER | --scans SIDE COUNT FILE [flat]\n", argv[0]);
    return 2;
  }
  gRoot = argv[1];

  // Ordinary pictures, 8 × 6 unless noted.
  Write("good/rgba.png", Png(8, 6, PNG_COLOR_TYPE_RGBA, 8, false));
  Write("good/grey-interlaced.png", Png(8, 6, PNG_COLOR_TYPE_GRAY, 8, true));
  Write("good/palette-clear.png", Png(8, 6, PNG_COLOR_TYPE_PALETTE, 2, false));
  Write("good/baseline.jpg", Jpeg(8, 6, 3, false, false));
  Write("good/progressive.jpg", Jpeg(8, 6, 3, true, false));
  Write("good/grey.jpg", Jpeg(8, 6, 1, false, false));
  Write("good/interlaced.gif", Gif(8, 6, 1, true, false));
  Write("good/two-frames.gif", Gif(8, 6, 2, false, false));
  Write("good/rgb24.bmp", Bmp24(8, 6));
  Write("good/palette8-top-down.bmp", Bmp8(8, 6));
  Write("good/alpha32.bmp", Bmp32Fields(8, 6));
  Write("good/rle8.bmp", BmpRle(8, 6, false));
  Write("good/rle4.bmp", BmpRle(8, 6, true));
  Write("good/lossy.webp", WebpStill(8, 6, false));
  Write("good/lossless.webp", WebpStill(8, 6, true));
  Write("good/animated.webp", WebpAnimated(8, 6));

  // A GIF whose compressed data refers to codes it has not defined yet, padded with a comment
  // to the 107 bytes of the file that brought down an earlier GIF loader.
  {
    Bytes b = GifScreen(16, 16);
    b.insert(b.end(), {0x21, 0xF9, 4, 1, 10, 0, 0, 0});  // frame delay, index 0 clear
    GifFrame(b, 16, 16);
    b.push_back(2);                                              // codes start at 3 bits
    b.insert(b.end(), {6, 0x84, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F});  // clear, then undefined codes
    b.push_back(0);
    GifFrame(b, 16, 16);
    b.insert(b.end(), {0x08, 3, 0xFF, 0xFF, 0xFF, 0});  // a code size beyond the limit
    b.insert(b.end(), {0x21, 0xFE});
    std::size_t room = 107 - b.size() - 3;
    b.push_back(std::uint8_t(room));
    b.resize(b.size() + room, 'x');
    b.insert(b.end(), {0, 0x3B});
    Write("bad/gif-107-bytes-undefined-codes.gif", b);
  }
  // A first frame of 0 × 0 and a second of 65535 × 65535 on a 0 × 0 screen: 50 bytes.
  {
    Bytes b = GifScreen(0, 0);
    GifFrame(b, 0, 0);
    b.insert(b.end(), {2, 1, 0x44, 0});
    GifFrame(b, 65535, 65535);
    b.insert(b.end(), {2, 1, 0x44, 0});
    b.push_back(0x3B);
    b.resize(50, 0x3B);
    Write("bad/gif-0x0-then-65535x65535.gif", b);
  }
  // 35 bytes claiming 16000 × 16000, and the same claiming 4000 × 4000 (within the limits).
  for (std::uint16_t side : {16000, 4000}) {
    Bytes b = GifScreen(side, side);
    GifFrame(b, side, side);
    b.insert(b.end(), {2, 3, 0x84, 0x00, 0x00});
    b.resize(35, 0);
    b.back() = 0x3B;
    Write("bad/gif-35-bytes-" + std::to_string(side) + ".gif", b);
  }
  Write("bad/gif-half.gif", Half(Gif(64, 64, 1, false, true)));

  // JPEG: a header with no scan data (its frame claiming 2000 × 2000), the same at its own size,
  // half a file, and thousands of scans.
  {
    Bytes full = Jpeg(64, 64, 3, false, true);
    std::size_t sos = FindMarker(full, 0xDA);
    std::size_t data = sos + 2 + ((std::size_t(full[sos + 2]) << 8) | full[sos + 3]);
    Bytes header(full.begin(), full.begin() + std::ptrdiff_t(data));
    Write("bad/jpeg-header-only-64.jpg", header);
    std::size_t sof = FindMarker(header, 0xC0);
    header[sof + 5] = 2000 >> 8, header[sof + 6] = 2000 & 255;
    header[sof + 7] = 2000 >> 8, header[sof + 8] = 2000 & 255;
    Write("bad/jpeg-header-only-2000.jpg", header);
    Write("bad/jpeg-half.jpg", Half(Jpeg(128, 128, 3, false, true)));
    Write("bad/jpeg-progressive-half.jpg", Half(Jpeg(128, 128, 3, true, true)));
  }
  Write("bad/jpeg-2112-scans.jpg", JpegWithScans(16, 2112, false));

  // PNG: 8192 × 8192 (beyond the limits) and 6000 × 6000 (within them) from 69 bytes of data.
  Write("bad/png-8192-69-bytes.png", PngClaiming(8192, 8192, 69));
  Write("bad/png-6000-69-bytes.png", PngClaiming(6000, 6000, 69));
  Write("bad/png-half.png", Half(Png(64, 64, PNG_COLOR_TYPE_RGBA, 8, false)));

  // BMP: 56 bytes of run-length picture claiming 8192 × 8192; run-length data that never ends,
  // or ends without drawing; rows cut short.
  {
    Bytes b = BmpHeader(8192, 8192, 8, 1, 0, 2);
    b.insert(b.end(), {0, 1});
    Write("bad/bmp-rle-56-bytes-8192.bmp", b);
    Bytes endless = BmpHeader(2000, 2000, 8, 1, 1, 4);
    Palette(endless, 1);
    endless.insert(endless.end(), {4, 0, 0, 0});
    Write("bad/bmp-rle-no-end-2000.bmp", endless);
    Bytes blank = BmpHeader(2000, 2000, 8, 1, 1, 2);
    Palette(blank, 1);
    blank.insert(blank.end(), {0, 1});
    Write("bad/bmp-rle-blank-2000.bmp", blank);
    Write("bad/bmp-half.bmp", Half(Bmp24(64, 64)));
  }
  Write("bad/webp-half.webp", Half(WebpStill(64, 64, false)));
  Write("bad/webp-lossless-half.webp", Half(WebpStill(64, 64, true)));
  return 0;
}
