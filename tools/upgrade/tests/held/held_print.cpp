// A printing process that holds the driver's rendering module while another
// process replaces the driver: it makes the DC and starts a page, says so in
// READY, waits for GO, then draws and ends the job into OUTPUT.
//   uplift_held_print PRINTER OUTPUT READY GO
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "../../../../platform/tests/common/wait_until.h"
#include "platform/utf.h"
#include "platform/wingdi.h"

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: uplift_held_print PRINTER OUTPUT READY GO\n");
    return 2;
  }
  std::u16string printer, output;
  pel::utf8_to_utf16(argv[1], printer);
  pel::utf8_to_utf16(argv[2], output);
  HDC dc = CreateDCW(nullptr, printer.c_str(), nullptr, nullptr);
  if (!dc) {
    std::fprintf(stderr, "uplift_held_print: no device context\n");
    return 1;
  }
  DOCINFOW doc{sizeof(DOCINFOW), u"held job", output.c_str(), nullptr, 0};
  if (StartDocW(dc, &doc) <= 0 || StartPage(dc) <= 0) {
    std::fprintf(stderr, "uplift_held_print: the job did not start\n");
    DeleteDC(dc);
    return 1;
  }
  std::ofstream(argv[3]) << "started\n";
  // The other side always writes GO or ends the test; a minute is its bound.
  const pel_test::Waited go =
      pel_test::wait_until("GO", 60, [&] { return ::access(argv[4], F_OK) == 0; }, ::getppid());
  if (!go) std::fprintf(stderr, "uplift_held_print: %s\n", go.why.c_str());
  Rectangle(dc, 100, 100, 2000, 1500);
  TextOutW(dc, 200, 200, u"held through an upgrade", 23);
  const bool done = EndPage(dc) > 0 && EndDoc(dc) > 0;
  DeleteDC(dc);
  if (!done) std::fprintf(stderr, "uplift_held_print: the job did not end\n");
  return done ? 0 : 1;
}
