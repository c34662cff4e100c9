// Drives the TIFF libraries the way the rendering module does: bands of a few
// generated pages go through peltifffile into page TIFFs that pelmultitiff
// collects into one multi-page MMR TIFF, and one page goes through peltiffedit
// into a TZMMR container. The colour picture on page 3 is made one-bit by
// pelmono, bound at job start; page 4 is a bundled JPEG photograph read
// through the image library's raster front end and turned to BGR by its colour
// operations before pelmono; page 5 is a bundled one-bit PNG drawing that
// peltifffile's CreateTIFFFile turns into an MMR page through the raster front
// end. Prints what tiffinfo says of the multi-page file.
// Then pages 1 and 2 stand for the black and the red plane of a colour page,
// painted and combined as the print preview does, into OUTPUT-colour.tif.
//
//   tiffjobdemo OUTPUT.tif [CONTAINER.mmr]
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "core/channel/cip_reversechannel8xnbits.h"
#include "core/colorspace/cip_colorspace.h"
#include "core/convert1to8xnbits/cip_convert1to8xnbitscolor.h"
#include "core/operation/cip_and.h"
#include "core/packbits/cip_encodepackbits.h"
#include "core/tiff/cip_writetiff.h"
#include "framework/io/cip_fileoutputstorage.h"
#include "core/memory/cip_writememory.h"
#include "core/readraster/cip_readraster.h"
#include "framework/base/cip_formatinfo.h"
#include "framework/engine/cip_engine.h"
#include "framework/io/cip_fileinputstorage.h"
#include "framework/manager/cip_managerimpl.h"
#include "platform/winfile.h"
#include "platform/winmodule.h"
#include "tiffpageinfo.h"

namespace {

using RecordPathsFn = int (*)(TIFFPAGEINFO*, TIFFWORKPATHS*);
using RecordPathsArgFn = int (*)(TIFFPAGEINFO*, TIFFWORKPATHS*, int);
using MultiOpenFn = int (*)(const char*);
using MultiAppendFn = int (*)(TIFFPAGEINFO*);
using MultiCloseFn = int (*)();
using ConvertFn = int (*)(const char*, const char*);
using ColorToMonoFn = int (*)(const unsigned char*, unsigned int, unsigned int, unsigned char*, int, int, int,
                              int);

constexpr uint32_t kPageWidth = 1024;   // pixels at 300 dpi, a multiple of 8
constexpr uint32_t kPageHeight = 1536;
constexpr uint32_t kBandHeight = 256;
constexpr int kPages = 4;

// Page 4's picture, as BGR lines.
struct Picture {
  uint32_t width = 0, height = 0;
  std::vector<uint8_t> bgr;
};

// The picture through the raster front end with the page-file format list,
// to sRGB and then BGR by the library's colour operations.
bool load_picture(const char* path, Picture& picture) {
  using namespace cip;
  static const uint32_t kPageFileFormats[] = {CIP_FORMAT_SUNRAS, CIP_FORMAT_BMP,       CIP_FORMAT_JPEG_ADOBE,
                                              CIP_FORMAT_JFIF,   CIP_FORMAT_MPF,       CIP_FORMAT_EXIF_JPEG,
                                              CIP_FORMAT_JPEG,   CIP_FORMAT_INTERNAL,  CIP_FORMAT_PNG,
                                              CIP_FORMAT_PNM,    CIP_FORMAT_EXIF_TIFF, CIP_FORMAT_TIFF};
  CIP_Status status(nullptr);
  bool ok = false;
  {
    CIP_ManagerImpl<> manager;
    auto* file = manager.create_initiated<CIP_FileInputStorage>(path);
    // Which format takes the picture, and the resolution it states.
    for (uint32_t id : kPageFileFormats) {
      CIP_FormatInfo* info = file ? CIP_ReadRaster(&manager, {id}).info_for_format(id, file, 0) : nullptr;
      if (!info) continue;
      std::printf("page 4: picture read as %s, resolution %g x %g (unit %d)\n", info->format_name(),
                  info->resolution_info().x(), info->resolution_info().y(),
                  static_cast<int>(info->resolution_info().unit()));
      info->destroy();
      file->to_begin();
      break;
    }
    CIP_Engine* e = file ? CIP_ReadRaster(&manager, kPageFileFormats, std::size(kPageFileFormats)).engine(file, 0)
                         : nullptr;
    cip_destroy(file);
    if (e && e->header()->color_type() != CIP_ColorType_s_rgb::instance())
      e = CIP_ColorSpace(&manager).engine(e, CIP_ColorType_s_rgb::instance());
    if (e) e = CIP_ReverseChannel8xNbits(&manager).engine(e);
    if (e && e->header()->samples_per_pixel == 3 && e->header()->bits_per_sample == 8) {
      picture.width = static_cast<uint32_t>(e->header()->width);
      picture.height = static_cast<uint32_t>(e->header()->height);
      picture.bgr.assign(static_cast<size_t>(picture.width) * picture.height * 3, 0);
      uint64_t written = 0;
      CIP_Engine* out = CIP_WriteMemory(&manager).engine(e, picture.bgr.data(), picture.bgr.size(), &written);
      while (out && out->execute()) {
      }
      ok = out && written == picture.bgr.size();
    }
    ok = manager.terminate(status) && ok;
  }
  if (!ok) std::fprintf(stderr, "cannot read %s: 0x%08X %s\n", path, static_cast<unsigned>(status.code()), status.text());
  return ok;
}

void print_tiffinfo(const std::string& path) {
  char info[8192];
  std::string cmd = "tiffinfo '" + path + "' 2>&1";
  if (FILE* p = popen(cmd.c_str(), "r")) {
    size_t n;
    while ((n = std::fread(info, 1, sizeof info, p)) > 0) std::fwrite(info, 1, n, stdout);
    pclose(p);
  }
}

// Pages 1 and 2 of the multi-page file as the black and the red plane of one
// page: each painted on white, the two ANDed, written as a PackBits RGB TIFF.
bool colour_page(const std::string& multi, const std::string& path) {
  using namespace cip;
  CIP_Status status(nullptr);
  bool ok = false;
  {
    CIP_ManagerImpl<> manager;
    auto* black_file = manager.create_initiated<CIP_FileInputStorage>(multi.c_str());
    auto* red_file = manager.create_initiated<CIP_FileInputStorage>(multi.c_str());
    auto* out = manager.create_initiated<CIP_FileOutputStorage>(path.c_str());
    const uint32_t tiff[] = {CIP_FORMAT_TIFF};
    CIP_Engine* black = black_file ? CIP_ReadRaster(&manager, tiff, 1).engine(black_file, 0) : nullptr;
    CIP_Engine* red = red_file ? CIP_ReadRaster(&manager, tiff, 1).engine(red_file, 1) : nullptr;
    CIP_Vector<unsigned int> white(&manager), red_colour(&manager), keep(&manager);
    for (unsigned int v : {255u, 255u, 255u}) white.push_back(v);
    for (unsigned int v : {255u, 0u, 0u}) red_colour.push_back(v);
    // The black plane keeps its own meaning (1 is black); the red one is painted.
    if (black) black = CIP_Convert1To8xNBitsColor(&manager).engine(black, 8, CIP_ColorType_s_rgb::instance(), keep, keep);
    if (red) red = CIP_Convert1To8xNBitsColor(&manager).engine(red, 8, CIP_ColorType_s_rgb::instance(), white, red_colour);
    CIP_Engine* page = black && red ? CIP_And(&manager).engine(black, red, 0, 0) : nullptr;
    CIP_EncodePackBits packbits(&manager);
    CIP_WriteTIFFOption option(&manager, 300, 300, &packbits, 1);
    CIP_Engine* writer = page && out ? CIP_WriteTIFF(&manager).engine(page, static_cast<CIP_OutputStorage*>(out), option)
                                     : nullptr;
    while (writer && writer->execute()) {
    }
    ok = writer && !manager.has_error();
    cip_destroy(black_file);
    cip_destroy(red_file);
    cip_destroy(out);
    ok = manager.terminate(status) && ok;
  }
  if (!ok) std::fprintf(stderr, "colour page failed: 0x%08X %s\n", static_cast<unsigned>(status.code()), status.text());
  return ok;
}

// One library call: load by name, bind one export, call, free (as the bridge does).
template <typename Fn, typename... Args>
int call(const char* library, const char* name, Args... args) {
  HMODULE module = LoadLibraryA(library);
  if (!module) {
    std::fprintf(stderr, "cannot load %s: %s\n", library, pel_module_error_text());
    std::exit(1);
  }
  auto fn = reinterpret_cast<Fn>(GetProcAddress(module, name));
  if (!fn) {
    std::fprintf(stderr, "%s has no export %s\n", library, name);
    std::exit(1);
  }
  int result = fn(args...);
  FreeLibrary(module);
  return result;
}

// Band `band` of page `page`: a frame, a page-number bar chart and diagonal
// stripes; on page 3 a colour picture (blue, green, red pixels) in place of the
// stripes, made one-bit by the bound colour-to-mono function. Bands 2 and 5 of
// page 2 stay empty so that they become pending white lines: joined to the band
// after them, and the page's white foot.
std::vector<uint8_t> make_band(int page, uint32_t band, ColorToMonoFn to_mono, const Picture* photo = nullptr) {
  uint32_t stride = (kPageWidth + 7) / 8;
  std::vector<uint8_t> bits(static_cast<size_t>(stride) * (kBandHeight + 1), 0);
  if (page == 2 && (band == 2 || band == 5)) return bits;
  auto set = [&](uint32_t x, uint32_t y) { bits[y * stride + x / 8] |= uint8_t(0x80 >> (x % 8)); };
  for (uint32_t y = 0; y < kBandHeight; ++y) {
    uint32_t py = band * kBandHeight + y;
    for (uint32_t x = 0; x < kPageWidth; ++x) {
      bool frame = x < 16 || x >= kPageWidth - 16 || py < 16 || py >= kPageHeight - 16;
      bool stripe = page < 3 && ((x + py) / 24) % 4 == 0 && x > 100 && x < 900 && py > 300 && py < 1300;
      bool bars = py > 100 && py < 250 && x > 100 && x < 100 + 120u * page && (x - 100) % 120 < 80;
      if (frame || stripe || bars) set(x, y);
    }
  }
  if (page == 4 && photo) {
    // The photograph, centred, from page line 300 down.
    const uint32_t top = 300, left = (kPageWidth - photo->width) / 2, width = photo->width;
    uint32_t y0 = std::max(top, band * kBandHeight), y1 = std::min(top + photo->height, (band + 1) * kBandHeight);
    if (y0 < y1) {
      uint32_t h = y1 - y0;
      std::vector<uint8_t> mono(static_cast<size_t>((width + 7) / 8) * h);
      to_mono(&photo->bgr[static_cast<size_t>(y0 - top) * width * 3], width, h, mono.data(), static_cast<int>(left),
              static_cast<int>(y0), 0, 128);
      for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < width; ++x)
          if (mono[y * ((width + 7) / 8) + x / 8] & (0x80 >> (x % 8))) set(left + x, y0 - band * kBandHeight + y);
    }
  }
  if (page == 3) {
    // The picture spans page lines 300..1299 and columns 100..899.
    const uint32_t top = 300, bottom = 1300, left = 100, width = 800;
    uint32_t y0 = std::max(top, band * kBandHeight), y1 = std::min(bottom, (band + 1) * kBandHeight);
    if (y0 < y1) {
      uint32_t h = y1 - y0;
      std::vector<uint8_t> bgr(static_cast<size_t>(width) * h * 3);
      for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < width; ++x) {
          uint8_t* px = &bgr[(static_cast<size_t>(y) * width + x) * 3];
          px[0] = static_cast<uint8_t>(x * 255 / width);                 // blue rises to the right
          px[1] = static_cast<uint8_t>((y0 + y - top) * 255 / (bottom - top));  // green downwards
          px[2] = static_cast<uint8_t>(255 - x * 255 / width);           // red falls
        }
      std::vector<uint8_t> mono(static_cast<size_t>((width + 7) / 8) * h);
      // Mode 0: the 16 x 16 ordered dither, phased by the picture's place on the page.
      to_mono(bgr.data(), width, h, mono.data(), static_cast<int>(left), static_cast<int>(y0), 0, 128);
      for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < width; ++x)
          if (mono[y * ((width + 7) / 8) + x / 8] & (0x80 >> (x % 8))) set(left + x, y0 - band * kBandHeight + y);
    }
  }
  return bits;
}

void set_path(char (&slot)[TIFFAPI_PATH_MAX], const std::string& s) {
  std::snprintf(slot, TIFFAPI_PATH_MAX, "%s", s.c_str());
}

TIFFBANDNODE* new_node(const char* path) {
  auto* node = static_cast<TIFFBANDNODE*>(std::calloc(1, sizeof(TIFFBANDNODE)));
  if (path) std::snprintf(node->path, TIFFAPI_PATH_MAX, "%s", path);
  return node;
}

void append_node(TIFFBANDNODE* head, const char* path) {
  while (head->next) head = head->next;
  head->next = new_node(path);
}

void free_list(TIFFBANDNODE*& head) {
  while (head) {
    TIFFBANDNODE* next = head->next;
    std::free(head);
    head = next;
  }
}

void start_job(TIFFPAGEINFO& rec, uint16_t dpi, uint16_t outputDpi) {
  std::memset(&rec, 0, sizeof rec);
  rec.dpi = dpi;
  rec.sourceDpi = dpi;
  rec.outputDpi = outputDpi;
  rec.pageWidth = kPageWidth;
  rec.pageHeight = kPageHeight;
  rec.xScale = rec.yScale = 1000;
  rec.outputWidth = kPageWidth;
  rec.outputHeight = kPageHeight;
  rec.bandWidth = kPageWidth;
  rec.bytesPerLine = (kPageWidth + 7) / 8;
  rec.bandCount = (kPageHeight + kBandHeight - 1) / kBandHeight;
}

// One band of the TIFF path (peltifffile), as the bridge hands it over.
bool tiff_band(TIFFPAGEINFO& rec, TIFFWORKPATHS& paths) {
  bool firstWritten = rec.bandIndex == 1 || rec.pageFile0[0] == 0;
  if (call<RecordPathsFn>("peltifffile.dll", "CreateTIFFFileFromMemory", &rec, &paths) != 0) return false;
  if (rec.pendingWhiteLines != 0) {
    if (call<RecordPathsFn>("peltifffile.dll", "CreateWhiteTIFFFile", &rec, &paths) != 0) return false;
    if (call<RecordPathsArgFn>("peltifffile.dll", "CombWhiteTIFFFile", &rec, &paths, firstWritten ? 1 : 0) != 0)
      return false;
    rec.pendingWhiteLines = 0;
  }
  if (!firstWritten) {
    if (!rec.bandListsStarted) {
      rec.bandList0 = new_node(nullptr);
      append_node(rec.bandList0, rec.pageFile0);
      rec.bandListsStarted = 1;
    }
    append_node(rec.bandList0, paths.path[2]);
  }
  return true;
}

// Page end of the TIFF path, then the multi-page step. White lines after the
// last band written become one white band at the page's foot, as the bridge
// stacks them, so that the page keeps its length.
bool tiff_page_end(TIFFPAGEINFO& rec, TIFFWORKPATHS& paths, MultiAppendFn append) {
  if (rec.pendingWhiteLines != 0 && rec.pageFile0[0] != 0) {
    if (call<RecordPathsFn>("peltifffile.dll", "CreateWhiteTIFFFile", &rec, &paths) != 0) return false;
    if (!rec.bandListsStarted) {
      rec.bandList0 = new_node(nullptr);
      append_node(rec.bandList0, rec.pageFile0);
      rec.bandListsStarted = 1;
    }
    append_node(rec.bandList0, paths.path[4]);
    paths.path[4][0] = 0;
    rec.pendingWhiteLines = 0;
  }
  if (rec.bandListsStarted) {
    call<RecordPathsFn>("peltifffile.dll", "CombTIFFFile", &rec, &paths);
    free_list(rec.bandList0);
    rec.bandListsStarted = 0;
  }
  set_path(rec.pageTiff, rec.pageFile0);
  rec.pageFile0[0] = 0;
  rec.pageReady = 1;
  if (append(&rec) != 1) return false;
  DeleteFileA(rec.pageTiff);
  rec.pageTiff[0] = 0;
  rec.pageReady = 0;
  return true;
}

int run(const std::string& output, const std::string& container) {
  char work[] = "/tmp/tiffjobdemo-XXXXXX";
  if (!mkdtemp(work)) {
    std::perror("mkdtemp");
    return 1;
  }
  TIFFWORKPATHS paths{};
  set_path(paths.path[0], work);

  // The TIFF path: four pages into one multi-page TIFF.
  HMODULE multi = LoadLibraryA("pelmultitiff.dll");
  if (!multi) {
    std::fprintf(stderr, "cannot load pelmultitiff: %s\n", pel_module_error_text());
    return 1;
  }
  auto open = reinterpret_cast<MultiOpenFn>(GetProcAddress(multi, "CreateMultiTIFFObject"));
  auto append = reinterpret_cast<MultiAppendFn>(GetProcAddress(multi, "CreateMultiTIFFFile"));
  auto close = reinterpret_cast<MultiCloseFn>(GetProcAddress(multi, "DeleteMultiTIFFObject"));
  if (!open || !append || !close) return 1;
  std::remove(output.c_str());
  open(output.c_str());

  // Document start: the colour-to-mono library stays loaded for the job.
  HMODULE mono = LoadLibraryA("pelmono.dll");
  auto to_mono = mono ? reinterpret_cast<ColorToMonoFn>(GetProcAddress(mono, "ChangeColorToMono")) : nullptr;
  if (!to_mono) {
    std::fprintf(stderr, "cannot bind ChangeColorToMono: %s\n", pel_module_error_text());
    return 1;
  }

  Picture photo;
  if (!load_picture(PEL_DEMO_PICTURE, photo) || photo.width > kPageWidth || photo.height > kPageHeight - 400) return 1;

  TIFFPAGEINFO rec;
  start_job(rec, 300, 0);
  bool ok = true;
  for (int page = 1; page <= kPages && ok; ++page) {
    rec.pageNumber = static_cast<int16_t>(page);
    for (uint32_t band = 0; band < rec.bandCount && ok; ++band) {
      std::vector<uint8_t> bits = make_band(page, band, to_mono, &photo);
      bool empty = true;
      for (uint8_t b : bits) empty = empty && b == 0;
      rec.bandIndex = band + 1;
      if (empty) {  // the rendering module skips empty bands and counts their lines
        rec.pendingWhiteLines += kBandHeight;
        continue;
      }
      rec.planeBits[0] = bits.data();
      rec.bandHeight = kBandHeight;
      rec.bandTop = static_cast<int32_t>(band * kBandHeight);
      ok = tiff_band(rec, paths);
      rec.planeBits[0] = nullptr;
    }
    ok = ok && tiff_page_end(rec, paths, append);
    std::printf("page %d: %s\n", page, ok ? "appended" : "FAILED");
  }
  // Page 5: a raster file made a page TIFF as it is, then appended like the others.
  if (ok) {
    const std::string drawing = std::string(work) + "/page5.tif";
    ok = call<ConvertFn>("peltifffile.dll", "CreateTIFFFile", PEL_DEMO_DRAWING, drawing.c_str()) == 0;
    std::printf("page 5: drawing %s by CreateTIFFFile\n", ok ? "converted" : "NOT converted");
    if (ok) {
      rec.pageNumber = 5;
      set_path(rec.pageTiff, drawing);
      rec.pageReady = 1;
      ok = append(&rec) == 1;
      DeleteFileA(rec.pageTiff);
      rec.pageTiff[0] = 0;
      rec.pageReady = 0;
    }
    std::printf("page 5: %s\n", ok ? "appended" : "FAILED");
  }
  close();
  FreeLibrary(multi);
  if (!ok) return 1;

  print_tiffinfo(output);
  // The preview's colour page from pages 1 and 2.
  const std::string stem = output.size() > 4 && output.compare(output.size() - 4, 4, ".tif") == 0
                               ? output.substr(0, output.size() - 4)
                               : output;
  const std::string colour = stem + "-colour.tif";
  if (!colour_page(output, colour)) return 1;
  std::printf("colour page: %s\n", colour.c_str());
  print_tiffinfo(colour);

  // The TZMMR path: page 1 on two planes (the second plane empty), enlarged
  // from 300 to 600 dpi, into one container file.
  if (!container.empty()) {
    start_job(rec, 300, 600);
    rec.pageNumber = 1;
    std::vector<uint8_t> empty(static_cast<size_t>(rec.bytesPerLine) * (kBandHeight + 1), 0);
    for (uint32_t band = 0; band < rec.bandCount; ++band) {
      std::vector<uint8_t> bits = make_band(1, band, to_mono);
      rec.bandIndex = band + 1;
      rec.planeBits[0] = bits.data();
      rec.planeBits[1] = empty.data();
      rec.bandHeight = kBandHeight;
      if (call<RecordPathsFn>("peltiffedit.dll", "CreateTIFFData", &rec, &paths) != 1) return 1;
      if (band > 0) {
        if (!rec.bandListsStarted) {
          rec.bandList0 = new_node(nullptr);
          rec.bandList1 = new_node(nullptr);
          append_node(rec.bandList0, rec.pageFile0);
          append_node(rec.bandList1, rec.pageFile1);
          rec.bandListsStarted = 1;
        }
        append_node(rec.bandList0, paths.path[3]);
        append_node(rec.bandList1, paths.path[4]);
      }
    }
    rec.planeBits[0] = rec.planeBits[1] = nullptr;
    if (rec.bandListsStarted) {
      if (call<RecordPathsFn>("peltiffedit.dll", "CombineDrawTIFF", &rec, &paths) != 1) return 1;
      free_list(rec.bandList0);
      free_list(rec.bandList1);
      rec.bandListsStarted = 0;
    }
    if (call<RecordPathsFn>("peltiffedit.dll", "CreateTZMMRFile", &rec, &paths) != 1) return 1;
    std::error_code ec;
    std::filesystem::rename(rec.pageTiff, container, ec);
    if (ec) std::filesystem::copy_file(rec.pageTiff, container,
                                       std::filesystem::copy_options::overwrite_existing, ec);
    if (ec) return 1;
    DeleteFileA(rec.pageTiff);
    std::printf("TZMMR container: %s (%ju bytes)\n", container.c_str(),
                static_cast<uintmax_t>(std::filesystem::file_size(container)));
  }
  FreeLibrary(mono);
  std::filesystem::remove_all(work);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
    std::fputs("usage: tiffjobdemo OUTPUT.tif [CONTAINER.mmr]\n"
            "writes a five-page MMR TIFF job (and its TZMMR container) and a colour page beside it\n", stdout);
    return 0;
  }
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: %s OUTPUT.tif [CONTAINER.mmr]\n", argv[0]);
    return 2;
  }
  return run(argv[1], argc == 3 ? argv[2] : "");
}
