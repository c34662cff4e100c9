// The stamp and the labels drawn on a finished sheet of a job, with GDI on
// the job's own device context, so they go through the driver's text path;
// escapes to the rendering module bracket each drawing and place copies.
#pragma once
#include "ESCAPE.h"
#include "StampGeo.h"
#include "platform/logfont.h"
#include "platform/wingdi.h"

// A frame's outline for one copy: a rectangle's four corners, or an
// ellipse's box in the first two points.
struct STAMPSHAPE {
  POINT points[4];
};

// settings: the job's JOBSETTINGS. 1 drawn, -1 failure.
int DocStamp_DrawStamp(HDC dc, void* settings, const SHEETLAYOUTINFO* layout);
// 1 drawn or nothing to draw, -1 failure.
int DocStamp_DrawLabels(HDC dc, void* settings, const SHEETLAYOUTINFO* layout);
// font: height and width in points. rectangle1: 1 the layout's first
// rectangle (a placed stamp), 0 its second (repeated stamps, labels). An
// empty text draws nothing and answers 1.
int DocStamp_DrawText(HDC dc, const SHEETLAYOUTINFO* layout, LONG resolution, LONG position, const LOGFONTW* font,
                      const WCHAR* text, COLORREF colour, LONG frame, int rectangle1);
// The text's extent with the selected font; an italic one is widened by
// its height times tan 15 degrees. 1, or -1 when it cannot be measured.
int DocStamp_MeasureText(HDC dc, const WCHAR* text, BOOL italic, float* width, float* height);
// 1, or 0 for a frame kind that is neither 1 (rectangle) nor 2 (ellipse).
int DocStamp_FrameShape(const STAMPPLACEMENT* placement, LONG frame, POINT origin, float frameWidth,
                        float frameHeight, LONG pen, LONG index, STAMPSHAPE* shape);
