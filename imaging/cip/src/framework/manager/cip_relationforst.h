// The single-thread relation: the engine table and the dependency map of a job.
#pragma once
#include "framework/manager/cip_dependmap.h"
#include "framework/manager/cip_engdsttable.h"
#include "framework/manager/cip_manager.h"

namespace cip {

class CIP_RelationForST : public CIP_Relation {
 public:
  explicit CIP_RelationForST(CIP_Manager* manager) : table_(manager), depend_map_(manager) {}
  ~CIP_RelationForST() override { terminate(); }
  bool terminate() override { return table_.terminate(); }
  CIP_Engine* regist(CIP_Engine* engine, CIP_DstBuffer* dst) override { return table_.regist(engine, dst); }
  bool unregist(CIP_Engine* engine) override { return table_.unregist(engine); }
  CIP_Engine* engine(const CIP_DstBuffer* dst) override { return table_.engine(dst); }
  bool depend(const CIP_Object* object, const CIP_Object* on) override { return depend_map_.depend(object, on); }
  bool end(const CIP_Object* object) override { return depend_map_.end(object); }
  const CIP_DependMap& depend_map() const { return depend_map_; }
  static void operator delete(void*) noexcept {}

 private:
  CIP_EngDstTable table_;
  CIP_DependMap depend_map_;
};

}  // namespace cip
