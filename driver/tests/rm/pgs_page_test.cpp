// The page printer of pgs_page.h, and what it shows of whole pages: a solid
// rectangle as Ghostscript renders it, on one plane and on two.
#include "pgs_page.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <tiffio.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "DrvEntries.h"
#include "Enable.h"
#include "TzDmItem.h"
#include "cCom.h"
#include "pgs_player.h"
#include "platform/pgs_postscript.h"
#include "platform/spool_store.h"
#include "platform/utf.h"
#include "platform/winfile.h"
#include "platform/wingdi.h"
#include "platform/winprofile.h"
#include "platform/winspool.h"

// The TZMMR bridge as the ChgTiff_Run hook of banding_test.cpp: a hook
// answers for it; unset, the bridge runs.
std::function<int(TIFFPAGEINFO*, void*)> g_tzmmrHook;
// The __wrap_ and __real_ names follow the linker's --wrap convention: calls to the bridge arrive
// here, and the __real_ name reaches the bridge itself. A hook that wants the page file made has
// to call the __real_ function, as the one set in run() does.
extern "C" int __wrap__Z12ChgTzmmr_RunP12TIFFPAGEINFOPv(TIFFPAGEINFO* page, void* output) {
  return g_tzmmrHook ? g_tzmmrHook(page, output) : __real__Z12ChgTzmmr_RunP12TIFFPAGEINFOPv(page, output);
}

namespace {

namespace fs = std::filesystem;

// A file that cannot be opened gives an empty string, not an error; container_planes() then
// answers false because it meets no page size.
std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Wraps a path in single quotes for the shell. A quote inside closes the string, adds an escaped
// quote and opens it again: it's becomes 'it'\''s'.
std::string quoted(const std::string& s) {
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// Clears *ok on failure and never sets it, so a run of calls can share one flag that starts true
// and is checked once at the end. The value goes in under the row's presented type, or its plain
// type where presented is zero.
void set_item(void* settings, WORD id, uint64_t value, bool* ok) {
  const DMITEMDESC* row = nullptr;
  WORD kind = 0;
  if (TzDM_FindItem(id, &row, &kind) != 0 ||
      CdmDdm_SetItemTyped(settings, nullptr, id, row->presented ? row->presented : row->type, value) != 0)
    *ok = false;
}

// The TZMMR segments of a page file: plane number, page size, MMR data.
bool container_planes(const std::string& bytes, std::vector<uint8_t> planes[2], uint32_t* width, uint32_t* height) {
  // The readers below are big-endian and do no bounds check; the loop checks the size before it
  // uses them.
  const auto* d = reinterpret_cast<const uint8_t*>(bytes.data());
  auto be16 = [&](size_t i) { return uint32_t(d[i]) << 8 | d[i + 1]; };
  auto be32 = [&](size_t i) { return be16(i) << 16 | be16(i + 2); };
  int plane = -1;
  size_t i = 0;
  bool sized = false;
  // A segment needs at least a two-byte marker and a two-byte length, so a tail of fewer than four
  // bytes is ignored.
  while (i + 4 <= bytes.size()) {
    const uint32_t marker = be16(i);
    size_t at, length;
    // The data segment alone has a four-byte length, which makes its header six bytes; the other
    // segments have a two-byte length and a four-byte header.
    if (marker == 0x9B5C) {
      if (i + 6 > bytes.size()) return false;
      length = be32(i + 2);
      at = i + 6;
    } else {
      length = be16(i + 2);
      at = i + 4;
      if (marker == 0x9B5F && length != 8) length = 28;  // the long page-size form
    }
    // Every read of a segment's body below relies on this check, since a length from the file may
    // point past its end.
    if (at + length > bytes.size()) return false;
    // The plane number stays in force for the data segments that follow, until another such
    // segment changes it.
    if (marker == 0x9B60 && length >= 2) plane = int(be16(at));
    // The short form has width and height at bytes 0 and 4 of the body, the long form at bytes 8
    // and 12.
    if (marker == 0x9B5F && (length == 8 || length >= 16)) {
      *width = be32(at + (length == 8 ? 0 : 8));
      *height = be32(at + (length == 8 ? 4 : 12));
      sized = true;
    }
    // Data met before a plane number (plane still -1) or for a plane above 1 is skipped. A second
    // data segment for the same plane replaces the first, it is not appended.
    if (marker == 0x9B5C && plane >= 0 && plane < 2) planes[plane].assign(d + at, d + at + length);
    i = at + length;
  }
  // Only the page size is required. A plane without data stays empty, and PgsReadTzmmrPage() turns
  // that into a white page.
  return sized;
}

// MMR data wrapped as the one strip of a Group 4 TIFF and read back.
bool decode_mmr(const std::vector<uint8_t>& data, uint32_t w, uint32_t h, const std::string& path, Page* page) {
  TIFF* t = TIFFOpen(path.c_str(), "w");
  if (!t) return false;
  TIFFSetField(t, TIFFTAG_IMAGEWIDTH, w);
  TIFFSetField(t, TIFFTAG_IMAGELENGTH, h);
  TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 1);
  TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_CCITTFAX4);
  // With min-is-white a set bit is ink, so PgsReadTiffPage() takes the decoded bits as they are.
  TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE);
  // All h rows belong to strip 0, which lets the plane's data go in as one piece.
  TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, h);
  // The raw write bypasses libtiff's encoder: the bytes are already compressed and must reach the
  // file unchanged.
  TIFFWriteRawStrip(t, 0, const_cast<uint8_t*>(data.data()), static_cast<tmsize_t>(data.size()));
  // Closing writes the TIFF directory, so it has to come before the file is read back.
  TIFFClose(t);
  const bool ok = PgsReadTiffPage(path, page);
  unlink(path.c_str());
  return ok && page->width == int(w) && page->height == int(h);
}

}  // namespace

bool PgsReadTiffPage(const std::string& path, Page* page) {
  // The handler is global to libtiff, so warnings stay off for the rest of the program, not just
  // for this file.
  TIFFSetWarningHandler(nullptr);
  TIFF* t = TIFFOpen(path.c_str(), "r");
  if (!t) return false;
  uint32_t w = 0, h = 0;
  // These values stand when the tag is absent: TIFFGetField leaves its argument alone then, so a
  // file without a photometric tag is read as min-is-white.
  uint16_t bits = 1, photometric = PHOTOMETRIC_MINISWHITE;
  TIFFGetField(t, TIFFTAG_IMAGEWIDTH, &w);
  TIFFGetField(t, TIFFTAG_IMAGELENGTH, &h);
  TIFFGetFieldDefaulted(t, TIFFTAG_BITSPERSAMPLE, &bits);
  TIFFGetField(t, TIFFTAG_PHOTOMETRIC, &photometric);
  // The limits also keep the conversions to int below in range.
  bool ok = bits == 1 && w > 0 && h > 0 && w < 100000 && h < 100000;
  if (ok) {
    *page = Page(int(w), int(h));
    std::vector<uint8_t> line(size_t(TIFFScanlineSize(t)));
    // The page holds 1 for ink. Where the file's 0 means black, each bit is inverted on the way
    // in.
    const unsigned flip = photometric == PHOTOMETRIC_MINISBLACK ? 1 : 0;
    for (uint32_t y = 0; ok && y < h; ++y) {
      if (TIFFReadScanline(t, line.data(), y) < 0) ok = false;
      // Straight into the row: pages of 600 dpi run to tens of millions of pixels.
      const uint8_t* from = line.data();
      // The page's ink is one byte a pixel, row after row with no padding, so row y starts at y *
      // w.
      unsigned char* to = page->ink.data() + size_t(y) * w;
      // The leftmost pixel is the high bit of its byte: x = 10 is read from byte 1, shifted right
      // by 5.
      for (uint32_t x = 0; ok && x < w; ++x) to[x] = static_cast<unsigned char>(((from[x / 8] >> (7 - x % 8)) & 1) ^ flip);
    }
  }
  TIFFClose(t);
  return ok;
}

// Both planes get the size named in the container. They are decoded one after the other through
// the same scratch file, which decode_mmr() removes each time.
bool PgsReadTzmmrPage(const std::string& path, const std::string& scratch, Page* black, Page* color) {
  std::vector<uint8_t> planes[2];
  uint32_t w = 0, h = 0;
  if (!container_planes(slurp(path), planes, &w, &h) || w == 0 || h == 0 || w > 100000 || h > 100000) return false;
  Page* out[2] = {black, color};
  for (int i = 0; i < 2; ++i) {
    if (planes[i].empty()) *out[i] = Page(int(w), int(h));  // no ink: left out
    else if (!decode_mmr(planes[i], w, h, scratch + "/plane.tif", out[i])) return false;
  }
  return true;
}

// At 300 dpi 10 mm is 118.11 and gives 118; 25.7 mm is 303.54 and gives 304.
int PgsPrinter::px(double mm, int dpi) { return int(std::lround(mm * dpi / 25.4)); }

// Answers an empty string when the folder cannot be had; run() lists it with an error code, so
// that does not throw.
std::string PgsPrinter::workFolder() {
  char folder[MAX_PATH + 1] = {};
  return cCom_GetTempFolder(folder) ? folder : "";
}

// Each early return leaves ok_ false, and run() then refuses every job with a message instead of
// printing through a half-made fixture.
PgsPrinter::PgsPrinter() {
  if (!printer_.ok()) return;
  scratch_ = printer_.data().dir() + "/pgs-scratch";
  std::error_code ec;
  fs::create_directories(scratch_, ec);
  // The driver as the spooler copied it: its module becomes the forwarder.
  std::vector<BYTE> buffer(4096);
  DWORD needed = 0;
  if (!GetPrinterDriverW(printer_.handle(), nullptr, 2, buffer.data(), DWORD(buffer.size()), &needed)) return;
  // pDriverPath points into the buffer, so the path is copied out to driverPath_ while the buffer
  // still lives.
  if (!pel::utf16_to_utf8(reinterpret_cast<DRIVER_INFO_2W*>(buffer.data())->pDriverPath, driverPath_)) return;
  const fs::path module = fs::path(driverPath_).replace_extension(".so");
  // symlink() fails on a name that exists, so the old file goes first; the error code absorbs the
  // case where there is none.
  fs::remove(module, ec);
  if (symlink(PEL_DRV_FORWARD, module.c_str()) != 0) return;
  // The libraries the driver loads from its own folder: the one the
  // spooler copied, and the one this program's copy names its own.
  for (const fs::path& folder : {module.parent_path(), fs::path(printer_.data().dir())})
    for (const char* lib : {"pelmono.so", "peltifffile.so", "peltiffedit.so", "pelmultitiff.so"}) {
      const fs::path link = folder / lib;
      fs::remove(link, ec);
      if (symlink((std::string(PEL_TIFFAPI_DIR) + "/" + lib).c_str(), link.c_str()) != 0) return;
    }
  // The links have to be in place by now, because DrvForward_Bind is looked up in the module this
  // loads.
  forward_ = LoadLibraryA(driverPath_.c_str());
  auto bind = forward_ ? reinterpret_cast<void (*)(PFN_DrvEnableDriver, PFN_DrvDisableDriver)>(
                             GetProcAddress(forward_, "DrvForward_Bind"))
                       : nullptr;
  if (!bind) return;
  bind(&DrvEnableDriver, &DrvDisableDriver);
  ok_ = true;
}

// The forwarder stays bound: every binding names this program's entries,
// and another page printer may still be using it.
PgsPrinter::~PgsPrinter() {
  if (forward_) FreeLibrary(forward_);
}

// An empty result means failure, either no default device mode or an item that was refused; run()
// checks for it.
std::vector<BYTE> PgsPrinter::devmode(double paperWidth, double paperHeight, const PgsJob& job) const {
  std::vector<BYTE> dm = printer_.defaultDevmode();
  if (dm.empty()) return dm;
  bool ok = true;
  for (const auto& [id, value] : {std::pair<WORD, uint64_t>{7, 1}, {16, 1}, {295, 1}, {263, 1000}, {480, 1000}})
    set_item(dm.data(), id, value, &ok);
  if (job.bandRows > 0) set_item(dm.data(), 1343, 1, &ok);
  // The job's items come after the fixture's defaults, so a job can override one of them by
  // listing the same number.
  for (const auto& [id, value] : job.items) set_item(dm.data(), id, value, &ok);
  if (!ok) return {};
  auto* d = reinterpret_cast<DEVMODEW*>(dm.data());
  d->dmPrintQuality = d->dmYResolution = SHORT(job.dpi);
  // As the player asks; the default's form name still picks the form.
  d->dmPaperWidth = SHORT(std::lround(std::min(paperWidth, 3000.0) * 10));
  // Paper sizes are in tenths of a millimetre: 40 mm gives 400. The cap of 3000 mm gives 30000,
  // which still fits a SHORT.
  d->dmPaperLength = SHORT(std::lround(std::min(paperHeight, 3000.0) * 10));
  // A device-mode member counts only if its bit is set in dmFields. Orientation and duplex are
  // flagged too, with the values the default already holds.
  d->dmFields |= DM_ORIENTATION | DM_DUPLEX | DM_PRINTQUALITY | DM_YRESOLUTION | DM_PAPERWIDTH |
                 DM_PAPERLENGTH;
  return dm;
}

// When parsing fails, run() is not reached and *out keeps what it held before the call.
bool PgsPrinter::print(const std::string& text, const PgsJob& job, PgsOutput* out, std::string* error) {
  pel::pgs::Script script;
  pel::pgs::ParseOptions options;
  options.base_folder = job.imageFolder;
  return pel::pgs::parse_script(text, options, &script, error) && print(script, job, out, error);
}

// job.imageFolder plays no part here, as the parser gets the script's path instead.
bool PgsPrinter::printFile(const std::string& path, const PgsJob& job, PgsOutput* out, std::string* error) {
  pel::pgs::Script script;
  return pel::pgs::parse_script_file(path, &script, error) && print(script, job, out, error);
}

bool PgsPrinter::print(const pel::pgs::Script& script, const PgsJob& job, PgsOutput* out, std::string* error) {
  return run(script.paper_width, script.paper_height, job, out, error,
             [&](const std::u16string& name, const std::vector<BYTE>& dm, const std::u16string& output,
                 std::string* why) {
               pel::pgs::PlayOptions options;
               options.printer = name;
               options.output = output;
               // Replaces the player's device mode as a whole, so the job prints with the same
               // bytes that run() stored for the printer and uses again to ask for the offsets.
               options.adjust_devmode = [&dm](std::vector<unsigned char>& d, std::string*) {
                 d = dm;
                 return true;
               };
               return pel::pgs::play_script(script, options, why);
             });
}

bool PgsPrinter::printCalls(double paperWidth, double paperHeight, int pages, const PgsJob& job,
                            const std::function<bool(HDC, int)>& draw, PgsOutput* out, std::string* error) {
  return run(paperWidth, paperHeight, job, out, error,
             [&](const std::u16string& name, const std::vector<BYTE>& dm, const std::u16string& output,
                 std::string* why) {
               HDC dc = CreateDCW(nullptr, name.c_str(), nullptr, reinterpret_cast<const DEVMODEW*>(dm.data()));
               if (!dc) {
                 *why = "no device context";
                 return false;
               }
               DOCINFOW di{sizeof(DOCINFOW), u"calls", output.c_str(), nullptr, 0};
               bool ok = StartDocW(dc, &di) > 0;
               for (int i = 0; ok && i < pages; ++i) {
                 ok = StartPage(dc) > 0;
                 if (ok && !draw(dc, i)) {
                   *why = "page " + std::to_string(i + 1) + ": a call failed";
                   ok = false;
                 }
                 // EndPage stands before the && so that it is called even when the drawing failed.
                 ok = EndPage(dc) > 0 && ok;
               }
               // A document with any failed step is aborted, not ended, so it does not count as a
               // finished job.
               if (ok) ok = EndDoc(dc) > 0;
               else AbortDoc(dc);
               // Keeps the more exact message of a failed draw call, if there is one.
               if (!ok && why->empty()) *why = "the document failed";
               DeleteDC(dc);
               return ok;
             });
}

bool PgsPrinter::run(double paperWidth, double paperHeight, const PgsJob& job, PgsOutput* out, std::string* error,
                     const std::function<bool(const std::u16string&, const std::vector<BYTE>&, const std::u16string&,
                                              std::string*)>& play) {
  *out = PgsOutput{};
  error->clear();
  if (!ok_) {
    *error = "the fixture printer was not made";
    return false;
  }
  const std::vector<BYTE> dm = devmode(paperWidth, paperHeight, job);
  if (dm.empty()) {
    *error = "a device-mode item was refused";
    return false;
  }
  if (job.bandRows > 0) {
    // The settings file lives in the work folder, made on first use.
    char folder[MAX_PATH + 1] = {};
    WCHAR ini[MAX_PATH + 20] = {};
    // The file gets one less than the rows asked for: 256 is written as 255.
    const std::string rows = std::to_string(job.bandRows - 1);
    if (!cCom_GetTempFolder(folder) || !cCom_GetIniPath(ini) ||
        !WritePrivateProfileStringW(u"RM_SECTION", u"BAND_HI", std::u16string(rows.begin(), rows.end()).c_str(), ini)) {
      *error = "cannot set the band height";
      return false;
    }
  }
  // The counter gives each job its own printer, and the same name serves for the output file in
  // the scratch folder.
  const std::string name = "Pgs job " + std::to_string(++jobs_);
  pel::SpoolPrinter p;
  p.name = name;
  p.driver = "PEL Pgs printer";
  p.port = "FILE:";
  p.devmode.assign(reinterpret_cast<const char*>(dm.data()), dm.size());
  if (!pel::SpoolStore::add_printer(p, error)) return false;

  // Each page as the bridge finishes it, before the job moves it on.
  auto finished = [&](TIFFPAGEINFO* pi, bool two) {
    // Of the bridge's calls, only those of type 1 or 2 that report a ready page and name its file
    // are read; the others add nothing to the output.
    if ((pi->callType != 1 && pi->callType != 2) || !pi->pageReady || !pi->pageTiff[0]) return;
    PgsPage page;
    const bool read = two ? PgsReadTzmmrPage(pi->pageTiff, scratch_, &page.black, &page.color)
                          : PgsReadTiffPage(pi->pageTiff, &page.black);
    if (read) out->pages.push_back(std::move(page));
    else *error = std::string("unreadable page file ") + pi->pageTiff;
  };
  // The bridge runs first because the page file is complete only after it. Its result is passed on
  // unchanged, so the driver behaves as it would without the hook.
  g_bridgeHook = [&](TIFFPAGEINFO* pi) {
    const int r = __real__Z11ChgTiff_RunP12TIFFPAGEINFO(pi);
    finished(pi, false);
    return r;
  };
  g_tzmmrHook = [&](TIFFPAGEINFO* pi, void* output) {
    const int r = __real__Z12ChgTzmmr_RunP12TIFFPAGEINFOPv(pi, output);
    finished(pi, true);
    return r;
  };
  std::vector<std::string> before;
  std::error_code ec;
  // A snapshot of the work folder before the job; whatever is new after it is reported in
  // leftInWork.
  for (const auto& e : fs::directory_iterator(workFolder(), ec)) before.push_back(e.path().string());
  std::u16string wideName, output;
  pel::utf8_to_utf16(name, wideName);
  pel::utf8_to_utf16(scratch_ + "/" + name + ".out", output);
  std::string played;
  const bool ok = play(wideName, dm, output, &played);
  // Both hooks hold references to locals of this call and must not outlive it. A hook the test had
  // set before is not restored.
  g_bridgeHook = nullptr;
  g_tzmmrHook = nullptr;
  // The player's message takes the place of one about an unreadable page. If the job itself
  // succeeded, that earlier message stays and makes run() answer false at the end.
  if (!ok) *error = played.empty() ? "the job failed" : played;

  // The corner of the printable area, as the player placed the drawing.
  if (HDC dc = CreateDCW(nullptr, wideName.c_str(), nullptr, reinterpret_cast<const DEVMODEW*>(dm.data()))) {
    out->offsetX = GetDeviceCaps(dc, PHYSICALOFFSETX);
    out->offsetY = GetDeviceCaps(dc, PHYSICALOFFSETY);
    DeleteDC(dc);
  }
  // Vellgdi.ini is left out by name, even if this job was the first to make it.
  for (const auto& e : fs::directory_iterator(workFolder(), ec))
    if (e.path().filename() != "Vellgdi.ini" &&
        std::find(before.begin(), before.end(), e.path().string()) == before.end())
      out->leftInWork.push_back(e.path().string());
  return ok && error->empty();
}

bool PgsPrinter::ghostscript(const std::string& text, const PgsJob& job, const PgsOutput& like,
                             std::vector<Page>* pages, std::string* error) {
  pel::pgs::Script script;
  pel::pgs::ParseOptions options;
  options.base_folder = job.imageFolder;
  return pel::pgs::parse_script(text, options, &script, error) && ghostscript(script, job, like, pages, error);
}

bool PgsPrinter::ghostscript(const pel::pgs::Script& script, const PgsJob& job, const PgsOutput& like,
                             std::vector<Page>* pages, std::string* error) {
  pages->clear();
  const std::string ps = scratch_ + "/twin.ps";
  std::ofstream(ps, std::ios::binary | std::ios::trunc) << pel::pgs::to_postscript(script);
  // The bitmap device writes one file a page, numbered from 1, at the job's resolution, so its
  // pixels line up with the printed ones.
  const std::string command = "gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=pbmraw -r" + std::to_string(job.dpi) +
                              " -sOutputFile=" + quoted(scratch_ + "/gs-%d.pbm") + " " + quoted(ps) +
                              " > /dev/null 2>&1";
  const int rc = std::system(command.c_str());
  unlink(ps.c_str());
  bool ok = WIFEXITED(rc) && WEXITSTATUS(rc) == 0;
  if (!ok) *error = "Ghostscript failed (is it installed? scripts/deps.sh)";
  // Goes on after a failure, without reading, so that each page file is still deleted and a later
  // call does not take it for its own.
  for (int i = 1;; ++i) {
    const std::string file = scratch_ + "/gs-" + std::to_string(i) + ".pbm";
    if (!fs::exists(file)) break;
    Page whole;
    size_t pos = 0;
    if (ok && !pgs_pages::read_pbm(slurp(file), &pos, &whole)) {
      *error = "Ghostscript wrote an unreadable page";
      ok = false;
    }
    unlink(file.c_str());
    if (!ok) continue;
    const size_t k = pages->size();
    // The printed page sets the size to cut to. A page beyond the printed ones keeps all that lies
    // right of and below the offset, so a surplus page still shows in the count.
    const int w = k < like.pages.size() ? like.pages[k].black.width : whole.width - like.offsetX;
    const int h = k < like.pages.size() ? like.pages[k].black.height : whole.height - like.offsetY;
    pages->push_back(whole.crop(like.offsetX, like.offsetY, w, h));
  }
  return ok;
}

namespace {

// The printable area of a 60 x 40 mm paper holds a black box; the
// page agrees with Ghostscript within a pixel of edges.
TEST(PgsPage, SolidBoxAgreesWithGhostscript) {
  if (std::system("command -v gs > /dev/null") != 0) GTEST_SKIP() << "Ghostscript is missing (scripts/deps.sh)";
  PgsPrinter printer;
  ASSERT_TRUE(printer.ok());
  // The box starts at 10, 10 mm and measures 20.3 by 15.7 mm, so its bottom edge lies at 25.7 mm,
  // the figure checked below.
  const std::string script =
      "paper 60 40\nstartdoc \"rect\"\nstartpage\nbrush solid 0 0 0\n"
      "patblt 10 10 20.3 15.7 patcopy\nendpage\nenddoc\n";
  PgsJob job;
  PgsOutput out;
  std::string error;
  ASSERT_TRUE(printer.print(script, job, &out, &error)) << error;
  ASSERT_EQ(out.pages.size(), 1u);
  const Page& page = out.pages[0].black;
  EXPECT_EQ(page.width % 8, 0);
  // With a zero offset the cut in ghostscript() would not be put to the test.
  EXPECT_GT(out.offsetX, 0);
  std::vector<Page> gs;
  ASSERT_TRUE(printer.ghostscript(script, job, out, &gs, &error)) << error;
  ASSERT_EQ(gs.size(), 1u);
  std::string first;
  EXPECT_EQ(pgs_pages::edge_differences(page, gs[0], {}, &first), 0) << first;
  const Box ink = pgs_pages::ink_box(page);
  EXPECT_NEAR(ink.l, PgsPrinter::px(10) - out.offsetX, 1);
  // Box edges are exclusive at the right and bottom: 25.7 mm is row 304 of the paper, less the
  // offset.
  EXPECT_NEAR(ink.b, PgsPrinter::px(25.7) - out.offsetY, 1);
  // One pixel is taken off each side, so an edge that differs by rounding does not matter, while a
  // single white pixel inside fails the test.
  EXPECT_EQ(pgs_pages::ink_share(page, Box{ink.l + 1, ink.t + 1, ink.r - 1, ink.b - 1}), 1.0);
}

}  // namespace

namespace {

// The pages' row-wise crop, ink box and ink share are what the pixel rule
// (outside the page is white) gives, for parts inside, across each edge and
// wholly outside the page.
TEST(PgsPage, RowWorkAgreesWithThePixelRule) {
  // The width is no multiple of 8, and the last column and top row are all ink, so a crop off by
  // one there shows up.
  Page p(13, 9);
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) p.set(x, y, (x * 7 + y * 3) % 5 == 0 || x == 12 || y == 0);
  // In order: inside, across the top left corner, across the bottom right corner, around the whole
  // page, and just past the right and the bottom edge.
  const Box boxes[] = {{2, 1, 9, 7}, {-4, -3, 5, 4}, {8, 5, 20, 15}, {-2, -2, 16, 12}, {13, 0, 18, 9}, {0, 9, 13, 12}};
  for (const Box& k : boxes) {
    SCOPED_TRACE(std::to_string(k.l) + "," + std::to_string(k.t) + " " + std::to_string(k.r) + "," + std::to_string(k.b));
    const Page c = p.crop(k.l, k.t, k.r - k.l, k.b - k.t);
    ASSERT_EQ(c.width, k.r - k.l);
    ASSERT_EQ(c.height, k.b - k.t);
    // Starts inside out, so the first ink pixel sets all four sides. Without ink it stays so, and
    // ink_box() must return the same: {18, 9, 13, 0} for the box right of the page.
    Box ink{k.r, k.b, k.l, k.t};
    long n = 0;
    for (int y = k.t; y < k.b; ++y)
      for (int x = k.l; x < k.r; ++x) {
        EXPECT_EQ(c.at(x - k.l, y - k.t), p.at(x, y)) << x << "," << y;
        if (!p.at(x, y)) continue;
        ++n;
        ink = {std::min(ink.l, x), std::min(ink.t, y), std::max(ink.r, x + 1), std::max(ink.b, y + 1)};
      }
    const Box got = pgs_pages::ink_box(p, k);
    EXPECT_EQ(std::vector<int>({got.l, got.t, got.r, got.b}), std::vector<int>({ink.l, ink.t, ink.r, ink.b}));
    // The share is of the whole box, including the part off the page, which counts as white.
    EXPECT_DOUBLE_EQ(pgs_pages::ink_share(p, k), double(n) / (double(k.r - k.l) * double(k.b - k.t)));
  }
}

}  // namespace
