// Progressive JPEG decoding, time and peak memory, against Debian's
// libjpeg-turbo in process: a SIZE x SIZE q90 progressive picture (a
// fractal plasma tile repeated, coded by cjpeg), YCbCr out, no fancy
// upsampling, libjpeg's default transform. Every decode runs in a child of its
// own, the two decoders by turns, so that each child's peak resident size is
// that decoder's alone and both meet the same load; the table gives medians.
//
//   jpeg_progressive_bench [--size PIXELS] [--runs N] [--sample 2x2|1x1] [--only ours|libjpeg]
//
// 8000 pixels, 5 runs and 4:2:0 (2x2) by default; --only decodes once in
// process with one decoder, for profilers.
// Pin it to one core (taskset -c N) on a shared machine.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csetjmp>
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

namespace fs = std::filesystem;

bool decode_ours(const std::vector<uint8_t>& file) {
  jcodec_memory_source input{file.data(), file.data(), file.size()};
  const jcodec_stream_ops ops = jcodec_memory_stream(&input);
  jcodec_lock();
  jcodec_register(nullptr, nullptr);
  jcodec_unlock();
  jcodec_status status = 0;
  jcodec_context* c = jcodec_create(&ops, nullptr, nullptr, &status);
  if (!c) return false;
  bool ok = jcodec_read_header(c, jcodec_colour_unspecified, 0, nullptr) > 0 && jcodec_start_decode(c) > 0;
  const int height = ok ? jcodec_height(c) : 0;
  std::vector<uint8_t> line(size_t(jcodec_width(c)) * size_t(jcodec_output_components(c)));
  for (int y = 0; ok && y < height; ++y) ok = jcodec_read_line(c, line.data()) == jcodec_ok;
  jcodec_destroy(c);
  return ok;
}

struct ErrorJump {
  jpeg_error_mgr manager;
  std::jmp_buf jump;
};

bool decode_libjpeg(const std::vector<uint8_t>& file) {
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
  info.do_fancy_upsampling = FALSE;
  jpeg_start_decompress(&info);
  std::vector<uint8_t> line(size_t(info.output_width) * size_t(info.output_components));
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = line.data();
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return true;
}

struct Run {
  double seconds = 0;
  long peak_kb = 0;
};

// One decode in a child: its time (0 on failure) and its peak resident size.
Run run_child(bool (*decode)(const std::vector<uint8_t>&), const std::vector<uint8_t>& file) {
  int fds[2];
  if (pipe(fds) != 0) return {};
  const pid_t child = fork();
  if (child == 0) {
    close(fds[0]);
    const auto start = std::chrono::steady_clock::now();
    const bool ok = decode(file);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    const double seconds = ok ? took.count() : 0;
    const bool sent = write(fds[1], &seconds, sizeof seconds) == ssize_t(sizeof seconds);
    _exit(sent ? 0 : 1);
  }
  close(fds[1]);
  Run result;
  if (child < 0 || read(fds[0], &result.seconds, sizeof result.seconds) != ssize_t(sizeof result.seconds))
    result.seconds = 0;
  close(fds[0]);
  int status = 0;
  rusage usage{};
  if (child > 0 && wait4(child, &status, 0, &usage) == child) result.peak_kb = usage.ru_maxrss;
  return result;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n == 0 ? 0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// The 2000 x 2000 RGB tile repeated to a size x size PPM (ImageMagick's own
// limits stop short of the largest sizes).
bool tile_picture(const std::string& tile_path, const std::string& out_path, int size) {
  std::ifstream in(tile_path, std::ios::binary);
  std::vector<char> tile(std::istreambuf_iterator<char>(in), {});
  constexpr size_t side = 2000;
  if (tile.size() != side * side * 3) return false;
  std::ofstream out(out_path, std::ios::binary);
  out << "P6\n" << size << " " << size << "\n255\n";
  std::vector<char> row(size_t(size) * 3);
  for (int y = 0; y < size; ++y) {
    const char* from = tile.data() + size_t(y) % side * side * 3;
    for (size_t x = 0; x < size_t(size); ++x) std::memcpy(row.data() + x * 3, from + x % side * 3, 3);
    out.write(row.data(), std::streamsize(row.size()));
  }
  return bool(out);
}

std::string load() {
  std::ifstream in("/proc/loadavg");
  std::string one, five;
  in >> one >> five;
  return one + " " + five;
}

}  // namespace

int main(int argc, char** argv) {
  int size = 8000, runs = 5;
  std::string only, sample = "2x2";
  for (int i = 1; i + 1 < argc; i += 2) {
    if (!std::strcmp(argv[i], "--size")) size = std::atoi(argv[i + 1]);
    else if (!std::strcmp(argv[i], "--sample")) sample = argv[i + 1];
    else if (!std::strcmp(argv[i], "--runs")) runs = std::atoi(argv[i + 1]);
    else if (!std::strcmp(argv[i], "--only")) only = argv[i + 1];
  }
  if (size < 16 || size > 65535 || runs < 1 || (sample != "2x2" && sample != "1x1")) {
    std::fprintf(stderr, "usage: jpeg_progressive_bench [--size PIXELS] [--runs N] [--sample 2x2|1x1]\n");
    return 2;
  }
  std::string name = (fs::temp_directory_path() / "jpeg-progressive-bench-XXXXXX").string();
  if (!mkdtemp(name.data())) return 1;
  const fs::path folder = name;
  const std::string tile = (folder / "tile.rgb").string(), whole = (folder / "whole.ppm").string();
  const std::string jpeg = (folder / "whole.jpg").string();
  const std::string make_tile = "convert -seed 3 -size 2000x2000 plasma:fractal -blur 0x1 -depth 8 'rgb:" + tile + "'";
  const std::string code = "cjpeg -quality 90 -sample " + sample + " -progressive -outfile '" + jpeg + "' '" + whole + "'";
  std::vector<uint8_t> file;
  if (std::system(make_tile.c_str()) == 0 && tile_picture(tile, whole, size) && std::system(code.c_str()) == 0) {
    std::ifstream in(jpeg, std::ios::binary);
    file.assign(std::istreambuf_iterator<char>(in), {});
  }
  fs::remove_all(folder);
  if (file.empty()) {
    std::fprintf(stderr, "jpeg_progressive_bench: could not make the picture\n");
    return 1;
  }
  if (only == "ours") return decode_ours(file) ? 0 : 1;
  if (only == "libjpeg") return decode_libjpeg(file) ? 0 : 1;
  const std::string load_before = load();
  std::vector<double> ours_s, theirs_s, ours_kb, theirs_kb;
  for (int i = 0; i < runs; ++i) {
    // Each goes first in every other pair.
    Run ours, theirs;
    if (i % 2 == 0) {
      ours = run_child(decode_ours, file);
      theirs = run_child(decode_libjpeg, file);
    } else {
      theirs = run_child(decode_libjpeg, file);
      ours = run_child(decode_ours, file);
    }
    if (ours.seconds <= 0 || theirs.seconds <= 0) {
      std::fprintf(stderr, "jpeg_progressive_bench: a decoder failed\n");
      return 1;
    }
    ours_s.push_back(ours.seconds);
    theirs_s.push_back(theirs.seconds);
    ours_kb.push_back(double(ours.peak_kb));
    theirs_kb.push_back(double(theirs.peak_kb));
    std::printf("run %d: ours %.3f s %ld KB, libjpeg-turbo %.3f s %ld KB\n", i + 1, ours.seconds, ours.peak_kb,
                theirs.seconds, theirs.peak_kb);
  }
  const double ot = median(ours_s), tt = median(theirs_s), om = median(ours_kb), tm = median(theirs_kb);
  std::printf("\njpeg_progressive_bench: %dx%d progressive %s q90 (%zu bytes), %d runs by turns, medians\n",
              size, size, sample == "1x1" ? "4:4:4" : "4:2:0", file.size(), runs);
  std::printf("ours          %8.3f s %10.0f KB peak\n", ot, om);
  std::printf("libjpeg-turbo %8.3f s %10.0f KB peak\n", tt, tm);
  std::printf("speed %.2f (libjpeg-turbo's time over ours), memory %.2f (ours over libjpeg-turbo's)\n", tt / ot,
              om / tm);
  std::printf("load average before %s, after %s\n", load_before.c_str(), load().c_str());
  return 0;
}
