// The .pgs parser on arbitrary text, with its PostScript writer behind it.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/pgs_postscript.h"
#include "platform/pgs_script.h"
#include "platform/pnm_image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  pel::pgs::ParseOptions options;
  options.load_images = false;  // no file access from fuzz input
  pel::pgs::Script script;
  std::string error;
  if (pel::pgs::parse_script(text, options, &script, &error)) {
    pel::pgs::PostScriptOptions ps;
    ps.resolve_fonts = false;  // the system's fonts are not under test
    (void)pel::pgs::to_postscript(script, ps);
  } else if (!script.commands.empty() || error.rfind("line ", 0) != 0) {
    __builtin_trap();  // a refused script leaves nothing and names its line
  }
  pel::pgs::PnmImage image;
  (void)pel::pgs::read_pnm(text, &image, &error);
  return 0;
}
