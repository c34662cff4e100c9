// The viewer's one document: opens a TIFF job (or converts a printer MMR
// container into one first) and keeps what is shown: page, zoom, zoom kind,
// rotation and the area the fit zoom aims at. Pixels are the raster
// interface's; the view is told to redraw through onUpdate.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "RstInterface.h"

class CPlotpeekDoc {
 public:
  enum ZoomKind : uint32_t { kPixels = 0, kPhysical = 1, kFit = 2 };
  enum Redraw : uint32_t { kNothing = 0, kNewPage = 1, kSamePage = 2 };
  // Pages of this size or more (tenths of a millimetre, rounded) are not shown
  // while the size limit is on.
  static constexpr uint32_t kLimitTenths = 12305;

  // iniPath: the viewer's INI file (may not exist); workFolder: where the
  // converted file and the conversion's temporary files are made.
  CPlotpeekDoc(std::string iniPath, std::string workFolder, int fitWidth = 752, int fitHeight = 660);
  ~CPlotpeekDoc();
  CPlotpeekDoc(const CPlotpeekDoc&) = delete;
  CPlotpeekDoc& operator=(const CPlotpeekDoc&) = delete;

  // False when the file is neither a page the image library reads nor a job
  // file that converts; *why then says what failed.
  bool OnOpenDocument(const char* path, std::string* why = nullptr);
  int CurrentZoom() const;
  uint32_t CalcFitZoom(int areaWidth, int areaHeight);
  uint32_t GetMaxZoom() const;
  bool SetZoom(uint32_t zoom, uint32_t kind, int force);
  // -1 out, +1 in, 0 fit the area.
  void StepZoom(int direction, int areaWidth, int areaHeight);
  // how: 1 next, -1 previous, 2 last, -2 first, 0 the given page.
  bool GoToPage(int how, uint32_t page);
  // Loads and renders page n (counted from 1) whatever is shown now.
  bool LoadPage(uint32_t n);
  bool RotatePage(int step, bool keep);

  // The page's size in whole millimetres, and in tenths as the limit counts.
  static uint32_t Tenths(uint32_t pixels, uint32_t dpi);
  uint32_t WidthMm() const { return (Tenths(rst.pageWidth, rst.xResolution) + 5) / 10; }
  uint32_t HeightMm() const { return (Tenths(rst.pageHeight, rst.yResolution) + 5) / 10; }
  bool TooLarge() const;

  const std::string& GetPathName() const { return path_; }

  CRstInterface rst;
  std::function<void()> onUpdate;
  uint32_t page = 0;
  uint32_t redraw = kNothing;
  uint32_t zoom = 100;
  uint32_t zoomKind = kPhysical;
  int fitWidth;
  int fitHeight;
  int rotation = 0;
  bool keepRotation = false;
  bool sizeLimit = true;
  double lastFit = 0;
  // 2 when the last open or zoom failed to render (the view then says so).
  int renderError = 0;

 private:
  void Update() {
    if (onUpdate) onUpdate();
  }
  void DropConverted();

  std::string iniPath_;
  std::string workFolder_;
  std::string path_;
  std::string converted_;
};
