// A file through the raster front end into a PAM file; says which format
// read it, the header of the result and the job's status.
//
//   rasterpam [--formats ID,ID,...] [--page N] [--jpeg-scale S] [--as-stored] INPUT OUTPUT.pam
//
// --jpeg-scale reads the file with the JPEG reader alone at S/256 of its size
// (256, 128, 64 or 32). The PAM shows the picture as netpbm would: 1 = white,
// palette indexes looked up, YCbCr turned to RGB, a PNM file's own maximum
// kept; --as-stored writes the samples as the library delivers them instead.
#include <fcntl.h>
#include <sys/stat.h>
#include <tmmintrin.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/jpeg/source/cip_readjpeg.h"
#include "core/memory/cip_writememory.h"
#include "core/mpf/source/cip_mpfinfo.h"
#include "core/pnm/source/cip_pnminfo.h"
#include "core/readraster/cip_readraster.h"
#include "core/tiff/cip_tiffinfo.h"
#include "framework/engine/cip_engine.h"
#include "framework/io/cip_fileinputstorage.h"
#include "framework/manager/cip_managerimpl.h"

using namespace cip;

namespace {

const uint32_t kPageFileFormats[] = {CIP_FORMAT_SUNRAS, CIP_FORMAT_BMP,  CIP_FORMAT_JPEG_ADOBE, CIP_FORMAT_JFIF,
                                     CIP_FORMAT_MPF,    CIP_FORMAT_EXIF_JPEG, CIP_FORMAT_JPEG, CIP_FORMAT_INTERNAL,
                                     CIP_FORMAT_PNG,    CIP_FORMAT_PNM,  CIP_FORMAT_EXIF_TIFF,  CIP_FORMAT_TIFF,
                                     CIP_FORMAT_GIF};

const char* format_name(uint32_t id) {
  static const char* const names[] = {"internal", "sunras", "bmp", "dib", "jpeg", "jfif", "jpeg_adobe",
                                      "exif_jpeg", "exif_tiff", "png", "pnm", "tiff", "mpf", "gif"};
  return id >= 0x1000 && id <= 0x100D ? names[id - 0x1000] : "?";
}

// The front end one format at a time, so the tool can say which one read the file.
class Front : public CIP_ReadRaster {
 public:
  Front(CIP_Manager* manager, uint32_t id) : CIP_ReadRaster(manager, &id, 1) {}
  CIP_Engine* try_format(CIP_InputStorage* storage, uint32_t page, uint32_t id) {
    storage_ = storage;
    page_ = page;
    return engine_for_format(id);
  }
};

const char* tuple_type(const CIP_Header& h) {
  const CIP_ColorType* c = h.color_type();
  if (h.samples_per_pixel == 1) return h.bits_per_sample == 1 ? "BLACKANDWHITE" : "GRAYSCALE";
  if (h.samples_per_pixel == 3 && c == CIP_ColorType_s_rgb::instance()) return "RGB";
  if (h.samples_per_pixel == 4 && c == CIP_ColorType_cmyk::instance()) return "CMYK";
  static std::string upper;
  upper = c ? c->name() : "?";
  for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  return upper.c_str();
}

// What the picture needs to read in netpbm as it reads here.
struct Look {
  bool reverse = false;  // 1-bit or gray samples with 1 (the maximum) as black
  bool ycbcr = false;    // JFIF YCbCr, shown as RGB
  std::vector<uint8_t> palette;  // 8-bit RGB entries the 8-bit indexes select
  unsigned maxval = 0;   // a PNM file's own maximum; 0: the sample size's
};

uint8_t clamp_byte(int v) { return static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v); }

// JFIF's YCbCr to RGB with 16 fraction bits, rounded as libjpeg rounds, one
// pixel at a time.
void ycbcr_to_rgb_pixels(uint8_t* p, uint64_t pixels) {
  constexpr int32_t kHalf = int32_t{1} << 15;
  for (uint64_t i = 0; i < pixels; ++i, p += 3) {
    const int32_t y = p[0], cb = p[1] - 128, cr = p[2] - 128;
    p[0] = clamp_byte(y + ((91881 * cr + kHalf) >> 16));
    p[1] = clamp_byte(y + ((-22554 * cb - 46802 * cr + kHalf) >> 16));
    p[2] = clamp_byte(y + ((116130 * cb + kHalf) >> 16));
  }
}

// Bytes of three registers picked by three shuffles and joined.
__attribute__((target("ssse3"))) inline __m128i pick3(__m128i a, __m128i ma, __m128i b, __m128i mb, __m128i c,
                                                      __m128i mc) {
  return _mm_or_si128(_mm_or_si128(_mm_shuffle_epi8(a, ma), _mm_shuffle_epi8(b, mb)), _mm_shuffle_epi8(c, mc));
}

// The same sixteen pixels at a time in 16-bit lanes. With 91881 = 65536 +
// 26345 and 116130 = 131072 - 14942, (k * c + 2^15) >> 16 is c (or 2c) plus
// ((high half of 2c * k') + 1) >> 1 exactly; green's two products go
// through 32-bit sums.
__attribute__((target("ssse3"))) void ycbcr_to_rgb_ssse3(uint8_t* p, uint64_t pixels) {
  auto mask = [](int a, int b, int c, int d, int e, int f, int g, int h, int i, int j, int k, int l, int m, int n,
                 int o, int q) {
    return _mm_setr_epi8(char(a), char(b), char(c), char(d), char(e), char(f), char(g), char(h), char(i), char(j),
                         char(k), char(l), char(m), char(n), char(o), char(q));
  };
  constexpr int _ = -1;
  // Samples of one component from the three 16-byte parts of sixteen pixels.
  const __m128i y0 = mask(0, 3, 6, 9, 12, 15, _, _, _, _, _, _, _, _, _, _);
  const __m128i y1 = mask(_, _, _, _, _, _, 2, 5, 8, 11, 14, _, _, _, _, _);
  const __m128i y2 = mask(_, _, _, _, _, _, _, _, _, _, _, 1, 4, 7, 10, 13);
  const __m128i b0 = mask(1, 4, 7, 10, 13, _, _, _, _, _, _, _, _, _, _, _);
  const __m128i b1 = mask(_, _, _, _, _, 0, 3, 6, 9, 12, 15, _, _, _, _, _);
  const __m128i b2 = mask(_, _, _, _, _, _, _, _, _, _, _, 2, 5, 8, 11, 14);
  const __m128i r0 = mask(2, 5, 8, 11, 14, _, _, _, _, _, _, _, _, _, _, _);
  const __m128i r1 = mask(_, _, _, _, _, 1, 4, 7, 10, 13, _, _, _, _, _, _);
  const __m128i r2 = mask(_, _, _, _, _, _, _, _, _, _, 0, 3, 6, 9, 12, 15);
  // And back: output part j takes component samples as interleaving puts them.
  const __m128i o0a = mask(0, _, _, 1, _, _, 2, _, _, 3, _, _, 4, _, _, 5);
  const __m128i o0b = mask(_, 0, _, _, 1, _, _, 2, _, _, 3, _, _, 4, _, _);
  const __m128i o0c = mask(_, _, 0, _, _, 1, _, _, 2, _, _, 3, _, _, 4, _);
  const __m128i o1a = mask(_, _, 6, _, _, 7, _, _, 8, _, _, 9, _, _, 10, _);
  const __m128i o1b = mask(5, _, _, 6, _, _, 7, _, _, 8, _, _, 9, _, _, 10);
  const __m128i o1c = mask(_, 5, _, _, 6, _, _, 7, _, _, 8, _, _, 9, _, _);
  const __m128i o2a = mask(_, 11, _, _, 12, _, _, 13, _, _, 14, _, _, 15, _, _);
  const __m128i o2b = mask(_, _, 11, _, _, 12, _, _, 13, _, _, 14, _, _, 15, _);
  const __m128i o2c = mask(10, _, _, 11, _, _, 12, _, _, 13, _, _, 14, _, _, 15);
  const __m128i zero = _mm_setzero_si128(), centre = _mm_set1_epi16(128), one = _mm_set1_epi16(1);
  const __m128i red = _mm_set1_epi16(26345), blue = _mm_set1_epi16(-14942);
  const __m128i green = _mm_setr_epi16(-22554, 18734, -22554, 18734, -22554, 18734, -22554, 18734);
  const __m128i half = _mm_set1_epi32(1 << 15);
  uint64_t i = 0;
  for (; i + 16 <= pixels; i += 16, p += 48) {
    auto* v = reinterpret_cast<__m128i*>(p);
    const __m128i v0 = _mm_loadu_si128(v), v1 = _mm_loadu_si128(v + 1), v2 = _mm_loadu_si128(v + 2);
    const __m128i ys = pick3(v0, y0, v1, y1, v2, y2), cbs = pick3(v0, b0, v1, b1, v2, b2);
    const __m128i crs = pick3(v0, r0, v1, r1, v2, r2);
    __m128i out[3][2];
    for (int h = 0; h < 2; ++h) {
      const __m128i y = h ? _mm_unpackhi_epi8(ys, zero) : _mm_unpacklo_epi8(ys, zero);
      const __m128i cb = _mm_sub_epi16(h ? _mm_unpackhi_epi8(cbs, zero) : _mm_unpacklo_epi8(cbs, zero), centre);
      const __m128i cr = _mm_sub_epi16(h ? _mm_unpackhi_epi8(crs, zero) : _mm_unpacklo_epi8(crs, zero), centre);
      const __m128i cr2 = _mm_add_epi16(cr, cr), cb2 = _mm_add_epi16(cb, cb);
      out[0][h] = _mm_add_epi16(_mm_add_epi16(y, cr), _mm_srai_epi16(_mm_add_epi16(_mm_mulhi_epi16(cr2, red), one), 1));
      out[2][h] = _mm_add_epi16(_mm_add_epi16(y, cb2), _mm_srai_epi16(_mm_add_epi16(_mm_mulhi_epi16(cb2, blue), one), 1));
      const __m128i lo = _mm_srai_epi32(_mm_add_epi32(_mm_madd_epi16(_mm_unpacklo_epi16(cb, cr), green), half), 16);
      const __m128i hi = _mm_srai_epi32(_mm_add_epi32(_mm_madd_epi16(_mm_unpackhi_epi16(cb, cr), green), half), 16);
      out[1][h] = _mm_add_epi16(_mm_sub_epi16(y, cr), _mm_packs_epi32(lo, hi));
    }
    const __m128i r = _mm_packus_epi16(out[0][0], out[0][1]), g = _mm_packus_epi16(out[1][0], out[1][1]);
    const __m128i b = _mm_packus_epi16(out[2][0], out[2][1]);
    _mm_storeu_si128(v, pick3(r, o0a, g, o0b, b, o0c));
    _mm_storeu_si128(v + 1, pick3(r, o1a, g, o1b, b, o1c));
    _mm_storeu_si128(v + 2, pick3(r, o2a, g, o2b, b, o2c));
  }
  ycbcr_to_rgb_pixels(p, pixels - i);
}

void ycbcr_to_rgb(uint8_t* p, uint64_t pixels) {
  if (__builtin_cpu_supports("ssse3"))
    ycbcr_to_rgb_ssse3(p, pixels);
  else
    ycbcr_to_rgb_pixels(p, pixels);
}

// The PAM file, written as the memory writer fills its chunk of whole lines.
struct PamWriter {
  FILE* file = nullptr;
  bool opened = false, failed = false;
  uint16_t bits = 0;
  unsigned maxval = 0;
  Look look;
  uint64_t line = 0, samples_per_line = 0, flushed = 0;
  // Bytes of the file: written, expected in all, and given blocks ahead.
  uint64_t at = 0, total = 0, reserved = 0;
  bool reserving = false;
  // Left uninitialised: the decoders write every byte before it goes out.
  std::unique_ptr<uint8_t[]> chunk;
  size_t chunk_bytes = 0;
  std::vector<uint8_t> wide, rgb;

  // strip_rows (0 when unknown): the rows a decoder delivers together.
  void open(const char* path, uint64_t width, uint64_t height, uint16_t samples, uint16_t bits_per_sample,
            std::string tuple, const Look& how, uint64_t strip_rows = 0) {
    file = std::fopen(path, "wb");
    opened = file != nullptr;
    if (!file) return;
    look = how;
    bits = bits_per_sample;
    samples_per_line = width * samples;
    line = bits == 16 ? 2 * samples_per_line : bits == 1 ? (samples_per_line + 7) / 8 : samples_per_line;
    uint64_t lines = std::max<uint64_t>(1, (uint64_t{1} << 20) / std::max<uint64_t>(line, 1));
    // A chunk of whole strips: each strip then finds room for all its rows and
    // its decoder writes them straight into the chunk, not through a copy.
    if (strip_rows > 1 && strip_rows < height && strip_rows * line <= (uint64_t{8} << 20))
      lines = (lines + strip_rows - 1) / strip_rows * strip_rows;
    chunk_bytes = size_t(lines * line);
    chunk.reset(new uint8_t[chunk_bytes]);
    uint16_t out_bits = bits;
    if (!look.palette.empty()) {
      samples = 3;
      out_bits = 8;
      tuple = "RGB";
    } else if (look.ycbcr) {
      tuple = "RGB";
    } else if (look.reverse && bits == 8) {
      tuple = "GRAYSCALE";
    }
    maxval = out_bits == 16 ? 65535 : out_bits == 1 ? 1 : 255;
    if (look.maxval > 0 && look.maxval < maxval) maxval = look.maxval;
    // The chunks go to the file as they are, not through a stdio buffer.
    std::setvbuf(file, nullptr, _IONBF, 0);
    const int header =
        std::fprintf(file, "P7\nWIDTH %llu\nHEIGHT %llu\nDEPTH %u\nMAXVAL %u\nTUPLTYPE %s\nENDHDR\n",
                     static_cast<unsigned long long>(width), static_cast<unsigned long long>(height), samples, maxval,
                     tuple.c_str());
    failed = header < 0;
    if (failed) return;
    at = uint64_t(header);
    // A line as put() writes it: 1-bit samples a byte each, palette entries looked up.
    const uint64_t out_line = (bits == 1 ? samples_per_line : line) * (look.palette.empty() ? 1 : 3);
    total = at + height * out_line;
    struct stat st;
    reserving = fstat(fileno(file), &st) == 0 && S_ISREG(st.st_mode);
  }

  // Blocks given to the file a window ahead of the lines: the file system then
  // allocates each window at once rather than block by block as the lines
  // come, and has nothing left to allocate (and so nothing to write back) when
  // an overwritten output is closed. Never past what the lines so far promise,
  // so a header's claim alone takes no disk; only a hint, as writing checks.
  void reserve_for(uint64_t n) {
    static constexpr uint64_t kWindow = uint64_t{32} << 20;
    if (!reserving || at + n <= reserved) return;
    const uint64_t end = std::min(total, at + n + kWindow);
    if (end > reserved && fallocate(fileno(file), FALLOC_FL_KEEP_SIZE, off_t(reserved), off_t(end - reserved)) != 0)
      reserving = false;
    reserved = end;
  }

  // Whole lines as the library delivers them to PAM samples as netpbm reads them.
  bool put(uint8_t* data, uint64_t n) {
    if (!file || failed) return false;
    const uint64_t source = n;
    if (bits == 1) {
      // PAM keeps one sample a byte, 1 = white.
      const uint8_t flip = look.reverse ? 1 : 0;
      wide.resize(size_t(n / line * samples_per_line));
      uint8_t* to = wide.data();
      for (uint64_t y = 0; y < n / line; ++y)
        for (uint64_t x = 0; x < samples_per_line; ++x) *to++ = ((data[y * line + x / 8] >> (7 - x % 8)) & 1) ^ flip;
      data = wide.data();
      n = wide.size();
    }
    if (!look.palette.empty()) {
      const uint64_t entries = look.palette.size() / 3;
      rgb.resize(size_t(n * 3));
      for (uint64_t k = 0; k < n; ++k) {
        const uint64_t at = data[k] < entries ? data[k] * 3u : 0;
        std::copy_n(look.palette.data() + at, 3, rgb.data() + 3 * k);
      }
      data = rgb.data();
      n = rgb.size();
    } else if (look.ycbcr) {
      ycbcr_to_rgb(data, n / 3);
    } else if (look.reverse && bits == 8) {
      for (uint64_t k = 0; k < n; ++k) data[k] = static_cast<uint8_t>(maxval - data[k]);
    } else if (bits == 16) {
      // PAM samples are big-endian; the library's are in host order.
      for (uint64_t k = 0; k + 1 < n; k += 2) std::swap(data[k], data[k + 1]);
    }
    reserve_for(n);
    failed = std::fwrite(data, 1, size_t(n), file) != size_t(n);
    at += n;
    flushed += source;
    return !failed;
  }

  static bool full(CIP_WriteMemoryCallbackInfo* info) {
    auto* self = reinterpret_cast<PamWriter*>(info->user);
    return self->put(info->data, info->size);  // the same chunk again
  }

  bool close() {
    const bool closed = !file || std::fclose(file) == 0;
    file = nullptr;
    return closed && !failed && opened;
  }
};

int usage(FILE* out = stderr) {
  std::fprintf(out,
               "usage: rasterpam [--formats ID,ID,...] [--page N] [--jpeg-scale S] [--as-stored] INPUT OUTPUT.pam\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
    usage(stdout);
    return 0;
  }
  std::vector<uint32_t> formats(std::begin(kPageFileFormats), std::end(kPageFileFormats));
  uint32_t page = 0;
  int32_t jpeg_scale = 0;
  bool as_stored = false;
  int i = 1;
  for (; i + 1 < argc && argv[i][0] == '-' && argv[i][1] == '-'; i += 2) {
    if (!std::strcmp(argv[i], "--as-stored")) {
      as_stored = true;
      --i;
    } else if (!std::strcmp(argv[i], "--page")) {
      page = static_cast<uint32_t>(std::strtoul(argv[i + 1], nullptr, 0));
    } else if (!std::strcmp(argv[i], "--jpeg-scale")) {
      jpeg_scale = static_cast<int32_t>(std::strtol(argv[i + 1], nullptr, 0));
    } else if (!std::strcmp(argv[i], "--formats")) {
      formats.clear();
      for (char* p = argv[i + 1]; *p;) {
        char* end = nullptr;
        formats.push_back(static_cast<uint32_t>(std::strtoul(p, &end, 0)));
        if (end == p) return usage();
        p = *end == ',' ? end + 1 : end;
      }
    } else {
      return usage();
    }
  }
  if (argc - i != 2) return usage();
  const char* input = argv[i];
  const char* output = argv[i + 1];

  CIP_Status status(nullptr);
  bool ok = false;
  const char* name = "none";
  PamWriter writer;
  Look look;
  uint64_t width = 0, height = 0;
  uint16_t bits = 0, samples = 0;
  std::string colour = "none", encode = "none", tuple;
  double x_resolution = 0, y_resolution = 0;
  int32_t unit = 0;
  int64_t pages = -1;
  uint64_t strip_rows = 0;
  {
    CIP_ManagerImpl<> manager;
    auto* file = manager.create_initiated<CIP_FileInputStorage>(input);
    CIP_Engine* e = nullptr;
    if (file && jpeg_scale) {
      e = CIP_ReadJPEG(&manager).engine(file, jpeg_scale);
      if (e) name = format_name(CIP_FORMAT_JPEG);
    }
    for (size_t k = 0; file && !jpeg_scale && !e && k < formats.size(); ++k) {
      // The description first, for what the engine does not carry.
      const int64_t start = file->position();
      CIP_FormatInfo* info = Front(&manager, formats[k]).info_for_format(formats[k], file, page);
      if (!info) continue;
      x_resolution = info->resolution_info().x();
      y_resolution = info->resolution_info().y();
      unit = info->resolution_info().unit();
      if (formats[k] == CIP_FORMAT_MPF) pages = static_cast<CIP_MPFInfo*>(info)->number_of_images;
      if (formats[k] == CIP_FORMAT_TIFF) strip_rows = static_cast<CIP_TIFFInfo*>(info)->rows_per_strip;
      if (formats[k] == CIP_FORMAT_PNM) look.maxval = static_cast<unsigned>(static_cast<CIP_PNMInfo*>(info)->max_value());
      info->destroy();
      file->seek(start);
      e = Front(&manager, formats[k]).try_format(file, page, formats[k]);
      if (e) name = format_name(formats[k]);
    }
    cip_destroy(file);
    if (e) {
      const CIP_Header& h = *e->header();
      width = h.width;
      height = h.height;
      bits = h.bits_per_sample;
      samples = h.samples_per_pixel;
      colour = h.color_type() ? h.color_type()->name() : "none";
      encode = h.encode_type() ? h.encode_type()->name() : "none";
      tuple = tuple_type(h);
      look.reverse = h.color_type() == CIP_ColorType_gray_reverse::instance();
      look.ycbcr = h.color_type() == CIP_ColorType_ycbcr::instance() && samples == 3 && bits == 8;
      const CIP_Header::CIP_Palette& palette = h.palette();
      if (palette.table() && palette.bits == 8 && palette.channels == 3 && samples == 1 && (bits == 8 || bits == 1))
        look.palette.assign(palette.table(), palette.table() + palette.table_bytes());
      if (as_stored) look = Look{};
      const uint64_t bytes = h.plane_bytes();
      if (h.is_raw() && bytes > 0 && bytes < (uint64_t{1} << 32)) {
        // Lines go to the file a chunk at a time, never the whole picture at once.
        writer.open(output, width, height, samples, bits, tuple, look, strip_rows);
        uint64_t written = 0;
        CIP_Engine* out = writer.file ? CIP_WriteMemory(&manager).engine(e, writer.chunk.get(), writer.chunk_bytes,
                                                                          &written, PamWriter::full, uintptr_t(&writer))
                                      : nullptr;
        while (out && out->execute()) {
        }
        ok = out && written == bytes && writer.put(writer.chunk.get(), written - writer.flushed) &&
             writer.flushed == bytes;
      } else {
        std::fprintf(stderr, "rasterpam: cannot hold a picture of %llu bytes\n", static_cast<unsigned long long>(bytes));
      }
    }
    ok = manager.terminate(status) && ok;
  }
  std::printf("format: %s\n", name);
  std::printf("header: %llux%llu, %u bits, %u samples, colour %s, encode %s\n",
              static_cast<unsigned long long>(width), static_cast<unsigned long long>(height), bits, samples,
              colour.c_str(), encode.c_str());
  std::printf("resolution: %g x %g, unit %d\n", x_resolution, y_resolution, static_cast<int>(unit));
  if (pages >= 0) std::printf("pages: %lld\n", static_cast<long long>(pages));
  std::printf("status: 0x%08X %s\n", static_cast<unsigned>(status.code()), status.text());
  ok = writer.close() && ok;
  if (!ok && writer.opened) std::remove(output);
  return ok ? 0 : 1;
}
