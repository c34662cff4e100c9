/*
 * Keeps a colour as plain integers and converts it by way of the image engines. set() stores a
 * colour only after acceptable() has passed its bits, type and samples. transform_to() checks the
 * present colour the same way, chains a constant one-pixel source, a colour-space step and a
 * memory writer, runs them, unpacks the pixel and hands the samples to set(). Until that last call
 * the stored colour is not touched.
 */
#include "core/colorvalue/cip_colorvalue.h"

#include <cstring>

#include "core/appendmargin/source/cip_constantcolor.h"
#include "core/colorspace/cip_colorspace.h"
#include "core/memory/cip_writememory.h"
#include "framework/base/cip_header.h"
#include "framework/engine/cip_engine.h"
#include "framework/manager/cip_manager.h"

namespace cip {

CIP_ColorValue::CIP_ColorValue(CIP_Manager* manager) : CIP_Utility(manager), values(manager) {}

CIP_ColorValue::CIP_ColorValue(CIP_Manager* manager, uint16_t bits, const CIP_ColorType* type,
                               const CIP_Vector<unsigned int>& given)
    : CIP_Utility(manager), values(manager) {
  set(bits, type, given);
}

bool CIP_ColorValue::acceptable(uint16_t bits, const CIP_ColorType* type, const CIP_Vector<unsigned int>& given) {
  const unsigned int most = bits == 1 ? 1u : bits == 8 ? 255u : 65535u;
  // The null test comes first because the last condition calls type->channels(). An unsupported
  // depth gets the 16-bit limit above but is refused here.
  bool ok = type && type != CIP_ColorType_none::instance() && type != CIP_ColorType_unknown::instance() &&
            (bits == 1 || bits == 8 || bits == 16) && given.size() >= type->channels();
  // Surplus values count too: one out of range refuses the colour, although set() would drop it.
  for (size_t i = 0; ok && i < given.size(); ++i) ok = given[i] <= most;
  return ok;
}

bool CIP_ColorValue::set(uint16_t bits, const CIP_ColorType* type, const CIP_Vector<unsigned int>& given) {
  if (!acceptable(bits, type, given)) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_ColorValue::set()");
    return false;
  }
  // Copy first: given may be this value's own vector.
  CIP_Vector<unsigned int> copy(manager_);
  if (!copy.assign(given.begin(), given.begin() + type->channels())) return false;
  values.clear();
  for (size_t i = 0; i < copy.size(); ++i) {
    if (!values.push_back(copy[i])) {
      values.clear();
      return false;
    }
  }
  bits_per_sample = bits;
  channels = type->channels();
  color_type = type;
  return true;
}

bool CIP_ColorValue::transform_to(const CIP_ColorType* target) {
  if (!target) {
    CIP_REPORT_LINE(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_ColorValue::transform_to()", 271);
    return false;
  }
  if (!acceptable(bits_per_sample, color_type, values)) {
    CIP_REPORT_LINE(manager_, CIP_STATUS_ERROR_STATE, "CIP_ColorValue::transform_to() - attributes are not set!", 277);
    return false;
  }
  CIP_Header header(manager_);
  header.width = 1;
  header.height = 1;
  header.bits_per_sample = bits_per_sample;
  header.samples_per_pixel = channels;
  if (!header.color_type(color_type)) return false;

  CIP_Engine* e = CIP_ConstantColor(manager_).engine(&header, values);
  if (!e) return false;
  e = CIP_ColorSpace(manager_).engine(e, target);
  // From here the header describes the converted image, so the unpacking below follows the
  // target's channel count and not the old one.
  if (!e || !e->header() || !(header = *e->header())) return false;

  // One pixel of the converted image.
  const uint64_t bytes = header.line_bytes();
  const uint16_t bits = header.bits_per_sample;
  if (bytes == 0 || header.samples_per_pixel == 0 || (bits != 1 && bits != 8 && bits != 16)) return false;
  CIP_Vector<uint8_t> pixel(manager_);
  if (!pixel.assign(bytes, 0)) return false;
  uint64_t written = 0;
  CIP_Engine* writer = CIP_WriteMemory(manager_).engine(e, pixel.data(), bytes, &written);
  if (!writer) return false;
  // Each call advances the chain. The end of the loop alone does not prove success, which is why
  // written is compared below.
  while (writer->execute()) {
  }
  writer->destroy();
  // A chain that failed on the way leaves the pixel short: keep the old value.
  if (written != bytes) return false;

  CIP_Vector<unsigned int> converted(manager_);
  for (uint16_t i = 0; i < header.samples_per_pixel; ++i) {
    unsigned int v = 0;
    if (bits == 1) {
      // One-bit samples are packed from the highest bit down: a byte of 0xA0 gives 1, 0, 1 for
      // three channels.
      v = i < 8 ? (pixel[0] >> (7 - i)) & 1u : 0u;
    } else if (bits == 8) {
      v = pixel[i];
    } else {
      uint16_t word = 0;
      // Copied bytewise because the buffer is an array of bytes; the word is taken in the
      // machine's own byte order.
      std::memcpy(&word, pixel.data() + 2 * i, sizeof word);
      v = word;
    }
    if (!converted.push_back(v)) return false;
  }
  // set() checks the samples against target again, so a result with fewer channels than the target
  // needs is refused.
  return set(bits, target, converted);
}

}  // namespace cip
