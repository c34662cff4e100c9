// Whether a setting's value is one the printer's model takes: inside the
// item's range, one of its choices, a feature the model offers. Callers
// refuse such a value (settings access, pelprint) or put the item back to
// its default (device modes from applications and stored ones).
#pragma once
#include "CdddFInf.h"
#include "platform/wintypes.h"

constexpr int CDMCHECK_OK = 0;
constexpr int CDMCHECK_OUT_OF_RANGE = 1;   // outside the item's bounds
constexpr int CDMCHECK_NOT_A_CHOICE = 2;   // not one of the item's choices
constexpr int CDMCHECK_NOT_OFFERED = 3;    // a feature this model does not have
constexpr int CDMCHECK_UNREADABLE = 4;     // the item cannot be read

// The verdict on the item's current value in devmode (a JOBSETTINGS) or
// printerData. data may be null: then only the driver's fixed rules apply.
int CdmDdm_CheckItemValue(CDDDFINFO* data, WORD item, void* devmode, void* printerData);
// The same for what a job cannot be started with (the values the job start
// fails on, features the model has no item for); a value that is only not
// one of the model's listed choices passes.
int CdmDdm_CheckItemForJob(CDDDFINFO* data, WORD item, void* devmode, void* printerData);
// A short reason for a verdict, for messages.
const char* CdmDdm_CheckReason(int verdict);
// Every device-mode item (standard fields and driver part) that a job
// cannot be started with goes back to its default; the number put back.
int CdmDdm_ResetRefusedItems(CDDDFINFO* data, void* devmode, void* printerData);
