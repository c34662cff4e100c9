// 1-bit rotation by 90 degrees of a 600-dpi A0 page (19866 x 28087).
//
// Memory to memory:   rotate_bench [benchmark flags]
// Whole process, to compare with `pamflip -cw in.pbm > out.pbm` under
// /usr/bin/time -v:
//   rotate_bench --make-pbm page.pbm        writes the test page
//   rotate_bench --rotate-pbm in.pbm out.pbm  streams the page in, turns it, writes it
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <cstring>
#include <random>
#include <vector>

#include "core/memory/cip_readbytearray.h"
#include "core/memory/cip_readmemory.h"
#include "core/rotate/source/cip_rotate90.h"
#include "framework/base/cip_status.h"
#include "framework/buffer/cip_srcbuffer.h"
#include "framework/manager/cip_managerimpl.h"
#include "support/cip_test_engines.h"

using namespace cip;

namespace {

constexpr uint64_t kWidth = 19866;
constexpr uint64_t kHeight = 28087;
constexpr uint64_t kLineBytes = (kWidth + 7) / 8;

// Random bits: no all-white words for the rotation to pass over.
std::vector<uint8_t> page() {
  std::vector<uint8_t> b(kLineBytes * kHeight);
  std::mt19937_64 rng(42);
  for (size_t i = 0; i + 8 <= b.size(); i += 8) {
    uint64_t v = rng();
    memcpy(&b[i], &v, 8);
  }
  for (uint64_t y = 0; y < kHeight; ++y) b[y * kLineBytes + kLineBytes - 1] &= 0xFC;  // pad bits 0
  return b;
}

double peak_mib() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_maxrss) / 1024.0;
}

void BM_Rotate1Bit90A0(benchmark::State& state) {
  const std::vector<uint8_t> input = page();
  std::vector<uint8_t> output;
  output.reserve(((kHeight + 7) / 8) * kWidth);
  for (auto _ : state) {
    output.clear();
    CIP_ManagerImpl<> manager;
    CIP_Header header(&manager);
    cip_test::make_header(header, kWidth, kHeight, 1, 1);
    CIP_Engine* e = CIP_ReadByteArray(&manager).engine(&header, input.data(), input.size());
    e = CIP_Rotate90(&manager).engine(e, 90);
    cip_test::pull(cip_test::TestSink(&manager).engine(e, &output));
    CIP_Status status(&manager);
    if (!manager.terminate(status)) state.SkipWithError(status.text());
    benchmark::DoNotOptimize(output.data());
  }
  state.counters["peak_MiB"] = peak_mib();
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * input.size()));
}
BENCHMARK(BM_Rotate1Bit90A0)->Unit(benchmark::kMillisecond)->UseRealTime();

int make_pbm(const char* path) {
  FILE* f = fopen(path, "wb");
  if (!f) return 1;
  std::vector<uint8_t> b = page();
  fprintf(f, "P4\n%llu %llu\n", static_cast<unsigned long long>(kWidth), static_cast<unsigned long long>(kHeight));
  bool ok = fwrite(b.data(), 1, b.size(), f) == b.size();
  return fclose(f) == 0 && ok ? 0 : 1;
}

// Hands the input over in chunks of 1 MiB.
bool read_chunk(CIP_ReadMemoryCallbackInfo* info) {
  static std::vector<uint8_t> chunk(1 << 20);
  FILE* f = reinterpret_cast<FILE*>(info->user);
  size_t n = fread(chunk.data(), 1, chunk.size(), f);
  info->data = chunk.data();
  info->size = n;
  return n > 0;
}

// Skips white space and "#" comments up to the next header token.
int pbm_skip(FILE* in) {
  int c = fgetc(in);
  while (c != EOF) {
    if (c == '#') {
      while (c != EOF && c != '\n' && c != '\r') c = fgetc(in);
    } else if (!isspace(c)) {
      break;
    } else {
      c = fgetc(in);
    }
  }
  return c;
}

bool pbm_number(FILE* in, uint64_t& value) {
  int c = pbm_skip(in);
  if (c == EOF || !isdigit(c)) return false;
  value = 0;
  for (; c != EOF && isdigit(c); c = fgetc(in)) {
    if (value > (UINT64_MAX - 9) / 10) return false;
    value = value * 10 + static_cast<uint64_t>(c - '0');
  }
  // One white-space character ends the header; a comment may follow a number.
  if (c == '#') ungetc(c, in);
  return c == EOF || isspace(c) || c == '#';
}

// Reads a PBM header as netpbm writes it (raw "P4" or plain "P1", comments
// anywhere between the tokens); for P1, packs the pixels into raw rows.
bool read_pbm(FILE* in, uint64_t& w, uint64_t& h, std::vector<uint8_t>& plain) {
  if (fgetc(in) != 'P') return false;
  const int kind = fgetc(in);
  if ((kind != '4' && kind != '1') || !pbm_number(in, w) || !pbm_number(in, h) || w == 0 || h == 0) return false;
  if (kind == '4') return true;
  const uint64_t line = (w + 7) / 8;
  if (line > (uint64_t{1} << 30) / h) return false;
  plain.assign(line * h, 0);
  for (uint64_t y = 0; y < h; ++y)
    for (uint64_t x = 0; x < w; ++x) {
      int c = pbm_skip(in);
      if (c != '0' && c != '1') return false;
      if (c == '1') plain[y * line + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
    }
  return true;
}

int rotate_pbm(const char* in_path, const char* out_path) {
  FILE* in = fopen(in_path, "rb");
  if (!in) {
    perror(in_path);
    return 1;
  }
  uint64_t w = 0, h = 0;
  std::vector<uint8_t> plain;
  if (!read_pbm(in, w, h, plain)) {
    fprintf(stderr, "%s: not a PBM image\n", in_path);
    fclose(in);
    return 1;
  }
  if (!plain.empty()) {
    fclose(in);
    in = fmemopen(plain.data(), plain.size(), "rb");
    if (!in) return 1;
  }
  // The result is written beside the output and takes its name only when whole.
  std::string temp = std::string(out_path) + ".XXXXXX";
  int fd = mkstemp(temp.data());
  FILE* out = fd >= 0 && fchmod(fd, 0644) == 0 ? fdopen(fd, "wb") : nullptr;
  if (!out) {
    perror(out_path);
    fclose(in);
    return 1;
  }
  setvbuf(out, nullptr, _IONBF, 0);
  CIP_ManagerImpl<> manager;
  CIP_Header header(&manager);
  cip_test::make_header(header, w, h, 1, 1);
  CIP_ReadMemory::CallbackInfo callback{read_chunk, reinterpret_cast<uintptr_t>(in)};
  CIP_Engine* e = CIP_ReadMemory(&manager).engine(&header, nullptr, 0, nullptr, callback);
  e = CIP_Rotate90(&manager).engine(e, 90);
  int rc = 1;
  if (e) {
    const CIP_Header* oh = e->header();
    fprintf(out, "P4\n%llu %llu\n", static_cast<unsigned long long>(oh->width),
            static_cast<unsigned long long>(oh->height));
    CIP_SrcBuffer* reader = e->src_buffer();
    uint64_t written = 0;
    if (reader && reader->block_bytes(oh->line_bytes() * 16)) {
      uint64_t length = 0;
      // Written through a small buffer that stays in cache, as stdio does;
      // the kernel copies from it far faster than from the cold plane.
      static uint8_t stage[64 << 10];
      for (const uint8_t* p; (p = reader->get(&length)) != nullptr; reader->release())
        for (uint64_t at = 0; at < length; at += sizeof stage) {
          uint64_t n = length - at < sizeof stage ? length - at : sizeof stage;
          memcpy(stage, p + at, n);
          written += fwrite(stage, 1, n, out);
        }
    }
    if (reader) reader->destroy();
    rc = written == oh->plane_bytes() ? 0 : 1;
  }
  CIP_Status status(&manager);
  if (!manager.terminate(status)) {
    fprintf(stderr, "%s\n", status.text());
    rc = 1;
  }
  fclose(in);
  if (fclose(out) != 0) rc = 1;
  if (rc == 0 && rename(temp.c_str(), out_path) != 0) rc = 1;
  if (rc != 0) {
    fprintf(stderr, "%s: rotation failed\n", in_path);
    remove(temp.c_str());
  }
  return rc;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && strcmp(argv[1], "--make-pbm") == 0) return make_pbm(argv[2]);
  if (argc == 4 && strcmp(argv[1], "--rotate-pbm") == 0) return rotate_pbm(argv[2], argv[3]);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
