// The TIFF writer: writes an image into a TIFF file, or appends it as a
// further page, uncompressed or through an encoder.
#pragma once
#include "core/tiff/cip_writetiffoption.h"
#include "framework/engine/cip_enginecreator.h"

namespace cip {

class CIP_OutputStorage;
class CIP_WriteTIFFStorage;

class CIP_WriteTIFF : public CIP_EngineCreator {
 public:
  explicit CIP_WriteTIFF(CIP_Manager* manager) : CIP_EngineCreator(manager) {}
  // The main form. Answers the engine to run until it answers false, or null.
  virtual CIP_Engine* engine(CIP_Engine* input, CIP_WriteTIFFStorage* storage, const CIP_WriteTIFFOption& option);
  // With the default option: 300 x 300 pixels per inch, uncompressed, "II".
  virtual CIP_Engine* engine(CIP_Engine* input, CIP_WriteTIFFStorage* storage);
  // Over a TIFF storage made for the output storage, which is not owned.
  virtual CIP_Engine* engine(CIP_Engine* input, CIP_OutputStorage* storage, const CIP_WriteTIFFOption& option);
  virtual CIP_Engine* engine(CIP_Engine* input, CIP_OutputStorage* storage);
};

}  // namespace cip
