#include "PjlFinish.h"

#include <string>

#include "Ctrl_Bnd.h"
#include "Enable.h"
#include "JOBDATA.h"
#include "PjlLine.h"
#include "TzLibSvc.h"
#include "cCom.h"

namespace {

constexpr int kLineBytes = 64;
// Label texts are at most 64 characters.
constexpr int kLabelChars = 65;
// The stored label text item with room for the reader's terminator.
constexpr int kLabelItemChars = 66;

int Kind(PDEV* p) { return cCom_GetFolderType(p); }

// The unit folds: kind 1 with fold program 2 or more, or kind 2 likewise.
bool Folds(PDEV* p) {
  const int kind = Kind(p);
  return (kind == 1 && cCom_GetFoldProgram1(p) >= 2) || (kind == 2 && cCom_GetFoldProgram2(p) >= 2);
}
// Rotation and corner are known to the first kind only.
bool FoldsUnit1(PDEV* p) { return Kind(p) == 1 && cCom_GetFoldProgram1(p) >= 2; }

int WriteOnOff(PDEV* p, const char* command, bool on) {
  return PjlLine_WriteNarrow(p, kLineBytes, "@PJL DEFAULT %s = %s\n", command, on ? "ON" : "OFF");
}

// The program of the folding unit: kind 1 or 2, else 0.
int FoldProgram(PDEV* p) {
  switch (Kind(p)) {
    case 1: return cCom_GetFoldProgram1(p);
    case 2: return cCom_GetFoldProgram2(p);
    default: return 0;
  }
}

int WriteProgram(PDEV* p, int b, bool unit1) {
  if (b == 0) return 0;
  if (b == 1) return PjlLine_Write(p, "@PJL DEFAULT FINISHPROGID = BYPASS\n");
  const char* program = "170mm";
  bool crossOn = false;
  if (unit1 && b >= 7) {
    program = "SD1";
  } else if (b >= 2 && b <= 7) {
    const char* const programs[] = {"FAN", "CROSS", "SD1"};
    program = programs[(b - 2) / 2];
    crossOn = b % 2 == 0;
  }
  PjlLine_WriteNarrow(p, kLineBytes, "@PJL DEFAULT FINISHPROGID=%s\n", program);
  PjlLine_Write(p, crossOn ? "@PJL DEFAULT FINISHCROSSFOLD=CROSSFOLDON\n" : "@PJL DEFAULT FINISHCROSSFOLD=CROSSFOLDOFF\n");
  return 1;
}

// The stacking code of the unit: kind 3 from item 474, kind 4 from item 377.
int StackCode(PDEV* p) {
  switch (Kind(p)) {
    case 3: return cCom_GetDmItem474Code(p);
    case 4: return cCom_GetDmItem377Code(p);
    default: return 0;
  }
}

int WriteStack(PDEV* p, const char* mode, const char* bin, const char* topTray, LPCWSTR binFormat) {
  const int b = StackCode(p);
  if (b == 0) return 0;
  const char* const sorted[] = {"SIZE", "MIX", "SORT"};
  if (b >= 20 && b <= 22) return PjlLine_WriteNarrow(p, kLineBytes, "@PJL DEFAULT %s = %s\n", mode, sorted[b - 20]);
  PjlLine_WriteNarrow(p, kLineBytes, "@PJL DEFAULT %s = STACK\n", mode);
  if (b == 11) PjlLine_WriteNarrow(p, kLineBytes, "@PJL DEFAULT %s = %s\n", bin, topTray);
  else PjlLine_WriteWide(p, kLineBytes, binFormat, b);
  return 1;
}

int WriteBale(PDEV* p, const char* command) {
  if (Kind(p) != 5) return 0;
  const int code = cCom_GetBalerCode(p);
  if (code != 1 && code != 2) return 0;
  return WriteOnOff(p, command, code == 1);
}

struct StampItems {
  const char* name;  // STAMP or STAMP2
  int mode, dateForm, delimiter, id, colour, labelOn;
  void (*label)(PDEV*, WCHAR*);
};

int WriteStamp(PDEV* p, const StampItems& s) {
  if (s.mode == 99) return 0;
  if (s.mode == 0) return PjlLine_WriteNarrow(p, kLineBytes, "@PJL DEFAULT %sID = OFF\n", s.name);
  bool delimiter = true;
  if (s.dateForm == 1) {
    PjlLine_WriteNarrow(p, kLineBytes, "@PJL DEFAULT %sDATE = OFF\n", s.name);
    delimiter = false;
  } else if (s.dateForm >= 2 && s.dateForm <= 4) {
    PjlLine_WriteNarrow(p, kLineBytes, "@PJL DEFAULT %sDATE = FORM%d\n", s.name, s.dateForm - 1);
  } else if (s.dateForm == 0) {
    delimiter = false;
  }
  const char* const delimiters[] = {"PERIOD", "HYPHEN", "SLASH", "COMMA"};
  if (delimiter && s.delimiter >= 1 && s.delimiter <= 4)
    PjlLine_WriteNarrow(p, kLineBytes, "@PJL DEFAULT %sDATEDELIMITER = %s\n", s.name, delimiters[s.delimiter - 1]);
  PjlLine_WriteWide(p, kLineBytes, u"@PJL DEFAULT %hsID = %d\n", s.name, s.id);
  const char* colour = s.colour == 0 ? "GRAY" : s.colour == 1 ? "RED" : "BLACK";
  PjlLine_WriteNarrow(p, kLineBytes, "@PJL DEFAULT %sCOLOR = %s\n", s.name, colour);
  if (s.labelOn) {
    // The stamp label is typed by the user: it may not end its line.
    WCHAR text[64] = {};
    s.label(p, text);
    const std::string prefix = std::string("@PJL DEFAULT ") + s.name + "LABEL = \"";
    PjlLine_Write(p, PjlLine_Quoted(kLineBytes, prefix.c_str(), text, "\"\n").c_str());
  } else {
    PjlLine_WriteNarrow(p, kLineBytes, "@PJL DEFAULT %sLABEL = OFF\n", s.name);
  }
  return 1;
}

int LabelFlags(PDEV* p) {
  return (cCom_IsLabelText(p) ? 1 : 0) | (cCom_IsLabelDate(p) ? 2 : 0) | (cCom_IsLabelTime(p) ? 4 : 0) |
         (cCom_IsLabelUserName(p) ? 8 : 0);
}

}  // namespace

int Pjl_WriteFolder(PDEV* p) {
  int b = 0;
  switch (Kind(p)) {
    case 1: b = cCom_GetFoldProgram1(p); break;
    case 2: b = cCom_GetFoldProgram2(p); break;
    case 4: {
      const int code = cCom_GetDmItem377Code(p);
      if (code >= 1 && code <= 10) b = cCom_GetDmItem376Code(p);
      break;
    }
    default: break;
  }
  if (b == 0) return 0;
  const char* const words[] = {"UNFOLD", "FAN1", "FAN2", "CROSS1", "CROSS2", "OTHER1", "OTHER2", "170mm2"};
  const char* word = b == 9 ? "UNFOLD" : b >= 1 && b <= 8 ? words[b - 1] : "FOLD";
  return PjlLine_WriteNarrow(p, kLineBytes, "@PJL DEFAULT FOLDER = %s\n", word);
}

int Pjl_WriteFolderShort(PDEV* p) {
  const int b = FoldProgram(p);
  if (b == 0) return 0;
  const char* const words[] = {"UNFOLD", "FAN", "FAN", "CROSS", "CROSS", "OTHER", "OTHER"};
  return PjlLine_WriteNarrow(p, kLineBytes, "@PJL DEFAULT FOLDER = %s\n", b <= 7 ? words[b - 1] : "170mm2");
}

int Pjl_WriteFinishProgram(PDEV* p) {
  if (Kind(p) == 7) {
    const int program = cCom_GetDmItem331(p);
    if (program == 0) return PjlLine_Write(p, "@PJL DEFAULT FINISHPROGID = BYPASS\n");
    return PjlLine_WriteWide(p, kLineBytes, u"@PJL DEFAULT FINISHPROGID = PROGRAM%d\n", program);
  }
  return WriteProgram(p, FoldProgram(p), false);
}

int Pjl_WriteFinishProgramUnit1(PDEV* p) {
  if (Kind(p) != 1) return 0;
  return WriteProgram(p, cCom_GetFoldProgram1(p), true);
}

int Pjl_WriteFoldRotate(PDEV* p) { return FoldsUnit1(p) ? WriteOnOff(p, "FOLDROTATE", cCom_IsFoldRotate(p)) : 0; }
int Pjl_WriteFinishRotate(PDEV* p) { return FoldsUnit1(p) ? WriteOnOff(p, "FINISHROTATE", cCom_IsFoldRotate(p)) : 0; }
int Pjl_WriteFoldCorner(PDEV* p) { return FoldsUnit1(p) ? WriteOnOff(p, "FOLDCORNER", cCom_IsFoldCorner(p)) : 0; }
int Pjl_WriteFinishCorner(PDEV* p) { return FoldsUnit1(p) ? WriteOnOff(p, "FINISHCORNER", cCom_IsFoldCorner(p)) : 0; }

int Pjl_WriteFoldMargin(PDEV* p) {
  if (!Folds(p)) return 0;
  return PjlLine_WriteWide(p, kLineBytes, u"@PJL DEFAULT FOLDMARGIN = %d\n", cCom_GetFinishMargin(p));
}

int Pjl_WriteFinishMargins(PDEV* p) {
  if (!Folds(p)) return 0;
  const int margin = cCom_GetFinishMargin(p);
  if (margin == 0) return PjlLine_Write(p, "@PJL DEFAULT FINISHMARGINS = MARGINSOFF\n");
  return PjlLine_WriteWide(p, kLineBytes, u"@PJL DEFAULT FINISHMARGINS  = %d\n", margin);
}

namespace {
const char* FoldSizeWord(PDEV* p) {
  // The accessor answers the fold width in millimetres: 205, 210 or 215.
  const int width = cCom_GetFoldWidth(p);
  return width == 205 ? "SMALLER" : width == 210 ? "STANDARD" : "BIGGER";
}
}  // namespace

int Pjl_WriteFoldSize(PDEV* p) {
  if (!Folds(p)) return 0;
  return PjlLine_WriteNarrow(p, kLineBytes, "@PJL DEFAULT FOLDSIZE = %s\n", FoldSizeWord(p));
}

int Pjl_WriteFinishSize(PDEV* p) {
  if (!Folds(p)) return 0;
  return PjlLine_WriteNarrow(p, kLineBytes, "@PJL DEFAULT FINISHSIZE = %s\n", FoldSizeWord(p));
}

int Pjl_WriteStacker(PDEV* p) { return WriteStack(p, "STACKER", "STACKBIN", "TOPTRAY", u"@PJL DEFAULT STACKBIN = BIN%d\n"); }

int Pjl_WriteFinishStackMode(PDEV* p) {
  return WriteStack(p, "FINISHSTACKMODE", "FINISHBIN", "BYPASS", u"@PJL DEFAULT FINISHBIN = BIN_%d\n");
}

int Pjl_WriteStackerShort(PDEV* p) {
  switch (StackCode(p)) {
    case 1: return PjlLine_Write(p, "@PJL DEFAULT STACKER = BIN1\n");
    case 2: return PjlLine_Write(p, "@PJL DEFAULT STACKER = BIN2\n");
    case 20: return PjlLine_Write(p, "@PJL DEFAULT STACKER = SIZE\n");
    case 21: return PjlLine_Write(p, "@PJL DEFAULT STACKER = MIX\n");
    default: return 0;
  }
}

int Pjl_WriteBaler(PDEV* p) { return WriteBale(p, "BALER"); }
int Pjl_WriteFinishBale(PDEV* p) { return WriteBale(p, "FINISHBALE"); }

int Pjl_WriteOutputTray(PDEV* p) {
  int tray = cCom_GetDmItem381Code(p);
  if (tray == 0 && Kind(p) == 6) tray = cCom_GetOutputTrayCode(p);
  if (tray != 1 && tray != 2) return 0;
  return PjlLine_WriteNarrow(p, kLineBytes, "@PJL DEFAULT OUTPUTTRAY = TRAY%d\n", tray);
}

int Pjl_WriteStamp(PDEV* p) {
  const StampItems s{"STAMP", cCom_GetStampMode(p), cCom_GetStampDateForm(p), cCom_GetStampDateDelimiter(p),
                     cCom_GetStampId(p), cCom_GetStampColor(p), cCom_IsStampLabel(p),
                     [](PDEV* d, WCHAR* out) { cCom_GetStampLabel(d, out); }};
  return WriteStamp(p, s);
}

int Pjl_WriteStamp2(PDEV* p) {
  const StampItems s{"STAMP2", cCom_GetStamp2Mode(p), cCom_GetStamp2DateForm(p), cCom_GetStamp2DateDelimiter(p),
                     cCom_GetStamp2Id(p), cCom_GetStamp2Color(p), cCom_IsStamp2Label(p),
                     [](PDEV* d, WCHAR* out) { cCom_GetStamp2Label(d, out); }};
  return WriteStamp(p, s);
}

int Pjl_WriteLabel(PDEV* p) {
  const TIFFPAGEINFO* page = p ? CtrlBnd_GetPageInfo(p->jobData) : nullptr;
  if (page && page->labelMarginOn)
    return Pjl_WriteLabelForSheet(p, cCom_GetPdItem4620(p), static_cast<LONG>(page->sheetSizeCode),
                                  static_cast<LONG>(page->sheetOrientation));
  const int flags = LabelFlags(p);
  if (flags == 0) return 0;
  const char* const corners[] = {"TOP_LEFT", "TOP_RIGHT", "BOTTOM_LEFT", "BOTTOM_RIGHT"};
  const int corner = cCom_GetLabelCornerCode(p);
  PjlLine_WriteNarrow(p, kLineBytes, "@PJL DEFAULT LABELCORNER = %s\n", corners[corner >= 0 && corner <= 3 ? corner : 3]);
  WCHAR text[kLabelItemChars] = {};
  cCom_GetLabelText(p, text);
  Pjl_WriteLabelString(p, text, flags);
  PjlLine_Write(p, "@PJL DEFAULT LABELLOCX = 5\n");
  PjlLine_Write(p, "@PJL DEFAULT LABELLOCY = 3\n");
  PjlLine_Write(p, "@PJL DEFAULT LABELROTATE = 0\n");
  Pjl_WriteLabelFont(p);
  return 1;
}

int Pjl_WriteLabelForSheet(PDEV* p, LONG side, LONG sizeCode, LONG orientation) {
  const int flags = LabelFlags(p);
  if (flags == 0) return 0;
  Pjl_WriteLabelCornerForSheet(p, side, sizeCode, orientation);
  WCHAR text[kLabelItemChars] = {};
  cCom_GetLabelText(p, text);
  Pjl_WriteLabelString(p, text, flags);
  Pjl_WriteLabelPlacement(p, side, sizeCode, orientation);
  Pjl_WriteLabelFont(p);
  return 1;
}

int Pjl_WriteLabelCornerForSheet(PDEV* p, LONG side, LONG sizeCode, LONG orientation) {
  if (side == 0) return 0;
  const bool wide = orientation == 1;
  const char* corner;
  if (side == 1) {
    corner = (sizeCode == 5) == wide ? "BOTTOM_LEFT" : "BOTTOM_RIGHT";
  } else if (sizeCode == 2 || sizeCode == 4) {
    corner = wide ? "BOTTOM_LEFT" : "BOTTOM_RIGHT";
  } else if (sizeCode == 5) {
    corner = wide ? "BOTTOM_RIGHT" : "TOP_RIGHT";
  } else {
    corner = wide ? "BOTTOM_RIGHT" : "BOTTOM_LEFT";
  }
  return PjlLine_WriteWide(p, kLineBytes, u"@PJL DEFAULT LABELCORNER = %hs\n", corner);
}

int Pjl_WriteLabelPlacement(PDEV* p, LONG side, LONG sizeCode, LONG orientation) {
  if (side == 0) return 0;
  const bool wide = orientation == 1;
  int x = 5, y = 5, rotation = 0;
  if (side == 1) {
    if ((sizeCode != 5 && wide) || (sizeCode == 5 && !wide)) rotation = 270;
  } else if (sizeCode == 5) {
    if (wide) x = 116, rotation = 90;
    else y = 116;
  } else if (((sizeCode == 1 || sizeCode == 3) && wide) || ((sizeCode == 2 || sizeCode == 4) && !wide)) {
    rotation = 270;
  }
  PjlLine_WriteWide(p, kLineBytes, u"@PJL DEFAULT LABELLOCX = %d\n", x);
  PjlLine_WriteWide(p, kLineBytes, u"@PJL DEFAULT LABELLOCY = %d\n", y);
  PjlLine_WriteWide(p, kLineBytes, u"@PJL DEFAULT LABELROTATE = %d\n", rotation);
  return 1;
}

int Pjl_WriteLabelString(PDEV* p, const WCHAR* labelText, int flags) {
  // Label text and user name come from outside: they lose what could end
  // the line or start a command before they are joined.
  WCHAR label[kLabelChars] = {};
  if (labelText) {
    size_t n = 0;
    for (; n + 1 < kLabelChars && labelText[n]; ++n) label[n] = labelText[n];
  }
  PjlLine_CleanQuoted(label);
  const std::u16string user = PjlLine_OwnerName(p);
  WCHAR joined[kLabelChars] = {};
  tzLib_BuildLabelText(flags, label, user.c_str(), joined);
  return PjlLine_Write(p, PjlLine_Quoted(1024, "@PJL DEFAULT LABELSTRING = \"", joined, "\"\n").c_str());
}

int Pjl_WriteLabelFont(PDEV* p) {
  const int size = cCom_GetLabelFontSize(p);
  PjlLine_WriteWide(p, 128, u"@PJL DEFAULT LABELFONTWIDTH = %d\n", size);
  PjlLine_WriteWide(p, 128, u"@PJL DEFAULT LABELFONTHEIGHT = %d\n", size);
  return 1;
}
