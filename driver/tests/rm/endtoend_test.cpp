// Whole jobs judged only by the bytes the FILE: port got: the PJL framing
// through our checker, each page cut out of the job and read by tiffinfo
// and libtiff, its shapes against Ghostscript's render of the script, and
// the copies a job asks for.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "monitor_env.h"
#include "pgs_page.h"
#include "platform/utf.h"
#include "platform/winreg.h"
#include "platform/winspool.h"

// The model name the monitor is told (the fixture has none; see
// delivery_test.cpp).
extern const char16_t* g_modelName;

namespace {

const std::string kUel = "\x1b%-12345X";

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A command's standard output and error, and its exit status.
std::string ShellAll(const std::string& command, int* status) { return Shell(command + " 2>&1", status); }

std::string Quoted(const std::string& s) { return "'" + s + "'"; }

// The job's text outside page data: the PJL lines, each page's data
// replaced by "<page>".
struct Job {
  std::vector<std::string> pages;
  std::string text;
};

Job Cut(const std::string& bytes) {
  Job job;
  const std::string lang = "@PJL ENTER LANGUAGE = ";
  size_t pos = 0;
  for (size_t at; (at = bytes.find(lang, pos)) != std::string::npos;) {
    const size_t eol = bytes.find('\n', at);
    if (eol == std::string::npos) break;
    job.text += bytes.substr(pos, eol + 1 - pos);
    pos = eol + 1;
    if (bytes.compare(pos, kUel.size() + 1, kUel + "\n") == 0) {
      job.text += "<copy>";  // a copy by reference carries no data
      continue;
    }
    const size_t end = bytes.find("\n" + kUel + "\n", pos);
    if (end == std::string::npos) break;
    job.pages.push_back(bytes.substr(pos, end - pos));
    job.text += "<page>";
    pos = end;
  }
  job.text += bytes.substr(pos);
  return job;
}

int Count(const std::string& text, const std::string& what) {
  int n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

class EndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(printer_.ok());
    if (std::system("command -v tiffinfo > /dev/null && command -v gs > /dev/null") != 0)
      GTEST_SKIP() << "tiffinfo or Ghostscript is missing (scripts/deps.sh)";
    // The model as the demo prints on it: a device taking a PJL job header
    // (printer data, not a device-mode item), in the data files the
    // spooler's copy of the driver reads.
    std::vector<BYTE> buffer(4096);
    DWORD needed = 0;
    ASSERT_TRUE(GetPrinterDriverW(printer_.fixture().handle(), nullptr, 2, buffer.data(), DWORD(buffer.size()),
                                  &needed));
    std::string data;
    ASSERT_TRUE(pel::utf16_to_utf8(reinterpret_cast<DRIVER_INFO_2W*>(buffer.data())->pDataFile, data));
    folder_ = std::filesystem::path(data).parent_path().string();
    makeModel("");
  }
  // The demo's model in the driver's data file; `change` is Python run on
  // the model `d` before the file is made.
  void makeModel(const std::string& change) {
    const std::string model = printer_.scratch() + "/model.json";
    std::string edit;
    if (!change.empty())
      edit = " && /usr/bin/python3 -c " +
             Quoted("import json, sys; d = json.load(open(sys.argv[1])); " + change +
                    "; json.dump(d, open(sys.argv[1], \"w\"))") +
             " " + Quoted(model);
    int status = -1;
    const std::string said =
        ShellAll("/usr/bin/python3 " + Quoted(std::string(PEL_DDD_FIXTURES) + "/../../../scripts/demo_model.py") + " " +
                     Quoted(std::string(PEL_DDD_FIXTURES) + "/model7905.json") + " " + Quoted(model) + edit +
                     " && /usr/bin/python3 " + Quoted(PEL_DDDGEN) + " " + Quoted(model) + " " + Quoted(folder_),
                 &status);
    ASSERT_EQ(status, 0) << said;
  }
  // Prints the script; the bytes the FILE: port got.
  std::string print(const std::string& script, PgsJob job, PgsOutput* out) {
    std::string error;
    EXPECT_TRUE(printer_.print(script, job, out, &error)) << error;
    return Slurp(printer_.scratch() + "/Pgs job " + std::to_string(++jobs_) + ".out");
  }
  // Our checker's verdict on the job, with the options it is given.
  int check(const std::string& bytes, const std::string& options, std::string* said) {
    const std::string path = printer_.scratch() + "/job.prn";
    std::ofstream(path, std::ios::binary) << bytes;
    int status = -1;
    *said = ShellAll("/usr/bin/python3 " + Quoted(std::string(PEL_PJL_TESTS) + "/pjl_check.py") + " " + Quoted(path) +
                    " " + options,
                &status);
    unlink(path.c_str());
    return status;
  }
  // The printable area of the fixture's A4 at 300 dpi, pixels: margins of
  // 5 mm left, 3 mm right, 5 mm top and 4 mm bottom.
  static void printable(int* width, int* height) {
    *width = PgsPrinter::px(210 - 5 - 3);
    *height = PgsPrinter::px(297 - 5 - 4);
  }
  PgsPrinter printer_;
  std::string folder_;
  int jobs_ = 0;
};

// Three pages: shapes, a blank page and a bar reaching past the bottom of
// the printable area. Each page cut from the job is a Group 4 TIFF that
// tiffinfo decodes whole; its ink is Ghostscript's within a pixel of edges.
TEST_F(EndToEnd, PagesCutFromTheJobAreTheDrawing) {
  const std::string script =
      "paper 210 297\nstartdoc \"end to end\"\n"
      "startpage\nbrush solid 0 0 0\npatblt 20 20 50.3 30.7 patcopy\npen null 0 0 0 0\n"
      "polygon 100 30 150 80 110 90\nrectangle 30 120 90 160\nendpage\n"
      "startpage\nendpage\n"
      "startpage\nbrush solid 0 0 0\npatblt 40 200 60 97 patcopy\nendpage\n"
      "enddoc\n";
  PgsJob job;
  PgsOutput out;
  const std::string bytes = print(script, job, &out);
  std::string said;
  ASSERT_EQ(check(bytes, "--pages 3 --language TIFF --eoj 0", &said), 0) << said;
  const Job cut = Cut(bytes);
  ASSERT_EQ(cut.pages.size(), 3u) << cut.text;
  int width = 0, height = 0;
  printable(&width, &height);
  std::vector<Page> gs;
  std::string error;
  ASSERT_TRUE(printer_.ghostscript(script, job, out, &gs, &error)) << error;
  ASSERT_EQ(gs.size(), 3u);
  for (size_t i = 0; i < cut.pages.size(); ++i) {
    SCOPED_TRACE("page " + std::to_string(i + 1));
    const std::string file = printer_.scratch() + "/cut" + std::to_string(i) + ".tif";
    std::ofstream(file, std::ios::binary) << cut.pages[i];
    int status = -1;
    const std::string info = ShellAll("tiffinfo -D " + Quoted(file), &status);
    EXPECT_EQ(status, 0) << info;
    EXPECT_EQ(info.find("rror"), std::string::npos) << info;
    EXPECT_NE(info.find("Compression Scheme: CCITT Group 4"), std::string::npos) << info;
    EXPECT_NE(info.find("Resolution: 300, 300 pixels/inch"), std::string::npos) << info;
    EXPECT_NE(info.find("Image Width: " + std::to_string(width / 8 * 8) + " "), std::string::npos) << info;
    Page page;
    ASSERT_TRUE(PgsReadTiffPage(file, &page));
    unlink(file.c_str());
    if (i == 1) {
      // The blank page: white, at full size.
      EXPECT_EQ(page.inked(), 0);
      EXPECT_NEAR(page.height, height, 1);
      continue;
    }
    if (i == 2) {
      EXPECT_NEAR(page.height, height, 1) << "inked to its bottom band";
    }
    ASSERT_GT(page.inked(), 0);
    const Page twin = gs[i].crop(0, 0, page.width, page.height);
    std::string first;
    EXPECT_EQ(pgs_pages::edge_differences(page, twin, {}, &first), 0) << first;
  }
}

// Three copies by reference: uncollated, each page is stored once and
// followed by two references, the printer told one copy; collated, the
// printer makes the copies of the whole job and no page is named.
TEST_F(EndToEnd, CopiesByReference) {
  const std::string script =
      "paper 210 297\nstartdoc \"copies\"\n"
      "startpage\nbrush solid 0 0 0\npatblt 20 20 30 30 patcopy\nendpage\n"
      "startpage\nbrush solid 0 0 0\npatblt 60 60 30 30 patcopy\nendpage\n"
      "enddoc\n";
  for (const int collate : {0, 1}) {
    SCOPED_TRACE(collate ? "collated" : "uncollated");
    PgsJob job;
    job.items = {{12, 3}, {1283, 1}, {18, static_cast<uint64_t>(collate)}};
    PgsOutput out;
    const std::string bytes = print(script, job, &out);
    std::string said;
    const std::string options = collate ? "--pages 2 --stored 0" : "--pages 2 --copies 3 --stored 2";
    ASSERT_EQ(check(bytes, options + " --language TIFF", &said), 0) << said;
    const Job cut = Cut(bytes);
    EXPECT_EQ(cut.pages.size(), 2u);
    EXPECT_EQ(Count(cut.text, "@PJL DEFAULT COLLATIONENABLE = REVERSE\n"), 1) << cut.text;
    if (collate) {
      EXPECT_EQ(Count(cut.text, "@PJL DEFAULT COPIES = 3\n"), 1) << cut.text;
      EXPECT_EQ(Count(cut.text, "FILENAME"), 0) << cut.text;
      EXPECT_EQ(Count(cut.text, "REFERNAME"), 0) << cut.text;
      continue;
    }
    EXPECT_EQ(Count(cut.text, "@PJL DEFAULT COPIES = 1\n"), 1) << cut.text;
    // Each stored page, then its two copies, before the next page.
    const size_t first = cut.text.find("@PJL SET FILENAME = \"");
    ASSERT_NE(first, std::string::npos) << cut.text;
    const size_t q = first + 21;
    const std::string name = cut.text.substr(q, cut.text.find('"', q) - q);
    const std::string copy = "@PJL SET REFERNAME = \"" + name + "\"\n@PJL ENTER LANGUAGE = TIFF\n<copy>";
    const std::string stored = "@PJL SET FILENAME = \"" + name + "\"\n@PJL ENTER LANGUAGE = TIFF\n<page>";
    EXPECT_NE(cut.text.find(stored + "\n" + kUel + "\n" + copy + kUel + "\n" + copy + kUel + "\n@PJL SET FILENAME"),
              std::string::npos)
        << cut.text;
  }
}

// With the job monitor installed machine-wide, the job name and the end
// of job carry the monitor's identifier for the job.
TEST_F(EndToEnd, MonitorIdentifierNamesTheJob) {
  const std::string folder = printer_.scratch() + "/monitor";
  const std::string log = folder + "/monitor.log";
  InstallMonitorDouble(folder, log);
  g_modelName = u"PEL Wide 7905";
  PgsJob job;
  job.items = {{1321, 1}};
  PgsOutput out;
  const std::string bytes =
      print("startdoc \"monitored\"\nstartpage\nbrush solid 0 0 0\npatblt 20 20 30 30 patcopy\nendpage\nenddoc\n",
            job, &out);
  g_modelName = nullptr;
  unsetenv("MONITOR_DOUBLE_LOG");
  std::string said;
  ASSERT_EQ(check(bytes, "--pages 1 --eoj 1", &said), 0) << said;
  const Job cut = Cut(bytes);
  EXPECT_EQ(Count(cut.text, "@PJL JOB NAME = \"PEL.J0001\"\n"), 1) << cut.text;
  EXPECT_EQ(Count(cut.text, "@PJL EOJ NAME = \"PEL.J0001\"\n"), 1) << cut.text;
  EXPECT_NE(Slurp(log).find("send"), std::string::npos) << "reported sent";
}

// The README's demo at 600 dpi: the 8 mm title of page 2 is on the page
// where Ghostscript puts it, whether the model's glyph pool holds its
// glyphs or is too small for any of them.
TEST_F(EndToEnd, DemoTitleIsPrintedWhateverTheGlyphPool) {
  const std::string examples = std::string(PEL_DDD_FIXTURES) + "/../../../examples";
  struct Case {
    const char* pool;
    const char* what;
  } cases[] = {
      {"1234", "a pool smaller than one glyph"},
      {"", "the fixture's pool"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    makeModel(*c.pool ? std::string("d[\"tables\"][\"6\"] = [") + c.pool + "]" : std::string());
    PgsJob job;
    job.dpi = 600;
    job.imageFolder = examples;
    PgsOutput out;
    std::string error;
    ASSERT_TRUE(printer_.printFile(examples + "/demo.pgs", job, &out, &error)) << error;
    ASSERT_EQ(out.pages.size(), 2u);
    pel::pgs::Script script;
    ASSERT_TRUE(pel::pgs::parse_script_file(examples + "/demo.pgs", &script, &error)) << error;
    std::vector<Page> gs;
    ASSERT_TRUE(printer_.ghostscript(script, job, out, &gs, &error)) << error;
    ASSERT_EQ(gs.size(), 2u);
    // The title's line: its cell starts at 15, 250 mm; the smaller line
    // below starts at 265 mm. Page pixels are the printable area's.
    auto x = [&](double mm) { return PgsPrinter::px(mm, 600) - out.offsetX; };
    auto y = [&](double mm) { return PgsPrinter::px(mm, 600) - out.offsetY; };
    const Box line{x(10), y(247), x(180), y(263)};
    const Box printed = pgs_pages::ink_box(out.pages[1].black, line);
    const Box rendered = pgs_pages::ink_box(gs[1], line);
    ASSERT_LT(rendered.l, rendered.r);
    ASSERT_LT(printed.l, printed.r) << "the title is missing";
    EXPECT_NEAR(printed.l, rendered.l, 3);
    EXPECT_NEAR(printed.t, rendered.t, 3);
    // The engine places each glyph on a whole pixel: up to half a pixel a
    // character adds up along the 24 characters of the line.
    EXPECT_NEAR(printed.r, rendered.r, 12);
    EXPECT_NEAR(printed.b, rendered.b, 3);
    EXPECT_NEAR(pgs_pages::ink_share(out.pages[1].black, line), pgs_pages::ink_share(gs[1], line), 0.01);
  }
}

}  // namespace
