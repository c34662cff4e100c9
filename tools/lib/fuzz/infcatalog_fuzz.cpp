// Any bytes as an INF in the program's driver folder (which links back up
// to the program's), through the engine's catalogue: the search with its
// signature, reader and family filters, the model names of the INFs found,
// and each model selected by name.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "pel_fuzz_folder.h"
#include "lu/tzluinst.h"
#include "lu_families.h"
#include "platform/programpath.h"
#include "platform/utf.h"

namespace {

void check(bool ok) {
  if (!ok) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string program = [] {
    const std::string p = pel_fuzz::folder() + "/prog/tool";
    pel_set_program_path(p.c_str());
    // A link back up the tree: the search must see each folder once.
    std::filesystem::create_directories(pel_fuzz::folder() + "/prog/drivers");
    std::filesystem::create_directory_symlink("..", pel_fuzz::folder() + "/prog/drivers/up");
    return p;
  }();
  pel_fuzz::put(pel_fuzz::folder() + "/prog/drivers/driver.inf", data, size);
  static LuFamilies families(6);
  CTzLuInst engine;
  engine.SetSilentMode(1);
  engine.OS = TZLU_OS_WIN64;
  engine.SetSUTINIDataIntercace(&families);
  // Families 2 and 5 support the models "Two" and "Five".
  CStringList two, five;
  two.AddTail(u"Two");
  five.AddTail(u"Five");
  engine.SetSupportModelList(2, two);
  engine.SetSupportModelList(5, five);
  CTzLuInst::ClearInfCatalog();
  DWORD used = 7;
  if (engine.SetDriverPath(1, &used)) {
    check(used == 0 && CTzLuInst::InfList()->GetCount() == 1);
    const CStringList& models = *engine.GetModelNameList();
    check(models.GetCount() == CTzLuInst::ModelInfList()->GetCount());
    for (const auto& model : models) {
      check(!model.empty());
      WCHAR inf[TZLU_MAX_PATH] = {}, dir[TZLU_MAX_PATH] = {}, file[TZLU_MAX_PATH] = {};
      check(engine.GetInfByModelName(model.c_str(), inf, dir, file) == 1);
      engine.SelectModelName(model.c_str());
    }
  } else {
    check(CTzLuInst::InfList()->IsEmpty());
  }
  CStringList all;
  engine.GetDrvInfList(all);
  check(all.GetCount() <= 1);
  return 0;
}
