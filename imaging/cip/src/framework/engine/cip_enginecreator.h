// Base of every operation: registers the engines that operations build.
#pragma once
#include "framework/base/cip_root.h"
#include "framework/container/cip_vector.h"

namespace cip {

class CIP_Engine;
class CIP_SrcBuffer;
class CIP_DstBuffer;

class CIP_EngineCreator : public CIP_Utility {
 public:
  explicit CIP_EngineCreator(CIP_Manager* manager) : CIP_Utility(manager) {}

 protected:
  // Registers engine as the writer of dst; without an engine (or when the
  // registration fails) the buffers made for it are destroyed and null answered.
  CIP_Engine* regist_engine(CIP_Engine* engine, CIP_SrcBuffer* src, CIP_DstBuffer* dst);
  CIP_Engine* regist_multi_input_engine(CIP_Engine* engine, CIP_Vector<CIP_SrcBuffer*>& srcs, CIP_DstBuffer* dst);
  bool depend(CIP_Engine* engine, const CIP_Object* object);
  // Builds and registers one engine E over input's output; E's initiate takes
  // (input header, a new reader of input, a new destination, args...).
  // Defined in cip_buildengine.h.
  template <class E, class... A>
  CIP_Engine* build_engine(CIP_Engine* input, A&&... args);
};

}  // namespace cip
