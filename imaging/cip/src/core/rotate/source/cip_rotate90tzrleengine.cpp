/*
 * Turns a one-bit run-length image by 90, 180 or 270 degrees by moving run ends instead of pixels.
 * initiate() checks the format and sets up a run store over the source and one edge vector per
 * output line. The first successful execute() fills the vectors with the build method for the
 * angle, and each successful call writes one vector as a line. A vector is emptied once copied
 * out, so lines come out once and in order. terminate() destroys the store and the vectors.
 */
#include "core/rotate/source/cip_rotate90tzrleengine.h"

#include <cstring>

#include "core/rotate/source/cip_angle.h"
#include "core/tzrle/cip_tzrleformat.h"
#include "framework/buffer/cip_dstbuffer.h"
#include "framework/manager/cip_manager.h"

namespace cip {

bool CIP_Rotate90TZRLEEngine::initiate(const CIP_Header* src_header, CIP_SrcBuffer* src_buffer,
                                       CIP_DstBuffer* dst_buffer, int64_t angle) {
  if (!cip_check_version(CIP_VERSION)) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_VERSION, "CIP_Rotate90TZRLEEngine::initiate()");
    return false;
  }
  if (!CIP_ProcessEngine::initiate(src_header, src_buffer, dst_buffer)) return false;
  // Run positions are 32-bit values, so both sides must fit 32 bits before the casts below; either
  // side can become the output width.
  if (src_header->bits_per_sample != 1 || src_header->samples_per_pixel != 1 ||
      src_header->width > 0xFFFFFFFFull || src_header->height > 0xFFFFFFFFull ||
      src_header->encode_type() != CIP_EncodeType_tz_rle::instance()) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_UNSUPPORTED, "CIP_Rotate90TZRLEEngine::initiate()");
    return false;
  }
  angle_ = CIP_Angle<long long, double>(angle).value();
  src_width_ = static_cast<uint32_t>(src_header->width);
  src_height_ = static_cast<uint32_t>(src_header->height);
  if (angle_ == 90 || angle_ == 270) {
    out_width_ = src_height_;
    out_lines_ = src_width_;
  } else if (angle_ == 180) {
    out_width_ = src_width_;
    out_lines_ = src_height_;
  } else {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_Rotate90TZRLEEngine::initiate()");
    return false;
  }
  store_ = manager_->create_initiated<CIP_TZRLEBuffer>(src_buffer, src_header);
  if (!store_) return false;
  edges_ = manager_->create_initiated<CIP_EdgeList>(static_cast<uint64_t>(out_lines_));
  if (!edges_) return false;
  header_.width = out_width_;
  header_.height = out_lines_;
  // The block is sized from the output width, not the source width; execute() checks the length of
  // each line against it.
  return dst_buffer->block_bytes(cip_tzrle_line_bytes(out_width_));
}

bool CIP_Rotate90TZRLEEngine::terminate() {
  if (store_) {
    // The member is cleared before the object is destroyed, so a second terminate() finds nothing
    // left to destroy.
    CIP_TZRLEBuffer* store = store_;
    store_ = nullptr;
    store->destroy();
  }
  if (edges_) {
    CIP_EdgeList* edges = edges_;
    edges_ = nullptr;
    edges->destroy();
  }
  return CIP_ProcessEngine::terminate();
}

template <class F>
bool CIP_Rotate90TZRLEEngine::each_run(uint32_t i, F&& f) {
  CIP_TZRLERunIterator at = store_->read_runs(i);
  const CIP_TZRLERunIterator end = store_->append_runs(i);
  while (at != end) {
    if (!at.valid()) return false;
    uint32_t s = at.run().first, e = at.run().second;
    at.advance();
    // The store lets a run touch the line's end (an empty run there); such
    // pixels lie outside the image and have no output line.
    if (s >= src_width_ || e < s) continue;
    // Ends are inclusive: at width 10 a run 7 to 10 becomes 7 to 9. The quarter turns use these
    // columns as indexes into the edge list, so the cut also keeps them in range.
    if (e >= src_width_) e = src_width_ - 1;
    if (!f(s, e)) return false;
  }
  return true;
}

// Source column j becomes output line j, so a run s to e in source line i adds position i to lines
// s to e. Source lines are visited from the top, which gives each vector rising positions; the
// clockwise turn needs them counted from the right, hence the mirroring once all runs are closed.
bool CIP_Rotate90TZRLEEngine::build_clockwise() {
  CIP_EdgeList& edges = *edges_;
  for (uint32_t i = 0; i < src_height_; ++i) {
    bool ok = each_run(i, [&](uint32_t s, uint32_t e) {
      for (uint32_t j = s;; ++j) {
        if (!edges[j].add(i)) return false;
        if (j == e) return true;
      }
    });
    if (!ok) return false;
  }
  if (!edges.close_runs()) return false;
  for (uint64_t j = 0; j < edges.size(); ++j) edges[j].mirror(out_width_);
  return true;
}

bool CIP_Rotate90TZRLEEngine::build_counterclockwise() {
  CIP_EdgeList& edges = *edges_;
  const uint32_t last = out_lines_ - 1;
  for (uint32_t i = 0; i < src_height_; ++i) {
    bool ok = each_run(i, [&](uint32_t s, uint32_t e) {
      for (uint32_t j = last - e;; ++j) {
        if (!edges[j].add(i)) return false;
        if (j == last - s) return true;
      }
    });
    if (!ok) return false;
  }
  return edges.close_runs();
}

bool CIP_Rotate90TZRLEEngine::build_half_turn() {
  CIP_EdgeList& edges = *edges_;
  for (uint32_t i = 0; i < src_height_; ++i) {
    // A half turn keeps runs whole: source line i fills only its opposite line, and mirroring then
    // reverses the columns.
    CIP_EdgeList::CIP_EdgeVector& v = edges[out_lines_ - 1 - i];
    if (!each_run(i, [&](uint32_t s, uint32_t e) { return v.append(s, e); })) return false;
  }
  for (uint64_t j = 0; j < edges.size(); ++j) edges[j].mirror(out_width_);
  return true;
}

bool CIP_Rotate90TZRLEEngine::execute() {
  if (!store_ || !edges_ || lines_written_ >= out_lines_) return false;
  if (!built_) {
    bool ok = angle_ == 90 ? build_clockwise() : angle_ == 180 ? build_half_turn() : build_counterclockwise();
    // A store that could not read its input answers empty lines.
    if (!ok || manager_->has_error()) return false;
    built_ = true;
  }
  CIP_EdgeList::CIP_EdgeVector& v = (*edges_)[lines_written_];
  uint64_t bytes = uint64_t{v.count} * 4 + 8;
  // Overlapping source runs could make more runs than a line can hold.
  if (bytes > dst_->block_bytes()) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_INVALID_DATA, "CIP_Rotate90TZRLEEngine::execute()");
    return false;
  }
  uint8_t* out = dst_->get();
  if (!out) return false;
  if (v.count) memcpy(out, v.positions.data(), uint64_t{v.count} * 4);
  memset(out + uint64_t{v.count} * 4, 0xFF, 8);
  ++lines_written_;
  // The runs of a written line are not needed again.
  v.count = 0;
  v.positions.release();
  return dst_->release(bytes);
}

}  // namespace cip
