/*
 * Turns a raw 1-bit image by collecting it in one output plane. initiate checks the format, fixes
 * the sizes and creates the rotator for the angle; execute then reads the source block by block,
 * asks place where each block belongs and lets the rotator write it there. The plane is released
 * only after the last block, since every quarter-turned output line takes pixels from all blocks.
 * The rotator belongs to the engine and is freed by terminate or the destructor, whichever comes
 * first.
 */
#include "core/rotate/source/cip_rotate90_1engine.h"

#include "core/rotate/source/cip_angle.h"
#include "core/rotate/source/cip_rotate90block1.h"
#include "framework/buffer/cip_dstbuffer.h"
#include "framework/buffer/cip_srcbuffer.h"
#include "framework/manager/cip_manager.h"

namespace cip {

namespace {

// Upper limit for merging blocks: 64 lines per block become 64 * 32 = 2048 per read, and 200
// become 200 * 10 = 2000, so the result stays a multiple of 8.
constexpr uint64_t kReadLines = 2048;

}  // namespace

CIP_Rotate90_1Engine::~CIP_Rotate90_1Engine() { free_rotator(); }

// The pointer is cleared before the object goes, so a second call, from the destructor after
// terminate, does nothing.
void CIP_Rotate90_1Engine::free_rotator() {
  if (!rotator_) return;
  Rotate90Block<unsigned char>* r = rotator_;
  rotator_ = nullptr;
  r->~Rotate90Block<unsigned char>();
  manager_->deallocate(r);
}

bool CIP_Rotate90_1Engine::initiate(const CIP_Header* src_header, CIP_SrcBuffer* src_buffer,
                                    CIP_DstBuffer* dst_buffer, int64_t angle, uint64_t block_lines) {
  if (!cip_check_version(CIP_VERSION)) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_VERSION, "CIP_Rotate90_1Engine::initiate()");
    return false;
  }
  if (!CIP_ProcessEngine::initiate(src_header, src_buffer, dst_buffer)) return false;
  if (src_header->bits_per_sample != 1 || src_header->samples_per_pixel != 1 ||
      src_header->data_type() != CIP_DataType_u_integer::instance() || !src_header->is_raw()) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_UNSUPPORTED, "CIP_Rotate90_1Engine::initiate()");
    return false;
  }
  const uint64_t w = src_header->width, h = src_header->height;
  const int64_t a = CIP_Angle<long long, double>(angle).value();
  if (block_lines == 0 || (block_lines % 8 != 0 && block_lines != h) || a % 90 != 0) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_Rotate90_1Engine::initiate()");
    return false;
  }
  angle_ = static_cast<uint64_t>(a);
  width_ = w;
  height_ = h;
  block_lines_ = block_lines;
  // Quarter turns exchange the sides. This has to precede header_.line_bytes(), which gives the
  // output stride and so the plane size.
  if (angle_ == 90 || angle_ == 270) {
    header_.width = h;
    header_.height = w;
  }
  in_line_bytes_ = src_header->line_bytes();
  out_line_bytes_ = header_.line_bytes();
  // Several blocks are read at once: the quarter turns then fill 64 bytes of
  // an output line per pass instead of 8.
  read_lines_ = block_lines_ < kReadLines && block_lines_ % 8 == 0 ? block_lines_ * (kReadLines / block_lines_)
                                                                    : block_lines_;
  uint64_t src_block = 0;
  // An empty image or a plane beyond 64 bits cannot be held.
  if (in_line_bytes_ == 0 || out_line_bytes_ == 0 || !cip_mul(out_line_bytes_, header_.height, &plane_bytes_) ||
      plane_bytes_ == 0 || !cip_mul(in_line_bytes_, read_lines_, &src_block)) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_Rotate90_1Engine::initiate()");
    return false;
  }
  switch (angle_) {
    case 90:
      rotator_ = manager_->create<Rotate90Block1_90>();
      break;
    case 180:
      rotator_ = manager_->create<Rotate90Block1_180>();
      break;
    case 270:
      rotator_ = manager_->create<Rotate90Block1_270>();
      break;
    default:
      CIP_REPORT(manager_, CIP_STATUS_ERROR_UNSUPPORTED, "CIP_Rotate90_1Engine::initiate()");
      return false;
  }
  if (!rotator_) return false;
  // One source block holds read_lines_ lines, while the destination block is the whole plane.
  bool src_ok = src_buffer->block_bytes(src_block);
  bool dst_ok = src_ok && dst_buffer->block_bytes(plane_bytes_);
  return src_ok && dst_ok;
}

bool CIP_Rotate90_1Engine::terminate() {
  free_rotator();
  return CIP_ProcessEngine::terminate();
}

// For 90 degrees and a height of 2050, the first 2048 lines get left = 2, so byte 0 with bit
// offset 2; the last two lines get left = 0 and share that byte.
void CIP_Rotate90_1Engine::place(uint64_t y, uint64_t n, uint8_t* plane, uint8_t** dst, uint64_t* offset) const {
  switch (angle_) {
    case 90: {
      // Line y + n - 1 of the block lands in the leftmost column it covers.
      uint64_t left = height_ - y - n;
      *dst = plane + left / 8;
      *offset = left % 8;
      break;
    }
    // Blocks fill the plane from the bottom up. The offset is the number of pixels in a partly
    // filled last input byte: a width of 10 gives 2, and 0 means the line has no pad bits to shift
    // out.
    case 180:
      *dst = plane + (height_ - y - n) * out_line_bytes_;
      *offset = width_ % 8;
      break;
    default:
      // Blocks start on multiples of 8 lines, so on whole output bytes.
      *dst = plane + y / 8;
      *offset = 0;
      break;
  }
}

bool CIP_Rotate90_1Engine::execute() {
  // The engine delivers its plane once. A failure part way also leaves done_ set, so execute
  // cannot be retried.
  if (done_ || !rotator_) return false;
  done_ = 1;
  uint8_t* plane = dst_->get();
  if (!plane) return false;
  const uint64_t lines = read_lines_;
  // A height of 5000 with 2048 lines per read gives two full blocks and a rest of 904 lines.
  const uint64_t full = height_ / lines;
  const uint64_t rest = height_ - full * lines;
  uint8_t* at = nullptr;
  uint64_t offset = 0;
  for (uint64_t k = 0; k < full; ++k) {
    const uint8_t* block = src_->get(nullptr);
    if (!block) return false;
    place(k * lines, lines, plane, &at, &offset);
    rotator_->rotate(block, in_line_bytes_, at, out_line_bytes_, width_, lines, offset);
    // From now on the 90 degree rotator must OR into the byte at a block's right edge, which may
    // already hold pixels of the block before; only the very first block may overwrite it.
    rotator_->first_block = 0;
    if (!src_->release()) return false;
  }
  if (rest) {
    uint64_t length = 0;
    const uint8_t* block = src_->get(&length);
    if (!block) return false;
    // A short delivery would make the rotator read past the block, so the length has to match
    // exactly; the block is still released before giving up.
    if (length != rest * in_line_bytes_) {
      src_->release();
      return false;
    }
    place(full * lines, rest, plane, &at, &offset);
    rotator_->rotate(block, in_line_bytes_, at, out_line_bytes_, width_, rest, offset);
    if (!src_->release()) return false;
  }
  return dst_->release(plane_bytes_);
}

}  // namespace cip
