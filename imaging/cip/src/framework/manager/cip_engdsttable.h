// Which engine writes which destination buffer, and the engines without output.
#pragma once
#include "framework/container/cip_list.h"
#include "framework/container/cip_map.h"

namespace cip {

class CIP_Engine;
class CIP_DstBuffer;

class CIP_EngDstTable : public CIP_Utility {
 public:
  explicit CIP_EngDstTable(CIP_Manager* manager) : CIP_Utility(manager), sinks_(manager), writers_(manager) {}
  CIP_Engine* regist(CIP_Engine* engine, CIP_DstBuffer* dst);
  bool unregist(CIP_Engine* engine);
  CIP_Engine* engine(const CIP_DstBuffer* dst);
  // Ends every registered engine: sinks last-registered first, then the writers.
  bool terminate();
  bool empty() const { return sinks_.empty() && writers_.empty(); }

 private:
  CIP_List<CIP_Engine*> sinks_;
  CIP_Map<const CIP_DstBuffer*, CIP_Engine*> writers_;
};

}  // namespace cip
