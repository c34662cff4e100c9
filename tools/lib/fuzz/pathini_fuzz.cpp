// Any bytes as PATH.INI beside the program, read for several languages.
#include <cstddef>
#include <cstdint>
#include <string>

#include "pel_fuzz_folder.h"
#include "lu/tzlupath.h"
#include "platform/programpath.h"
#include "platform/winmodule.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string program = pel_fuzz::folder() + "/setup/tool";
  pel_set_program_path(program.c_str());
  pel_fuzz::put(pel_fuzz::folder() + "/setup/PATH.INI", data, size);
  CTzLuPath path;
  // One reader serves all five languages, so a later call also meets whatever the earlier ones
  // left in it; the list is new for each language, so no paths carry over.
  for (WORD lang : {WORD(1033), WORD(1041), WORD(2052), WORD(1028), WORD(1046)}) {
    CStringList list;
    path.GetDriverPathList(&list, lang);
  }
  return 0;
}
