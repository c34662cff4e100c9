// Loads a tables-only JPEG stream so that later JPEG streams without tables
// of their own can be read with its tables.
#pragma once
#include "core/jpeg/source/cip_jpegtableinfointernal.h"
#include "framework/container/cip_countedptr.h"

namespace cip {

class CIP_JPEGTableInfo : public CIP_Utility {
 public:
  explicit CIP_JPEGTableInfo(CIP_Manager* manager) : CIP_Utility(manager) {}
  CIP_JPEGTableInfo(const CIP_JPEGTableInfo&) = delete;
  // Shares the other's tables.
  bool operator=(const CIP_JPEGTableInfo& other) {
    internal_ = other.internal_;
    return true;
  }
  virtual bool load(CIP_InputStorage* storage);
  const CIP_CountedPtr<CIP_JPEGTableInfoInternal>& internal() const { return internal_; }

 private:
  CIP_CountedPtr<CIP_JPEGTableInfoInternal> internal_;
};

}  // namespace cip
