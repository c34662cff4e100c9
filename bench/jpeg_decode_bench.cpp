// Baseline decoding speed of the library's JPEG codec against Debian's
// libjpeg-turbo (with its SIMD code) on the same in-memory file: a 4000x3000
// q90 4:2:0 photograph-like picture (ImageMagick's fractal plasma with a fixed
// seed, blurred, coded by cjpeg), one thread, YCbCr out, no fancy upsampling,
// ISLOW. Prints at the end how fast ours is next to libjpeg-turbo.
#include <benchmark/benchmark.h>

#include <chrono>
#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "core/jpeg/jcodec.h"

namespace {

const std::vector<uint8_t>& photo() {
  static std::vector<uint8_t> bytes = [] {
    std::vector<uint8_t> out;
    std::string folder = (std::filesystem::temp_directory_path() / "jpeg-bench-XXXXXX").string();
    if (!mkdtemp(folder.data())) return out;
    const std::filesystem::path dir = folder;
    const auto ppm = dir / "photo.ppm", jpg = dir / "photo.jpg";
    const std::string make = "convert -seed 7 -size 4000x3000 plasma:fractal -blur 0x1 -depth 8 '" + ppm.string() +
                             "' && cjpeg -quality 90 -sample 2x2 -outfile '" + jpg.string() + "' '" + ppm.string() +
                             "'";
    if (std::system(make.c_str()) == 0) {
      std::ifstream in(jpg, std::ios::binary);
      out.assign(std::istreambuf_iterator<char>(in), {});
    }
    std::filesystem::remove_all(dir);
    return out;
  }();
  return bytes;
}

struct MemoryInput {
  const std::vector<uint8_t>* bytes;
  size_t position = 0;
};

// The whole picture through the codec; false on any failure.
bool decode_ours(const std::vector<uint8_t>& file, std::vector<uint8_t>& line) {
  MemoryInput input{&file, 0};
  jcodec_stream_ops ops{};
  ops.handle = &input;
  ops.get_byte = [](void* h) {
    auto* in = static_cast<MemoryInput*>(h);
    return in->position < in->bytes->size() ? int((*in->bytes)[in->position++]) : -1;
  };
  ops.read = [](void* h, void* buffer, int32_t n) {
    auto* in = static_cast<MemoryInput*>(h);
    const size_t count = std::min(size_t(n), in->bytes->size() - in->position);
    std::memcpy(buffer, in->bytes->data() + in->position, count);
    in->position += count;
    return int32_t(count);
  };
  ops.tell = [](void* h) { return int32_t(static_cast<MemoryInput*>(h)->position); };
  ops.seek = [](void* h, int32_t position) {
    auto* in = static_cast<MemoryInput*>(h);
    if (position < 0 || size_t(position) > in->bytes->size()) return -1;
    in->position = size_t(position);
    return 0;
  };
  ops.size = [](void* h) { return int64_t(static_cast<MemoryInput*>(h)->bytes->size()); };
  jcodec_status status = 0;
  jcodec_context* c = jcodec_create(&ops, nullptr, nullptr, &status);
  if (!c) return false;
  bool ok = jcodec_read_header(c, jcodec_colour_unspecified, 0, nullptr) > 0 && jcodec_start_decode(c) > 0;
  const int height = ok ? jcodec_height(c) : 0;
  line.resize(size_t(jcodec_width(c)) * 3);
  for (int y = 0; ok && y < height; ++y) ok = jcodec_read_line(c, line.data()) == 1;
  jcodec_destroy(c);
  return ok;
}

struct ErrorJump {
  jpeg_error_mgr manager;
  std::jmp_buf jump;
};

bool decode_libjpeg(const std::vector<uint8_t>& file, std::vector<uint8_t>& line) {
  jpeg_decompress_struct info;
  ErrorJump error;
  info.err = jpeg_std_error(&error.manager);
  error.manager.error_exit = [](j_common_ptr common) {
    std::longjmp(reinterpret_cast<ErrorJump*>(common->err)->jump, 1);
  };
  if (setjmp(error.jump)) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, file.data(), static_cast<unsigned long>(file.size()));
  jpeg_read_header(&info, TRUE);
  info.out_color_space = JCS_YCbCr;
  info.dct_method = JDCT_ISLOW;
  info.do_fancy_upsampling = FALSE;
  jpeg_start_decompress(&info);
  line.resize(size_t(info.output_width) * 3);
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = line.data();
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return true;
}

void BM_Ours(benchmark::State& state) {
  const auto& file = photo();
  std::vector<uint8_t> line;
  jcodec_lock();
  jcodec_register(nullptr, nullptr);
  jcodec_unlock();
  for (auto _ : state)
    if (file.empty() || !decode_ours(file, line)) state.SkipWithError("decoding failed");
  state.SetItemsProcessed(state.iterations() * 4000 * 3000);
  jcodec_lock();
  jcodec_unregister(nullptr, nullptr);
  jcodec_unlock();
}
BENCHMARK(BM_Ours)->Unit(benchmark::kMillisecond);

void BM_Libjpeg(benchmark::State& state) {
  const auto& file = photo();
  std::vector<uint8_t> line;
  for (auto _ : state)
    if (file.empty() || !decode_libjpeg(file, line)) state.SkipWithError("decoding failed");
  state.SetItemsProcessed(state.iterations() * 4000 * 3000);
}
BENCHMARK(BM_Libjpeg)->Unit(benchmark::kMillisecond);

// Best of a few runs of one decoder, in seconds.
template <class Decode>
double best_time(Decode decode) {
  std::vector<uint8_t> line;
  double best = 1e30;
  for (int i = 0; i < 5; ++i) {
    const auto start = std::chrono::steady_clock::now();
    if (!decode(photo(), line)) return 0;
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    best = std::min(best, took.count());
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  jcodec_lock();
  jcodec_register(nullptr, nullptr);
  jcodec_unlock();
  const double ours = best_time(decode_ours), theirs = best_time(decode_libjpeg);
  jcodec_lock();
  jcodec_unregister(nullptr, nullptr);
  jcodec_unlock();
  if (ours <= 0 || theirs <= 0) {
    std::printf("jpeg_decode_bench: a decoder failed\n");
    return 1;
  }
  std::printf("best of 5: ours %.1f ms, libjpeg-turbo %.1f ms; ours runs at %.2fx libjpeg-turbo's speed\n",
              ours * 1e3, theirs * 1e3, theirs / ours);
  return 0;
}
