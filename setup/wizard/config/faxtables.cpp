/*
 * Keeps the fixed rows that turn a printer's fax codes into a label resource number and a name,
 * and searches them. FaxTable is the one place that maps a kind to its array and length; both
 * lookups go through it, so a new kind needs a new case there. Codes are searched from the first
 * row to the last, and a code that is not found comes back as -1 or null. The rows are constant,
 * so returned pointers stay valid for the whole run and must not be freed.
 */
#include "config/faxtables.h"

#include <iterator>

// In the four small tables the codes run from 1 without a gap, so a code is its row index plus
// one. The country table breaks that pattern, which is why lookups compare codes and never compute
// an index. Code 0 is in no table.
const FAX_TABLE_ENTRY gFaxLineTypeTable[2] = {{1, 1646, u"PSTN"}, {2, 1647, u"PBX"}};

const FAX_TABLE_ENTRY gFaxTonePulseTable[3] = {{1, 1643, u"PB"}, {2, 1644, u"DP10"}, {3, 1645, u"DP20"}};

const FAX_TABLE_ENTRY gFaxReceiveModeTable[5] = {
    {1, 1648, u"TEL"}, {2, 1649, u"FAX"}, {3, 1650, u"TELFAX"}, {4, 1651, u"ANSFAX"}, {5, 1652, u"DRPD"}};

const FAX_TABLE_ENTRY gFaxDRPDTable[7] = {{1, 1653, u"PAT1"}, {2, 1654, u"PAT2"}, {3, 1655, u"PAT3"}, {4, 1656, u"PAT4"},
                                          {5, 1657, u"PAT5"}, {6, 1658, u"PAT6"}, {7, 1659, u"PAT7"}};

// The names are the words of the printer's country list; 1588 has no row.
const FAX_TABLE_ENTRY gFaxCountryTable[91] = {
    {6, 1551, u"ALBANIA"},
    {4, 1552, u"ALGERIA"},
    {11, 1553, u"ARGENTINA"},
    {12, 1554, u"AUSTRALIA"},
    {14, 1555, u"AUSTRIA"},
    {17, 1556, u"BAHRAIN"},
    {29, 1557, u"BELARUS"},
    {21, 1558, u"BELGIUM"},
    {37, 1559, u"BRUNEI"},
    {32, 1560, u"BRAZIL"},
    {35, 1561, u"BULGARIA"},
    {40, 1562, u"CAMBODIA"},
    {39, 1563, u"CANADA"},
    {46, 1564, u"CHILE"},
    {45, 1565, u"CHINA"},
    {51, 1566, u"COLOMBIA"},
    {54, 1567, u"COSTARICA"},
    {108, 1568, u"CROATIA"},
    {59, 1569, u"CYPRUS"},
    {75, 1570, u"CZECH"},
    {61, 1571, u"DENMARK"},
    {65, 1572, u"DOMINICAN"},
    {67, 1573, u"EGYPT"},
    {70, 1574, u"ESTONIA"},
    {77, 1575, u"FINLAND"},
    {84, 1576, u"FRANCE"},
    {94, 1577, u"GERMANY"},
    {98, 1578, u"GREECE"},
    {99, 1579, u"GUATEMALA"},
    {109, 1580, u"HUNGARY"},
    {104, 1581, u"HONGKONG"},
    {113, 1582, u"INDIA"},
    {111, 1583, u"INDONESIA"},
    {110, 1584, u"ICELAND"},
    {68, 1585, u"IRELAND"},
    {117, 1586, u"ISRAEL"},
    {118, 1587, u"ITALY"},
    {124, 1589, u"JAMAICA"},
    {122, 1590, u"JAPAN"},
    {126, 1591, u"JORDAN"},
    {137, 1592, u"KAZAKHSTAN"},
    {134, 1593, u"SOUTHKOREA"},
    {136, 1594, u"KUWAIT"},
    {140, 1595, u"LATVIA"},
    {138, 1596, u"LAOS"},
    {139, 1597, u"LEBANON"},
    {145, 1598, u"LIECHTENSTEIN"},
    {141, 1599, u"LITHUANIA"},
    {147, 1600, u"LUXEMBOURG"},
    {19618, 1601, u"MACEDONIA"},
    {167, 1602, u"MALAYSIA"},
    {163, 1603, u"MALTA"},
    {166, 1604, u"MEXICO"},
    {159, 1605, u"MOROCCO"},
    {27, 1606, u"MYANMAR"},
    {176, 1607, u"NETHERLANDS"},
    {183, 1608, u"NEWZEALAND"},
    {182, 1609, u"NICARAGUA"},
    {177, 1610, u"NORWAY"},
    {164, 1611, u"OMAN"},
    {201, 1612, u"PHILIPINES"},
    {190, 1613, u"PAKISTAN"},
    {192, 1614, u"PANAMA"},
    {191, 1615, u"POLAND"},
    {193, 1616, u"PORTUGAL"},
    {202, 1617, u"PUERTORICO"},
    {197, 1618, u"QATAR"},
    {200, 1619, u"ROMANIA"},
    {203, 1620, u"RUSSIA"},
    {205, 1621, u"SAUDIARABIA"},
    {269, 1622, u"SERBIA"},
    {215, 1623, u"SINGAPORE"},
    {143, 1624, u"SLOVAKIA"},
    {212, 1625, u"SLOVENIA"},
    {209, 1626, u"SOUTHAFRICA"},
    {217, 1627, u"SPAIN"},
    {42, 1628, u"SRILANKA"},
    {221, 1629, u"SWEDEN"},
    {223, 1630, u"SWITZERLAND"},
    {237, 1631, u"TAIWAN"},
    {227, 1632, u"THAILAND"},
    {225, 1633, u"TRINIDADANDTOBAGO"},
    {234, 1634, u"TUNISIA"},
    {235, 1635, u"TURKEY"},
    {224, 1636, u"UAE"},
    {241, 1637, u"UKRAINE"},
    {242, 1638, u"UNITEDKINGDOM"},
    {244, 1639, u"UNITEDSTATES"},
    {247, 1640, u"UZBEKISTAN"},
    {251, 1641, u"VIETNAM"},
    {261, 1642, u"YEMEN"},
};

const FAX_TABLE_ENTRY* FaxTable(int kind, int* count) {
  // The table is taken by reference to keep its array type: std::size then gives the real row
  // count, for example 7 for the ring patterns. Passed as a pointer, the length would be lost. The
  // count is written without a test, so the caller must pass a valid address.
  auto give = [count](const auto& table) {
    *count = static_cast<int>(std::size(table));
    return &table[0];
  };
  switch (kind) {
    case kFaxLineType: return give(gFaxLineTypeTable);
    case kFaxTonePulse: return give(gFaxTonePulseTable);
    case kFaxReceiveMode: return give(gFaxReceiveModeTable);
    case kFaxDRPDPattern: return give(gFaxDRPDTable);
    default: return give(gFaxCountryTable);
  }
}

int FaxTableIndexFromCode(int kind, int32_t code) {
  int count = 0;
  const FAX_TABLE_ENTRY* rows = FaxTable(kind, &count);
  for (int i = 0; i < count; ++i)
    if (rows[i].code == code) return i;
  return -1;
}

int FindFaxTableIndex(int selector, int32_t code) {
  // Without this range check a selector of 4 or -1 would fall into the default case of FaxTable
  // and search the countries.
  if (selector < kFaxLineType || selector > kFaxDRPDPattern) return -1;
  return FaxTableIndexFromCode(selector, code);
}

const FAX_TABLE_ENTRY* FaxTableEntryFromCode(int kind, int32_t code) {
  int count = 0;
  const FAX_TABLE_ENTRY* rows = FaxTable(kind, &count);
  const int at = FaxTableIndexFromCode(kind, code);
  // Receive mode code 5 is found at index 4 and gives the DRPD row with label 1652; code 9 gives
  // -1 and so null, which the caller must test for.
  return at < 0 ? nullptr : &rows[at];
}
