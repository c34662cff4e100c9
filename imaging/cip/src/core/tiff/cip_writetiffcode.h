// Writes engines whose output is already coded (raw samples in TIFF order,
// PackBits, CCITT, JBIG or JPEG bytes) as one page of a TIFF file, one strip
// per input engine.
#pragma once
#include "core/tiff/cip_writetiffcodeoption.h"
#include "framework/engine/cip_enginecreator.h"

namespace cip {

class CIP_OutputStorage;
class CIP_WriteTIFFStorage;

class CIP_WriteTIFFCode : public CIP_EngineCreator {
 public:
  explicit CIP_WriteTIFFCode(CIP_Manager* manager) : CIP_EngineCreator(manager) {}
  virtual CIP_Engine* engine(CIP_Engine* input, CIP_WriteTIFFStorage* storage, const CIP_WriteTIFFCodeOption& option);
  // The main form.
  virtual CIP_Engine* engine(const CIP_Vector<CIP_Engine*>& inputs, CIP_WriteTIFFStorage* storage,
                             const CIP_WriteTIFFCodeOption& option);
  virtual CIP_Engine* engine(CIP_Engine* input, CIP_OutputStorage* storage, const CIP_WriteTIFFCodeOption& option);
  virtual CIP_Engine* engine(const CIP_Vector<CIP_Engine*>& inputs, CIP_OutputStorage* storage,
                             const CIP_WriteTIFFCodeOption& option);

 private:
  bool accept(const CIP_Vector<CIP_Engine*>& inputs, CIP_WriteTIFFStorage* storage,
              const CIP_WriteTIFFCodeOption& option);
};

}  // namespace cip
