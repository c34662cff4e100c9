// The graphics-state record made with the virtual printer.
#pragma once
#include "platform/wintypes.h"

struct CGSTATE {
  LONG stateWord;          // 1 at creation, never reset
  BYTE pageGeometry[24];   // 0 after reset
  WORD imageKind;          // 0 after reset
  LONG imageParameter;     // not reset
  void* ownedBuffer;       // freed on reset and with the record
  BYTE pageAttributes[32]; // cleared at page start
  // Last attributes sent to a vector printer; reset gives them fixed values.
  LONG lastValue;          // 0
  SHORT lastShort;         // -1
  BYTE lastByte;           // 0xFF
  float lastFloat;         // -1.0
};

CGSTATE* Cgs_Create();
void Cgs_Free(CGSTATE* state);
void Cgs_Reset(CGSTATE* state);
