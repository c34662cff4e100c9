// Write-only secret texts of the settings access library.
#pragma once
#include "platform/wintypes.h"

// The longest text a secret number accepts, in bytes.
constexpr DWORD DMA_SECRET_LENGTH = 13;

// Encodes text (its own length, never more than DMA_SECRET_LENGTH bytes) in
// the legacy form, or the AES form when aesForm is set, as the zero-padded
// UTF-16 Base64 text of a 41-character field. 1 done, -6 too long for the
// number or the field, -10 failure; the field is written only on success.
int DmaSecret_Store(const char* text, DWORD length, bool aesForm, WCHAR* field, DWORD fieldUnits);

// The AES form is what models 7905 and 7906 read.
bool DmaSecret_ModelUsesAesForm(WORD modelCode);
