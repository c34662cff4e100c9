// Makes "file" targets.
#pragma once
#include "log/IPmcLog.h"

class CPmcLogFileFactory final : public IPmcLogTargetFactory {
 public:
  const char* type_name() const override { return "file"; }
  IPmcLogTarget* create(const char* name, const PmcLogOptions* options) override;
};
