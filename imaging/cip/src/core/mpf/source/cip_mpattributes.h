// Root of the multi-picture records: the MP format version.
#pragma once
#include "framework/container/cip_basicstring.h"
#include "framework/container/cip_vector.h"

namespace cip {

class CIP_MPAttributes {
 public:
  explicit CIP_MPAttributes(CIP_Manager* manager) : version(manager), mp_manager_(manager) { version.assign("0100"); }
  CIP_MPAttributes(const CIP_MPAttributes& other) = default;
  CIP_MPAttributes& operator=(const CIP_MPAttributes& other) {
    if (this != &other) version = other.version;
    return *this;
  }
  // The version back to "0100".
  virtual bool reset();
  virtual ~CIP_MPAttributes() = default;

  // The four version characters into out.
  bool mpf_version_bytearray(CIP_Vector<unsigned char>* out) const;
  // Takes a version of exactly four bytes.
  bool mpf_version(const uint8_t* bytes, size_t count);

  CIP_BasicString<char> version;

 protected:
  CIP_Manager* mp_manager_;
};

}  // namespace cip
