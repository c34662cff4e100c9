// Secret texts in their stored forms: the sealed blob form and the legacy
// scrambled form that older printers read.
#pragma once
#include "platform/wintypes.h"

void tzLib_SetBlobCodec(BOOL on);
BOOL tzLib_IsBlobCodecOn();
// Mode 1: plain to stored; other modes: stored to plain. 1 and a new text
// (free with psmem_memfree), or 0.
int tzLib_ConvertSecretText(int mode, const WCHAR* text, WCHAR** out);

// Exact conversions only: a character the ANSI code page lacks fails.
char* tzLib_WideToAnsi(const WCHAR* text, int* bytes);
WCHAR* tzLib_AnsiToWide(const char* text);

// Legacy form: -1 null argument, -2 bad length, -3 output too small (the
// needed size in *outSize).
int tzLib_LegacyScramble(const BYTE* in, int length, BYTE* out, int outSize, int* done);
int tzLib_LegacyBase64Encode(const BYTE* in, int length, char* out, int* outSize);
int tzLib_LegacyBase64Decode(const char* text, int length, BYTE* out, int* outSize);

// Job keys, replaced at every job header; null for an unknown slot name.
int tzLib_NewJobKeys();
const BYTE* tzLib_GetJobKey(const char* name);
// The Base64 text of the device blob of a plain ANSI text, NUL-terminated
// into out (outSize bytes); the buffer stays as it was on failure. Each blob
// draws its own nonce; the given one (the "IV" slot) only marks the job.
int tzLib_EncryptForDevice(const char* plain, char* out, DWORD outSize, const BYTE* salt, const BYTE* nonce,
                           const BYTE* dataKey, const BYTE* wrappedKey);
