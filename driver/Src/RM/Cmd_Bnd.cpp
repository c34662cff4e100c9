// Band primitives and plane geometry: the parts still waiting for their own work.
#include "Cmd_Bnd.h"

// Stand-ins until each function is built: nothing asked gives the neutral
// answer, anything that would reach the output fails.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include "JOBDATA.h"
#include "ColorCnv.h"
#include "DRAWDDD.h"
#include "Enable.h"
#include "platform/winmem.h"

int CmdBnd_FillSpan(JOBDATA*, LONG, LONG, LONG) { return 0; }
int CmdBnd_PutRow(JOBDATA*, LONG, LONG, LONG, LONG, const BYTE*, LONG, LONG) { return 0; }
int CmdBnd_PutRowClipped(JOBDATA*, LONG, LONG, LONG, LONG, const BYTE*, LONG, LONG, LONG, LONG) { return 0; }
int CmdBnd_SetSolidColor(JOBDATA*, BYTE, BYTE, BYTE) { return 0; }
int CmdBnd_SetBackgroundColor(JOBDATA*, BYTE, BYTE, BYTE) { return 0; }
int CmdBnd_SetPatternColor(JOBDATA*, BYTE, BYTE, BYTE) { return 0; }
int CmdBnd_SetGrayLevel(JOBDATA*, LONG) { return 0; }
int CmdBnd_ClearBackground(JOBDATA*) { return 0; }
int CmdBnd_SetPatternKind(JOBDATA*, LONG) { return 0; }
int CmdBnd_SetRasterMode(JOBDATA*, char, char) { return 0; }
int CmdBnd_SaveArea(JOBDATA*, const POINTL*, const POINTL*) { return 1; }
int CmdBnd_FreeSavedArea(JOBDATA*) { return 0; }
int CmdBnd_SelectPlanes(JOBDATA*, TIFFPAGEINFO*, LONG) { return 0; }
int CmdBnd_IsSolidOnBlackPlane(LONG) { return 0; }
int CmdBnd_IsSolidOnColorPlane(LONG, BOOL) { return 0; }
DWORD CmdBnd_GetPatternColor(JOBDATA*) { return 0; }
const BYTE* CmdBnd_GetHalftone(TIFFPAGEINFO*, LONG, LONG* widthBytes, LONG* rows) { if (widthBytes) *widthBytes = 0; if (rows) *rows = 0; return nullptr; }
int CmdBnd_IsColorPlaneColor(JOBDATA*, DWORD) { return 0; }
int CmdBnd_FillPolygon(JOBDATA*, const POINTL*, LONG, const RECTL*, LONG) { return 0; }
int CmdBnd_ClipSegment(const RECTL*, const POINTL*, LONG, LONG* insideCount, RECTL*, LONG* boundaryCount, RECTL*) { if (insideCount) *insideCount = 0; if (boundaryCount) *boundaryCount = 0; return 0; }
int CmdBnd_ClipSegmentToPolygon(RECTL*, const POINTL*, LONG) { return 0; }
int CmdBnd_ClipBoxToRect(CLIPOBJ*, RECTL*) { return 2; }
int CmdBnd_IntersectBoxes(const RECTL*, const RECTL*, RECTL*, LONG*) { return 0; }
int CmdBnd_PointInPolygon(const POINTL*, const POINTL*, LONG) { return 0; }
int CmdBnd_IntersectSegments(const RECTL*, const RECTL*, POINTL*) { return 0; }
int CmdBnd_Direction(const RECTL*) { return 0; }
int CmdBnd_NormalizeAxis(RECTL*) { return 0; }
void CmdBnd_NormalizeLeftToRight(RECTL*) {}
int CmdBnd_OffsetSegment(RECTL*, LONG) { return 0; }
int CmdBnd_StepAlongSegment(const POINTL* point, const RECTL*, LONG, POINTL* out) { if (out && point) *out = *point; return 0; }
LONG CmdBnd_Distance(const POINTL* p, const POINTL* q) {
  if (!p || !q) return 0;
  return static_cast<LONG>(std::hypot(double(q->x) - p->x, double(q->y) - p->y));
}
LONG CmdBnd_CountPathPoints(PATHOBJ*, const BYTE*, LONG) { return 0; }
int CmdBnd_AllocClipPoints(PDEV*, LONG) { return 0; }
int CmdBnd_FreeClipPoints(PDEV*) { return 0; }
