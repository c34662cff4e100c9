/* Loads pelprobe.so with dlopen, as a host does, and calls its exports over
   small medium trees made in a folder of its own.
   Usage: probe_host_harness PELPROBE.so [BUILT-MEDIUM-FOLDER]
   Exits 0 when every case passes. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdarg.h>
#include <errno.h>
#include <ftw.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

/* Restates the types of the plug-in's interface, so no header of it is needed. WCHAR has 16 bits
   while wchar_t on Linux has 32, so L"" literals cannot be passed and wide() builds the texts. */
typedef int32_t BOOL;
typedef uint32_t DWORD;
typedef uint16_t WCHAR;

/* dlsym returns a bare address, so the compiler cannot notice when one of these signatures differs
   from its export. Change them together with the plug-in. */
typedef BOOL (*InitializeFn)(void);
typedef BOOL (*InitializeExFn)(const WCHAR*);
typedef BOOL (*TerminateFn)(void);
typedef int (*RequestCountFn)(const WCHAR*);
typedef BOOL (*RequestFn)(const WCHAR*);
typedef BOOL (*AnswerFn)(WCHAR*, DWORD, DWORD*);
typedef BOOL (*GetFn)(const WCHAR*, WCHAR*, DWORD, DWORD*);
typedef BOOL (*SetTargetFn)(const WCHAR*, WCHAR*, DWORD, DWORD*);

/* Filled once by main before the first case. Each member must be spelled like its export, because
   BIND makes the looked-up name from the member's name. */
static struct {
  InitializeFn Initialize;
  InitializeExFn InitializeEx;
  TerminateFn Terminate;
  RequestCountFn EnumTarget, Enum;
  RequestFn Is, Set, Action;
  AnswerFn GetFirstTarget, GetNextTarget, GetFirst, GetNext;
  GetFn Get;
  SetTargetFn SetTarget;
} plugin;

static char top[4096];     /* this run's own folder */
static char medium[4096];  /* top/medium/ */
static char comdll[4096];  /* top/medium/setup/ComDLL/ */
static char logPath[4096]; /* the log inside the marker folder */
/* Counted by CHECK and turned into the exit status at the end of main. */
static int failures;

/* A failed check is reported and counted, and the case goes on, so one run shows more than the
   first failure. The do-while makes the macro a single statement, usable after an if without
   braces. */
#define CHECK(cond, what)                                          \
  do {                                                             \
    if (!(cond)) {                                                 \
      fprintf(stderr, "FAILED %s: %s (line %d)\n", current, what, __LINE__); \
      ++failures;                                                  \
    }                                                              \
  } while (0)

/* Set by startCase and printed by CHECK. Being declared after the macro is fine, as the name is
   looked up where the macro is used. */
static const char* current = "";

/* snprintf that stops the run rather than cut a path. */
static void format(char* out, size_t size, const char* pattern, ...) {
  va_list args;
  va_start(args, pattern);
  int n = vsnprintf(out, size, pattern, args);
  va_end(args);
  /* vsnprintf returns the length the whole text needs without its terminator, so n equal to size
     already means that the last character was cut. */
  if (n < 0 || (size_t)n >= size) {
    fprintf(stderr, "path too long: %s\n", pattern);
    exit(2);
  }
}

/* No separator is put in between, so one of the two parts must bring the slash. The buffer behind
   out must hold 4096 bytes. */
static void joinPath(char* out, const char* a, const char* b) { format(out, 4096, "%s%s", a, b); }

static int makeFolders(const char* path) {
  char buf[4096];
  format(buf, sizeof buf, "%s", path);
  /* Each slash is cut in turn to make the parents first: "/t/a/b" makes "/t" and "/t/a" here and
     the whole path after the loop. Starting at the second character keeps the root slash from
     giving an empty path. */
  for (char* p = buf + 1; *p; ++p) {
    if (*p != '/') continue;
    *p = 0;
    if (mkdir(buf, 0755) != 0 && errno != EEXIST) return -1;
    *p = '/';
  }
  return mkdir(buf, 0755) == 0 || errno == EEXIST ? 0 : -1;
}

/* Binary mode writes the CR LF of the INI texts as they stand. A file that cannot be opened ends
   the run with 2, since the cases would otherwise fail for the wrong reason. */
static void writeText(const char* path, const char* text) {
  FILE* f = fopen(path, "wb");
  if (!f) {
    fprintf(stderr, "cannot write %s\n", path);
    exit(2);
  }
  fputs(text, f);
  fclose(f);
}

static void copyFile(const char* from, const char* to) {
  FILE* in = fopen(from, "rb");
  FILE* out = fopen(to, "wb");
  if (!in || !out) {
    fprintf(stderr, "cannot copy %s to %s\n", from, to);
    exit(2);
  }
  char buf[65536];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, in)) > 0) fwrite(buf, 1, n, out);
  fclose(in);
  fclose(out);
}

/* The whole log so far ("" when there is none). */
static char* readLog(void) {
  FILE* f = fopen(logPath, "rb");
  /* One zero byte is an empty string, so callers can search and free the result without asking
     whether a log exists. */
  char* text = calloc(1, 1);
  if (!f) return text;
  size_t size = 0;
  char buf[65536];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, f)) > 0) {
    /* Room for one byte more is taken each time, so the text is terminated after every chunk and
       strstr can work on it. */
    text = realloc(text, size + n + 1);
    memcpy(text + size, buf, n);
    size += n;
    text[size] = 0;
  }
  fclose(f);
  return text;
}

/* The file is read anew on each call, so lines written since the last check are seen. The result
   is exactly 0 or 1, which versionCases relies on when it compares it with loadTried. */
static int logHas(const char* part) {
  char* text = readLog();
  int found = strstr(text, part) != NULL;
  free(text);
  return found;
}

/* `line` (with its CR LF) is in the log behind a stamp column of the form
   `pattern`: '9' a digit, anything else itself. */
static int logHasStamped(const char* pattern, const char* line) {
  char* text = readLog();
  size_t width = strlen(pattern);
  int found = 0;
  /* The same line may occur several times with different stamps, so the search goes on from the
     next character until one occurrence has the wanted column. */
  for (char* at = strstr(text, line); at && !found; at = strstr(at + 1, line)) {
    /* Without a full column's width of text before it, an occurrence cannot match, and at - width
       would point before the buffer. */
    if ((size_t)(at - text) < width) continue;
    const char* column = at - width;
    found = 1;
    for (size_t i = 0; i < width && found; ++i)
      found = pattern[i] == '9' ? column[i] >= '0' && column[i] <= '9' : column[i] == pattern[i];
  }
  free(text);
  return found;
}

/* The leading line feed ties the column to the start of a line, so a match needs an earlier line
   in the log. In the other two forms blanks of the same width replace the date, or the date and
   time. */
static const char* kFullStamp = "\n9999/99/99 99:99:99    ";
static const char* kTimeStamp = "\n           99:99:99    ";
static const char* kNoStamp = "\n                       ";

/* UTF-16 of an ASCII text, in a buffer of the caller's. */
static const WCHAR* wide(const char* text, WCHAR* out, size_t size) {
  size_t i = 0;
  /* The size counts units, not bytes, and a longer text is cut to leave room for the terminator.
     The cast through unsigned char keeps a byte such as 0xE9 from being sign-extended to 0xFFE9. */
  for (; text[i] && i + 1 < size; ++i) out[i] = (WCHAR)(unsigned char)text[i];
  out[i] = 0;
  return out;
}

/* Called by nftw for each entry; a result other than 0 would stop the walk. */
static int removeOne(const char* path, const struct stat* st, int flag, struct FTW* ftw) {
  (void)st;
  (void)flag;
  (void)ftw;
  return remove(path);
}

static const char* kPluginIni =
    "[Common]\r\nDEFAULT_PREFIX=pel\r\n"
    "[Setting]\r\nMODEL_NAME_NUM=1\r\nMODEL_NAME_0=Model A\r\n"
    "[General Setting]\r\nSUPPORT_CONNECTIONTYPE=NET\r\n"
    "[Net Prn Search]\r\nSYSOBJECTID_NUM=1\r\nSYSOBJECTID_0=1.3.6.1.4.1.66604.1.11.93.1\r\n";

/* Names the same model and object identifier as kPluginIni, so a change to one text belongs in the
   other too. */
static const char* kModelFile =
    "[Setting]\r\nPrinter=A\r\nA=Model A\r\n"
    "[Model A]\r\nOID_PRINTER=1.3.6.1.4.1.66604.1.11.93.1\r\nPDL=TIFF\r\nTIFF=Model A TIFF\r\n";

/* A plug-in INI at `folder` with the language list `languages` ("" none). */
static void writePluginIni(const char* folder, const char* languages) {
  char path[4096], text[4096];
  joinPath(path, folder, "pelprobe.ini");
  /* The language lines come last, under their own section header. With an empty list the header
     remains and has no entries. */
  format(text, sizeof text, "%s[LANGUAGE]\r\n%s", kPluginIni, languages);
  writeText(path, text);
}

/* The driver INI files present in `folder`, by suffix ("en mn"). */
static void writeModelFiles(const char* folder, const char* suffixes) {
  static const char* all[] = {"en", "mn", "in", "jp"};
  for (size_t i = 0; i < sizeof all / sizeof all[0]; ++i) {
    char path[4096], name[32];
    format(name, sizeof name, "pel%s.ini", all[i]);
    joinPath(path, folder, name);
    /* Files not named are removed, so the folder's state depends on this call alone and not on
       earlier cases. "en mn" writes pelen.ini and pelmn.ini and deletes pelin.ini and peljp.ini. */
    if (strstr(suffixes, all[i])) writeText(path, kModelFile);
    else unlink(path);
  }
}

static void setVersion(const char* version) {
  char path[4096], text[128];
  format(path, sizeof path, "%s/root/config/platform.ini", top);
  /* NULL deletes the file instead of writing one, which is how the "version 10.0" case is set up. */
  if (!version) {
    unlink(path);
    return;
  }
  format(text, sizeof text, "[System]\nVersion=%s\n", version);
  writeText(path, text);
}

static void startCase(const char* name) {
  current = name;
  /* Dropping the old log makes logHas answer for this case alone, so this has to come before the
     case's first call into the plug-in. */
  unlink(logPath);
}

/* With language 1033 the choice is pelen.ini, then pelmn.ini, and without either Initialize must
   fail and trace an error. Terminate must return 1 in each case, the failed one included. */
static void driverIniCases(void) {
  char expected[4096];
  static const struct {
    const char* name;
    const char* files;
    BOOL result;
    const char* chosen;
  } cases[] = {
      {"language file present", "en mn", 1, "pelen.ini"},
      {"language file absent", "mn", 1, "pelmn.ini"},
      {"both absent", "", 0, NULL},
  };
  for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
    startCase(cases[i].name);
    writePluginIni(comdll, "lan1=1033\r\n");
    writeModelFiles(medium, cases[i].files);
    CHECK(plugin.Initialize() == cases[i].result, "Initialize result");
    if (cases[i].chosen) {
      format(expected, sizeof expected, "    value: %s%s\r\n", medium, cases[i].chosen);
      CHECK(logHas(expected), "driver INI chosen in the folder two levels up");
    } else {
      CHECK(logHas("ERROR: Getting driver ini file name is not successful\r\n"), "error traced");
    }
    CHECK(plugin.Terminate() == 1, "Terminate");
  }
  writeModelFiles(medium, "");
}

static void languageCases(void) {
  char folder[4096], expected[4096];
  WCHAR wfolder[4096];
  joinPath(folder, top, "/hostini/");
  makeFolders(folder);

  startCase("Indonesian through Initialize");
  writePluginIni(comdll, "lan1=1057\r\n");
  /* The same three files and language 1057 are used again for InitializeEx below, yet the expected
     choices differ: pelin.ini here, pelen.ini there. */
  writeModelFiles(medium, "in en mn");
  CHECK(plugin.Initialize() == 1, "Initialize result");
  format(expected, sizeof expected, "    value: %spelin.ini\r\n", medium);
  CHECK(logHas(expected), "Indonesian file");
  plugin.Terminate();

  startCase("Indonesian through InitializeEx");
  writePluginIni(folder, "lan1=1057\r\n");
  writeModelFiles(folder, "in en mn");
  CHECK(plugin.InitializeEx(wide(folder, wfolder, 4096)) == 1, "InitializeEx result");
  format(expected, sizeof expected, "    value: %spelen.ini\r\n", folder);
  CHECK(logHas(expected), "English file in place of the Indonesian one");
  plugin.Terminate();

  startCase("InitializeEx reads both files from its folder");
  /* The medium holds pelen.ini but the given folder gets just pelmn.ini, so a lookup in the wrong
     folder would show in the traced name. */
  writeModelFiles(medium, "en mn");
  writePluginIni(comdll, "");  /* the module's own INI would fail */
  writePluginIni(folder, "lan1=1033\r\n");
  writeModelFiles(folder, "mn");
  CHECK(plugin.InitializeEx(wide(folder, wfolder, 4096)) == 1, "InitializeEx result");
  format(expected, sizeof expected, "    value: %spelmn.ini\r\n", folder);
  CHECK(logHas(expected), "model file of the given folder");
  plugin.Terminate();

  startCase("language beyond 16 bits");
  writePluginIni(comdll, "lan1=66577\r\n");  /* 0x10411, not Japanese */
  /* Cut to 16 bits, 66577 would become 1041, which is Japanese. With peljp.ini present, a reader
     that cuts the number would choose it and fail the check. */
  writeModelFiles(medium, "jp en");
  CHECK(plugin.Initialize() == 1, "Initialize result");
  format(expected, sizeof expected, "    value: %spelen.ini\r\n", medium);
  CHECK(logHas(expected), "English in place of an unknown language");
  plugin.Terminate();

  startCase("empty language list");
  writePluginIni(comdll, "");
  /* Both files are there, so the failure must come from the empty list and not from a missing
     driver INI. */
  writeModelFiles(medium, "en mn");
  CHECK(plugin.Initialize() == 0, "Initialize result");
  CHECK(plugin.Terminate() == 1, "Terminate after a failed Initialize");
  writeModelFiles(medium, "");
}

static void versionCases(void) {
  static const struct {
    const char* name;
    const char* version;
    int loadTried;
  } cases[] = {
      {"version 6.0", "6.0", 0},
      {"version 10.0", NULL, 1},
  };
  for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
    startCase(cases[i].name);
    setVersion(cases[i].version);
    writePluginIni(comdll, "lan1=1033\r\n");
    writeModelFiles(medium, "en");
    CHECK(plugin.Initialize() == 1, "Initialize succeeds with or without the wireless library");
    /* This checks both directions: with version 6.0 the message must be absent, otherwise it must
       be present. Initialize has to succeed either way. */
    CHECK(logHas("Could not load library ") == cases[i].loadTried, "wireless library looked for");
    if (cases[i].loadTried) CHECK(logHas("\\Wlanapi.dll\r\n"), "its full path traced");
    plugin.Terminate();
  }
  /* Leaves no version file behind for the later cases. */
  setVersion(NULL);
}

static void exportCases(void) {
  startCase("Terminate without an object");
  /* The earlier cases have each ended with Terminate, so no object exists here. */
  CHECK(plugin.Terminate() == 1, "first");
  CHECK(plugin.Terminate() == 1, "second");
  {
    WCHAR text[32];
    DWORD size = 5;
    /* The && guarantees that wide() has filled text before EnumTarget reads it. */
    CHECK(plugin.Is(wide("<root/>", text, 32)) == 0 && plugin.EnumTarget(text) == 0, "requests without an object");
    CHECK(plugin.GetFirstTarget(NULL, 0, &size) == 0 && size == 5, "answers without an object");
  }

  startCase("requests that have no answer");
  writePluginIni(comdll, "lan1=1033\r\n");
  writeModelFiles(medium, "en");
  CHECK(plugin.Initialize() == 1, "Initialize");
  WCHAR request[512], buffer[64];
  wide("<root><title>Installed Software Path</title></root>", request, 512);
  /* 77 is a marker: still finding it after the calls shows that the size was not written. It also
     appears in the log as pcbNeeded(in). */
  DWORD needed = 77;
  CHECK(plugin.Get(request, NULL, 0, &needed) == 0 && needed == 77, "Get: no answer, size untouched");
  /* The size is passed in bytes: 64 units make 128. */
  CHECK(plugin.GetFirstTarget(buffer, sizeof buffer, &needed) == 0 && needed == 77, "GetFirstTarget");
  /* The log line "pcbNeeded(out)=0" checked below comes from this call, so keep it when changing
     the list. */
  CHECK(plugin.GetNextTarget(NULL, 0, NULL) == 0, "GetNextTarget without a size pointer");
  CHECK(plugin.SetTarget(request, buffer, sizeof buffer, &needed) == 0, "SetTarget");
  CHECK(plugin.GetFirst(buffer, sizeof buffer, &needed) == 0 && plugin.GetNext(buffer, sizeof buffer, &needed) == 0,
        "GetFirst, GetNext");
  CHECK(plugin.EnumTarget(request) == 0 && plugin.Enum(request) == 0, "EnumTarget, Enum");
  CHECK(plugin.Is(request) == 0 && plugin.Set(request) == 0 && plugin.Action(request) == 0, "Is, Set, Action");
  CHECK(logHasStamped(kFullStamp, "Get start\r\n"), "Get traced");
  CHECK(logHasStamped(kNoStamp, "  pRequest(in)=<root><title>Installed Software Path</title></root>\r\n"), "request line");
  CHECK(logHasStamped(kNoStamp, "  pcbNeeded(in)=77 byte(s)\r\n"), "needed size line");
  CHECK(logHasStamped(kNoStamp, "  pcbNeeded(out)=0 byte(s)\r\n"), "null size pointer shows 0");
  CHECK(logHasStamped(kFullStamp, "EnumTarget end, return value is 0\r\n"), "count end line");
  CHECK(logHasStamped(kFullStamp, "Set end, return value is FALSE\r\n"), "BOOL end line");
  CHECK(logHasStamped(kTimeStamp, "    CCommunicationIml::GetDrvINIFile start\r\n"), "traced method");
  CHECK(plugin.Terminate() == 1, "Terminate");
  CHECK(logHasStamped(kFullStamp, "Terminate end, return value is TRUE\r\n"), "Terminate traced");
}

static void secretCases(void) {
  startCase("secrets stay out of the log");
  writePluginIni(comdll, "lan1=1033\r\n");
  writeModelFiles(medium, "en");
  CHECK(plugin.Initialize() == 1, "Initialize");
  WCHAR request[1024];
  /* Each of the three requests hides its own marker text in a different kind of element, so a leak
     found below points to the rule that failed. Their return values do not matter here. */
  plugin.EnumTarget(wide("<root><title>Network</title><network_connection><snmp_version ver=\"3\">"
                         "<snmp_opt_attr name=\"ro_community_name\">\"c0mmunity-x\"</snmp_opt_attr>"
                         "</snmp_version></network_connection></root>",
                         request, 1024));
  plugin.Action(wide("<root><title>Send Settings</title><settings><ro_community_name><string>"
                     "acti0n-c0mm</string></ro_community_name></settings></root>",
                     request, 1024));
  plugin.Set(wide("<root><title>Wireless</title><wireless_network_settings><security><shared_key>"
                  "<string>k3y-phrase</string></shared_key></security></wireless_network_settings>"
                  "<snmp_opt_attr name=\"auth\">0pt-text</snmp_opt_attr></root>",
                  request, 1024));
  plugin.Terminate();
  /* These two checks show that requests did reach the log; without them an empty log would pass
     the four absence checks that follow. */
  CHECK(logHas("pEnumInfo(in)=<root><title>Network</title>"), "EnumTarget request traced");
  CHECK(logHas("<shared_key></shared_key>"), "Set request traced without the key");
  CHECK(!logHas("c0mmunity-x"), "community of a search");
  CHECK(!logHas("acti0n-c0mm"), "community of an action");
  CHECK(!logHas("k3y-phrase"), "shared key");
  CHECK(!logHas("0pt-text"), "option text");
}

/* Initialize over the medium the build made, with its own files. */
static void builtMediumCase(const char* built) {
  startCase("built medium");
  char path[4096];
  format(path, sizeof path, "%s/setup/ComDLL/pelprobe.so", built);
  void* handle = dlopen(path, RTLD_NOW | RTLD_LOCAL);
  CHECK(handle != NULL, "medium's plug-in loads");
  /* CHECK does not leave the function, so a failed load has to return here before dlsym is used. */
  if (!handle) return;
  InitializeFn init = (InitializeFn)dlsym(handle, "Initialize");
  TerminateFn term = (TerminateFn)dlsym(handle, "Terminate");
  CHECK(init && init() == 1, "Initialize over the built medium");
  if (term) term();
  dlclose(handle);
}

int main(int argc, char** argv) {
  if (argc < 2) {
    fprintf(stderr, "usage: %s PELPROBE.so [BUILT-MEDIUM-FOLDER]\n", argv[0]);
    return 2;
  }
  const char* tmp = getenv("TMPDIR");
  /* mkdtemp replaces the six X characters in place, so top holds the real folder name afterwards. */
  format(top, sizeof top, "%s/probe-host-XXXXXX", tmp && *tmp ? tmp : "/tmp");
  if (!mkdtemp(top)) {
    perror("mkdtemp");
    return 2;
  }
  char root[4096], marker[4096], exe[4096];
  format(root, sizeof root, "%s/root", top);
  /* Set before dlopen, so no code of the plug-in runs with another root. */
  setenv("PEL_ROOT", root, 1);
  ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  /* readlink does not terminate its result, which is why one byte was held back. A failure gives
     an empty name. */
  exe[n > 0 ? n : 0] = 0;
  const char* program = strrchr(exe, '/') ? strrchr(exe, '/') + 1 : exe;
  /* The marker folder turns the log on without touching the host's folder. */
  format(marker, sizeof marker, "%s/users/Public/Documents/%s.logging", root, program);
  format(logPath, sizeof logPath, "%s/pelprobe.log", marker);
  joinPath(medium, top, "/medium/");
  joinPath(comdll, top, "/medium/setup/ComDLL/");
  char subdll[4096], config[4096], copy[4096];
  joinPath(subdll, comdll, "SubDLL");
  format(config, sizeof config, "%s/config", root);
  /* Making subdll also makes medium and comdll, its parent folders. */
  if (makeFolders(marker) || makeFolders(subdll) || makeFolders(config)) {
    perror("mkdir");
    return 2;
  }
  joinPath(copy, comdll, "pelprobe.so");
  /* The copy puts the module inside the tree, next to the INI that Initialize is tested with. It
     needs no execute permission, as dlopen can do with a readable file. */
  copyFile(argv[1], copy);

  void* handle = dlopen(copy, RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    fprintf(stderr, "dlopen: %s\n", dlerror());
    return 2;
  }
/* Storing through a void** is the usual POSIX way round ISO C's lack of a conversion from an
   object pointer to a function pointer. A missing export leaves NULL, caught by the test below. */
#define BIND(name) *(void**)(&plugin.name) = dlsym(handle, #name)
  BIND(Initialize);
  BIND(InitializeEx);
  BIND(Terminate);
  BIND(EnumTarget);
  BIND(Enum);
  BIND(Is);
  BIND(Set);
  BIND(Action);
  BIND(GetFirstTarget);
  BIND(GetNextTarget);
  BIND(GetFirst);
  BIND(GetNext);
  BIND(Get);
  BIND(SetTarget);
  if (!plugin.Initialize || !plugin.InitializeEx || !plugin.Terminate || !plugin.EnumTarget || !plugin.Enum ||
      !plugin.Is || !plugin.Set || !plugin.Action || !plugin.GetFirstTarget || !plugin.GetNextTarget ||
      !plugin.GetFirst || !plugin.GetNext || !plugin.Get || !plugin.SetTarget) {
    fprintf(stderr, "an export is missing\n");
    return 2;
  }

  driverIniCases();
  languageCases();
  versionCases();
  exportCases();
  secretCases();
  /* Closed before the built medium's plug-in is loaded, and the pointers in plugin must not be
     called after this. */
  dlclose(handle);
  if (argc > 2) builtMediumCase(argv[2]);

  /* FTW_DEPTH hands over a folder after its contents, so remove finds it empty. FTW_PHYS does not
     follow symbolic links, so the walk stays inside top; 16 limits the descriptors held open. */
  nftw(top, removeOne, 16, FTW_DEPTH | FTW_PHYS);
  if (failures) fprintf(stderr, "%d check(s) failed\n", failures);
  else printf("all cases passed\n");
  /* 1 stands for failed checks, while 2 is used above when the run could not be set up. */
  return failures ? 1 : 0;
}
