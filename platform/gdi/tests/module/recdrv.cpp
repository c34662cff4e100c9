// A rendering module that draws nothing and logs every call the engine
// makes, with what the tests need to check: band origins, rectangles,
// clip kinds, raster operations, path flags and translation tables.
#include "drvcommon.h"

using namespace testdrv;

namespace {

// Turns each engine call into one line of text in the shared log and reports success without
// drawing. The drawing entry points build their lines from small formatters: at gives the band
// origin, clip_text the clip kind and bounds, outline the shape of a complex clip, and path_text a
// summary of a path. DrvStretchBlt is the exception, as it hands the work on to the engine.
// DrvEnableDriver publishes these functions along with the life cycle ones from the shared header,
// and tests compare the lines they find, so a change in wording changes what they see.
std::string at(SURFOBJ* so) {
  Pdev* p = pdev(so);
  return p ? "at=" + std::to_string(p->band.y) : "at=?";
}

// For complex clips: the outline's figures, how many are closed and
// whether every point lies on the band surface.
std::string outline(SURFOBJ* so, CLIPOBJ* pco) {
  // Other clip kinds add nothing to the line, as their bounds already describe them.
  if (!pco || pco->iDComplexity != DC_COMPLEX) return "";
  PATHOBJ* ppo = CLIPOBJ_ppoGetPath(pco);
  if (!ppo) return " figs=none";
  int figs = 0, closed = 0;
  bool inside = true;
  PATHDATA pd;
  PATHOBJ_vEnumStart(ppo);
  BOOL more;
  do {
    // The last record arrives together with a FALSE result, so each record is handled before the
    // result is tested.
    more = PATHOBJ_bEnum(ppo, &pd);
    // A long figure can be spread over several records; counting the start and close flags rather
    // than the records keeps it one figure.
    if (pd.flags & PD_BEGINSUBPATH) ++figs;
    if (pd.flags & PD_CLOSEFIGURE) ++closed;
    for (ULONG i = 0; i < pd.count; ++i) {
      // Path points are in sixteenths of a pixel. Division rounds toward zero, so -8 becomes 0 and
      // passes, while -16 becomes -1 and fails. A point on the right or bottom edge counts as
      // inside, since an outline runs along pixel borders: 12800 / 16 = 800 is accepted on an
      // 800-wide surface.
      LONG x = pd.pptfx[i].x / 16, y = pd.pptfx[i].y / 16;
      if (x < 0 || y < 0 || x > so->sizlBitmap.cx || y > so->sizlBitmap.cy) inside = false;
    }
  } while (more);
  // The path obtained from the clip belongs to this function and must be released here, after its
  // last point has been read.
  EngDeletePath(ppo);
  ULONG n = CLIPOBJ_cEnumStart(pco, TRUE, CT_RECTANGLES, CD_ANY, 0);
  return " figs=" + std::to_string(figs) + " closed=" + std::to_string(closed) +
         " inband=" + std::to_string(inside) + " rects=" + std::to_string(n);
}

// The path must not be null. Records without points are left out of recs, and bezrecs counts the
// records that hold curves.
std::string path_text(PATHOBJ* ppo) {
  int recs = 0, beziers = 0;
  PATHDATA pd;
  PATHOBJ_vEnumStart(ppo);
  BOOL more;
  do {
    more = PATHOBJ_bEnum(ppo, &pd);
    if (pd.count) ++recs;
    if (pd.flags & PD_BEZIERS) ++beziers;
  } while (more);
  RECTFX b;
  PATHOBJ_vGetBounds(ppo, &b);
  // Sixteenths to whole pixels, rounded toward zero: 165 becomes 10. The logged box can therefore
  // be up to a pixel smaller than the real one.
  RECTL r{b.xLeft / 16, b.yTop / 16, b.xRight / 16, b.yBottom / 16};
  return "fl=" + hexs(ppo->fl) + " curves=" + std::to_string(ppo->cCurves) +
         " recs=" + std::to_string(recs) + " bezrecs=" + std::to_string(beziers) +
         " bounds=" + rect(&r);
}

}  // namespace

extern "C" {

// The xlate field holds the table's length, and 0 stands for both no translation object and one
// without a table. A brush shown as 0xFFFFFFFF is a pattern rather than a solid colour.
static BOOL BitBlt(SURFOBJ* trg, SURFOBJ* src, SURFOBJ* mask, CLIPOBJ* pco, XLATEOBJ* xlo,
                   RECTL* r, POINTL* sp, POINTL*, BRUSHOBJ* pbo, POINTL*, ULONG rop4) {
  log("DrvBitBlt " + at(trg) + " rect=" + rect(r) + " " + clip_text(pco) + " rop=" + hexs(rop4) +
      " src=" + (src ? std::to_string(src->iBitmapFormat) : "none") +
      " mask=" + (mask ? "1" : "0") + " brush=" + (pbo ? hexs(pbo->iSolidColor) : "none") +
      " xlate=" + (xlo && (xlo->flXlate & XO_TABLE) ? std::to_string(xlo->cEntries) : "0") +
      outline(trg, pco));
  return TRUE;
}

static BOOL CopyBits(SURFOBJ* trg, SURFOBJ* src, CLIPOBJ* pco, XLATEOBJ* xlo, RECTL* r,
                     POINTL* sp) {
  std::string table;
  // At most four entries are written, each after a comma, so a black and white table reads
  // "table=,0x0,0xFFFFFF".
  if (xlo && (xlo->flXlate & XO_TABLE))
    for (ULONG i = 0; i < xlo->cEntries && i < 4; ++i) table.append(",").append(hexs(xlo->pulXlate[i]));
  log("DrvCopyBits " + at(trg) + " rect=" + rect(r) + " " + clip_text(pco) +
      " src=" + (src ? std::to_string(src->iBitmapFormat) : "none") +
      " size=" + (src ? std::to_string(src->sizlBitmap.cx) + "x" + std::to_string(src->sizlBitmap.cy) : "") +
      " xlate=" + (xlo && (xlo->flXlate & XO_TABLE) ? std::to_string(xlo->cEntries) : "0") +
      " table=" + table);
  return TRUE;
}

static BOOL StretchBlt(SURFOBJ* trg, SURFOBJ* src, SURFOBJ* mask, CLIPOBJ* pco, XLATEOBJ* xlo,
                       COLORADJUSTMENT* ca, POINTL* ht, RECTL* rd, RECTL* rs, POINTL* mp,
                       ULONG mode) {
  log("DrvStretchBlt " + at(trg) + " rect=" + rect(rd) + " srect=" + rect(rs) + " " +
      clip_text(pco) + " mode=" + std::to_string(mode));
  // The line is logged first, so it comes before those of any calls the engine makes back into
  // this module while stretching.
  return EngStretchBlt(trg, src, mask, pco, xlo, ca, ht, rd, rs, mp, mode);
}

static BOOL StrokePath(SURFOBJ* so, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ*, BRUSHOBJ* pbo,
                       POINTL*, LINEATTRS* la, ULONG mix) {
  log("DrvStrokePath " + at(so) + " " + path_text(ppo) + " " + clip_text(pco) +
      " mix=" + hexs(mix) + " la=" + hexs(la ? la->fl : 0));
  return TRUE;
}

static BOOL FillPath(SURFOBJ* so, PATHOBJ* ppo, CLIPOBJ* pco, BRUSHOBJ* pbo, POINTL*, ULONG mix,
                     FLONG fl) {
  log("DrvFillPath " + at(so) + " " + path_text(ppo) + " " + clip_text(pco) +
      " mix=" + hexs(mix) + " mode=" + std::to_string(fl));
  return TRUE;
}

static BOOL StrokeAndFillPath(SURFOBJ* so, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ*, BRUSHOBJ*,
                              LINEATTRS*, BRUSHOBJ*, POINTL*, ULONG mix, FLONG fl) {
  log("DrvStrokeAndFillPath " + at(so) + " " + path_text(ppo) + " " + clip_text(pco) +
      " mix=" + hexs(mix) + " mode=" + std::to_string(fl));
  return TRUE;
}

// Only the glyph count is logged; the glyphs are not enumerated. A call without an opaque
// rectangle shows "opaque=null".
static BOOL TextOut(SURFOBJ* so, STROBJ* str, FONTOBJ* fo, CLIPOBJ* pco, RECTL*, RECTL* op,
                    BRUSHOBJ* fore, BRUSHOBJ*, POINTL*, ULONG mix) {
  log("DrvTextOut " + at(so) + " glyphs=" + std::to_string(str ? str->cGlyphs : 0) + " " +
      clip_text(pco) + " color=" + (fore ? hexs(fore->iSolidColor) : "none") +
      " opaque=" + rect(op));
  return TRUE;
}

static ULONG Escape(SURFOBJ*, ULONG esc, ULONG cjIn, PVOID, ULONG, PVOID) {
  log("DrvEscape " + std::to_string(esc) + " in=" + std::to_string(cjIn));
  // A fixed, distinctive result for every escape code, by which a caller can tell that the
  // module's answer came through.
  return 7;
}

static BOOL SendPage(SURFOBJ*) {
  log("DrvSendPage");
  return TRUE;
}

static BOOL RealizeBrush(BRUSHOBJ* pbo, SURFOBJ*, SURFOBJ* pat, SURFOBJ*, XLATEOBJ*, ULONG hatch) {
  log("DrvRealizeBrush hatch=" + std::to_string(hatch));
  // The eight bytes are never filled or read here; the allocation alone decides whether the brush
  // counts as realized.
  return BRUSHOBJ_pvAllocRbrush(pbo, 8) != nullptr;
}

}  // extern "C"

PEL_EXPORT BOOL DrvEnableDriver(ULONG version, ULONG cj, DRVENABLEDATA* ded) {
  // Static because the engine calls through this table after the function has returned. The casts
  // hide the signatures from the compiler, so an index paired with the wrong function would still
  // build and then be called with the wrong arguments.
  static DRVFN table[] = {
      {INDEX_DrvEnablePDEV, reinterpret_cast<PFN>(&EnablePDEV)},
      {INDEX_DrvCompletePDEV, reinterpret_cast<PFN>(&CompletePDEV)},
      {INDEX_DrvDisablePDEV, reinterpret_cast<PFN>(&DisablePDEV)},
      {INDEX_DrvResetPDEV, reinterpret_cast<PFN>(&ResetPDEV)},
      {INDEX_DrvEnableSurface, reinterpret_cast<PFN>(&EnableSurface)},
      {INDEX_DrvDisableSurface, reinterpret_cast<PFN>(&DisableSurface)},
      {INDEX_DrvStartDoc, reinterpret_cast<PFN>(&StartDoc)},
      {INDEX_DrvEndDoc, reinterpret_cast<PFN>(&EndDoc)},
      {INDEX_DrvStartPage, reinterpret_cast<PFN>(&StartPage)},
      {INDEX_DrvSendPage, reinterpret_cast<PFN>(&SendPage)},
      {INDEX_DrvStartBanding, reinterpret_cast<PFN>(&StartBanding)},
      {INDEX_DrvNextBand, reinterpret_cast<PFN>(&NextBand)},
      {INDEX_DrvBitBlt, reinterpret_cast<PFN>(&BitBlt)},
      {INDEX_DrvCopyBits, reinterpret_cast<PFN>(&CopyBits)},
      {INDEX_DrvStretchBlt, reinterpret_cast<PFN>(&StretchBlt)},
      {INDEX_DrvStrokePath, reinterpret_cast<PFN>(&StrokePath)},
      {INDEX_DrvFillPath, reinterpret_cast<PFN>(&FillPath)},
      {INDEX_DrvStrokeAndFillPath, reinterpret_cast<PFN>(&StrokeAndFillPath)},
      {INDEX_DrvTextOut, reinterpret_cast<PFN>(&TextOut)},
      {INDEX_DrvEscape, reinterpret_cast<PFN>(&Escape)},
      {INDEX_DrvRealizeBrush, reinterpret_cast<PFN>(&RealizeBrush)},
  };
  log("DrvEnableDriver");
  // The size check comes before the writes below, which need the whole structure. A refused call
  // has already been logged.
  if (version < DDI_DRIVER_VERSION_NT4 || cj < sizeof(DRVENABLEDATA) || !ded) return FALSE;
  ded->iDriverVersion = DDI_DRIVER_VERSION_NT4;
  ded->c = sizeof table / sizeof table[0];
  ded->pdrvfn = table;
  return TRUE;
}

// The log is kept, so it can still be read until TestDrv_Clear.
PEL_EXPORT void DrvDisableDriver() { log("DrvDisableDriver"); }
