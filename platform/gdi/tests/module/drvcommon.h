// What both test rendering modules share: settings the tests choose before a
// DC is made, the device record, the banding surface and the log of calls.
#pragma once
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "platform/export.h"
#include "platform/winddi.h"

namespace testdrv {

// Supplies the device life cycle, the banding steps and the call log that the rendering modules
// build on. EnablePDEV turns the global settings into device capabilities and allocates a Pdev,
// whose pointer then travels through the engine as the DHPDEV; EnableSurface makes a page-high or
// band-high surface for it, and StartBanding and NextBand move its band origin down the page. The
// settings are read again at each of these stages, so a test sets them before it makes a DC. The
// exported TestDrv functions change the settings and read the log.
struct Settings {
  LONG width = 800;
  LONG height = 1000;
  LONG band = 0;  // 0: not banded; negative: bands of -band lines that never end
  LONG dpi = 300;
  ULONG caps = 0x40002410;
  ULONG hooks = 0x42B;
  ULONG ht_format = HT_FORMAT_1BPP;
  bool chosen = false;  // set by a test; else the page follows the device mode's paper
};

// Created by EnablePDEV and deleted by DisablePDEV. The band field is the page position of the
// surface's top left corner, or -1,-1 once the last band has been passed.
struct Pdev {
  HDEV hdev = nullptr;
  HANDLE printer = nullptr;
  HSURF surface = nullptr;
  HPALETTE palette = nullptr;
  POINTL band{0, 0};
};

// EnablePDEV may overwrite width and height with the paper's size, and that size stays in force
// for later devices until it is replaced.
inline Settings g_settings;
inline std::mutex g_log_mutex;
inline std::vector<std::string> g_log;
// The copies of the device mode the last device record was enabled on.
inline SHORT g_copies = 0;

inline void log(const std::string& s) {
  std::lock_guard<std::mutex> lock(g_log_mutex);
  g_log.push_back(s);
}

// Four 11-character numbers, three commas and the terminator need 48 bytes at most, so nothing is
// cut off.
inline std::string rect(const RECTL* r) {
  if (!r) return "null";
  char b[96];
  snprintf(b, sizeof b, "%d,%d,%d,%d", r->left, r->top, r->right, r->bottom);
  return b;
}

inline std::string hexs(ULONG v) {
  char b[16];
  snprintf(b, sizeof b, "0x%X", v);
  return b;
}

inline Pdev* pdev(DHPDEV d) { return reinterpret_cast<Pdev*>(d); }
inline Pdev* pdev(SURFOBJ* so) { return so ? pdev(so->dhpdev) : nullptr; }

inline DHPDEV EnablePDEV(DEVMODEW* pdm, WCHAR*, ULONG cPat, HSURF* phsurf, ULONG cjCaps,
                         ULONG* pdevcaps, ULONG cjDevInfo, DEVINFO* pdi, HDEV hdev, WCHAR*,
                         HANDLE hDriver) {
  log("DrvEnablePDEV");
  if (!pdm || !pdevcaps || !pdi) return nullptr;
  g_copies = pdm->dmCopies;
  if (!g_settings.chosen && (pdm->dmFields & DM_PAPERWIDTH) && (pdm->dmFields & DM_PAPERLENGTH) &&
      pdm->dmPaperWidth > 0 && pdm->dmPaperLength > 0) {
    // Tenths of a millimetre to pixels, as a program printing a script asks.
    g_settings.width = LONG(pdm->dmPaperWidth * g_settings.dpi / 254.0 + 0.5);
    // A4 at 300 dpi: 2100 tenths of a millimetre give 2480.3, hence 2480 pixels, and 2970 give
    // 3507.9, hence 3508.
    g_settings.height = LONG(pdm->dmPaperLength * g_settings.dpi / 254.0 + 0.5);
  }
  const Settings& s = g_settings;
  GDIINFO gi{};
  gi.ulVersion = 0x601;
  gi.ulTechnology = 2;
  gi.ulHorzRes = ULONG(s.width);
  gi.ulVertRes = ULONG(s.height);
  // Whole millimetres, rounded down: 800 pixels at 300 dpi give 677 tenths, then 67.
  gi.ulHorzSize = ULONG(s.width * 254 / s.dpi / 10);
  gi.ulVertSize = ULONG(s.height * 254 / s.dpi / 10);
  // This changes only what is reported; EnableSurface creates a 24-bit surface in either case.
  bool color = s.ht_format == HT_FORMAT_24BPP;
  gi.cBitsPixel = color ? 24 : 1;
  gi.cPlanes = 1;
  gi.ulNumColors = color ? 16 : 2;
  gi.ulHTOutputFormat = s.ht_format;
  gi.flRaster = 0x2AAB;
  gi.ulLogPixelsX = gi.ulLogPixelsY = ULONG(s.dpi);
  gi.ulAspectX = gi.ulAspectY = ULONG(s.dpi);
  gi.szlPhysSize = SIZEL{s.width, s.height};
  gi.xStyleStep = gi.yStyleStep = 1;
  gi.denStyleStep = s.dpi / 25;
  // The caller's buffer may be shorter than the structure, so the copy stops at the smaller size.
  // The same holds for DEVINFO below.
  std::memcpy(pdevcaps, &gi, cjCaps < sizeof gi ? cjCaps : sizeof gi);
  DEVINFO di{};
  di.flGraphicsCaps = s.caps;
  di.iDitherFormat = BMF_24BPP;
  auto* p = new Pdev;
  p->hdev = hdev;
  p->printer = hDriver;
  p->palette = EngCreatePalette(PAL_BGR, 0, nullptr, 0, 0, 0);
  di.hpalDefault = p->palette;
  std::memcpy(pdi, &di, cjDevInfo < sizeof di ? cjDevInfo : sizeof di);
  for (ULONG i = 0; phsurf && i < cPat; ++i) phsurf[i] = nullptr;
  return reinterpret_cast<DHPDEV>(p);
}

// EnableSurface associates the surface with this handle, so it has to be stored before then.
inline void CompletePDEV(DHPDEV d, HDEV hdev) {
  log("DrvCompletePDEV");
  pdev(d)->hdev = hdev;
}

inline void DisablePDEV(DHPDEV d) {
  log("DrvDisablePDEV");
  if (pdev(d)->palette) EngDeletePalette(pdev(d)->palette);
  delete pdev(d);
}

inline BOOL ResetPDEV(DHPDEV, DHPDEV) {
  log("DrvResetPDEV");
  return TRUE;
}

inline HSURF EnableSurface(DHPDEV d) {
  log("DrvEnableSurface");
  const Settings& s = g_settings;
  // On an 800 x 1000 page, a band of 100 or -100 gives an 800 x 100 surface, and 0 gives the full
  // 800 x 1000.
  SIZEL size{s.width, s.band > 0 ? s.band : s.band < 0 ? -s.band : s.height};
  HSURF h = EngCreateDeviceSurface(reinterpret_cast<DHSURF>(d), size, BMF_24BPP);
  if (!h) return nullptr;
  if (!EngAssociateSurface(h, pdev(d)->hdev, s.hooks)) return nullptr;
  if (s.band && !EngMarkBandingSurface(h)) return nullptr;
  pdev(d)->surface = h;
  return h;
}

inline void DisableSurface(DHPDEV d) {
  log("DrvDisableSurface");
  if (pdev(d)->surface) EngDeleteSurface(pdev(d)->surface);
  pdev(d)->surface = nullptr;
}

inline BOOL StartDoc(SURFOBJ*, WCHAR*, DWORD job) {
  log("DrvStartDoc job=" + std::to_string(job));
  return TRUE;
}

inline BOOL EndDoc(SURFOBJ*, FLONG fl) {
  log("DrvEndDoc fl=" + std::to_string(fl));
  return TRUE;
}

inline BOOL StartPage(SURFOBJ*) {
  log("DrvStartPage");
  return TRUE;
}

inline BOOL StartBanding(SURFOBJ* so, POINTL* pt) {
  log("DrvStartBanding");
  pdev(so)->band = POINTL{0, 0};
  *pt = pdev(so)->band;
  return TRUE;
}

inline BOOL NextBand(SURFOBJ* so, POINTL* pt) {
  Pdev* p = pdev(so);
  // Returns before the origin moves or a line is logged.
  if (g_settings.band < 0) {  // a faulty driver: the same band again and again
    *pt = p->band;
    return TRUE;
  }
  p->band.y += g_settings.band;
  // With 1000 lines and bands of 300 the origins are 0, 300, 600 and 900; 1200 is past the page,
  // so -1,-1 tells the engine that banding is over.
  if (p->band.y >= g_settings.height) p->band = POINTL{-1, -1};
  *pt = p->band;
  log("DrvNextBand " + std::to_string(pt->x) + "," + std::to_string(pt->y));
  return TRUE;
}

inline std::string clip_text(CLIPOBJ* pco) {
  if (!pco) return "clip=none";
  return "clip=" + std::to_string(pco->iDComplexity) + " bounds=" + rect(&pco->rclBounds);
}

}  // namespace testdrv

// Settings and log, reached by the tests through GetProcAddress.
PEL_EXPORT void TestDrv_Set(LONG width, LONG height, LONG band, ULONG caps, ULONG hooks,
                            ULONG ht_format) {
  // The values are matched to the fields by position, so their order must follow Settings. The
  // last one stops EnablePDEV from replacing the size with the paper's.
  testdrv::g_settings = testdrv::Settings{width, height, band, 300, caps, hooks, ht_format, true};
}
PEL_EXPORT SHORT TestDrv_Copies() { return testdrv::g_copies; }
PEL_EXPORT int TestDrv_LogCount() {
  std::lock_guard<std::mutex> lock(testdrv::g_log_mutex);
  return int(testdrv::g_log.size());
}
// The pointer leads into the log's own string, so it holds only until the log grows or is cleared.
// An index out of range gives an empty string.
PEL_EXPORT const char* TestDrv_LogLine(int i) {
  std::lock_guard<std::mutex> lock(testdrv::g_log_mutex);
  return i >= 0 && size_t(i) < testdrv::g_log.size() ? testdrv::g_log[size_t(i)].c_str() : "";
}
PEL_EXPORT void TestDrv_Clear() {
  std::lock_guard<std::mutex> lock(testdrv::g_log_mutex);
  testdrv::g_log.clear();
}
