// diskwright: writes setup disks of the installed printers' models. It reads
// no command line and sets no exit status of its own.
#include "tzludwrightapp.h"

int main() {
  CTzLuDwrightApp app;
  app.InitInstance();
  return 0;
}
