// The rendering module's drawing entry points on the bands of a started
// page: a document on the 7905 fixture printer, installed as an installation
// installs it, runs through the graphics engine, whose module hands it this
// program's copy of the driver. The input chooses the calls the engine turns
// into DrvBitBlt, DrvCopyBits, DrvStretchBlt (or DrvStretchBltROP),
// DrvTextOut, DrvStrokePath, DrvFillPath, DrvStrokeAndFillPath and
// DrvRealizeBrush, and their arguments; each page is played band by band at
// its end.
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "CdddFInf.h"
#include "DrvEntries.h"
#include "Enable.h"
#include "TzDmItem.h"
#include "TzPD.h"
#include "TzPrinterData.h"
#include "TzRegdat.h"
#include "cCom.h"
#include "pel_fuzz_folder.h"
#include "platform/spool_store.h"
#include "platform/utf.h"
#include "platform/winfile.h"
#include "platform/wingdi.h"
#include "platform/winmodule.h"
#include "platform/winprofile.h"
#include "platform/winspool.h"

namespace fs = std::filesystem;

namespace {

std::u16string g_name = u"Fuzz drawing printer";
struct Job {
  std::u16string printer;
  std::vector<BYTE> devmode;
};
std::vector<Job> g_jobs;
std::vector<BYTE> g_devmode;
std::u16string g_output;
HANDLE g_printer = nullptr;

// DrvStretchBltROP, which the engine never calls: for a document that asks,
// each stretch the engine hands the driver goes there instead, with the
// engine's own objects; its brush and raster operation go unused.
bool g_stretchRop = false;
BOOL StretchShim(SURFOBJ* dst, SURFOBJ* src, SURFOBJ* mask, CLIPOBJ* clip, XLATEOBJ* xlate, COLORADJUSTMENT* ca,
                 POINTL* htOrg, RECTL* dstRect, RECTL* srcRect, POINTL* maskOrg, ULONG mode) {
  if (!g_stretchRop) return DrvStretchBlt(dst, src, mask, clip, xlate, ca, htOrg, dstRect, srcRect, maskOrg, mode);
  BRUSHOBJ brush{0, nullptr, 0};
  return DrvStretchBltROP(dst, src, mask, clip, xlate, ca, htOrg, dstRect, srcRect, maskOrg, mode, &brush, 0xCCCC);
}

// The driver's table with the stretch going through the shim.
std::vector<DRVFN> g_table;
BOOL EnableShimmed(ULONG version, ULONG cj, DRVENABLEDATA* ded) {
  if (!DrvEnableDriver(version, cj, ded) || !ded || !ded->pdrvfn) return FALSE;
  g_table.assign(ded->pdrvfn, ded->pdrvfn + ded->c);
  for (DRVFN& f : g_table)
    if (f.iFunc == INDEX_DrvStretchBlt) f.pfn = reinterpret_cast<PFN>(&StretchShim);
  ded->pdrvfn = g_table.data();
  return TRUE;
}

// Runs before the run's folder goes: its exit handler came first.
void ClosePrinterAtExit() {
  if (g_printer) ClosePrinter(g_printer);
}

bool SetItem(std::vector<BYTE>& dm, WORD id, uint64_t value) {
  const DMITEMDESC* row = nullptr;
  WORD kind = 0;
  return TzDM_FindItem(id, &row, &kind) == 0 &&
         CdmDdm_SetItemTyped(dm.data(), nullptr, id, row->presented ? row->presented : row->type, value) == 0;
}

bool Link(const std::string& target, const fs::path& link) {
  std::error_code ec;
  fs::remove(link, ec);
  return symlink(target.c_str(), link.c_str()) == 0;
}

bool Install() {
  const std::string files = pel_fuzz::folder() + "/files";
  atexit(ClosePrinterAtExit);
  fs::create_directories(files);
  // The driver's files as the installer copies them: the model data, its
  // string tables, the settings access library and the TIFF libraries.
  const fs::path ddd(PEL_FUZZ_DDD);
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(ddd.parent_path(), ec))
    if (e.is_regular_file()) fs::copy_file(e.path(), files + "/" + e.path().filename().string(), ec);
  std::ofstream(files + "/pelrender.res") << "32766\tpeldma64.dll\n32767\tpelres.dll\n";
  for (const char* f : {"/pelrender.dll", "/pelui.dll"}) std::ofstream(files + f) << "x";
  if (!Link(PEL_FUZZ_DMA, files + "/peldma64.so")) return false;
  pel::SpoolDriver d;
  d.name = "PEL Fuzz drawing";
  d.driver_path = "pelrender.dll";
  d.data_file = ddd.filename().string();
  d.config_file = "pelui.dll";
  pel::SpoolPrinter p;
  pel::utf16_to_utf8(g_name, p.name);
  p.driver = d.name;
  p.port = "FILE:";
  std::string error;
  if (!pel::SpoolStore::add_driver(d, files, &error) || !pel::SpoolStore::add_printer(p, &error) ||
      !OpenPrinterW(g_name.data(), &g_printer, nullptr))
    return false;
  // The module the engine loads is the forwarder to this program's driver.
  std::vector<BYTE> buffer(4096);
  DWORD needed = 0;
  if (!GetPrinterDriverW(g_printer, nullptr, 2, buffer.data(), DWORD(buffer.size()), &needed)) return false;
  const WCHAR* driverPath = reinterpret_cast<DRIVER_INFO_2W*>(buffer.data())->pDriverPath;
  std::string path;
  if (!pel::utf16_to_utf8(driverPath, path)) return false;
  const fs::path module = fs::path(path).replace_extension(".so");
  if (!Link(PEL_FUZZ_FORWARD, module)) return false;
  for (const fs::path& folder : {module.parent_path(), fs::path(files)})
    for (const char* lib : {"pelmono.so", "peltifffile.so", "peltiffedit.so", "pelmultitiff.so"})
      if (!Link(std::string(PEL_FUZZ_TIFFAPI) + "/" + lib, folder / lib)) return false;
  // The job loads and frees these; held here they stay mapped, as the
  // fuzzer's counters in them must.
  for (const char* lib : {"pelmono.so", "peltifffile.so", "peltiffedit.so", "pelmultitiff.so"})
    if (!LoadLibraryA((std::string(PEL_FUZZ_TIFFAPI) + "/" + lib).c_str())) return false;
  HMODULE strings = LoadLibraryExW(driverPath, nullptr, LOAD_LIBRARY_AS_DATAFILE);
  TzPD_InitModulePaths(strings, driverPath);
  Enable_SetModuleHandle(strings);
  HMODULE forward = LoadLibraryA(path.c_str());
  auto bind = forward ? reinterpret_cast<void (*)(PFN_DrvEnableDriver, PFN_DrvDisableDriver)>(
                            GetProcAddress(forward, "DrvForward_Bind"))
                      : nullptr;
  if (!bind) return false;
  bind(&EnableShimmed, &DrvDisableDriver);
  // The job's device mode: the printer's default with one side, one page a
  // sheet and portrait, as the user interface leaves it, on a small page.
  g_devmode.assign(TZ_DEVMODE_BYTES + 16, 0);
  CDDDFINFO* data = CdddFInf_OpenForPrinter(g_printer);
  DWORD size = TZ_DEVMODE_BYTES;
  BOOL converted = FALSE;
  PRINTER_INFO_2W* info = data ? MakeEnv_GetPrinterDefaultDevmode(g_printer, data, g_devmode.data(), &size, &converted)
                               : nullptr;
  if (info) tzRegdat_FreeBuffer(info);
  if (data) CdddFInf_Close(data);
  if (!info) return false;
  g_devmode.resize(TZ_DEVMODE_BYTES);
  for (const auto& [id, value] : {std::pair<WORD, uint64_t>{7, 1}, {16, 1}, {295, 1}, {263, 1000}, {480, 1000}})
    if (!SetItem(g_devmode, id, value)) return false;
  auto* dm = reinterpret_cast<DEVMODEW*>(g_devmode.data());
  dm->dmPrintQuality = dm->dmYResolution = 300;
  dm->dmPaperWidth = dm->dmPaperLength = 500;  // 50 mm
  dm->dmFields |= DM_ORIENTATION | DM_DUPLEX | DM_PRINTQUALITY | DM_YRESOLUTION | DM_PAPERWIDTH | DM_PAPERLENGTH;
  // Bands of 128 rows, so a page has several.
  char folder[MAX_PATH + 1] = {};
  WCHAR ini[MAX_PATH + 20] = {};
  if (!cCom_GetTempFolder(folder) || !cCom_GetIniPath(ini) ||
      !WritePrivateProfileStringW(u"RM_SECTION", u"BAND_HI", u"127", ini))
    return false;
  // The printers the jobs print on hold that device mode as their own, as an
  // installation stores it: the record's items come from there. One for
  // each colour mode (item 270); colour output (items 1311 and 1345) hooks
  // the fill paths as well.
  for (uint64_t colour = 0; colour < 3; ++colour) {
    std::vector<BYTE> dmc = g_devmode;
    if (!SetItem(dmc, 270, colour)) continue;
    if (colour && (!SetItem(dmc, 1311, 1) || !SetItem(dmc, 1345, 1))) continue;
    pel::SpoolPrinter job;
    job.name = "Fuzz drawing job " + std::to_string(colour);
    job.driver = d.name;
    job.port = "FILE:";
    job.devmode.assign(reinterpret_cast<const char*>(dmc.data()), dmc.size());
    if (!pel::SpoolStore::add_printer(job, &error)) return false;
    std::u16string wide;
    pel::utf8_to_utf16(job.name, wide);
    g_jobs.push_back({wide, dmc});
  }
  if (g_jobs.empty()) return false;
  pel::utf8_to_utf16(pel_fuzz::folder() + "/job.out", g_output);
  return true;
}

bool g_ready = false;

// Reads the input front to back; past its end every value is 0.
struct Input {
  const uint8_t* data;
  size_t size, at = 0;
  bool done() const { return at >= size; }
  uint32_t u(int bytes) {
    uint32_t v = 0;
    for (int i = 0; i < bytes; ++i) v |= uint32_t(at < size ? data[at++] : 0) << (8 * i);
    return v;
  }
  // A coordinate around the 590-pixel page, reaching past its edges.
  int coord() { return int(u(2) % 1400) - 400; }
  // A length of up to 1000 pixels, either way.
  int length() { return int(u(2) % 2001) - 1000; }
  COLORREF colour() { return u(3); }
};

// A small bitmap of the input's pixels at a chosen depth, in a memory DC.
HDC Source(Input& in, HBITMAP* bitmap) {
  static const WORD kDepths[] = {1, 4, 8, 16, 24, 32};
  const int w = int(in.u(1) % 64) + 1, h = int(in.u(1) % 64) + 1;
  const WORD bpp = kDepths[in.u(1) % 6];
  std::vector<BYTE> info(sizeof(BITMAPINFOHEADER) + 256 * 4);
  auto* hdr = reinterpret_cast<BITMAPINFOHEADER*>(info.data());
  *hdr = BITMAPINFOHEADER{40, w, (in.u(1) & 1) ? h : -h, 1, bpp, BI_RGB, 0, 0, 0, 0, 0};
  for (size_t i = 40; i < info.size(); ++i) info[i] = BYTE(in.u(1) ^ i);
  void* bits = nullptr;
  *bitmap = CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(info.data()), DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!*bitmap) return nullptr;
  const size_t bytes = ((size_t(w) * bpp + 31) / 32) * 4 * size_t(h);
  for (size_t i = 0; i < bytes; ++i) static_cast<BYTE*>(bits)[i] = BYTE(in.u(1));
  HDC dc = CreateCompatibleDC(nullptr);
  SelectObject(dc, *bitmap);
  return dc;
}

HBRUSH Brush(Input& in) {
  switch (in.u(1) % 4) {
    case 0: return CreateSolidBrush(in.colour());
    case 1: return CreateHatchBrush(int(in.u(1) % 6), in.colour());
    case 2: {
      HBITMAP bm = nullptr;
      HDC src = Source(in, &bm);
      HBRUSH b = bm ? CreatePatternBrush(bm) : nullptr;
      if (src) DeleteDC(src);
      if (bm) DeleteObject(bm);
      return b;
    }
    default: return static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
  }
}

std::vector<POINT> Points(Input& in, size_t most) {
  std::vector<POINT> pts(in.u(1) % most + 1);
  for (POINT& p : pts) p = POINT{in.coord(), in.coord()};
  return pts;
}

constexpr DWORD kRops[] = {SRCCOPY, SRCPAINT, SRCAND, SRCINVERT, SRCERASE, NOTSRCCOPY, NOTSRCERASE, MERGECOPY,
                           MERGEPAINT, PATCOPY, PATPAINT, PATINVERT, DSTINVERT, BLACKNESS, WHITENESS, 0x00B8074A};

void Draw(HDC dc, Input& in) {
  for (int call = 0; call < 24 && !in.done(); ++call) {
    const DWORD rop = (in.u(1) & 0x80) ? (in.u(1) << 16) : kRops[in.u(1) % 16];
    HBRUSH brush = Brush(in);
    HGDIOBJ oldBrush = brush ? SelectObject(dc, brush) : nullptr;
    HPEN pen = CreatePen(int(in.u(1) % 6), int(in.u(1) % 40), in.colour());
    HGDIOBJ oldPen = pen ? SelectObject(dc, pen) : nullptr;
    SetROP2(dc, int(in.u(1) % 16) + 1);
    SetBkMode(dc, (in.u(1) & 1) ? OPAQUE : TRANSPARENT);
    SetStretchBltMode(dc, int(in.u(1) % 4) + 1);
    switch (in.u(1) % 11) {
      case 0: PatBlt(dc, in.coord(), in.coord(), in.length(), in.length(), rop); break;
      case 1:
      case 2:
      case 3: {
        HBITMAP bm = nullptr;
        if (HDC src = Source(in, &bm)) {
          const int x = in.coord(), y = in.coord(), sx = int(in.u(1) % 80) - 8, sy = int(in.u(1) % 80) - 8;
          const int kind = int(in.u(1) % 3);
          if (kind == 0) BitBlt(dc, x, y, in.length(), in.length(), src, sx, sy, rop);
          else if (kind == 1)
            StretchBlt(dc, x, y, in.length(), in.length(), src, sx, sy, int(in.u(1) % 80) - 8, int(in.u(1) % 80) - 8, rop);
          else {
            HBITMAP mask = CreateBitmap(int(in.u(1) % 64) + 1, int(in.u(1) % 64) + 1, 1, 1, nullptr);
            MaskBlt(dc, x, y, in.length(), in.length(), src, sx, sy, mask, int(in.u(1) % 8), int(in.u(1) % 8),
                    MAKEROP4(rop, kRops[in.u(1) % 16]));
            if (mask) DeleteObject(mask);
          }
          DeleteDC(src);
        }
        if (bm) DeleteObject(bm);
        break;
      }
      case 4: {
        std::vector<BYTE> info(sizeof(BITMAPINFOHEADER) + 256 * 4);
        auto* hdr = reinterpret_cast<BITMAPINFOHEADER*>(info.data());
        static const WORD kDepths[] = {1, 4, 8, 16, 24, 32};
        const int w = int(in.u(1) % 64) + 1, h = int(in.u(1) % 64) + 1;
        const WORD bpp = kDepths[in.u(1) % 6];
        *hdr = BITMAPINFOHEADER{40, w, (in.u(1) & 1) ? h : -h, 1, bpp, BI_RGB, 0, 0, 0, 0, 0};
        for (size_t i = 40; i < info.size(); ++i) info[i] = BYTE(in.u(1));
        std::vector<BYTE> bits(((size_t(w) * bpp + 31) / 32) * 4 * size_t(h));
        for (BYTE& b : bits) b = BYTE(in.u(1));
        StretchDIBits(dc, in.coord(), in.coord(), in.length(), in.length(), int(in.u(1) % 80) - 8,
                      int(in.u(1) % 80) - 8, int(in.u(1) % 80) - 8, int(in.u(1) % 80) - 8, bits.data(),
                      reinterpret_cast<BITMAPINFO*>(info.data()), DIB_RGB_COLORS, rop);
        break;
      }
      case 5: {
        LOGFONTW lf{};
        lf.lfHeight = -int(in.u(1) % 200) - 1;
        lf.lfEscapement = lf.lfOrientation = int(in.u(2) % 3600);
        lf.lfWeight = (in.u(1) & 1) ? 700 : 400;
        lf.lfItalic = BYTE(in.u(1) & 1);
        std::u16string face = (in.u(1) & 1) ? u"DejaVu Sans" : u"DejaVu Serif";
        std::copy(face.begin(), face.end(), lf.lfFaceName);
        HFONT font = CreateFontIndirectW(&lf);
        HGDIOBJ oldFont = font ? SelectObject(dc, font) : nullptr;
        SetTextColor(dc, in.colour());
        SetBkColor(dc, in.colour());
        std::u16string text(in.u(1) % 24 + 1, u'A');
        for (char16_t& c : text) c = char16_t(0x20 + in.u(1) % 0x5F);
        TextOutW(dc, in.coord(), in.coord(), text.c_str(), int(text.size()));
        if (oldFont) SelectObject(dc, oldFont);
        if (font) DeleteObject(font);
        break;
      }
      case 6: {
        std::vector<POINT> pts = Points(in, 32);
        Polyline(dc, pts.data(), int(pts.size()));
        break;
      }
      case 7: {
        SetPolyFillMode(dc, (in.u(1) & 1) ? WINDING : ALTERNATE);
        std::vector<POINT> pts = Points(in, 32);
        Polygon(dc, pts.data(), int(pts.size()));
        break;
      }
      case 8: Rectangle(dc, in.coord(), in.coord(), in.coord(), in.coord()); break;
      case 9: Ellipse(dc, in.coord(), in.coord(), in.coord(), in.coord()); break;
      default: {
        // A path of lines and curves, stroked, filled or both.
        BeginPath(dc);
        MoveToEx(dc, in.coord(), in.coord(), nullptr);
        for (int k = int(in.u(1) % 6); k >= 0; --k) {
          if (in.u(1) & 1) {
            POINT c[3] = {{in.coord(), in.coord()}, {in.coord(), in.coord()}, {in.coord(), in.coord()}};
            PolyBezierTo(dc, c, 3);
          } else {
            LineTo(dc, in.coord(), in.coord());
          }
        }
        if (in.u(1) & 1) CloseFigure(dc);
        EndPath(dc);
        const uint32_t how = in.u(1) % 3;
        if (how == 0) StrokePath(dc);
        else if (how == 1) FillPath(dc);
        else StrokeAndFillPath(dc);
        break;
      }
    }
    if (oldPen) SelectObject(dc, oldPen);
    if (pen) DeleteObject(pen);
    if (oldBrush) SelectObject(dc, oldBrush);
    if (brush) DeleteObject(brush);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  g_ready = Install();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!g_ready) __builtin_trap();  // a harness that cannot start a document finds nothing
  Input in{data, size};
  // The first byte: one or two pages, the printer (colour mode), and
  // whether stretches go to DrvStretchBltROP.
  const uint32_t head = in.u(1);
  g_stretchRop = (head & 0x80) != 0;
  const Job& job = g_jobs[((head >> 1) & 0x3F) % g_jobs.size()];
  HDC dc = CreateDCW(nullptr, job.printer.c_str(), nullptr, reinterpret_cast<const DEVMODEW*>(job.devmode.data()));
  if (!dc) __builtin_trap();
  DOCINFOW di{sizeof(DOCINFOW), u"fuzz", g_output.c_str(), nullptr, 0};
  if (StartDocW(dc, &di) <= 0) __builtin_trap();
  const int pages = 1 + int(head & 1);
  for (int page = 0; page < pages; ++page) {
    if (StartPage(dc) <= 0) break;
    Draw(dc, in);
    EndPage(dc);
  }
  EndDoc(dc);
  DeleteDC(dc);
  std::error_code ec;
  fs::remove(fs::path(pel_fuzz::folder() + "/job.out"), ec);
  return 0;
}
