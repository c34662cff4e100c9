// Decoding speed of the library's JPEG codec against Debian's libjpeg-turbo
// (with its SIMD code) on the same in-memory files: a 4000x3000 q90
// photograph-like picture (ImageMagick's fractal plasma with a fixed seed,
// blurred, coded by cjpeg) at 4:2:0 and 4:4:4, one thread, YCbCr out, no fancy
// upsampling, ISLOW. After the Google Benchmark runs it prints one table:
// baseline 4:2:0 on the detected tier and on tier 0, baseline 4:4:4,
// progressive 4:2:0 and 4:4:4, gray, baseline against libjpeg-turbo with
// JSIMD_FORCESSE2=1 (read when libjpeg starts, so timed in a child process of
// this program), and 16-bit lossless (ours alone: Debian's libjpeg has no
// lossless mode). Both decoders run by turns, each first in every other pair;
// the table gives medians of seven.
//
//   jpeg_decode_bench [--benchmark_filter=NONE]   the table (after any benchmarks)
//   jpeg_decode_bench --decode ours|libjpeg CASE N  N decodes of one case, for profilers
//
// CASE is one of 420, 444, progressive, progressive444, gray.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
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
#include "core/jprim/jprim.h"

namespace {

namespace fs = std::filesystem;

std::vector<uint8_t> read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

bool run(const std::string& command) { return std::system(command.c_str()) == 0; }

// The first fragment of a DICOM file's encapsulated pixel data: the JPEG stream.
std::vector<uint8_t> stream_in_dicom(const std::vector<uint8_t>& file) {
  for (size_t i = 8; i + 3 < file.size(); ++i) {
    if (file[i] != 0xFF || file[i + 1] != 0xD8 || file[i + 2] != 0xFF) continue;
    const size_t length = size_t(file[i - 4]) | size_t(file[i - 3]) << 8 | size_t(file[i - 2]) << 16 |
                          size_t(file[i - 1]) << 24;
    if (i + length > file.size()) return {};
    size_t end = i + length;
    while (end > i + 2 && !(file[end - 2] == 0xFF && file[end - 1] == 0xD9)) --end;
    return {file.begin() + std::ptrdiff_t(i), file.begin() + std::ptrdiff_t(end)};
  }
  return {};
}

// The test pictures, made once in a private folder that stays until exit (the
// SSE2 child reads the baseline file from it).
struct Pictures {
  fs::path folder;
  std::vector<uint8_t> baseline, baseline444, progressive, progressive444, gray, lossless16;

  Pictures() {
    std::string name = (fs::temp_directory_path() / "jpeg-bench-XXXXXX").string();
    if (!mkdtemp(name.data())) return;
    folder = name;
    const std::string ppm = (folder / "photo.ppm").string(), raw = (folder / "photo16.raw").string();
    const std::string dump = (folder / "dump.txt").string(), dcm = (folder / "in.dcm").string();
    const std::string coded = (folder / "out.dcm").string();
    auto path = [&](const char* file) {
      std::string quoted = "'";
      quoted += (folder / file).string();
      quoted += '\'';
      return quoted;
    };
    // The 16-bit plasma first; its 8-bit copy is the colour photograph.
    if (!run("convert -seed 7 -size 4000x3000 plasma:fractal -blur 0x1 -depth 16 '" + ppm + ".16.ppm' && "
             "convert '" + ppm + ".16.ppm' -depth 8 '" + ppm + "'"))
      return;
    const std::string cjpeg = "cjpeg -quality 90 -sample 2x2 ";
    if (run(cjpeg + "-outfile " + path("photo.jpg") + " '" + ppm + "'")) baseline = read_file(folder / "photo.jpg");
    if (run(cjpeg + "-progressive -outfile " + path("progressive.jpg") + " '" + ppm + "'"))
      progressive = read_file(folder / "progressive.jpg");
    const std::string cjpeg444 = "cjpeg -quality 90 -sample 1x1 ";
    if (run(cjpeg444 + "-outfile " + path("photo444.jpg") + " '" + ppm + "'"))
      baseline444 = read_file(folder / "photo444.jpg");
    if (run(cjpeg444 + "-progressive -outfile " + path("progressive444.jpg") + " '" + ppm + "'"))
      progressive444 = read_file(folder / "progressive444.jpg");
    if (run("cjpeg -quality 90 -grayscale -outfile " + path("gray.jpg") + " '" + ppm + "'"))
      gray = read_file(folder / "gray.jpg");
    // 16-bit gray, predictor 1, through dcmtk's lossless coder.
    if (run("convert '" + ppm + ".16.ppm' -colorspace gray -depth 16 -endian LSB 'gray:" + raw + "'")) {
      std::ofstream file(dump);
      file << "(0008,0016) UI =SecondaryCaptureImageStorage\n(0008,0018) UI [1.2.3.4.5]\n"
           << "(0020,000d) UI [1.2.3.4]\n(0020,000e) UI [1.2.3.4.1]\n(0028,0002) US 1\n"
           << "(0028,0004) CS [MONOCHROME2]\n(0028,0010) US 3000\n(0028,0011) US 4000\n"
           << "(0028,0100) US 16\n(0028,0101) US 16\n(0028,0102) US 15\n(0028,0103) US 0\n"
           << "(7fe0,0010) OW =" << raw << "\n";
    }
    if (run("dump2dcm '" + dump + "' '" + dcm + "' >/dev/null 2>&1 && dcmcjpeg +el +sv 1 '" + dcm + "' '" + coded +
            "' >/dev/null 2>&1"))
      lossless16 = stream_in_dicom(read_file(coded));
    for (const char* big : {"photo.ppm", "photo.ppm.16.ppm", "photo16.raw", "in.dcm", "out.dcm", "dump.txt"})
      fs::remove(folder / big);
  }
  ~Pictures() {
    if (!folder.empty()) fs::remove_all(folder);
  }
};

Pictures& pictures() {
  static Pictures made;
  return made;
}

// The whole picture through the codec; false on any failure.
bool decode_ours(const std::vector<uint8_t>& file) {
  jcodec_memory_source input{file.data(), file.data(), file.size()};
  const jcodec_stream_ops ops = jcodec_memory_stream(&input);
  jcodec_status status = 0;
  jcodec_context* c = jcodec_create(&ops, nullptr, nullptr, &status);
  if (!c) return false;
  bool ok = jcodec_read_header(c, jcodec_colour_unspecified, 0, nullptr) > 0 && jcodec_start_decode(c) > 0;
  const int height = ok ? jcodec_height(c) : 0;
  std::vector<uint8_t> line(size_t(jcodec_width(c)) * size_t(jcodec_output_components(c)) *
                            (jcodec_sample_bits(c) > 8 ? 2 : 1));
  for (int y = 0; ok && y < height; ++y) ok = jcodec_read_line(c, line.data()) == 1;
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
  info.out_color_space = info.num_components == 1 ? JCS_GRAYSCALE : JCS_YCbCr;
  info.dct_method = JDCT_ISLOW;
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

// Holds the codec registered (with the tier it selects) for one scope.
struct Registered {
  Registered() {
    jcodec_lock();
    jcodec_register(nullptr, nullptr);
    jcodec_unlock();
  }
  ~Registered() {
    jcodec_lock();
    jcodec_unregister(nullptr, nullptr);
    jcodec_unlock();
  }
};

void BM_Ours(benchmark::State& state) {
  const auto& file = pictures().baseline;
  Registered registered;
  for (auto _ : state)
    if (file.empty() || !decode_ours(file)) state.SkipWithError("decoding failed");
  state.SetItemsProcessed(state.iterations() * 4000 * 3000);
}
BENCHMARK(BM_Ours)->Unit(benchmark::kMillisecond);

void BM_Libjpeg(benchmark::State& state) {
  const auto& file = pictures().baseline;
  for (auto _ : state)
    if (file.empty() || !decode_libjpeg(file)) state.SkipWithError("decoding failed");
  state.SetItemsProcessed(state.iterations() * 4000 * 3000);
}
BENCHMARK(BM_Libjpeg)->Unit(benchmark::kMillisecond);

using Decoder = bool (*)(const std::vector<uint8_t>&);
constexpr int kRounds = 7;

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n == 0 ? 0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// One run in seconds; 0 on failure.
double one_time(Decoder decode, const std::vector<uint8_t>& file) {
  if (file.empty()) return 0;
  const auto start = std::chrono::steady_clock::now();
  if (!decode(file)) return 0;
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  return took.count();
}

// Median of kRounds runs of one decoder on one file, in seconds; 0 on failure.
double median_time(Decoder decode, const std::vector<uint8_t>& file) {
  std::vector<double> times;
  for (int i = 0; i < kRounds; ++i) {
    const double t = one_time(decode, file);
    if (t <= 0) return 0;
    times.push_back(t);
  }
  return median(times);
}

// Median times of ours and libjpeg-turbo on one file, run by turns (each
// first in every other pair) so that both meet the same load on a shared
// machine.
struct Pair {
  double ours = 0, theirs = 0;
};
Pair median_pair(const std::vector<uint8_t>& file) {
  std::vector<double> ours, theirs;
  for (int i = 0; i < kRounds; ++i) {
    const bool ours_first = i % 2 == 0;
    const double a = one_time(ours_first ? decode_ours : decode_libjpeg, file);
    const double b = one_time(ours_first ? decode_libjpeg : decode_ours, file);
    if (a <= 0 || b <= 0) return {0, 0};
    ours.push_back(ours_first ? a : b);
    theirs.push_back(ours_first ? b : a);
  }
  return {median(ours), median(theirs)};
}

std::string load() {
  std::ifstream in("/proc/loadavg");
  std::string one, five;
  in >> one >> five;
  return one + " " + five;
}

// Ours and libjpeg-turbo by turns on the baseline file in a child of this
// program started with JSIMD_FORCESSE2=1; zeros when that fails.
Pair sse2_pair() {
  const fs::path file = pictures().folder / "photo.jpg";
  char self[4096];
  const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
  if (length <= 0 || pictures().baseline.empty()) return {0, 0};
  self[length] = 0;
  int pipe_ends[2];
  if (pipe(pipe_ends) != 0) return {0, 0};
  const pid_t child = fork();
  if (child < 0) return {0, 0};
  if (child == 0) {
    dup2(pipe_ends[1], STDOUT_FILENO);
    close(pipe_ends[0]);
    close(pipe_ends[1]);
    setenv("JSIMD_FORCESSE2", "1", 1);
    execl(self, self, "--time-pair", file.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(pipe_ends[1]);
  std::string answer;
  char buffer[256];
  for (ssize_t got; (got = read(pipe_ends[0], buffer, sizeof buffer)) > 0;) answer.append(buffer, size_t(got));
  close(pipe_ends[0]);
  int status = 0;
  waitpid(child, &status, 0);
  Pair times{0, 0};
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 ||
      std::sscanf(answer.c_str(), "%lf %lf", &times.ours, &times.theirs) != 2)
    return {0, 0};
  return times;
}

void print_row(const char* name, double ours, double theirs) {
  if (ours <= 0) {
    std::printf("%-34s %10s\n", name, "failed");
  } else if (theirs <= 0) {
    std::printf("%-34s %10.1f %12s\n", name, ours * 1e3, "-");
  } else {
    std::printf("%-34s %10.1f %12.1f %8.2fx\n", name, ours * 1e3, theirs * 1e3, theirs / ours);
  }
}

}  // namespace

int main(int argc, char** argv) {
  // The child that times both under an environment of its own.
  if (argc == 3 && std::strcmp(argv[1], "--time-pair") == 0) {
    Registered registered;
    const Pair times = median_pair(read_file(argv[2]));
    std::printf("%.9f %.9f\n", times.ours, times.theirs);
    return times.ours > 0 ? 0 : 1;
  }
  if (argc == 5 && std::strcmp(argv[1], "--decode") == 0) {
    Pictures& p = pictures();
    const std::string name = argv[3];
    const std::vector<uint8_t>* file = name == "420"              ? &p.baseline
                                       : name == "444"            ? &p.baseline444
                                       : name == "progressive"    ? &p.progressive
                                       : name == "progressive444" ? &p.progressive444
                                       : name == "gray"           ? &p.gray
                                                                  : nullptr;
    const bool ours = std::strcmp(argv[2], "ours") == 0;
    if (!file || file->empty() || (!ours && std::strcmp(argv[2], "libjpeg") != 0)) return 2;
    Registered registered;
    for (int i = std::atoi(argv[4]); i > 0; --i)
      if (!(ours ? decode_ours : decode_libjpeg)(*file)) return 1;
    return 0;
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();

  Pictures& p = pictures();
  Registered registered;
  const std::string load_before = load();
  const int32_t tier = jprim_current_tier();
  const Pair baseline = median_pair(p.baseline);
  const double base = baseline.ours, base_lib = baseline.theirs;
  jprim_set_cpu_tier(0);
  const double tier0 = median_time(decode_ours, p.baseline);
  jprim_select_cpu_tier();
  const Pair b444 = median_pair(p.baseline444);
  const Pair progressive = median_pair(p.progressive), p444 = median_pair(p.progressive444);
  const Pair gray_pair = median_pair(p.gray);
  const double prog = progressive.ours, prog_lib = progressive.theirs;
  const double gray = gray_pair.ours, gray_lib = gray_pair.theirs;
  const Pair sse2 = sse2_pair();
  const double lossless = median_time(decode_ours, p.lossless16);

  std::printf("\njpeg_decode_bench: medians of %d by turns, 4000x3000, one thread, no fancy upsampling, ISLOW\n",
              kRounds);
  std::printf("%-34s %10s %12s %9s\n", "case", "ours ms", "libjpeg ms", "speed");
  char name[64];
  std::snprintf(name, sizeof name, "baseline 4:2:0 q90, tier %d", int(tier));
  print_row(name, base, base_lib);
  print_row("baseline 4:2:0 q90, tier 0", tier0, base_lib);
  print_row("baseline 4:4:4 q90", b444.ours, b444.theirs);
  print_row("progressive 4:2:0 q90", prog, prog_lib);
  print_row("progressive 4:4:4 q90", p444.ours, p444.theirs);
  print_row("gray q90", gray, gray_lib);
  print_row("baseline, libjpeg JSIMD_FORCESSE2=1", sse2.ours, sse2.theirs);
  print_row("lossless 16-bit gray, predictor 1", lossless, 0);
  std::printf("speed: libjpeg-turbo's time over ours (above 1: ours is faster)\n");
  std::printf("load average before %s, after %s\n", load_before.c_str(), load().c_str());
  const bool failed = base <= 0 || base_lib <= 0 || tier0 <= 0 || b444.ours <= 0 || b444.theirs <= 0 || prog <= 0 ||
                      prog_lib <= 0 || p444.ours <= 0 || p444.theirs <= 0 || gray <= 0 || gray_lib <= 0 ||
                      sse2.ours <= 0 || sse2.theirs <= 0 || lossless <= 0;
  if (failed) std::printf("jpeg_decode_bench: a decoder or a test picture failed\n");
  return failed ? 1 : 0;
}
