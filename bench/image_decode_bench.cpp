// Time to decode, or to refuse, the picture files under tests/data/images: the refusals of cut,
// oversized and many-scan files must cost no more than reading an ordinary small picture.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/render/image_decode.h"

namespace {

std::vector<std::vector<std::uint8_t>> LoadFolder(const char* name) {
  std::vector<std::vector<std::uint8_t>> files;
  for (const auto& entry : std::filesystem::directory_iterator(
           std::filesystem::path(RPS_TEST_DATA) / "images" / name)) {
    std::vector<std::uint8_t> bytes;
    if (engine::ReadFileBytes(entry.path().string(), bytes)) files.push_back(std::move(bytes));
  }
  return files;
}

void DecodeAll(benchmark::State& state, const char* folder) {
  auto files = LoadFolder(folder);
  for (auto _ : state) {
    for (const auto& bytes : files) {
      engine::Image image;
      std::string error;
      benchmark::DoNotOptimize(engine::DecodeImage(bytes, image, &error));
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(files.size()));
}

void BM_DecodeOrdinaryPictures(benchmark::State& state) { DecodeAll(state, "good"); }
void BM_RefuseDamagedPictures(benchmark::State& state) { DecodeAll(state, "bad"); }
BENCHMARK(BM_DecodeOrdinaryPictures);
BENCHMARK(BM_RefuseDamagedPictures);

}  // namespace
