// Any bytes as a driver INF of a setup medium, through the engine's INF
// readers: the models-section lookup for all names and for each model, then
// per model the file lists, core sections, data section and AddReg lines
// (each split), and the INF's driver type and family.
#include <cstddef>
#include <cstdint>
#include <string>

#include "pel_fuzz_folder.h"
#include "lu/tzluinst.h"
#include "platform/utf.h"

namespace {

class Engine : public CTzLuInst {
 public:
  using CTzLuInst::GetModelSectionName;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string inf = pel_fuzz::folder() + "/media/driver.inf";
  static const std::u16string infW = [] {
    std::u16string w;
    pel::utf8_to_utf16(inf, w);
    return w;
  }();
  pel_fuzz::put(inf, data, size);
  Engine engine;
  engine.SetSilentMode(1);
  WCHAR names[4096] = {};
  const int n = engine.GetModelSectionName(infW.c_str(), nullptr, names, 4096);
  int models = 0;
  for (const WCHAR* p = names; n > 0 && *p && p < names + 4096 && models < 64; p += pel::wide_length(p) + 1, ++models) {
    WCHAR line[260] = {};
    engine.GetModelSectionName(infW.c_str(), p, line, 260);
    // Model names are keys in double quotes.
    std::u16string model(p);
    if (model.size() >= 2 && model.front() == u'"' && model.back() == u'"') model = model.substr(1, model.size() - 2);
    CStringList sources, folders, installed, sections, lines;
    engine.GetCopyFiles(infW.c_str(), model.c_str(), sources, folders, installed);
    engine.GetCoreDriverSectionList(infW.c_str(), model.c_str(), sections);
    _TZPRTINS_INFO info{};
    engine.GetDataSection(infW.c_str(), model.c_str(), &info);
    engine.GetAddRegistry(infW.c_str(), model.c_str(), lines);
    for (const auto& l : lines) {
      HKEY root = nullptr;
      WCHAR subkey[260], name[260], value[260];
      CTzLuInst::SplitAddRegistry(l.c_str(), &root, subkey, name, value);
    }
  }
  int type = 0, kind = 0;
  engine.GetDriverType(infW.c_str(), &type);
  engine.GetInfDrvKind(infW.c_str(), &kind);
  return 0;
}
