/*
 * Lets a consumer read an engine's output as if it were stored: a write engine pours the stream
 * into a memory storage, and an input view of that storage serves the reads. Calls that know how
 * far they reach run the writer until enough bytes lie ahead. Calls that depend on the end, such
 * as size() and eof(), run it to completion first. Until initiate() has succeeded there is no data
 * to serve, and the calls return empty results.
 */
#include "core/storage/cip_dstengineinputstorage.h"

#include "core/storage/cip_writestorage.h"
#include "framework/engine/cip_engine.h"
#include "framework/io/cip_memoryoutputstorage.h"
#include "framework/manager/cip_manager.h"

namespace cip {

bool CIP_DstEngineInputStorage::initiate(CIP_Engine* engine) {
  if (!engine) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_DstEngineInputStorage::initiate()");
    return false;
  }
  output_ = manager_->create_initiated<CIP_MemoryOutputStorage>(kBlockBytes);
  if (!output_) return false;
  writer_ = CIP_WriteStorage(manager_).engine(engine, output_, 0, 0, 0, 1);
  if (!writer_) return false;
  input_ = output_->create_input();
  return input_ != nullptr;
}

bool CIP_DstEngineInputStorage::terminate() {
  bool ok = cip_destroy(input_);
  ok = cip_destroy(output_) && ok;
  input_ = nullptr;
  output_ = nullptr;
  return ok;
}

// Once the writer returns false, done_ stays set and the writer is not run again, however often
// callers ask for more.
bool CIP_DstEngineInputStorage::step() const {
  if (done_ || !writer_) return false;
  if (!writer_->execute()) done_ = true;
  return !done_;
}

void CIP_DstEngineInputStorage::ensure(int64_t n) {
  if (!input_) return;
  // With 50 bytes ahead and n = 100, the writer runs until 100 are there. If the stream ends
  // earlier the loop stops, and the caller gets what is stored.
  while (input_->size() - input_->position() < n && step()) {
  }
}

void CIP_DstEngineInputStorage::complete() const {
  while (step()) {
  }
}

int CIP_DstEngineInputStorage::get() {
  ensure(1);
  return input_ ? input_->get() : -1;
}

int64_t CIP_DstEngineInputStorage::read(void* dest, int64_t n) {
  ensure(n);
  return input_ ? input_->read(dest, n) : 0;
}

int64_t CIP_DstEngineInputStorage::skip(int64_t n) {
  ensure(n);
  return input_ ? input_->skip(n) : 0;
}

int64_t CIP_DstEngineInputStorage::move(int64_t delta) {
  if (delta > 0) ensure(delta);
  return input_ ? input_->move(delta) : 0;
}

bool CIP_DstEngineInputStorage::seek(int64_t pos) {
  if (!input_) return false;
  int64_t stored = input_->size();
  // At position 10 with 40 bytes stored, pos = 100 asks for 90 bytes ahead, which brings the
  // stored size to at least 100.
  if (stored < pos) ensure(pos - input_->position());
  return input_->seek(pos);
}

bool CIP_DstEngineInputStorage::eof() const {
  complete();
  return !input_ || input_->eof();
}

bool CIP_DstEngineInputStorage::seek_end(int64_t delta) {
  complete();
  return input_ && input_->seek_end(delta);
}

int64_t CIP_DstEngineInputStorage::size() const {
  complete();
  return input_ ? input_->size() : 0;
}

bool CIP_DstEngineInputStorage::to_end() {
  complete();
  return input_ && input_->to_end();
}

}  // namespace cip
