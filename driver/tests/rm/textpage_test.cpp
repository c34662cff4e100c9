// A line of text printed through the stand-in lands where Ghostscript puts
// the same DejaVu text of the script's PostScript twin.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "pgs_page.h"

namespace {

// Prints one short script through the printer, renders the same script and job with Ghostscript,
// and compares the ink boxes of the two single pages edge by edge.
TEST(TextPage, InkBoxOfALineAgreesWithGhostscript) {
  if (std::system("command -v gs > /dev/null") != 0) GTEST_SKIP() << "Ghostscript is missing (scripts/deps.sh)";
  PgsPrinter printer;
  ASSERT_TRUE(printer.ok());
  const std::string script =
      "paper 60 40\nstartdoc \"text\"\nstartpage\ntextcolor 0 0 0\nfont \"DejaVu Sans\" 4\n"
      "text 8 12 \"Hamburg 42\"\nendpage\nenddoc\n";
  PgsJob job;
  PgsOutput out;
  std::string error;
  ASSERT_TRUE(printer.print(script, job, &out, &error)) << error;
  // Stops here on any other count, since pages[0] is read below.
  ASSERT_EQ(out.pages.size(), 1u);
  std::vector<Page> gs;
  ASSERT_TRUE(printer.ghostscript(script, job, out, &gs, &error)) << error;
  ASSERT_EQ(gs.size(), 1u);
  const Box printed = pgs_pages::ink_box(out.pages[0].black);
  const Box rendered = pgs_pages::ink_box(gs[0]);
  // Two blank pages could agree, so both boxes must have width before their edges are compared.
  ASSERT_LT(rendered.l, rendered.r);
  ASSERT_LT(printed.l, printed.r);
  // The tolerance is inclusive: 100 against 102 passes, 103 fails.
  EXPECT_NEAR(printed.l, rendered.l, 2);
  EXPECT_NEAR(printed.t, rendered.t, 2);
  EXPECT_NEAR(printed.r, rendered.r, 2);
  EXPECT_NEAR(printed.b, rendered.b, 2);
}

}  // namespace
