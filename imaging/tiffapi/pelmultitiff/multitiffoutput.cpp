#include "multitiffoutput.h"

#include <cmath>

#include "core/ccitt/cip_encodemmr.h"
#include "core/readraster/cip_readraster.h"
#include "core/storage/cip_readstorage.h"
#include "core/storage/cip_writestorage.h"
#include "core/tiff/cip_tiffinfo.h"
#include "core/tiff/cip_writetiff.h"
#include "core/tiff/cip_writetiffoption.h"
#include "core/tiff/cip_writetiffstorage.h"
#include "framework/engine/cip_engine.h"
#include "framework/io/cip_bytearrayinputstorage.h"
#include "framework/io/cip_fileinputstorage.h"
#include "framework/io/cip_fileoutputstorage.h"
#include "framework/io/cip_memoryoutputstorage.h"
#include "tiffapi_mmrpage.h"
#include "tiffapi_tempfile.h"

using namespace cip;

namespace pelmultitiff {

namespace {

const uint32_t kFormats[] = {CIP_FORMAT_TIFF};

// The MMR encoder of an appended page that codes the page whole into memory
// before the TIFF writer is made: the one decode of the page both checks it
// and yields the data appended, and the writer, which starts the page in the
// file as it is made, is only made for a page that coded completely. A page
// whose data is already our coding (own) is not coded again: the check that
// found it was its one decode, and its data goes out as it was.
class CodedPage : public CIP_EncodeMMR {
 public:
  CodedPage(CIP_Manager* manager, const tiffapi::MMRPage* own) : CIP_EncodeMMR(manager), own_(own) {}

  CIP_Engine* engine(CIP_Engine* source) override {
    CIP_Engine* coded = CIP_EncodeMMR::engine(source);
    if (!coded || manager_->has_error()) return nullptr;
    CIP_Header header(manager_);
    if (!(header = *coded->header())) return nullptr;
    if (own_ && header.width == own_->width && header.height == own_->height) {
      auto* bytes = manager_->create_initiated<CIP_ByteArrayInputStorage>(
          static_cast<const void*>(own_->data.data()), static_cast<int64_t>(own_->data.size()));
      if (!bytes) return nullptr;
      CIP_Engine* replay = CIP_ReadStorage(manager_).engine(bytes, &header);
      bytes->destroy();
      passed_ = replay != nullptr;
      return replay;
    }
    auto* memory = manager_->create_initiated<CIP_MemoryOutputStorage>(int64_t{8192});
    if (!memory) return nullptr;
    // The engines that use a storage keep it alive through the dependency map.
    CIP_Engine* sink = CIP_WriteStorage(manager_).engine(coded, memory);
    if (sink) {
      while (sink->execute()) {
      }
    }
    CIP_InputStorage* in = sink && !manager_->has_error() ? memory->create_input() : nullptr;
    memory->destroy();
    if (!in) return nullptr;
    CIP_Engine* replay = CIP_ReadStorage(manager_).engine(in, &header);
    in->destroy();
    return replay;
  }
  bool passed() const { return passed_; }

 private:
  const tiffapi::MMRPage* own_;
  bool passed_ = false;
};

}  // namespace

MultiTiffOutput& MultiTiffOutput::instance() {
  static MultiTiffOutput output;
  return output;
}

MultiTiffOutput::~MultiTiffOutput() {
  // An output left open at unload is finished rather than left without its end.
  finish();
}

void MultiTiffOutput::reset_pipeline() { manager_.terminate(); }

void MultiTiffOutput::finish() {
  if (storage_) {
    storage_->destroy();
    storage_ = nullptr;
  }
  reset_pipeline();
}

bool MultiTiffOutput::open(const char* path) {
  std::lock_guard<std::mutex> lock(mutex_);
  finish();
  if (!tiffapi::path_ok(path)) return false;
  CIP_FileOutputStorage* file = manager_.create_initiated<CIP_FileOutputStorage>(path);
  if (!file) {
    reset_pipeline();
    return false;
  }
  CIP_WriteTIFFStorage* tiff = manager_.create<CIP_WriteTIFFStorage>();
  if (!tiff || !tiff->initiate(file, true)) {
    cip_destroy(tiff);
    file->destroy();
    reset_pipeline();
    return false;
  }
  tiff->set_initiated(true);
  storage_ = tiff;
  return true;
}

CIP_InputStorage* MultiTiffOutput::open_page(const char* path) {
  return manager_.create_initiated<CIP_FileInputStorage>(path);
}

uint32_t MultiTiffOutput::resolution(const char* path) {
  CIP_InputStorage* in = open_page(path);
  if (!in) return 0;
  double r = 0;
  {
    CIP_TIFFInfo info(&manager_);
    if (info.load(in, 0u)) r = info.x_resolution.to_double();
  }
  in->destroy();
  // A zero denominator reads as the largest double; the option takes 16 bits.
  if (!std::isfinite(r) || r < 1.0 || r >= 65536.0) return 0;
  return static_cast<uint32_t>(r);
}

bool MultiTiffOutput::append(const TIFFPAGEINFO* page) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!storage_ || !page || !tiffapi::path_ok(page->pageTiff)) return false;
  reset_pipeline();
  const char* path = page->pageTiff;
  // Without a usable resolution of its own the page takes the job's.
  uint32_t r = resolution(path);
  reset_pipeline();
  if (r == 0 && (r = page->dpi) == 0) return false;
  CIP_InputStorage* in = open_page(path);
  if (!in) {
    reset_pipeline();
    return false;
  }
  tiffapi::MMRPage own;
  const bool copied = tiffapi::ReadMMRPage(path, own);
  bool ok = false;
  {
    // Coded whole before the page is started, so a bad page leaves no trace.
    CodedPage encoder(&manager_, copied ? &own : nullptr);
    CIP_WriteTIFFOption option(&manager_, r, r, &encoder, 1);
    CIP_Engine* reader = CIP_ReadRaster(&manager_, kFormats, 1).engine(in, 0);
    const CIP_Header* h = reader ? reader->header() : nullptr;
    // Only a 1-bit, one-sample page can go out as MMR.
    if (h && (h->bits_per_sample != 1 || h->samples_per_pixel != 1)) reader = nullptr;
    CIP_Engine* writer = reader ? CIP_WriteTIFF(&manager_).engine(reader, storage_, option) : nullptr;
    if (writer) {
      while (writer->execute()) {
      }
      ok = !manager_.has_error();
      if (ok && encoder.passed()) ++pages_passed_;
    }
    reset_pipeline();
  }
  in->destroy();
  return ok;
}

void MultiTiffOutput::close() {
  std::lock_guard<std::mutex> lock(mutex_);
  finish();
}

}  // namespace pelmultitiff
