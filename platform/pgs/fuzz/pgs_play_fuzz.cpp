// A whole .pgs script played through the engine onto the reference
// module's page: documents, pages, pens, fonts, paths, clips, text and
// images of any size and position. The spooler's side is kept in memory;
// images are read from a folder of the run's own holding one of each kind.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "pel_fuzz_folder.h"
#include "pgs_player.h"
#include "platform/gdispool.h"
#include "platform/pgs_script.h"
#include "platform/winddi.h"
#include "platform/winmodule.h"

namespace {
std::string g_images;
size_t g_written = 0;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The page is the module's fixed 800 x 1000 at 300 dpi in bands of 256
  // lines, whatever paper the script asks for.
  HMODULE module = LoadLibraryA(PEL_FUZZ_REFDRV);
  using Set = void (*)(LONG, LONG, LONG, ULONG, ULONG, ULONG);
  auto set = module ? reinterpret_cast<Set>(GetProcAddress(module, "TestDrv_Set")) : nullptr;
  if (!set) return 0;
  set(800, 1000, 256, 0x40002410, 0x42B, HT_FORMAT_1BPP);
  GdiSpoolHooks h;
  h.open_printer = [](const std::u16string& name, HANDLE* out) {
    *out = reinterpret_cast<HANDLE>(1);
    return name == u"Fuzz" ? TRUE : FALSE;
  };
  h.close_printer = [](HANDLE) { return TRUE; };
  h.driver_files = [](HANDLE, std::string* module_path, std::string* data_file) {
    *module_path = PEL_FUZZ_REFDRV;
    *data_file = "";
    return TRUE;
  };
  h.start_doc = [](HANDLE, const std::u16string&, const std::u16string&) { return DWORD{1}; };
  h.start_page = h.end_page = h.end_doc = h.abort_doc = [](HANDLE) { return TRUE; };
  h.write = [](HANDLE, const void*, DWORD size, DWORD* written) {
    g_written += size;
    *written = size;
    return TRUE;
  };
  GdiSetSpoolHooks(h);
  const std::string dir = pel_fuzz::folder() + "/images";
  pel_fuzz::put(dir + "/a.pbm", "P1\n3 2\n1 0 1\n0 1 0\n");
  pel_fuzz::put(dir + "/b.pgm", "P2\n2 2\n15\n0 5\n10 15\n");
  pel_fuzz::put(dir + "/c.ppm", std::string("P6\n2 1\n255\n\xff\x00\x00\x00\x00\xff", 17));
  g_images = dir;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (g_images.empty()) __builtin_trap();
  pel::pgs::ParseOptions options;
  options.base_folder = g_images;
  pel::pgs::Script script;
  std::string error;
  if (!pel::pgs::parse_script(std::string(reinterpret_cast<const char*>(data), size), options, &script, &error))
    return 0;
  pel::pgs::PlayOptions play;
  play.printer = u"Fuzz";
  std::vector<unsigned> jobs;
  if (!pel::pgs::play_script(script, play, &error, &jobs) && error.rfind("line ", 0) != 0)
    __builtin_trap();  // a failed call names its line
  return 0;
}
