// Makes "stdout" targets.
#pragma once
#include "log/IPmcLog.h"

class CPmcLogStdoutFactory final : public IPmcLogTargetFactory {
 public:
  const char* type_name() const override { return "stdout"; }
  IPmcLogTarget* create(const char* name, const PmcLogOptions* options) override;
};
