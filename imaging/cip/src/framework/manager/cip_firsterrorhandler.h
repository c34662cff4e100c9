// Keeps the first error of a job, or while there is none the first warning.
#pragma once
#include "framework/manager/cip_manager.h"
#include "framework/utility/cip_mutex.h"

namespace cip {

class CIP_FirstErrorHandler : public CIP_ErrorHandler {
 public:
  explicit CIP_FirstErrorHandler(CIP_Manager* manager) : manager_(manager), status_(manager) {}
  const CIP_Status& status() const override { return status_; }
  void report(CIP_StatusCode code, const char* text, const char* source_file, int32_t line) override;
  void report(CIP_StatusCode code, const char* text) override { report(code, text, "", 0); }
  bool clear() override;
  static void operator delete(void*) noexcept {}

 private:
  CIP_Manager* manager_;
  CIP_Status status_;
  CIP_Mutex mutex_;
};

}  // namespace cip
