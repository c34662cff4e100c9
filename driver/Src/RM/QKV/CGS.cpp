// The graphics-state record of the virtual printer.
#include "CGS.h"

#include <cstdlib>
#include <cstring>

// Allocates, resets and releases one zero-filled state record. Creation runs the same reset that
// can be called later; since this frees ownedBuffer, the pointer must be null or come from the C
// heap.
CGSTATE* Cgs_Create() {
  auto* state = static_cast<CGSTATE*>(std::calloc(1, sizeof(CGSTATE)));
  if (state) {
    state->stateWord = 1;
    Cgs_Reset(state);
  }
  return state;
}
void Cgs_Free(CGSTATE* state) {
  if (!state) return;
  std::free(state->ownedBuffer);
  std::free(state);
}
void Cgs_Reset(CGSTATE* state) {
  if (!state) return;
  std::memset(state->pageGeometry, 0, sizeof state->pageGeometry);
  state->imageKind = 0;
  std::free(state->ownedBuffer);
  state->ownedBuffer = nullptr;
  state->lastValue = 0;
  state->lastShort = -1;
  state->lastByte = 0xFF;
  state->lastFloat = -1.0f;
}
