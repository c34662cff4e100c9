// pelsetup: the printer installer wizard. It runs from the medium's setup/
// folder, beside its settings, string tables, resources and the plug-in
// dispatcher; see README for the command line and the exit codes.
#include "app/setuputilityapp.h"
#include "pages/pagetable.h"

int main(int argc, char** argv) {
  theApp.InitInstance(argc, argv, &CreateWizardPage);
  // Linux keeps 8 bits of the status; the log holds the whole code.
  return theApp.ExitInstance() & 0xFF;
}
