// pelsetup: the printer installer wizard. It runs from the medium's setup/
// folder, beside its settings, string tables, resources and the plug-in
// dispatcher; see README for the command line and the exit codes.
#include <cstdio>
#include <cstring>

#include "app/setuputilityapp.h"
#include "pages/pagetable.h"

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
    std::fputs("usage: pelsetup                         the installer wizard, in a window\n"
            "       pelsetup s [ARGUMENT VALUE]...   silent: no window, the exit status tells the outcome\n"
            "arguments: mn MODEL, ip ADDRESS, pn PORT, un UNC, dt DRIVERS, cm COMMUNITY, na PRINTER,\n"
            "           dp (make it the default printer), l LOGFILE\n"
            "exit status: 0 success, 87 bad argument, 67 failure, 82 already running, 105 restarting, 194 restart needed\n", stdout);
    return 0;
  }
  theApp.InitInstance(argc, argv, &CreateWizardPage);
  // Linux keeps 8 bits of the status; the log holds the whole code.
  return theApp.ExitInstance() & 0xFF;
}
