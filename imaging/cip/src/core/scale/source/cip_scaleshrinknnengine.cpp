/*
 * Shrinks an image by copying chosen pixels of chosen source lines, with no averaging. initiate
 * tabulates the source offset of each output pixel and sets up a vertical position that advances
 * by a fixed step. execute and skip share that position and two counters: consumed_ is the number
 * of source lines already read or skipped, produced_ the number of output lines asked for. Both
 * move the position by one step on success, so calls to them can be mixed. terminate gives the
 * offset table back.
 */
#include "core/scale/source/cip_scaleshrinknnengine.h"

#include "core/scale/source/cip_scalennmapping.h"
#include "framework/buffer/cip_dstbuffer.h"
#include "framework/buffer/cip_srcbuffer.h"
#include "framework/manager/cip_manager.h"

namespace cip {

template <class T>
bool CIP_ScaleShrinkNNEngine<T>::initiate(const CIP_Header* src_header, CIP_SrcBuffer* src, CIP_DstBuffer* dst,
                                          uint64_t width, uint64_t height) {
  if (!cip_check_version(CIP_VERSION)) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_VERSION, "CIP_ScaleShrinkNNEngine::initiate()");
    return false;
  }
  if (!CIP_ProcessEngine::initiate(src_header, src, dst)) return false;
  if (!cip_scale_nn_format(src_header)) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_UNSUPPORTED, "CIP_ScaleShrinkNNEngine::initiate()");
    return false;
  }
  // The line walk takes a new source line for every output line, so it only
  // reduces: a size that does not shrink would run out of source lines.
  if (width == 0 || height == 0 || width >= src_header->width || height >= src_header->height) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_ScaleShrinkNNEngine::initiate()");
    return false;
  }
  header_.width = width;
  header_.height = height;
  width_ = width;
  height_ = height;
  old_height_ = src_header->height;
  samples_ = src_header->samples_per_pixel;
  bits_ = src_header->bits_per_sample;
  // Starting half a step in samples the middle of the source band an output line stands for. For
  // 10 lines reduced to 4 the step is 2.5 and the positions are 1.25, 3.75, 6.25 and 8.75.
  step_ = static_cast<double>(src_header->height) / static_cast<double>(height);
  position_ = step_ * 0.5;
  // width is below the input width, whose line size did not overflow.
  offsets_ = static_cast<uint64_t*>(manager_->allocate(width * sizeof(uint64_t)));
  if (!offsets_) return false;
  cip_scale_nn_offsets(offsets_, src_header->width, width, samples_);
  // Needs the new width in header_, otherwise this would be the size of a source line.
  dst_line_bytes_ = header_.line_bytes();
  bool src_ok = src->block_bytes(src_header->line_bytes());
  bool dst_ok = dst->block_bytes(dst_line_bytes_);
  return src_ok && dst_ok;
}

template <class T>
bool CIP_ScaleShrinkNNEngine<T>::terminate() {
  if (offsets_) manager_->deallocate(offsets_);
  offsets_ = nullptr;
  return CIP_ProcessEngine::terminate();
}

template <class T>
uint64_t CIP_ScaleShrinkNNEngine<T>::source_line() const {
  return cip_scale_nn_index(position_, old_height_);
}

template <class T>
bool CIP_ScaleShrinkNNEngine<T>::execute() {
  // Past the last line the counter is set back to height_, so repeated calls keep failing and the
  // count does not creep up.
  if (++produced_ > height_) {
    produced_ = height_;
    return false;
  }
  uint8_t* out = dst_->get();
  if (!out) return false;
  // Stops in front of the chosen line, which is then read rather than skipped.
  for (uint64_t line = source_line(); consumed_ < line; ++consumed_)
    if (!src_->skip()) {
      dst_->release(0);
      return false;
    }
  const uint8_t* in = src_->get(nullptr);
  if (!in) {
    dst_->release(0);
    return false;
  }
  if (bits_ == 1) {
    cip_scale_nn_gather_bits(in, out, offsets_, width_);
  } else {
    const T* s = reinterpret_cast<const T*>(in);
    T* d = reinterpret_cast<T*>(out);
    const uint64_t* t = offsets_;
    // The offsets already count elements, not pixels, so they are added to s without multiplying
    // by samples_. The fixed cases only spare the inner loop of the general one.
    switch (samples_) {
      case 1:
        for (uint64_t i = 0; i < width_; ++i) d[i] = s[t[i]];
        break;
      case 3:
        for (uint64_t i = 0; i < width_; ++i, d += 3) {
          const T* p = s + t[i];
          d[0] = p[0];
          d[1] = p[1];
          d[2] = p[2];
        }
        break;
      case 4:
        for (uint64_t i = 0; i < width_; ++i, d += 4) {
          const T* p = s + t[i];
          d[0] = p[0];
          d[1] = p[1];
          d[2] = p[2];
          d[3] = p[3];
        }
        break;
      default:
        for (uint64_t i = 0; i < width_; ++i)
          for (uint64_t k = 0; k < samples_; ++k) *d++ = s[t[i] + k];
        break;
    }
  }
  // Both releases run before their results are combined, so a failed source release does not keep
  // the output block held.
  bool released_in = src_->release();
  ++consumed_;
  bool released_out = dst_->release(dst_line_bytes_);
  position_ += step_;
  return released_in && released_out;
}

template <class T>
bool CIP_ScaleShrinkNNEngine<T>::skip() {
  if (++produced_ > height_) {
    produced_ = height_;
    return false;
  }
  for (uint64_t line = source_line(); consumed_ <= line; ++consumed_)
    if (!src_->skip()) return false;
  position_ += step_;
  return true;
}

template class CIP_ScaleShrinkNNEngine<uint8_t>;
template class CIP_ScaleShrinkNNEngine<int8_t>;
template class CIP_ScaleShrinkNNEngine<uint16_t>;
template class CIP_ScaleShrinkNNEngine<int16_t>;

}  // namespace cip
