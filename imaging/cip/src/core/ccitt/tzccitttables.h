// The code words of T.4 (run lengths, two-dimensional modes, EOL) and the
// look-up tables that decode them with one probe per code.
#pragma once
#include <cstdint>

struct TZCCITTCode {
  uint16_t code;    // right-aligned bits
  uint16_t length;  // bits
};

// One look-up entry: a code of length bits (0: no code starts here) and its value.
struct TZCCITTLookup {
  int16_t value;
  uint16_t length;
};

// The modes by their leading 7 bits, lengths and values apart: the length is
// loaded straight into the shift that consumes the code. No code: length 0,
// value kNoMode.
struct TZCCITTModeLookup {
  uint8_t length[128];
  int8_t value[128];
};

class TZCCITTTables {
 public:
  static constexpr int kWhiteWidth = 12;
  static constexpr int kBlackWidth = 13;
  static constexpr int kModeWidth = 7;
  static constexpr int16_t kEolValue = -1000;
  static constexpr int16_t kFillValue = -9999;
  // Mode values: vertical a1 - b1 is -3..3; then these.
  static constexpr int kHorizontal = 4;
  static constexpr int kPass = 5;
  static constexpr int kNoMode = 6;  // the mode table's value where no code starts

  // Terminating codes 0..63, makeup codes 64..1728 (index n / 64 - 1), the
  // extended makeup codes 1792..2560 shared by both colours (index n / 64 - 28).
  static const TZCCITTCode kWhiteTerminating[64];
  static const TZCCITTCode kBlackTerminating[64];
  static const TZCCITTCode kWhiteMakeup[27];
  static const TZCCITTCode kBlackMakeup[27];
  static const TZCCITTCode kExtendedMakeup[13];
  static const TZCCITTCode kEol;
  // VL3 VL2 VL1 V0 VR1 VR2 VR3 horizontal pass: mode value + 3 is the index.
  static const TZCCITTCode kModes[9];

  static const TZCCITTLookup* white_lookup();  // 1 << 12 entries
  static const TZCCITTLookup* black_lookup();  // 1 << 13 entries
  static const TZCCITTModeLookup* mode_lookup();

  // The code of a run length 0..2560 that is a terminating or a makeup value.
  static TZCCITTCode run_code(bool black, uint32_t value);

  // Every run shorter than kRunCodes as one code word: its makeup code, if it
  // has one, then its terminating code (at most 25 bits).
  struct RunCode {
    uint32_t code;
    uint32_t length;
  };
  static constexpr uint32_t kRunCodes = 2560 + 64;
  static const RunCode* run_codes(bool black);
};
