/*
 * Turns a printer job into a multi-page TIFF, one record to a page. The planes of a record are
 * decoded into temporary files through CRstInterface, merged when both exist and appended to the
 * output that rst holds open. The first failure ends the loop and its reason is kept until the
 * output has been closed. Success therefore needs good pages and a good close.
 */
#include "PrinterStream.h"

#include <cstdio>
#include <vector>

#include "RstInterface.h"
#include "TzMMRFile.h"
#include "ViewerText.h"
#include "pelview_ids.h"
#include "platform/winfile.h"

namespace {

// A temporary file made by the platform, deleted when the page is done.
class TempPlane {
 public:
  TempPlane() = default;
  // An object whose Make was not called still has an empty path and deletes nothing.
  ~TempPlane() {
    if (path_[0]) DeleteFileA(path_);
  }
  // A copy would name the same file, and the first destructor to run would delete it under the
  // other.
  TempPlane(const TempPlane&) = delete;
  TempPlane& operator=(const TempPlane&) = delete;
  // With 0 as the number, the platform picks a free name and creates the empty file, which the
  // decoder then writes over.
  bool Make(const char* folder, const char* prefix) { return GetTempFileNameA(folder, prefix, 0, path_) != 0; }
  const char* path() const { return path_; }

 private:
  char path_[MAX_PATH + 1] = {};
};

bool Fail(std::string* why, std::string text) {
  if (why) *why = std::move(text);
  return false;
}

std::string Text(UINT id) { return viewer::Narrow(viewer::LoadText(id)); }

std::string PageText(UINT what, unsigned page) {
  return viewer::Narrow(viewer::Fill(viewer::LoadText(IDS_ON_PAGE), {viewer::LoadText(what), viewer::Number(page)}));
}

}  // namespace

bool ConvertPrinterStream(CRstInterface& rst, const char* jobPath, const char* outPath, const char* workFolder,
                          std::string* why) {
  CTzMMRFile file;
  if (!file.Open(jobPath)) return Fail(why, Text(IDS_JOB_UNREADABLE));
  if (file.NextRecord() != CTzMMRFile::Next::kRecord) return Fail(why, Text(IDS_JOB_DAMAGED) + file.Damage());
  // Opened after the first record has been read, so an unreadable or damaged start of the job
  // never touches the output.
  if (!rst.OpenOutput(outPath)) return Fail(why, Text(IDS_OUTPUT_UNWRITABLE));
  // A long-form container was written at 600 dpi, the short form at 400.
  if (!file.ShortForm()) rst.planeDivisor = 600.0 / rst.outputResolution;
  bool ok = true;
  std::string reason;
  for (unsigned page = 1; ok; ++page) {
    // Declared inside the loop so that the files go at the end of the pass, on a break too. They
    // must outlive AppendPage, since pagePath may name one of them.
    TempPlane black, red, combined;
    char pagePath[MAX_PATH + 1] = {};
    if (file.HasBlack()) {
      CTzMMRFile::Plane& p = file.Black();
      ok = black.Make(workFolder, "BLK");
      if (!ok) reason = Text(IDS_TEMP_FILE);
      if (ok && !rst.DecodeBlackPlane(p.data.data(), p.width, p.height, p.data.size(), black.path())) {
        ok = false;
        reason = PageText(IDS_BLACK_UNPACKED, page);
      }
      // Swapping with an empty vector gives the memory back, which clear() need not do; the coded
      // black plane is gone before the red one is decoded.
      std::vector<uint8_t>().swap(p.data);
    }
    if (ok && file.HasRed()) {
      CTzMMRFile::Plane& p = file.Red();
      ok = red.Make(workFolder, "RED");
      if (!ok) reason = Text(IDS_TEMP_FILE);
      if (ok && !rst.DecodeRedPlane(p.data.data(), p.width, p.height, p.data.size(), red.path())) {
        ok = false;
        reason = PageText(IDS_RED_UNPACKED, page);
      }
      std::vector<uint8_t>().swap(p.data);
    }
    // A page with one plane needs no third file: pagePath stays empty and CombinePlanes puts that
    // plane's path into it.
    if (ok && file.HasBlack() && file.HasRed()) {
      ok = combined.Make(workFolder, "COM");
      if (!ok) reason = Text(IDS_TEMP_FILE);
    }
    if (ok) {
      if (combined.path()[0]) std::snprintf(pagePath, sizeof pagePath, "%s", combined.path());
      if (!rst.CombinePlanes(black.path(), red.path(), pagePath)) {
        ok = false;
        reason = PageText(IDS_PLANES_COMBINED, page);
      }
    }
    if (ok && !rst.AppendPage(pagePath)) {
      ok = false;
      reason = PageText(IDS_PAGE_NOT_ADDED, page);
    }
    if (!ok) break;
    const CTzMMRFile::Next next = file.NextRecord();
    if (next == CTzMMRFile::Next::kEnd) break;
    if (next == CTzMMRFile::Next::kDamaged) {
      ok = false;
      reason = Text(IDS_JOB_DAMAGED) + file.Damage();
    }
  }
  // Closed after a failed page as well, but its result counts only if the pages succeeded, so the
  // first reason is not replaced.
  const bool closed = rst.CloseOutput();
  if (ok && !closed) {
    ok = false;
    reason = Text(IDS_OUTPUT_UNFINISHED);
  }
  return ok || Fail(why, reason);
}
