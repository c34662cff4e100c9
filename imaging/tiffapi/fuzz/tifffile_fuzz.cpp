// The page-file library and the band exports of the edit library on hostile
// files and band bitmaps, loaded by name as the rendering module loads them.
// The last byte of the input picks the call, the one before it its
// parameters; the rest is the file (or the band bitmap) the call is given.
#include <dirent.h>
#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "pel_fuzz_folder.h"
#include "tiffpageinfo.h"

namespace {

// dlsym returns a bare void*, so nothing checks these signatures against the libraries; each has
// to match the export it is cast for.
typedef int32_t (*PageFn)(TIFFPAGEINFO*, TIFFWORKPATHS*);
typedef int32_t (*TargetFn)(TIFFPAGEINFO*, TIFFWORKPATHS*, int32_t);
typedef int32_t (*ConvertFn)(const char*, const char*);
typedef int32_t (*KindFn)(TIFFPAGEINFO*, int32_t*, int32_t*);

// Looks up one export and ends the process if it is absent. A module that failed to load arrives
// here as null and ends the same way, so no caller has to check the result.
void* symbol(void* module, const char* name) {
  void* f = module ? dlsym(module, name) : nullptr;
  if (!f) {
    std::fprintf(stderr, "tifffile_fuzz: %s missing: %s\n", name, dlerror());
    std::abort();
  }
  return f;
}

// Built once, on the first input. The modules are not closed again, so the function pointers hold
// for the life of the process.
struct Libraries {
  ConvertFn convert;
  PageFn from_memory, white, comb, clip, nup, offset, margins, edge, data, draw;
  TargetFn comb_white, rotate, combine_white;
  KindFn kind;
  std::string dir;

  Libraries() {
    char self[4096];
    // readlink writes no terminating zero; one byte of the buffer is held back for it.
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) std::abort();
    self[n] = 0;
    std::string bin(self);
    // Cuts the program name off: /a/b/prog becomes /a/b, the folder in which both libraries are
    // expected.
    bin.resize(bin.rfind('/'));
    // RTLD_NOW makes an unresolved symbol fail here and not in the middle of an input. RTLD_LOCAL
    // keeps the symbols of each library out of the other's lookups.
    void* file = dlopen((bin + "/peltifffile.so").c_str(), RTLD_NOW | RTLD_LOCAL);
    void* edit = dlopen((bin + "/peltiffedit.so").c_str(), RTLD_NOW | RTLD_LOCAL);
    convert = reinterpret_cast<ConvertFn>(symbol(file, "CreateTIFFFile"));
    from_memory = reinterpret_cast<PageFn>(symbol(file, "CreateTIFFFileFromMemory"));
    white = reinterpret_cast<PageFn>(symbol(file, "CreateWhiteTIFFFile"));
    comb = reinterpret_cast<PageFn>(symbol(file, "CombTIFFFile"));
    comb_white = reinterpret_cast<TargetFn>(symbol(file, "CombWhiteTIFFFile"));
    clip = reinterpret_cast<PageFn>(symbol(file, "N_RST_ClipTiff"));
    rotate = reinterpret_cast<TargetFn>(symbol(file, "RotateTIFFFile"));
    nup = reinterpret_cast<PageFn>(symbol(file, "CreateNupTIFFFile"));
    offset = reinterpret_cast<PageFn>(symbol(file, "N_RST_OffsetTiff"));
    margins = reinterpret_cast<PageFn>(symbol(file, "N_RST_TopUnderMarginTiff"));
    kind = reinterpret_cast<KindFn>(symbol(file, "N_RST_GetTiffFileKind"));
    edge = reinterpret_cast<PageFn>(symbol(file, "N_RST_CreateMargin"));
    data = reinterpret_cast<PageFn>(symbol(edit, "CreateTIFFData"));
    combine_white = reinterpret_cast<TargetFn>(symbol(edit, "CombineWhiteTIFF"));
    draw = reinterpret_cast<PageFn>(symbol(edit, "CombineDrawTIFF"));
    dir = pel_fuzz::folder() + "/work";
    // An existing folder also makes mkdir fail, so the run starts from a work folder that nobody
    // else has filled.
    if (mkdir(dir.c_str(), 0700) != 0) std::abort();
  }
  // Deletes the files but keeps the folder, so that what one input left behind cannot change the
  // result of the next.
  void empty() const {
    if (DIR* d = opendir(dir.c_str())) {
      while (dirent* e = readdir(d))
        if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
          std::remove((dir + "/" + e->d_name).c_str());
      closedir(d);
    }
  }
  std::string put(const char* name, const uint8_t* bytes, size_t size) const {
    std::string path = dir + "/" + name;
    pel_fuzz::put(path, bytes, size);
    return path;
  }
};

// Taking the slot as an array reference keeps its size known: a path too long for it is cut and
// still terminated.
void name(char (&slot)[TIFFAPI_PATH_MAX], const std::string& path) {
  std::snprintf(slot, sizeof slot, "%s", path.c_str());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Libraries libs;
  // Of a 10-byte input, bytes 0 to 7 are the file, byte 8 is the parameter and byte 9 the call. A
  // missing byte counts as 0, so even an empty input runs a call, on an empty file.
  const uint8_t op = size > 0 ? data[size - 1] : 0;
  const uint8_t param = size > 1 ? data[size - 2] : 0;
  const size_t file_size = size > 2 ? size - 2 : 0;

  auto r = std::make_unique<TIFFPAGEINFO>();
  auto p = std::make_unique<TIFFWORKPATHS>();
  // Zeroed records mean null pointers, empty paths and switched-off options wherever a case below
  // sets nothing.
  std::memset(r.get(), 0, sizeof *r);
  std::memset(p.get(), 0, sizeof *p);
  r->dpi = r->sourceDpi = 600;
  r->landscape = (param >> 7) & 1;
  name(p->path[0], libs.dir);
  // Written anew for each input. Both planes name the same file, so a call that handles the planes
  // in turn meets the same content twice.
  const std::string page = libs.put("page.tif", data, file_size);
  name(r->pageFile0, page);
  name(r->pageFile1, page);
  // Cases 0 to 10 have their own labels and 11 falls to the default: a last byte of 23 gives 11,
  // one of 255 gives 3.
  switch (op % 12) {
    case 0:
      libs.convert(page.c_str(), (libs.dir + "/out.tif").c_str());
      break;
    case 1: {
      // A band bitmap of the size the parameters give, in a buffer of exactly
      // the size the record states.
      if (file_size < 8) break;
      // The size comes straight from the input and need not agree with the bytes that follow it.
      // memcpy reads it without asking for alignment.
      uint32_t width, height;
      std::memcpy(&width, data, 4);
      std::memcpy(&height, data + 4, 4);
      std::vector<uint8_t> bits(data + 8, data + file_size);
      // data() of an empty vector may be null; one zero byte keeps the plane pointer valid, and
      // the stated buffer size then is 1.
      if (bits.empty()) bits.push_back(0);
      r->bandWidth = width;
      r->bandHeight = height;
      r->pageWidth = width;
      r->pageHeight = height;
      // A parameter of 13 gives band 2, scale method 2 and an output resolution of 300.
      r->bandIndex = 1 + (param & 1);
      r->scaleMethod = param >> 1 & 3;
      r->outputDpi = param & 8 ? 300 : 0;
      r->planeBits[0] = bits.data();
      r->bandBufferSize = static_cast<uint32_t>(bits.size());
      r->pageFile0[0] = '\0';
      libs.from_memory(r.get(), p.get());
      break;
    }
    case 2: {
      // The page as both bands of a page, stacked.
      TIFFBANDNODE nodes[3] = {};
      nodes[0].next = &nodes[1];
      // Bit 0 decides whether the list carries one band file or two. The nodes live on the stack,
      // so the list is good only within this case.
      nodes[1].next = param & 1 ? &nodes[2] : nullptr;
      name(nodes[1].path, libs.put("band1.tif", data, file_size));
      name(nodes[2].path, page);
      r->bandList0 = &nodes[0];
      libs.comb(r.get(), p.get());
      break;
    }
    case 3:
      r->pendingWhiteLines = param * 7u;
      r->bandWidth = 64u << (param & 3);
      // The second call works on what the first left in the records, and runs only when the first
      // returned 0.
      if (libs.white(r.get(), p.get()) == 0) libs.comb_white(r.get(), p.get(), 1);
      break;
    case 4:
      name(p->path[4], libs.put("white.tif", data, file_size));
      name(p->path[2], page);
      libs.comb_white(r.get(), p.get(), param & 1);
      break;
    case 5:
      r->clipMode = 1 + param % 3;
      libs.clip(r.get(), p.get());
      break;
    case 6:
      // Angles 0, 90, 180 and 270, so an angle that turns nothing is tried as well.
      libs.rotate(r.get(), p.get(), 90 * (param % 4));
      break;
    case 7:
      r->offsetOn = 1;
      r->offsetMode = param & 1;
      r->offsetEdge = 2 + ((param >> 1) & 1);
      // A parameter of 75 gives mode 1, edge 3, 35 across and 10 down.
      r->offsetX = param % 40;
      r->offsetY = param % 13;
      libs.offset(r.get(), p.get());
      break;
    case 8: {
      r->marginsOn = 1;
      r->swapMargins = param & 1;
      r->topMargin = param % 32;
      // The fields share bits: a parameter of 75 swaps the margins, with 11 on top and 36 at the
      // bottom.
      r->bottomMargin = (param >> 3) % 16 * 4;
      libs.margins(r.get(), p.get());
      int32_t orientation = 0, size_code = 0;
      // Asks for the kind of the page file as the margin call has just left it.
      libs.kind(r.get(), &orientation, &size_code);
      break;
    }
    case 9:
      r->labelMarginOn = 1;
      r->labelMarginSide = param & 3;
      libs.edge(r.get(), p.get());
      break;
    case 10:
      r->nupMode = 1 + param % 3;
      // Fills the sheet completely: two pages in mode 1, four in modes 2 and 3.
      r->nupPageCount = r->nupMode == 1 ? 2 : 4;
      r->outputWidth = 64u << (param >> 6 & 1);
      r->outputHeight = 64;
      for (uint32_t i = 0; i < r->nupPageCount; ++i) {
        name(r->nupFiles0[i], page);
        name(r->nupFiles1[i], page);
      }
      libs.nup(r.get(), p.get());
      break;
    default:
      // The edit library's band joins: the page over itself as drawn bands.
      name(p->path[3], libs.put("band3.tif", data, file_size));
      name(p->path[4], libs.put("band4.tif", data, file_size));
      if (param & 1) libs.draw(r.get(), p.get());
      else libs.combine_white(r.get(), p.get(), param >> 1 & 1);
      break;
  }
  libs.empty();
  return 0;
}
