// uplift: upgrades the installed drivers of the supported printer families
// to the version on the medium it lies on. With a family's first name it
// upgrades that family without a window, with its second name it only
// checks it; the exit status is the library's exit code (its low 8 bits).
#include <cstdio>
#include <cstring>
#include <string>

#include "lu/state.h"
#include "platform/utf.h"
#include "tzluupliftapp.h"

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
    std::fputs("usage: uplift FAMILY        upgrade the installed drivers of FAMILY to this medium's version\n"
            "       uplift FAMILYCHK     only compare: 100 the same, 101 newer, 102 older installed\n"
            "uplift lies on the installation medium and reads its files there\n", stdout);
    return 0;
  }
  // The whole text after the program's name, as one string.
  std::string line;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) line += ' ';
    line += argv[i];
  }
  std::u16string commandLine;
  pel::utf8_to_utf16(line, commandLine);
  int code;
  {
    CTzLuUpliftApp app;
    app.InitInstance(commandLine);
    code = app.ExitInstance();
  }
  return TzLu_ExitStatus(code);
}
