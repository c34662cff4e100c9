// PJL job framing: the job header of each model, the page framing with
// printer-made copies, the job name and end-of-job lines, and the job
// identity, access and copy commands.
#include "Pjl.h"

#include <cstring>
#include <string>
#include <vector>

#include "Ctrl_Bnd.h"
#include "Enable.h"
#include "JOBDATA.h"
#include "TzLibSvc.h"
#include "TzSecret.h"
#include "cCom.h"
#include "platform/codepage.h"
#include "psmem.h"

namespace {

// The job name of the header, for the end-of-job line; empty: none.
WCHAR g_jobName[128];
// The job's key material was made for this header; without it no secret
// is sealed (an older job's keys must not be reused).
bool g_jobKeysReady = false;

constexpr size_t kBufferShort = 64;
constexpr size_t kBufferName = 128;
constexpr size_t kBufferLong = 1024;
constexpr size_t kAnsiWork = 101;  // the conversion buffers of user names and secrets

constexpr int kUniversalExitLength = 9;
const char kUniversalExit[] = "\033%-12345X";

void Wipe(void* p, size_t n) {
  volatile unsigned char* b = static_cast<volatile unsigned char*>(p);
  while (n--) *b++ = 0;
}

void WipeString(std::string& s) {
  Wipe(s.data(), s.size());
  s.clear();
}

bool Forbidden(unsigned c) { return c < 0x20 || c == '"' || c == 0x7F; }

void Header(PDEV* p, const std::string& line) { CtrlBnd_WritePjl(p, line.c_str()); }

// Page framing goes with the page data when that goes through the
// print-data file.
void PageLine(PDEV* p, const std::string& line) {
  if (cCom_IsPrintDataDeferred(p)) CtrlBnd_WritePjlPrd(p, line.c_str());
  else CtrlBnd_WritePjl(p, line.c_str());
}

// A formatted line with a number, limited to its buffer.
std::string NumberLine(const char* prefix, long value, const char* suffix, size_t size) {
  std::string line = std::string(prefix) + std::to_string(value) + suffix;
  if (line.size() + 1 > size) line.resize(size - 1);
  return line;
}

std::string LanguageLine(PDEV* p) {
  if (cCom_IsTzmmrOutput(p)) return "@PJL ENTER LANGUAGE = TZMMR\n";
  const int model = cCom_GetModelCode(p);
  if (model == 7905 || model == 7906) return "@PJL ENTER LANGUAGE = TIFF\n";
  return "@PJL ENTER LANGUAGE = TIFF6\n";
}

// Pages are stored on the printer and repeated by reference.
bool CopiesByReference(PDEV* p) { return cCom_GetDmItem295Class(p) == 0 && cCom_IsDmFlag1283(p); }

std::u16string Widen(const char* ascii) {
  std::u16string w;
  for (; *ascii; ++ascii) w += static_cast<char16_t>(static_cast<unsigned char>(*ascii));
  return w;
}

std::string AnsiChars(const WCHAR* text, size_t limit, bool clean) {
  std::string out;
  if (!text) return out;
  for (const WCHAR* c = text; *c;) {
    // One character at a time, so that a cut never splits one.
    const int units = (*c >= 0xD800 && *c < 0xDC00 && c[1] >= 0xDC00 && c[1] < 0xE000) ? 2 : 1;
    char bytes[16];
    int n = 0;
    if (*c < 0x80) {
      bytes[0] = static_cast<char>(*c);
      n = 1;
    } else {
      n = WideCharToMultiByte(CP_ACP, 0, c, units, bytes, sizeof bytes, nullptr, nullptr);
    }
    c += units;
    if (n <= 0) continue;
    // A character the conversion turns into a quote or control byte is
    // dropped like the character itself.
    if (clean && n == 1 && Forbidden(static_cast<unsigned char>(bytes[0]))) continue;
    if (out.size() + static_cast<size_t>(n) > limit) break;
    out.append(bytes, static_cast<size_t>(n));
  }
  return out;
}

// Outside text for a line: cleaned, cut on a character boundary.
std::string AnsiCut(const WCHAR* text, size_t limit) { return AnsiChars(text, limit, true); }

// prefix + value + suffix within size bytes with the terminator: the value
// is cut, never the closing quote and line feed.
std::string QuotedLine(const char* prefix, const WCHAR* value, const char* suffix, size_t size) {
  const size_t fixed = std::strlen(prefix) + std::strlen(suffix) + 1;
  std::string v = AnsiCut(value, size > fixed ? size - fixed : 0);
  std::string line = std::string(prefix) + v + suffix;
  WipeString(v);
  return line;
}

// The stored secret decoded and sealed for the printer with the job's keys:
// Base64 text, or empty when anything fails.
std::u16string ProtectedSecret(const WCHAR* stored) {
  if (!g_jobKeysReady || !stored || !*stored) return {};
  WCHAR* plain = nullptr;
  if (tzLib_ConvertSecretText(0, stored, &plain) != 1 || !plain) return {};
  // The secret itself is sealed as it is; only its Base64 form meets a line.
  std::string ansi = AnsiChars(plain, kAnsiWork - 1, false);
  Wipe(plain, std::char_traits<char16_t>::length(plain) * sizeof(WCHAR));
  psmem_memfree(plain, __FILE__, __LINE__);
  std::u16string result;
  if (!ansi.empty()) {
    std::vector<char> text(kBufferLong, '\0');
    if (tzLib_EncryptForDevice(ansi.c_str(), text.data(), kBufferLong, tzLib_GetJobKey("SALT"), tzLib_GetJobKey("IV"),
                               tzLib_GetJobKey("HASHKEY"), tzLib_GetJobKey("RSAENCRYPTEDKEY")) == 0) {
      text.back() = '\0';
      result = Widen(text.data());
    }
  }
  WipeString(ansi);
  return result;
}

// A user name for OWNER and @JOAU: a name longer than the printer keeps is
// not cut (it would name someone else) but replaced.
std::string UserName(const WCHAR* name, size_t limit) {
  std::string ansi = AnsiCut(name, kAnsiWork * 4);
  return ansi.size() > limit ? std::string("UnknownUser") : ansi;
}

// Held-job name: at most 24 bytes, on a character boundary.
std::string HoldJobName(const WCHAR* name) { return AnsiCut(name, 24); }

}  // namespace

int Pjl_HeaderSequence(int modelCode) {
  switch (modelCode) {
    case 2817: return 1;
    case 2819: return 2;
    case 2822: return 4;
    case 2825: return 5;
    case 2823: return 6;
    case 2826: case 2829: return 7;
    case 2827: case 2828: return 8;
    case 2824: case 7907: return 9;
    case 2830: case 2831: case 7905: case 7906: return 10;
    default: return 3;
  }
}

// ---------------------------------------------------------------- framing

int Pjl_WritePageStart(PDEV* p, LONG n) {
  const std::string language = LanguageLine(p);
  int named = 0;
  if (CopiesByReference(p) && !cCom_IsCollate(p)) {
    PageLine(p, NumberLine("@PJL SET FILENAME = \"data", n, "\"\n", kBufferShort));
    named = 1;
  }
  PageLine(p, language);
  return named;
}

int Pjl_WritePageEnd(PDEV* p, LONG n, BOOL named) {
  PageLine(p, std::string("\n") + kUniversalExit + "\n");
  // A reference needs the stored page; a caller's flag alone does not make one.
  if (!named || !CopiesByReference(p) || cCom_IsCollate(p)) return 1;
  const std::string language = LanguageLine(p);
  const int copies = cCom_GetCopies(p);
  for (int i = 1; i < copies; ++i) {
    PageLine(p, NumberLine("@PJL SET REFERNAME = \"data", n, "\"\n", kBufferShort));
    PageLine(p, language);
    PageLine(p, std::string(kUniversalExit, kUniversalExitLength) + "\n");
  }
  return 1;
}

int Pjl_WriteJobName(PDEV* p, const char* name) {
  TIFFPAGEINFO* page = p ? CtrlBnd_GetPageInfo(p->jobData) : nullptr;
  if (page && page->labelMarginOn) name = "";
  g_jobName[0] = 0;
  if (!name) return 1;
  // Kept wide, cut to the saved name's room; a text the code page cannot
  // read stays empty rather than half converted.
  const int chars = MultiByteToWideChar(CP_ACP, 0, name, -1, nullptr, 0);
  if (chars > 0) {
    std::vector<WCHAR> wide(static_cast<size_t>(chars), 0);
    if (MultiByteToWideChar(CP_ACP, 0, name, -1, wide.data(), chars) == chars) {
      size_t n = 0;
      for (; n + 1 < sizeof g_jobName / sizeof g_jobName[0] && wide[n]; ++n) g_jobName[n] = wide[n];
      g_jobName[n] = 0;
    }
  }
  Header(p, QuotedLine("@PJL JOB NAME = \"", g_jobName, "\"\n", kBufferName));
  return 1;
}

int Pjl_WriteEndOfJob(PDEV* p) {
  if (g_jobName[0]) Header(p, QuotedLine("@PJL EOJ NAME = \"", g_jobName, "\"\n", kBufferName));
  return 1;
}

int Pjl_WriteJobHeader(PDEV* p, const char* name) {
  const int model = cCom_GetModelCode(p);
  tzLib_SetBlobCodec(model == 7905 || model == 7906);
  g_jobKeysReady = tzLib_NewJobKeys() == 0;
  const int s = Pjl_HeaderSequence(model);
  const bool finishUnit = s == 6 || s == 7 || s == 9 || s == 10;

  Header(p, std::string(kUniversalExit, kUniversalExitLength) + "@PJL\n");
  if (s == 6) Pjl_WriteHoldJobShort(p);
  else if (s >= 4) Pjl_WriteHoldJob(p);
  if (s >= 7) Pjl_WriteJobAttributes(p);
  Pjl_WriteJobName(p, name);
  Pjl_WriteOwner(p);
  Pjl_WriteSizeBlock(p, s >= 9 ? TRUE : FALSE);
  Pjl_WriteImageRotate(p);
  Pjl_WriteCollation(p);
  Pjl_WriteCopies(p);
  Pjl_WriteMediaSource(p);
  Pjl_WriteMediaType(p);

  if (s == 1) Pjl_WriteFolderShort(p);
  else if (s <= 3) Pjl_WriteFolder(p);
  else if (s == 6 || s == 7) Pjl_WriteFinishProgramUnit1(p);
  else if (s >= 8) Pjl_WriteFinishProgram(p);
  if (s <= 3) {
    Pjl_WriteFoldRotate(p);
    Pjl_WriteFoldCorner(p);
    Pjl_WriteFoldMargin(p);
    Pjl_WriteFoldSize(p);
  } else if (finishUnit) {
    Pjl_WriteFinishRotate(p);
    Pjl_WriteFinishCorner(p);
    Pjl_WriteFinishMargins(p);
    Pjl_WriteFinishSize(p);
  }
  if (s == 1) Pjl_WriteStackerShort(p);
  else if (s <= 3) Pjl_WriteStacker(p);
  else if (finishUnit) Pjl_WriteFinishStackMode(p);
  if (s <= 3) Pjl_WriteBaler(p);
  else if (finishUnit) Pjl_WriteFinishBale(p);
  if (s != 4 && s != 8) Pjl_WriteOutputTray(p);
  Pjl_WriteLabel(p);
  if (s == 5 || s == 9 || s == 10) Pjl_WriteWicp(p);
  if (s == 3 || s == 5 || finishUnit) Pjl_WriteStamp(p);
  if (s == 7 || s == 9 || s == 10) Pjl_WriteStamp2(p);
  if (s == 8 || s == 10) Pjl_WriteMediaSubst(p);
  if (s == 6 || s == 7) Pjl_WriteColorMode(p);
  return 1;
}

// ---------------------------------------------------------------- identity

int Pjl_WriteOwner(PDEV* p) {
  std::vector<WCHAR> name(kBufferLong, 0);
  switch (cCom_GetOwnerSource(p)) {
    case 0: tzLib_GetPrintableUserName(256, name.data()); break;
    case 1: cCom_GetOwnerName1(p, name.data()); break;
    default: cCom_GetOwnerName2(p, name.data()); break;
  }
  name.back() = 0;
  Header(p, "@PJL DEFAULT OWNER = \"" + UserName(name.data(), 31) + "\"\n");
  return 1;
}

int Pjl_WriteJobAttributes(PDEV* p) {
  std::vector<WCHAR> user(kBufferLong, 0), userName(kBufferLong, 0), password(kBufferLong, 0), account(kBufferLong, 0);
  const int set = Enable_GetItemInt(p, 4645);
  const int atPrintTime = Enable_GetItemInt(p, set == 0 ? 4656 : 4657);
  if (set == 0 || set == 1 || atPrintTime) {
    // -1: the stored settings could not be read again; the lines go out empty.
    if (cCom_GetJobAuthStrings(p, user.data(), userName.data(), password.data(), account.data()) == 0) return 0;
  } else if (Enable_GetItemInt(p, 4644) == 0) {
    return 0;
  }
  user.back() = password.back() = account.back() = 0;
  Header(p, "@PJL SET JOBATTR = \"@JOAU=" + UserName(user.data(), 32) + "\"\n");
  std::u16string secret = tzLib_IsBlobCodecOn() ? ProtectedSecret(password.data()) : std::u16string(password.data());
  std::string line = QuotedLine("@PJL SET JOBATTR = \"@JOEP=", secret.c_str(), "\"\n", kBufferLong);
  Header(p, line);
  WipeString(line);
  Wipe(secret.data(), secret.size() * sizeof(WCHAR));
  Wipe(password.data(), password.size() * sizeof(WCHAR));
  Header(p, QuotedLine("@PJL SET JOBATTR = \"@DAID=", account.data(), "\"\n", kBufferLong));
  return 1;
}

namespace {

// The held-job block; the short form sends the key as stored and formats
// its job name in a short buffer.
int HoldBlock(PDEV* p, bool full) {
  std::vector<WCHAR> user(kBufferLong, 0), stored(kBufferLong, 0), key(kBufferLong, 0);
  WCHAR name[32] = {};
  const int held = full ? cCom_GetHoldUserNameLong(p, user.data()) : cCom_GetHoldUserName(p, user.data());
  if (!held) return 0;
  cCom_GetHoldStrings(p, stored.data(), key.data(), name);
  Wipe(stored.data(), stored.size() * sizeof(WCHAR));
  user.back() = key.back() = 0;
  Header(p, "@PJL SET HOLD = STORE\n");
  Header(p, "@PJL SET HOLDTYPE = PRIVATE\n");
  // A cut key could never release the job: both forms take the long buffer.
  Header(p, QuotedLine("@PJL SET USERNAME = \"", user.data(), "\"\n", kBufferLong));
  std::u16string secret = full && tzLib_IsBlobCodecOn() ? ProtectedSecret(key.data()) : std::u16string(key.data());
  std::string line = QuotedLine("@PJL SET HOLDENCRYPTKEY = \"", secret.c_str(), "\"\n", kBufferLong);
  Header(p, line);
  WipeString(line);
  Wipe(secret.data(), secret.size() * sizeof(WCHAR));
  Wipe(key.data(), key.size() * sizeof(WCHAR));
  // 24 bytes of name fit the short form's 64-byte buffer too.
  Header(p, "@PJL SET JOBNAME = \"" + HoldJobName(name) + "\"\n");
  return 1;
}

}  // namespace

int Pjl_WriteHoldJob(PDEV* p) { return HoldBlock(p, true); }
int Pjl_WriteHoldJobShort(PDEV* p) { return HoldBlock(p, false); }

int Pjl_WriteWicp(PDEV* p) {
  switch (cCom_GetDmItem465Code(p)) {
    case 0: return 0;
    case 1: Header(p, "@PJL DEFAULT JOBATTR = \"@WICP=K\"\n"); return 1;
    default: Header(p, "@PJL DEFAULT JOBATTR = \"@WICP=\"\n"); return 1;
  }
}

int Pjl_WriteCollation(PDEV* p) {
  if (CopiesByReference(p)) {
    Header(p, "@PJL DEFAULT COLLATIONENABLE = REVERSE\n");
    return 1;
  }
  if (cCom_IsCollate(p)) {
    Header(p, "@PJL DEFAULT COLLATIONENABLE = ON\n");
    return 1;
  }
  return 0;
}

int Pjl_WriteCopies(PDEV* p) {
  // Uncollated copies by reference come from the page framing.
  if (CopiesByReference(p) && !cCom_IsCollate(p)) Header(p, "@PJL DEFAULT COPIES = 1\n");
  else Header(p, NumberLine("@PJL DEFAULT COPIES = ", cCom_GetCopies(p), "\n", kBufferShort));
  return 1;
}

int Pjl_WriteColorMode(PDEV* p) {
  if (!cCom_IsTzmmrOutput(p)) return 0;
  Header(p, "@PJL DEFAULT COLORMODE = P1CSOLID\n");
  return 1;
}
