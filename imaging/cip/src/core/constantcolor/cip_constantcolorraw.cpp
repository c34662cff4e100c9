/*
 * Builds engines that generate an image of one colour, choosing the pattern engine by the type of
 * the values and, for integers, by the header's bits per sample. A null header is rejected before
 * anything is created. Where the depth needs a smaller sample type, narrow() copies the values
 * into it, so that the engine's T is as wide as one sample. make() then creates the output buffer
 * and the engine and passes both to regist_engine().
 */
#include "core/constantcolor/cip_constantcolorraw.h"

#include "core/constantcolor/cip_constantcolorraw1engine.h"
#include "core/constantcolor/cip_constantcolorraw2xnbitsengine.h"
#include "core/constantcolor/cip_constantcolorraw8xnbitsengine.h"
#include "framework/buffer/cip_dstbufferproxy.h"

namespace cip {

namespace {
constexpr const char* kWhere = "CIP_ConstantColorRaw::engine()";
}

template <template <class> class Engine, class T>
CIP_Engine* CIP_ConstantColorRaw::make(const CIP_Header* header, const CIP_Vector<T>& values) {
  // Without an output buffer no engine is created, but regist_engine() is still called, with a
  // null engine. Its source argument is null because a generated image has no input.
  CIP_DstBuffer* dst = manager_->create_dst_buffer_proxy();
  CIP_Engine* e = dst ? manager_->create_initiated<Engine<T>>(header, dst, values) : nullptr;
  return regist_engine(e, nullptr, dst);
}

template <class To, class From>
bool CIP_ConstantColorRaw::narrow(const CIP_Vector<From>& values, CIP_Vector<To>& out, long long low, long long high) {
  // Values past the last channel are tested too, so one extra value out of range fails the call.
  // Comparing as long long keeps an unsigned int such as 4294967295 from turning negative.
  for (size_t i = 0; i < values.size(); ++i) {
    const long long v = static_cast<long long>(values[i]);
    if (v < low || v > high) {
      CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, kWhere);
      return false;
    }
    if (!out.push_back(static_cast<To>(v))) return false;
  }
  return true;
}

CIP_Engine* CIP_ConstantColorRaw::engine(const CIP_Header* header, const CIP_Vector<double>& values) {
  if (!header) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, kWhere);
    return nullptr;
  }
  // The depth is not tested here: the engine's initiate() accepts double only with a floating
  // header of 64 bits.
  return make<CIP_ConstantColorRaw8xNBitsEngine>(header, values);
}

CIP_Engine* CIP_ConstantColorRaw::engine(const CIP_Header* header, const CIP_Vector<float>& values) {
  if (!header) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, kWhere);
    return nullptr;
  }
  return make<CIP_ConstantColorRaw8xNBitsEngine>(header, values);
}

CIP_Engine* CIP_ConstantColorRaw::engine(const CIP_Header* header, const CIP_Vector<unsigned int>& values) {
  if (!header) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, kWhere);
    return nullptr;
  }
  switch (header->bits_per_sample) {
    case 1:
      // This engine only asks whether a value is 0, so no range check is needed.
      return make<CIP_ConstantColorRaw1Engine>(header, values);
    case 2:
    case 4: {
      CIP_Vector<unsigned char> v(manager_);
      // The upper limit is 3 for 2 bits and 15 for 4 bits.
      if (!narrow(values, v, 0, (1 << header->bits_per_sample) - 1)) return nullptr;
      return make<CIP_ConstantColorRaw2xNBitsEngine>(header, v);
    }
    case 8: {
      CIP_Vector<unsigned char> v(manager_);
      if (!narrow(values, v, 0, 255)) return nullptr;
      return make<CIP_ConstantColorRaw8xNBitsEngine>(header, v);
    }
    case 16: {
      CIP_Vector<unsigned short> v(manager_);
      if (!narrow(values, v, 0, 65535)) return nullptr;
      return make<CIP_ConstantColorRaw8xNBitsEngine>(header, v);
    }
    default:
      return make<CIP_ConstantColorRaw8xNBitsEngine>(header, values);
  }
}

CIP_Engine* CIP_ConstantColorRaw::engine(const CIP_Header* header, const CIP_Vector<int>& values) {
  if (!header) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, kWhere);
    return nullptr;
  }
  switch (header->bits_per_sample) {
    case 2:
    case 4:
      CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, kWhere);
      return nullptr;
    case 8: {
      CIP_Vector<signed char> v(manager_);
      if (!narrow(values, v, -128, 127)) return nullptr;
      return make<CIP_ConstantColorRaw8xNBitsEngine>(header, v);
    }
    case 16: {
      CIP_Vector<short> v(manager_);
      if (!narrow(values, v, -32768, 32767)) return nullptr;
      return make<CIP_ConstantColorRaw8xNBitsEngine>(header, v);
    }
    // 32 bits match int as it is; another depth, 1 bit included, is refused by the engine's
    // initiate().
    default:
      return make<CIP_ConstantColorRaw8xNBitsEngine>(header, values);
  }
}

}  // namespace cip
