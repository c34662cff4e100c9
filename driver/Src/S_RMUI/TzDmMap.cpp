#include "TzDmMap.h"

int TzDM_MapItem267Code(WORD value, WORD* code) {
  static const WORD kCodes[] = {0, 3, 4, 3, 2, 1, 1, 4, 2};
  if (!code || value >= sizeof(kCodes) / sizeof(kCodes[0])) return 1;
  *code = kCodes[value];
  return 0;
}

namespace {
constexpr int kNone = -1;
// Selection value per row, columns item 320 and item 341.
constexpr int kSelection[10][2] = {{0, 0}, {3, 2}, {5, 3}, {7, 4}, {1, 1},
                                   {4, kNone}, {2, kNone}, {6, kNone}, {8, kNone}, {9, 5}};
// Output row for rows 1-8 by (orientation 1 class A | orientation 2 class B)
// and (orientation 1 class B | orientation 2 class A).
constexpr int kRule[9][2] = {{0, 0}, {1, 3}, {4, 1}, {2, 4}, {3, 2}, {6, 5}, {5, 8}, {7, 6}, {8, 7}};
constexpr int kCode[10][2] = {{0, 0},      {0x0101, 0x0101}, {0x0202, 0x0202}, {0x0303, 0x0303},
                              {0x0404, 0x0404}, {0x0103, kNone}, {0x0104, kNone}, {0x0204, kNone},
                              {0x0203, kNone}, {0x0606, 0x0606}};
}  // namespace

int TzDM_MapNupLayout(WORD itemId, const TZNUPINPUT* in, WORD* code) {
  if (!in || !code || (itemId != 320 && itemId != 341)) return 1;
  const int col = itemId == 320 ? 0 : 1;
  int row = kNone;
  for (int r = 0; r < 10; ++r)
    if (kSelection[r][col] == in->selection) {
      row = r;
      break;
    }
  if (row == kNone) return 1;
  int out = row;
  if (row >= 1 && row <= 8) {
    const bool classA = in->classValue == 1 || in->classValue == 4;
    const bool classB = in->classValue == 2 || in->classValue == 8;
    if ((in->orientation == 1 && classA) || (in->orientation == 2 && classB))
      out = kRule[row][0];
    else if ((in->orientation == 1 && classB) || (in->orientation == 2 && classA))
      out = kRule[row][1];
    else
      return 1;
  }
  if (kCode[out][col] == kNone) return 1;
  *code = static_cast<WORD>(kCode[out][col]);
  return 0;
}
