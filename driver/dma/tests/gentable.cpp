// Writes the table of every mapped library number with its internal item's
// block, offset, type and size, as a C header for the library harness.
#include <cstdio>

#include "DmItemTable.h"
#include "DmaItemMap.h"
#include "TzDmItem.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  FILE* f = std::fopen(argv[1], "w");
  if (!f) return 1;
  std::fprintf(f, "/* Generated: every mapped library number and its field. */\n");
  std::fprintf(f, "static const struct DmaItem { unsigned number, id; int kind; unsigned offset, type, "
                  "presented, size; } kDmaItems[] = {\n");
  for (size_t i = 0; i < DmaMap_Count(); ++i) {
    DWORD number = 0;
    WORD id = 0;
    DmaMap_Entry(i, &number, &id);
    const DMITEMDESC* row = nullptr;
    WORD kind = 0;
    if (TzDM_FindItem(id, &row, &kind)) {
      std::fprintf(f, "  {%u, %u, -1, 0, 0, 0, 0},\n", static_cast<unsigned>(number), id);
      continue;
    }
    std::fprintf(f, "  {%u, %u, %u, %u, %u, %u, %u},\n", static_cast<unsigned>(number), id, kind,
                 static_cast<unsigned>(row->offset), row->type, row->presented, static_cast<unsigned>(row->size));
  }
  std::fprintf(f, "};\n");
  return std::fclose(f) == 0 ? 0 : 1;
}
