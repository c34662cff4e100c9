/*
 * Checks the stamp store in the registry, the list of TrueType font names and the device mode
 * conversion. The stamp and device mode tests make their own StampPrinter and go on only if
 * ready() holds. The first StampReg call that opens the user's store fills it, from the
 * machine-wide tree if there is one and otherwise with six built-in stamps, so a test that wants a
 * machine-wide tree must write it before. Some tests also write registry values directly, to reach
 * states that StampReg_SaveStamp would refuse or to fill the store quickly. Result codes are
 * compared as bare numbers, 1 being success for the StampReg calls.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "DMlib.h"
#include "PrnId.h"
#include "StampReg.h"
#include "UiSubsFt.h"
#include "ddd_env.h"
#include "psmem.h"

namespace {

// A 7905 printer with an identity and a resource module holding the
// built-in stamp texts.
class StampPrinter : public DddFixture {
 public:
  // gtest's fatal assertions cannot be used in a constructor, so failures are only kept in the
  // members and reported through ready().
  StampPrinter() : DddFixture("7905") {
    // Each line is an id, a tab and a text. The one entry here names the module whose own file,
    // written next, holds the ten stamp texts.
    std::ofstream(dir() + "/pelrender.res") << "32767\tpelres.dll\n";
    std::ofstream res(dir() + "/pelres.res");
    for (int id = 1760; id <= 1769; ++id) res << id << "\tStamp text " << id << "\n";
    // Closed by hand: the stream lives to the end of the constructor, and texts still in its
    // buffer would be missing when the module is loaded.
    res.close();
    const std::u16string self = wide(dir() + "/pelrender.dll");
    module_ = LoadLibraryExW(self.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    TzPD_InitModulePaths(module_, self.c_str());
    printer_ = std::make_unique<FixturePrinter>(*this, "PW7905.DDD", "Stamp printer");
    BYTE id[16];
    // The chain stops at the first failure, so the handle is not used when the printer did not
    // open.
    hasId_ = printer_->ok() && PRNID_Create(printer_->handle(), id) && PRNID_Store(printer_->handle(), id);
    WORD st = 0;
    data_ = CdddFInf_OpenPath(wide(mainPath()).c_str(), &st);
  }
  ~StampPrinter() {
    if (data_) CdddFInf_Close(data_);
    // Left to the member's own destruction, the printer would be closed only after the module
    // paths and the module were gone.
    printer_.reset();
    TzPD_ReleaseModulePaths();
    if (module_) FreeLibrary(module_);
  }
  bool ready() const { return ok() && module_ && hasId_ && data_; }
  HANDLE handle() const { return printer_->handle(); }
  CDDDFINFO* data() const { return data_; }

 private:
  HMODULE module_ = nullptr;
  std::unique_ptr<FixturePrinter> printer_;
  CDDDFINFO* data_ = nullptr;
  bool hasId_ = false;
};

std::u16string OthersVersion(HANDLE printer) {
  WCHAR path[260];
  CrUsrReg_GetStampsKeyPath(printer, path, 260, 1);
  HKEY key = nullptr;
  if (RegOpenKeyW(HKEY_CURRENT_USER, path, &key) != ERROR_SUCCESS) return u"<none>";
  WCHAR text[16] = {};
  DWORD type = 0, bytes = sizeof text;
  RegQueryValueExW(key, u"Stamp Version", nullptr, &type, reinterpret_cast<BYTE*>(text), &bytes);
  RegCloseKey(key);
  return type == REG_SZ && bytes == 10 ? std::u16string(text) : u"<bad>";
}

TEST(StampReg, DefaultsAtFirstOpen) {
  StampPrinter p;
  ASSERT_TRUE(p.ready());
  DWORD count = 0;
  // The user has no store yet; counting alone must create and fill it.
  EXPECT_EQ(StampReg_CountStamps(p.handle(), &count, p.data()), 1);
  EXPECT_EQ(count, 6u);
  EXPECT_EQ(OthersVersion(p.handle()), u"0.01");
  TZSTAMP s;
  StampReg_LoadDefaultStamp(&s, 4);
  // Stamp 4 takes its text from id 1760 + 4, and its font name below comes from the resources too,
  // from id 1768.
  EXPECT_EQ(std::u16string(reinterpret_cast<const WCHAR*>(s.bytes)), u"Stamp text 1764");
  LONG angle = 0;
  // Offsets 224, 242 (quality) and 244 (face name) fit a LOGFONTW starting at 216. This is its
  // escapement in tenths of a degree: -450 is 45 degrees clockwise.
  std::memcpy(&angle, s.bytes + 224, 4);
  EXPECT_EQ(angle, -450);
  EXPECT_EQ(std::u16string(reinterpret_cast<const WCHAR*>(s.bytes + 244)), u"Stamp text 1768");
  // StampReg_HasStamp gives 3 for a built-in stamp, 1 for a user's own and 9 for an unknown name;
  // StampReg_CheckNewStampName gives 1 for a free name, 2 for a taken one and 4 when the store is
  // full.
  struct {
    const char16_t* name;
    int has, check;
  } rows[] = {{u"Stamp text 1760", 3, 2}, {u"Mine", 9, 1}};
  for (auto& r : rows) {
    EXPECT_EQ(StampReg_HasStamp(p.handle(), r.name, p.data()), r.has);
    EXPECT_EQ(StampReg_CheckNewStampName(p.handle(), r.name, p.data()), r.check);
  }
  EXPECT_EQ(StampReg_HasStamp(p.handle(), nullptr, p.data()), 99);
  // Up to 32 stamps: then a new name is refused, a stored one is still taken.
  HKEY key = nullptr;
  ASSERT_EQ(StampReg_OpenStampKey(&key, p.handle(), p.data()), 1);
  // Names A to Z: 26 stamps and the 6 built-in ones make 32.
  for (int i = 0; i < 26; ++i) {
    // The record stays all zero, as the checks below go by the value's name.
    TZSTAMP extra{};
    const std::u16string name = u"User stamp " + std::u16string(1, static_cast<char16_t>(u'A' + i));
    ASSERT_EQ(RegSetValueExW(key, name.c_str(), 0, REG_BINARY, extra.bytes, TZ_STAMP_BYTES), ERROR_SUCCESS);
  }
  RegCloseKey(key);
  EXPECT_EQ(StampReg_CheckNewStampName(p.handle(), u"Mine", p.data()), 4);
  EXPECT_EQ(StampReg_CheckNewStampName(p.handle(), u"User stamp C", p.data()), 2);
  EXPECT_EQ(StampReg_HasStamp(p.handle(), u"User stamp C", p.data()), 1);
}

TEST(StampReg, MachineWideCopy) {
  StampPrinter p;
  ASSERT_TRUE(p.ready());
  // Written before the first StampReg call, which copies this tree. The count of 1 below shows
  // that the built-in stamps are then not added.
  HKEY machine = nullptr, others = nullptr;
  ASSERT_EQ(RegCreateKeyW(HKEY_LOCAL_MACHINE, u"Software\\PEL\\Driver\\Stamps", &machine), ERROR_SUCCESS);
  TZSTAMP s{};
  ASSERT_EQ(RegSetValueExW(machine, u"Company", 0, REG_BINARY, s.bytes, TZ_STAMP_BYTES), ERROR_SUCCESS);
  ASSERT_EQ(RegCreateKeyW(machine, u"Others", &others), ERROR_SUCCESS);
  static const char16_t version[] = u"0.01";
  // sizeof takes in the ending zero, giving the 10 bytes OthersVersion asks for.
  RegSetValueExW(others, u"Stamp Version", 0, REG_SZ, reinterpret_cast<const BYTE*>(version), sizeof version);
  RegCloseKey(others);
  RegCloseKey(machine);
  DWORD count = 0;
  EXPECT_EQ(StampReg_CountStamps(p.handle(), &count, p.data()), 1);
  EXPECT_EQ(count, 1u);
  EXPECT_EQ(StampReg_HasStamp(p.handle(), u"Company", p.data()), 1);
  EXPECT_EQ(OthersVersion(p.handle()), u"0.01");
}

// A machine-wide tree is copied down to the deepest level Windows keeps; a
// deeper one is refused, not followed until the stack runs out.
TEST(StampReg, DeepMachineTree) {
  // With the four keys of the path itself the trees are 404 and 604 levels deep, on either side of
  // Windows' limit of 512. Code 8 is the refusal.
  struct {
    int levels;
    int counted;
  } rows[] = {{400, 1}, {600, 8}};
  for (const auto& r : rows) {
    StampPrinter p;
    ASSERT_TRUE(p.ready());
    std::u16string path = u"Software\\PEL\\Driver\\Stamps";
    HKEY machine = nullptr;
    ASSERT_EQ(RegCreateKeyW(HKEY_LOCAL_MACHINE, path.c_str(), &machine), ERROR_SUCCESS);
    TZSTAMP s{};
    ASSERT_EQ(RegSetValueExW(machine, u"Company", 0, REG_BINARY, s.bytes, TZ_STAMP_BYTES), ERROR_SUCCESS);
    RegCloseKey(machine);
    for (int i = 0; i < r.levels; ++i) path += u"\\k";
    HKEY deep = nullptr;
    ASSERT_EQ(RegCreateKeyW(HKEY_LOCAL_MACHINE, path.c_str(), &deep), ERROR_SUCCESS) << r.levels;
    RegCloseKey(deep);
    DWORD count = 0;
    EXPECT_EQ(StampReg_CountStamps(p.handle(), &count, p.data()), r.counted) << r.levels;
    // The count is looked at only after success.
    if (r.counted == 1) {
      EXPECT_EQ(count, 1u);
    }
  }
}

TEST(UiSubsFt, TrueTypeNamesOnce) {
  UISUBSFTCONTEXT c{};
  c.ok = TRUE;
  // Taken before the list allocates anything, so the last check shows that freeing gives back
  // every block.
  const LONG live = psmem_GetLiveCount();
  // The structure starts zeroed, so the name is ended although only its characters are copied.
  auto font = [](const char16_t* full) {
    ENUMLOGFONTW e{};
    std::memcpy(e.elfFullName, full, std::char_traits<char16_t>::length(full) * 2);
    return e;
  };
  const ENUMLOGFONTW a = font(u"Arial Bold"), b = font(u"Arial"), raster = font(u"System");
  TEXTMETRICW tm{};
  // `a` comes twice and must be listed once. The callback returns 1 even for a name it skips,
  // because 0 would stop a Windows font enumeration.
  for (auto* e : {&a, &b, &a}) EXPECT_EQ(uiSubsFt_EnumFullNames(&e->elfLogFont, &tm, TRUETYPE_FONTTYPE, reinterpret_cast<intptr_t>(&c)), 1);
  EXPECT_EQ(uiSubsFt_EnumFullNames(&raster.elfLogFont, &tm, 0, reinterpret_cast<intptr_t>(&c)), 1);
  EXPECT_EQ(c.count, 2u);
  // "Arial Bold" and "Arial" with their ending zeros, two bytes a character: 34 bytes.
  EXPECT_EQ(c.bytes, (11u + 6u) * 2);
  ASSERT_NE(c.head, nullptr);
  EXPECT_EQ(std::u16string(c.head->name), u"Arial Bold");
  uiSubsFt_FreeFontList(&c);
  EXPECT_EQ(psmem_GetLiveCount(), live);
}

TEST(DMlib, SizesAndModes) {
  StampPrinter p;
  ASSERT_TRUE(p.ready());
  std::vector<BYTE> out(2932), in(2932);
  DWORD size = 100;
  // A buffer too small gives -1 and puts the needed size into `size`, which the calls after it
  // rely on.
  EXPECT_EQ(DMlib_ConvertDevMode(u"Stamp printer", in.data(), out.data(), &size, DMLIB_CONVERT), -1);
  EXPECT_EQ(size, 2932u);
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  // The defaults made here are the valid input of the next call, so the order matters.
  EXPECT_EQ(DMlib_ConvertDevMode(u"Stamp printer", nullptr, out.data(), &size, DMLIB_DEFAULTS), 3);
  EXPECT_EQ(DMlib_ConvertDevMode(u"Stamp printer", out.data(), in.data(), &size, DMLIB_CONVERT), 2);  // copied
  EXPECT_EQ(in, out);
  std::vector<BYTE> junk(2932, 0);
  // An all-zero device mode is not copied: the result is 3, as when the defaults were asked for.
  EXPECT_EQ(DMlib_ConvertDevMode(u"Stamp printer", junk.data(), in.data(), &size, DMLIB_CONVERT), 3);
  // An unknown mode, an unknown printer and a missing size all give -2.
  EXPECT_EQ(DMlib_ConvertDevMode(u"Stamp printer", out.data(), in.data(), &size, 2), -2);
  EXPECT_EQ(DMlib_ConvertDevMode(u"No printer", out.data(), in.data(), &size, DMLIB_CONVERT), -2);
  EXPECT_EQ(DMlib_ConvertDevMode(u"Stamp printer", out.data(), in.data(), nullptr, DMLIB_CONVERT), -2);
}

// A stamp named `name` with `text`, from the blank one.
TZSTAMP Named(const std::u16string& name, const std::u16string& text) {
  TZSTAMP s;
  StampReg_LoadBlankStamp(&s);
  // The name starts at 0 and the text at 66, so the name has 33 characters with its end. No ending
  // zero is copied; both rely on the zeros of the blank stamp, and the name must be 32 characters
  // at most.
  std::memcpy(s.bytes, name.data(), name.size() * 2);
  std::memcpy(s.bytes + 66, text.data(), text.size() * 2);
  return s;
}
std::u16string TextOf(const TZSTAMP& s) { return reinterpret_cast<const char16_t*>(s.bytes + 66); }

TEST(StampStore, SaveReplaceCompareAndTheLimit) {
  StampPrinter p;
  ASSERT_TRUE(p.ready());
  // The first save also brings in the six built-in stamps, so these 26 fill the store to its limit
  // of 32.
  for (int i = 0; i < 26; ++i) {
    const TZSTAMP s = Named(u"Mine " + std::u16string(1, static_cast<char16_t>(u'A' + i)), u"first");
    ASSERT_EQ(StampReg_SaveStamp(p.handle(), &s, p.data()), 1) << i;
  }
  const TZSTAMP extra = Named(u"Thirty-third", u"x"), changed = Named(u"Mine C", u"second");
  const TZSTAMP same = Named(u"Mine D", u"first"), quality = [&] {
    TZSTAMP q = same;
    q.bytes[242] ^= 1;  // the quality byte is not compared
    return q;
  }();
  // The rows share one store and run in order: `changed` differs (7) until it is saved and is the
  // same (1) afterwards, and the refused `extra` must still be missing (6) at the end.
  struct Row {
    const char* what;
    int (*call)(HANDLE, const TZSTAMP*, CDDDFINFO*);
    const TZSTAMP* stamp;
    int rc;
  } rows[] = {
      {"the same", StampReg_CompareStamp, &same, 1},
      {"another quality is the same", StampReg_CompareStamp, &quality, 1},
      {"another text differs", StampReg_CompareStamp, &changed, 7},
      {"a 33rd stamp is refused", StampReg_SaveStamp, &extra, 4},
      {"a stored one is replaced", StampReg_SaveStamp, &changed, 1},
      {"and reads back the same", StampReg_CompareStamp, &changed, 1},
      {"one never stored", StampReg_CompareStamp, &extra, 6},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    EXPECT_EQ(r.call(p.handle(), r.stamp, p.data()), r.rc);
  }
  TZSTAMP read;
  ASSERT_EQ(StampReg_ReadStamp(p.handle(), u"Mine C", &read, 0, p.data()), 1);
  EXPECT_EQ(TextOf(read), u"second");
  DWORD count = 0;
  EXPECT_EQ(StampReg_CountStamps(p.handle(), &count, p.data()), 1);
  // Replacing "Mine C" added no stamp.
  EXPECT_EQ(count, 32u);
}

TEST(StampStore, Listing) {
  StampPrinter p;
  ASSERT_TRUE(p.ready());
  const TZSTAMP mine = Named(u"Mine", u"text");
  ASSERT_EQ(StampReg_SaveStamp(p.handle(), &mine, p.data()), 1);
  // Six built-in names of 15 characters and "Mine", each ended, then the list's end.
  const DWORD needed = (6 * 16 + 5) * 2 + 2;
  struct Row {
    const char* what;
    bool buffer;
    DWORD size;
    int rc;
  } rows[] = {{"no buffer", false, 4096, 12}, {"one byte short", true, needed - 1, 12}, {"just fits", true, needed, 1}};
  // In the first row the size would do, so the missing buffer alone causes the 12. Size and count
  // must be right in the refused rows too, so that a caller can allocate and ask again.
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    std::vector<WCHAR> buffer(4096 / 2, u'#');
    DWORD count = 0, size = r.size;
    EXPECT_EQ(StampReg_ListStampNames(p.handle(), r.buffer ? buffer.data() : nullptr, &count, &size, p.data()), r.rc);
    EXPECT_EQ(size, needed);
    EXPECT_EQ(count, 7u);
    if (r.rc == 1) {
      // The six built-in names take 6 * 16 = 96 characters, so "Mine" starts at 96 and the list's
      // end is character 101, the last one within the size.
      EXPECT_EQ(std::u16string(buffer.data() + 6 * 16), u"Mine");
      EXPECT_EQ(buffer[needed / 2 - 1], 0);
      EXPECT_EQ(buffer[needed / 2], u'#') << "written past the size";
    }
  }
  DWORD size = 0;
  // Here a call without a buffer is a plain size query and succeeds, unlike the listing above.
  EXPECT_EQ(StampReg_ListBuiltInNames(nullptr, nullptr, &size), 1);
  EXPECT_EQ(size, 6u * 16 * 2 + 2);
}

// Stored values that are not whole readable records are refused, never
// read past: another size or type, a name or text without its end.
TEST(StampStore, UnreadableValues) {
  StampPrinter p;
  ASSERT_TRUE(p.ready());
  TZSTAMP good = Named(u"Bad", u"text");
  std::vector<BYTE> longer(good.bytes, good.bytes + TZ_STAMP_BYTES);
  longer.push_back(0);
  TZSTAMP unendedName = good, unendedFace = good;
  // "Bad" fills characters 0 to 2. Setting the low bytes of 3 to 32 overwrites every zero
  // character up to the end of the name field; the second loop does the same to the 32 characters
  // of the face name.
  for (int i = 3; i < 33; ++i) unendedName.bytes[2 * i] = 'n';
  for (int i = 0; i < 32; ++i) unendedFace.bytes[244 + 2 * i] = 'f';
  struct Row {
    const char* what;
    DWORD type;
    const BYTE* bytes;
    DWORD size;
  } rows[] = {
      {"one byte short", REG_BINARY, good.bytes, TZ_STAMP_BYTES - 1},
      {"one byte more", REG_BINARY, longer.data(), TZ_STAMP_BYTES + 1},
      {"another type", REG_SZ, good.bytes, TZ_STAMP_BYTES},
      {"a name without its end", REG_BINARY, unendedName.bytes, TZ_STAMP_BYTES},
      {"a face name without its end", REG_BINARY, unendedFace.bytes, TZ_STAMP_BYTES},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    HKEY key = nullptr;
    ASSERT_EQ(StampReg_OpenStampKey(&key, p.handle(), p.data()), 1);
    // Each row overwrites the same value, so the store holds just the record under test.
    ASSERT_EQ(RegSetValueExW(key, u"Bad", 0, r.type, r.bytes, r.size), ERROR_SUCCESS);
    RegCloseKey(key);
    TZSTAMP read;
    EXPECT_EQ(StampReg_ReadStamp(p.handle(), u"Bad", &read, 0, p.data()), 9);
    // Comparing treats an unreadable record as not stored (6), while reading reports it as 9.
    EXPECT_EQ(StampReg_CompareStamp(p.handle(), &good, p.data()), 6);
  }
  // A name without its end is refused when saving as well.
  EXPECT_EQ(StampReg_SaveStamp(p.handle(), &unendedName, p.data()), 99);
  TZSTAMP read;
  EXPECT_EQ(StampReg_ReadStamp(p.handle(), u"Stamp text 1762", &read, 1, p.data()), 1);
  EXPECT_EQ(TextOf(read), u"Stamp text 1762");
  // "Bad" is in the user's store but is no built-in name, so this lookup does not find it.
  EXPECT_EQ(StampReg_GetBuiltInStamp(u"Bad", &read), 8);
}

}  // namespace
