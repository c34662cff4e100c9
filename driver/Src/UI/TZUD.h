// The printer forms of the driver's custom and non-standard papers.
#pragma once
#include "CdddFInf.h"

// Adds a form for every paper of the data file with an id of 256 or more
// that the printer lacks; a custom paper's slot form is 297 x 420 mm.
// 1, or 0 when a form cannot be added (later papers get none).
int TzUD_EnsureCustomForms(HANDLE printer, CDDDFINFO* data);
