#include "framework/manager/cip_engdsttable.h"

#include "framework/engine/cip_engine.h"

namespace cip {

CIP_Engine* CIP_EngDstTable::regist(CIP_Engine* engine, CIP_DstBuffer* dst) {
  if (!engine) return nullptr;
  if (!dst) return sinks_.push_back(engine) ? engine : nullptr;
  return writers_.insert({dst, engine}).second ? engine : nullptr;
}

bool CIP_EngDstTable::unregist(CIP_Engine* engine) {
  for (auto it = sinks_.begin(); it != sinks_.end(); ++it) {
    if (*it == engine) {
      sinks_.erase(it);
      return true;
    }
  }
  for (auto it = writers_.begin(); it != writers_.end(); ++it) {
    if (it->second == engine) return writers_.erase(it);
  }
  return false;
}

CIP_Engine* CIP_EngDstTable::engine(const CIP_DstBuffer* dst) {
  auto it = writers_.find(dst);
  return it == writers_.end() ? nullptr : it->second;
}

bool CIP_EngDstTable::terminate() {
  while (!sinks_.empty()) {
    CIP_Engine* engine = sinks_.back();
    size_t before = sinks_.size();
    engine->destroy();
    // An engine that did not unregister itself must not stall the loop.
    if (sinks_.size() == before && !sinks_.empty() && sinks_.back() == engine) sinks_.pop_back();
  }
  while (!writers_.empty()) {
    auto first = writers_.begin();
    CIP_Engine* engine = first->second;
    size_t before = writers_.size();
    engine->destroy();
    if (writers_.size() == before) {
      auto again = writers_.begin();
      if (again != writers_.end() && again->second == engine) writers_.erase(again);
    }
  }
  return true;
}

}  // namespace cip
