// The one multi-page TIFF output of the process: pages are appended one by one
// into a single file, each compressed with MMR.
#pragma once
#include <mutex>

#include "framework/manager/cip_managerimpl.h"
#include "tiffpageinfo.h"

namespace cip {
class CIP_InputStorage;
class CIP_WriteTIFFStorage;
}  // namespace cip

namespace pelmultitiff {

class MultiTiffOutput {
 public:
  static MultiTiffOutput& instance();

  // Opens the output on path (created or truncated), finishing one still
  // open. False when the file cannot be made; no output is open then.
  bool open(const char* path);
  // Appends the page file of the record; false (nothing appended) without an
  // open output or when the page cannot be read whole.
  bool append(const TIFFPAGEINFO* page);
  // Finishes the file and closes it; nothing to do without an open output.
  void close();
  // Pages appended by copying their MMR data as it was (no coding again).
  uint64_t pages_passed() const { return pages_passed_; }

 private:
  MultiTiffOutput() = default;
  ~MultiTiffOutput();
  MultiTiffOutput(const MultiTiffOutput&) = delete;
  MultiTiffOutput& operator=(const MultiTiffOutput&) = delete;

  void finish();
  // Ends the engines of the last page and drops its error, so one bad page
  // does not stop the pages after it.
  void reset_pipeline();
  cip::CIP_InputStorage* open_page(const char* path);
  // The page's resolution, whole dots per inch; 0 when unusable.
  uint32_t resolution(const char* path);

  std::mutex mutex_;
  cip::CIP_ManagerImpl<> manager_;
  cip::CIP_WriteTIFFStorage* storage_ = nullptr;
  uint64_t pages_passed_ = 0;
};

}  // namespace pelmultitiff
