#include "device/lang_id.h"

namespace probe {

uint16_t NormalizeLangId(uint32_t langId) {
  const uint16_t id = static_cast<uint16_t>(langId);
  const unsigned primary = id & 0x3FF, sub = id >> 10;
  switch (primary) {
    case 4:
      if (sub == 2 || sub == 4) return 2052;
      if (sub == 1 || sub == 3 || sub == 5) return 1028;
      return id;
    case 5: return 1029;
    case 6: return 1030;
    case 7: return 1031;
    case 9: return 1033;
    case 10: return 3082;
    case 11: return 1035;
    case 12: return 1036;
    case 14: return 1038;
    case 16: return 1040;
    case 17: return 1041;
    case 18: return 1042;
    case 19: return 1043;
    case 20: return 1044;
    case 21: return 1045;
    case 22: return sub == 1 ? 1046 : id;
    case 25: return 1049;
    case 29: return 1053;
    case 31: return 1055;
    case 33: return 1057;
    default: return id;
  }
}

}  // namespace probe
