// The finishing steps that settle dependent settings after a change or
// before a sheet shows them. Until the constraint rules are built they
// change nothing and succeed.
#pragma once
#include "CdddFInf.h"

// Mirrors the paper source into item 265 before a document sheet shows it.
int CdmDdm_CopySourceToItem265(CDDDFINFO* data, void* devmode, void* printerData);
