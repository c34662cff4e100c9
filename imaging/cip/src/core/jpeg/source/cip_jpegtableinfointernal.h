// The codec context of a tables-only JPEG stream (a TIFF page's JPEGTables),
// whose tables later header reads take.
#pragma once
#include "core/jpeg/jcodec.h"
#include "framework/base/cip_root.h"

namespace cip {

class CIP_InputStorage;

class CIP_JPEGTableInfoInternal : public CIP_Object {
 public:
  explicit CIP_JPEGTableInfoInternal(CIP_Manager* manager) : CIP_Object(manager) {}
  ~CIP_JPEGTableInfoInternal() override;
  bool terminate() override;
  virtual bool initiate(CIP_InputStorage* storage);
  void report_status(jcodec_status status, const char* method) const;
  jcodec_context* context() const { return context_; }

 private:
  jcodec_context* context_ = nullptr;
  CIP_InputStorage* storage_ = nullptr;
  bool registered_ = false;
};

}  // namespace cip
