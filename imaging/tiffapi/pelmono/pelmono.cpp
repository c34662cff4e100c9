// Colour bands to 1-bit bands: luminance, darkness, then error diffusion, a
// threshold or an ordered dither, written into the caller's plane.
#include <cstring>

#include "core/channel/cip_reversechannel.h"
#include "core/colormatrix/cip_colormatrix.h"
#include "core/colormatrix/cip_matrix.h"
#include "core/colorspace/cip_colorspace.h"
#include "core/convertgrayto1bit/cip_convertgrayto1bit.h"
#include "core/errordiffusion/cip_errordiffusion.h"
#include "core/lut/cip_lut.h"
#include "core/lut/cip_lutdata.h"
#include "core/memory/cip_readmemory.h"
#include "core/memory/cip_writememory.h"
#include "core/ordereddither/cip_dithermatrix.h"
#include "core/ordereddither/cip_ordereddither.h"
#include "framework/base/cip_header.h"
#include "framework/engine/cip_engine.h"
#include "framework/manager/cip_managerimpl.h"
#include "platform/export.h"

using namespace cip;

namespace {

typedef CIP_ManagerImpl<> Manager;

// Red, green and blue weights of the luminance.
const double kLuminance[3] = {0.21264952610441767, 0.7151686934404285, 0.07218178045515392};

// Ends the engines before the manager goes, on every way out.
class EngineGuard {
 public:
  // Has to be declared after the manager: locals are destroyed in reverse order, so terminate()
  // still finds a living manager. A copy would terminate it a second time, hence no copying.
  explicit EngineGuard(Manager& manager) : manager_(manager) {}
  ~EngineGuard() { manager_.terminate(); }
  EngineGuard(const EngineGuard&) = delete;
  EngineGuard& operator=(const EngineGuard&) = delete;

 private:
  Manager& manager_;
};

// Reader, channel order and luminance: gray, 0 black.
CIP_Engine* luminance(Manager& manager, CIP_Header& header, const uint8_t* src, uint32_t width, uint32_t height) {
  // The source is described as raw 8-bit samples, three to a pixel. The caller passes no buffer
  // size, so src must hold all the bytes that the header works out from this.
  header.width = width;
  header.height = height;
  header.bits_per_sample = 8;
  header.samples_per_pixel = 3;
  if (!header.color_type(CIP_ColorType_s_rgb::instance()) || !header.data_type(CIP_DataType_u_integer::instance()) ||
      !header.encode_type(CIP_EncodeType_raw::instance()))
    return nullptr;
  const uint64_t bytes = header.plane_bytes();
  if (bytes == 0) return nullptr;
  CIP_ReadMemory::CallbackInfo direct;
  CIP_ReadMemory::default_callback(direct);
  CIP_Engine* e = CIP_ReadMemory(&manager).engine(&header, src, bytes, nullptr, direct);
  if (!e) return nullptr;
  // The weights are listed red first, while the source has its channels the other way round.
  e = CIP_ReverseChannel(&manager).engine(e);
  if (!e) return nullptr;
  // One row of three weights turns three channels into one. They add up to 1, so white stays at
  // 255, while pure green comes to about 182.
  CIP_Matrix<double> weights(&manager);
  if (!weights.resize(1, 3)) return nullptr;
  for (uint32_t c = 0; c < 3; ++c) weights.set(0, c, kLuminance[c]);
  return CIP_ColorMatrix(&manager).engine(e, weights, nullptr, nullptr, CIP_ColorType_gray::instance(), false);
}

// The built-in matrix rotated by the phases and cut to the image: the dither
// engine takes no kernel larger than the image.
CIP_Engine* ordered_dither(Manager& manager, CIP_Engine* input, uint32_t n, int type, int phase_x, int phase_y,
                           uint32_t width, uint32_t height) {
  // 512 bytes for the 16 x 16 matrix, 8192 for the 64 x 64 one.
  void* block = manager.allocate(uint64_t{n} * n * sizeof(uint16_t));
  if (!block) return nullptr;
  uint16_t* values = static_cast<uint16_t*>(block);
  CIP_Engine* result = nullptr;
  if (CIP_DitherMatrix::rotate(phase_x, phase_y, n, type, values)) {
    const uint32_t kw = width < n ? width : n, kh = height < n ? height : n;
    // Closes up the rows when the image is narrower than the matrix. With width 10 and n 16, row 1
    // moves from index 16 to index 10, overlapping itself, hence memmove. Going upwards, a row is
    // moved before anything is written over it; row 0 is already in place.
    for (uint32_t r = 1; r < kh; ++r) std::memmove(values + r * kw, values + r * n, kw * sizeof(uint16_t));
    CIP_Kernel<unsigned short> kernel(&manager);
    kernel.width = kw;
    kernel.height = kh;
    if (kernel.values(values)) result = CIP_OrderedDither(&manager).engine(input, kernel);
  } else {
    // An unknown type leaves the result null, which write_plane turns into a return of 0.
    CIP_REPORT(&manager, CIP_STATUS_ERROR_ARGUMENT, "ChangeColorToMonoDensity() - no such matrix type");
  }
  manager.deallocate(block);
  return result;
}

// Pulls the bi-level image into dst; 0 when there is no bi-level stage.
int write_plane(Manager& manager, CIP_Engine* bilevel, uint8_t* dst) {
  if (!bilevel) return 0;
  // dst comes without a size, so the caller must provide as many bytes as the bi-level header
  // states for this width and height.
  const uint64_t bytes = bilevel->header()->plane_bytes();
  CIP_Engine* writer = CIP_WriteMemory(&manager).engine(bilevel, dst, bytes, nullptr);
  if (writer)
    while (writer->execute()) {
    }
  return 1;
}

// Mode 1 is error diffusion, mode 2 a fixed threshold, and every other value the 16 x 16 ordered
// dither. The phases matter only to the dither, the threshold only to mode 2.
int change_color_to_mono(const uint8_t* src, uint32_t width, uint32_t height, uint8_t* dst, int phase_x, int phase_y,
                         int mode, int threshold) {
  if (!src || !dst || width == 0 || height == 0) return 0;
  Manager manager;
  EngineGuard guard(manager);
  CIP_Header header(&manager);
  CIP_Engine* e = luminance(manager, header, src, width, height);
  e = CIP_ColorSpace(&manager).engine(e, CIP_ColorType_gray_reverse::instance());
  if (!e) return 0;
  CIP_Engine* bilevel;
  if (mode == 1) {
    bilevel = CIP_ErrorDiffusion(&manager).engine(e, 1);
  } else if (mode == 2) {
    // Limits the threshold to 0 to 254: -5 becomes 0 and 255 becomes 254.
    const int t = threshold < 0 ? 0 : threshold > 254 ? 254 : threshold;
    bilevel = CIP_ConvertGrayTo1Bit(&manager).engine(e, static_cast<uint64_t>(t), false);
  } else {
    bilevel = ordered_dither(manager, e, 16, 0, phase_x, phase_y, width, height);
  }
  return write_plane(manager, bilevel, dst);
}

int change_color_to_mono_density(const uint8_t* src, uint32_t width, uint32_t height, uint8_t* dst, int phase_x,
                                 int phase_y, int matrix_type, const uint8_t* density) {
  if (!src || !dst || !density || width == 0 || height == 0) return 0;
  // Turns an unknown matrix type away before a manager or an engine is made.
  if (!CIP_DitherMatrix::matrix64(matrix_type)) return 0;
  Manager manager;
  EngineGuard guard(manager);
  CIP_Header header(&manager);
  CIP_Engine* e = luminance(manager, header, src, width, height);
  if (!e) return 0;
  CIP_LutData tone(&manager);
  tone.bits = 8;
  tone.channels = 1;
  tone.entries = 256;
  tone.data_type = CIP_DataType_u_integer::instance();
  // The caller's table must hold 256 bytes, one for each gray level.
  if (!tone.value(density, 256)) return 0;
  e = CIP_Lut(&manager).engine(e, &tone, nullptr);
  // The table is applied before the flip to darkness, so its index 0 stands for black and 255 for
  // white. Swapping the two stages would read the table backwards.
  e = CIP_ColorSpace(&manager).engine(e, CIP_ColorType_gray_reverse::instance());
  if (!e) return 0;
  return write_plane(manager, ordered_dither(manager, e, 64, matrix_type, phase_x, phase_y, width, height), dst);
}

}  // namespace

PEL_EXPORT int ChangeColorToMono(const unsigned char* src, unsigned int width, unsigned int height, unsigned char* dst,
                                 int phase_x, int phase_y, int mode, int threshold) {
  // An exception must not leave the library; it becomes 0, the same answer as for refused
  // arguments.
  try {
    return change_color_to_mono(src, width, height, dst, phase_x, phase_y, mode, threshold);
  } catch (...) {
    return 0;
  }
}

PEL_EXPORT int ChangeColorToMonoDensity(const unsigned char* src, unsigned int width, unsigned int height,
                                        unsigned char* dst, int phase_x, int phase_y, int matrix_type,
                                        const unsigned char* density) {
  try {
    return change_color_to_mono_density(src, width, height, dst, phase_x, phase_y, matrix_type, density);
  } catch (...) {
    return 0;
  }
}
