// The viewer's scale INI as any bytes: what ReadScaleInfo takes from it keeps
// to its ranges, and writing it back (into the same file and into a new one)
// reads back as the same settings, with the file's other values untouched.
#include <cstdint>
#include <cstdio>
#include <string>

#include "RstInterface.h"
#include "pel_fuzz_folder.h"
#include "platform/utf.h"
#include "platform/winfile.h"
#include "platform/winprofile.h"

namespace {

const std::string& folder() {
  static const std::string& dir = []() -> const std::string& {
    const std::string& d = pel_fuzz::folder();
    // One batch held for the whole run: the writes need no sync each.
    std::u16string wide;
    pel::utf8_to_utf16(d, wide);
    static PelSyncBatch* batch = new PelSyncBatch(wide.c_str());
    (void)batch;
    return d;
  }();
  return dir;
}

void check(bool ok) {
  if (!ok) __builtin_trap();
}

struct Settings {
  int scaleMode, displayScaling, outputResolution;
  double planeDivisor;
  bool operator==(const Settings&) const = default;
};

Settings read(const char* path) {
  CRstInterface r;
  r.ReadScaleInfo(path);
  return {r.scaleMode, r.displayScaling, r.outputResolution, r.planeDivisor};
}

std::string other(const char* path) {
  char value[512] = {};
  GetPrivateProfileStringA("PAGE", "LAST", "\x01", value, sizeof value, path);
  return value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string ini = folder() + "/Vellgdi.ini", fresh = folder() + "/fresh.ini";
  pel_fuzz::put(ini, data, size);
  std::remove(fresh.c_str());

  const Settings first = read(ini.c_str());
  check(first.outputResolution >= 1 && first.outputResolution <= 600);
  check(first.displayScaling >= 0 && first.displayScaling <= 3);
  check(first.scaleMode == CRstInterface::kScaleRescon || first.scaleMode == CRstInterface::kScaleRunLengthOr);
  const std::string kept = other(ini.c_str());

  CRstInterface writer;
  writer.ReadScaleInfo(ini.c_str());
  writer.WriteScaleInfo(fresh.c_str());
  check(read(fresh.c_str()) == first);
  writer.WriteScaleInfo(ini.c_str());
  check(read(ini.c_str()) == first);
  check(other(ini.c_str()) == kept);
  return 0;
}
