// Result of every TIFF structure operation: a small code, above 0 on success.
#pragma once
#include "core/tiff/tztiff_basictypes.h"

namespace cip {

class TZTIFF_Status : public TZTIFF_BasicTypes {
 public:
  enum : int32_t {
    kOk = 1,
    kIo = -1,
    kMemory = -2,
    kState = -10,
    kShort = -20,
    kNotSaved = -30,
    kBadTag = -50,
    kBadMark = -51,
    kTooManyEntries = -52,
    kTooLarge = -100,
  };
  TZTIFF_Status(int32_t value = kOk) : code(value) {}
  TZTIFF_Status(const TZTIFF_Status&) = default;
  TZTIFF_Status& operator=(const TZTIFF_Status&) = default;
  ~TZTIFF_Status() override = default;
  bool ok() const { return code > 0; }

  int32_t code;
};

}  // namespace cip
