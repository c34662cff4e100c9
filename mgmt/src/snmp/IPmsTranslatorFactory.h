// Makes the encoders and decoders the transport uses, one per message.
#pragma once
#include <cstdint>

#include "snmp/IPmsTranslator.h"

class IPmsTranslatorFactory {
 public:
  virtual const char* name() const = 0;
  virtual IPmsTranslator* create_encoder(int32_t* status) = 0;
  virtual IPmsTranslator* create_decoder(int32_t* status) = 0;

 protected:
  virtual ~IPmsTranslatorFactory() = default;
};
