// The TIFF libraries' page operations on a hostile page file, called as the
// rendering module calls them: the libraries are loaded by name and handed a
// page record whose plane files are the fuzzed page. The last byte of the
// input picks the operation, the one before it its parameters.
#include <dirent.h>
#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "pel_fuzz_folder.h"
#include "tiffpageinfo.h"

namespace {

typedef int32_t (*PageFn)(TIFFPAGEINFO*, TIFFWORKPATHS*);
typedef int32_t (*AngleFn)(TIFFPAGEINFO*, TIFFWORKPATHS*, int32_t);
typedef int (*ObjectFn)(const char*);
typedef int (*FileFn)(TIFFPAGEINFO*);
typedef int (*DeleteFn)();

void* symbol(void* module, const char* name) {
  void* f = module ? dlsym(module, name) : nullptr;
  if (!f) {
    std::fprintf(stderr, "tiffapi_pages_fuzz: %s missing: %s\n", name, dlerror());
    std::abort();
  }
  return f;
}

// The libraries beside this program, and a work folder of its own.
struct Libraries {
  PageFn clip, margins, offset, nup, container;
  AngleFn rotate;
  ObjectFn create_object;
  FileFn create_file;
  DeleteFn delete_object;
  std::string dir;

  Libraries() {
    char self[4096];
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) std::abort();
    self[n] = 0;
    std::string bin(self);
    bin.resize(bin.rfind('/'));
    void* edit = dlopen((bin + "/peltiffedit.so").c_str(), RTLD_NOW | RTLD_LOCAL);
    void* multi = dlopen((bin + "/pelmultitiff.so").c_str(), RTLD_NOW | RTLD_LOCAL);
    clip = reinterpret_cast<PageFn>(symbol(edit, "ClipTIFF"));
    margins = reinterpret_cast<PageFn>(symbol(edit, "TopUnderMarginTIFF"));
    offset = reinterpret_cast<PageFn>(symbol(edit, "OffsetTIFF"));
    nup = reinterpret_cast<PageFn>(symbol(edit, "CreateNupTIFF"));
    container = reinterpret_cast<PageFn>(symbol(edit, "CreateTZMMRFile"));
    rotate = reinterpret_cast<AngleFn>(symbol(edit, "RotateTIFF"));
    create_object = reinterpret_cast<ObjectFn>(symbol(multi, "CreateMultiTIFFObject"));
    create_file = reinterpret_cast<FileFn>(symbol(multi, "CreateMultiTIFFFile"));
    delete_object = reinterpret_cast<DeleteFn>(symbol(multi, "DeleteMultiTIFFObject"));
    dir = pel_fuzz::folder() + "/work";
    if (mkdir(dir.c_str(), 0700) != 0) std::abort();
  }
  // Every file an operation left in the folder goes.
  void empty() const {
    if (DIR* d = opendir(dir.c_str())) {
      while (dirent* e = readdir(d))
        if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
          std::remove((dir + "/" + e->d_name).c_str());
      closedir(d);
    }
  }
  std::string put(const char* name, const uint8_t* data, size_t size) const {
    std::string path = dir + "/" + name;
    pel_fuzz::put(path, data, size);
    return path;
  }
};

void name(char (&slot)[TIFFAPI_PATH_MAX], const std::string& path) {
  std::snprintf(slot, sizeof slot, "%s", path.c_str());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  static Libraries libs;
  const uint8_t op = data[size - 1], param = data[size - 2];
  const uint8_t* page = data;
  const size_t page_size = size - 2;

  TIFFPAGEINFO r;
  TIFFWORKPATHS p;
  std::memset(&r, 0, sizeof r);
  std::memset(&p, 0, sizeof p);
  r.dpi = r.sourceDpi = 600;
  r.landscape = (param >> 7) & 1;
  name(p.path[0], libs.dir);
  // Both planes are the fuzzed page.
  name(r.pageFile0, libs.put("plane0.tif", page, page_size));
  name(r.pageFile1, libs.put("plane1.tif", page, page_size));
  switch (op % 7) {
    case 0:
      r.clipMode = 1 + param % 3;
      libs.clip(&r, &p);
      break;
    case 1:
      libs.rotate(&r, &p, 90 * (1 + param % 3));
      break;
    case 2:
      r.swapMargins = param & 1;
      r.topMargin = param % 32;
      r.bottomMargin = (param >> 3) % 16 * 4;
      libs.margins(&r, &p);
      break;
    case 3:
      r.offsetMode = param & 1;
      r.offsetEdge = 2 + ((param >> 1) & 1);
      r.offsetX = param % 40;
      r.offsetY = param % 13;
      libs.offset(&r, &p);
      break;
    case 4: {
      // Two-up or four-up of the page over itself.
      r.nupMode = 1 + param % 3;
      r.nupPageCount = r.nupMode == 1 ? 2 : 4;
      r.outputWidth = 64u << (param >> 6 & 1);
      r.outputHeight = 64;
      for (uint32_t i = 0; i < r.nupPageCount; ++i) {
        name(r.nupFiles0[i], r.pageFile0);
        name(r.nupFiles1[i], r.pageFile1);
      }
      libs.nup(&r, &p);
      break;
    }
    case 5:
      r.outputDpi = (param & 1) ? 300 : 600;
      libs.container(&r, &p);
      break;
    default: {
      // The page appended twice to a multi-page file.
      const std::string out = libs.dir + "/MLT0001.TMP";
      if (libs.create_object(out.c_str()) == 0) {
        name(r.pageTiff, r.pageFile0);
        libs.create_file(&r);
        name(r.pageTiff, r.pageFile1);
        libs.create_file(&r);
        libs.delete_object();
      }
      break;
    }
  }
  libs.empty();
  return 0;
}
