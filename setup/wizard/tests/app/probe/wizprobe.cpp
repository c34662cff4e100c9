// The wizard as pelsetup runs it, with a script in place of the user:
// PEL_WIZ_SCRIPT holds the steps (wizscript.h), and what the modal windows
// showed goes to the file PEL_WIZ_SEEN when the wizard ends.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/setuputilityapp.h"
#include "pages/pagetable.h"
#include "wizscript.h"

int main(int argc, char** argv) {
  const char* steps = std::getenv("PEL_WIZ_SCRIPT");
  wizscript::Script script(steps ? steps : "");
  pel_set_idle_script([&](HWND modal) { return script.Turn(modal); });
  theApp.InitInstance(argc, argv, &CreateWizardPage);
  const int code = theApp.ExitInstance() & 0xFF;
  if (const char* seen = std::getenv("PEL_WIZ_SEEN"))
    if (FILE* f = std::fopen(seen, "w")) {
      std::fputs(script.seen.c_str(), f);
      std::fclose(f);
    }
  pel_set_idle_script(nullptr);
  return code;
}
