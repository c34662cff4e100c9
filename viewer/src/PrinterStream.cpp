#include "PrinterStream.h"

#include <cstdio>
#include <vector>

#include "RstInterface.h"
#include "TzMMRFile.h"
#include "platform/winfile.h"

namespace {

// A temporary file made by the platform, deleted when the page is done.
class TempPlane {
 public:
  TempPlane() = default;
  ~TempPlane() {
    if (path_[0]) DeleteFileA(path_);
  }
  TempPlane(const TempPlane&) = delete;
  TempPlane& operator=(const TempPlane&) = delete;
  bool Make(const char* folder, const char* prefix) { return GetTempFileNameA(folder, prefix, 0, path_) != 0; }
  const char* path() const { return path_; }

 private:
  char path_[MAX_PATH + 1] = {};
};

bool Fail(std::string* why, std::string text) {
  if (why) *why = std::move(text);
  return false;
}

std::string PageText(const char* what, unsigned page) {
  char text[192];
  std::snprintf(text, sizeof text, "%s (%u ページ目)", what, page);
  return text;
}

}  // namespace

bool ConvertPrinterStream(CRstInterface& rst, const char* jobPath, const char* outPath, const char* workFolder,
                          std::string* why) {
  CTzMMRFile file;
  if (!file.Open(jobPath)) return Fail(why, "ジョブファイルを読み込めないか、空です");
  if (file.NextRecord() != CTzMMRFile::Next::kRecord) return Fail(why, "ジョブファイルが壊れています: " + file.Damage());
  if (!rst.OpenOutput(outPath)) return Fail(why, "変換ファイルを書き込めません");
  // A long-form container was written at 600 dpi, the short form at 400.
  if (!file.ShortForm()) rst.planeDivisor = 600.0 / rst.outputResolution;
  bool ok = true;
  std::string reason;
  for (unsigned page = 1; ok; ++page) {
    TempPlane black, red, combined;
    char pagePath[MAX_PATH + 1] = {};
    if (file.HasBlack()) {
      CTzMMRFile::Plane& p = file.Black();
      ok = black.Make(workFolder, "BLK");
      if (!ok) reason = "一時ファイルを作成できません";
      if (ok && !rst.DecodeBlackPlane(p.data.data(), p.width, p.height, p.data.size(), black.path())) {
        ok = false;
        reason = PageText("黒プレーンを展開できません", page);
      }
      std::vector<uint8_t>().swap(p.data);
    }
    if (ok && file.HasRed()) {
      CTzMMRFile::Plane& p = file.Red();
      ok = red.Make(workFolder, "RED");
      if (!ok) reason = "一時ファイルを作成できません";
      if (ok && !rst.DecodeRedPlane(p.data.data(), p.width, p.height, p.data.size(), red.path())) {
        ok = false;
        reason = PageText("赤プレーンを展開できません", page);
      }
      std::vector<uint8_t>().swap(p.data);
    }
    if (ok && file.HasBlack() && file.HasRed()) {
      ok = combined.Make(workFolder, "COM");
      if (!ok) reason = "一時ファイルを作成できません";
    }
    if (ok) {
      if (combined.path()[0]) std::snprintf(pagePath, sizeof pagePath, "%s", combined.path());
      if (!rst.CombinePlanes(black.path(), red.path(), pagePath)) {
        ok = false;
        reason = PageText("プレーンを合成できません", page);
      }
    }
    if (ok && !rst.AppendPage(pagePath)) {
      ok = false;
      reason = PageText("変換ファイルにページを追加できません", page);
    }
    if (!ok) break;
    const CTzMMRFile::Next next = file.NextRecord();
    if (next == CTzMMRFile::Next::kEnd) break;
    if (next == CTzMMRFile::Next::kDamaged) {
      ok = false;
      reason = "ジョブファイルが壊れています: " + file.Damage();
    }
  }
  const bool closed = rst.CloseOutput();
  if (ok && !closed) {
    ok = false;
    reason = "変換ファイルを完成できません";
  }
  return ok || Fail(why, reason);
}
