// peldma32 carries no data file reader: it moves values unchecked.
#include "DmaModel.h"

int DmaModel_CheckSet(const DMACONTEXT*, WORD, uint32_t) { return 0; }
