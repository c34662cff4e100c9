// Reading of the key-wrapped blob that the driver's codec writes: an RSA-OAEP
// wrapped secret, a payload key derived from it and an AES-256-GCM payload.
#pragma once
#include "platform/wintypes.h"

constexpr int DMABLOB_OK = 0;
constexpr int DMABLOB_MALFORMED = 3;
constexpr int DMABLOB_KEY_OR_PAYLOAD = 4;
constexpr int DMABLOB_OTHER = 99;

// The plain text of a blob into out; *needed always gets its size once the
// payload has opened. A null or short out buffer: 99 with *needed set.
// Private keys come from the key files named in the platform key file;
// without them: 4.
int DmaBlob_Open(const BYTE* blob, DWORD length, BYTE* out, DWORD outSize, DWORD* needed);

// The stored AES form of a secret text (tag then cipher text): 3 for 16
// bytes or fewer, 4 on any failure.
int DmaBlob_OpenStringForm(const BYTE* sealed, DWORD length, BYTE* out, DWORD outSize, DWORD* outLength);

// Standard Base64: 99 unless the length is a multiple of 4 and every
// character belongs to the alphabet. A null out asks for the size (99).
int DmaBlob_Base64Decode(const char* text, DWORD length, BYTE* out, DWORD* outSize);
