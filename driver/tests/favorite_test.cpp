// The user's favourites of a printer and the model's presets they start from.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "CdmDdmDefaults.h"
#include "CrUsrReg.h"
#include "PrnId.h"
#include "TzDmItem.h"
#include "ddd_env.h"
#include "psmem.h"

namespace {

// Replaces the fixture's presets by `entries`, a Python expression of
// (text, copies) pairs.
std::function<void(const std::string&)> Presets(const std::string& entries) {
  // The entries are captured by value because the returned function outlives this call's argument.
  return [entries](const std::string& path) {
    // Each pair becomes a preset with a single setting, item 12 of type 2, its copies written as
    // two hex bytes with the low byte first: 5 copies give 0500. The format fills the low byte
    // alone, so copies must stay below 256.
    const std::string edit =
        "import json,sys\n"
        "p=sys.argv[1]; d=json.load(open(p))\n"
        "d['presets']['entries']=[{'text':t,'settings':[[12,{'type':2,'value':'%02x00'%c}]]} for t,c in " +
        entries + "]\njson.dump(d,open(p,'w'))\n";
    std::ofstream(path + ".py") << edit;
    // When the script fails, the data file is overwritten with text that is not JSON, so a test
    // cannot carry on with the unedited presets.
    if (std::system(("/usr/bin/python3 " + path + ".py " + path).c_str()) != 0) std::ofstream(path) << "not json";
  };
}

// A 7905 printer with an identity, its data file open.
class FavoritePrinter : public DddFixture {
 public:
  // Empty entries pass an empty function to the base class, which leaves the fixture's own presets
  // in place.
  explicit FavoritePrinter(const std::string& entries = "")
      : DddFixture("7905", entries.empty() ? std::function<void(const std::string&)>() : Presets(entries)) {
    printer_ = std::make_unique<FixturePrinter>(*this, "PW7905.DDD", "Favorite printer");
    BYTE id[16];
    // The order matters: the printer must have opened before its handle is used, and the identity
    // must have been made before it is stored. The chain stops at the first failure and leaves
    // hasId_ false.
    hasId_ = printer_->ok() && PRNID_Create(handle(), id) && PRNID_Store(handle(), id);
    WORD st = 0;
    data_ = CdddFInf_OpenPath(wide(mainPath()).c_str(), &st);
    current_ = TzDM_AllocSettings(0);
    if (data_ && current_) made_ = CdmDdm_BuildDefaults(data_, current_, nullptr, u"Favorite printer") == 1;
  }
  // This body runs before the members and the base class are destroyed, so the settings and the
  // data file are released while the printer and the fixture's files still exist.
  ~FavoritePrinter() {
    if (current_) TzDM_FreeSettings(current_);
    if (data_) CdddFInf_Close(data_);
  }
  // A constructor cannot use the ASSERT macros, so it records how its steps went and the tests
  // assert the combined result here before they touch handle(), data() or current().
  bool ready() const { return ok() && hasId_ && data_ && made_; }
  HANDLE handle() const { return printer_->handle(); }
  CDDDFINFO* data() const { return data_; }
  void* current() const { return current_; }

  // The favourite's name and comment, "<none>" when it cannot be read.
  std::u16string Named(int n) const {
    WCHAR name[TZ_FAVNAME_CHARS], comment[TZ_FAVCOMMENT_CHARS];
    // With no current settings and no settings buffer the read asks for the two texts alone, so it
    // also works on a favourite stored for another model.
    if (!CrUsrReg_ReadFavorite(handle(), nullptr, nullptr, n, nullptr, name, comment, nullptr)) return u"<none>";
    return std::u16string(name) + u"|" + comment;
  }
  // The copies of its stored settings, -1 when they cannot be read.
  int Copies(int n) const {
    // The read gets the current settings and a buffer of full size here; the copies are then taken
    // from item 12 of what it filled in.
    std::vector<BYTE> s(TZ_JOBSETTINGS_BYTES);
    if (!CrUsrReg_ReadFavorite(handle(), current_, nullptr, n, s.data(), nullptr, nullptr, nullptr)) return -1;
    return CdmDdm_GetItemInt(s.data(), nullptr, 12);
  }
  bool HasValue(const char16_t* name) const {
    WCHAR path[260];
    if (!CrUsrReg_GetStampsKeyPath(handle(), path, 260, 0)) return false;
    std::u16string key(path);
    // The Favorite key sits beside the Stamps key, so the last part of the path is swapped. The
    // search runs from the end because a printer name earlier in the path could hold the same
    // word. The path must contain Stamps, or replace would throw.
    key.replace(key.rfind(u"Stamps"), 6, u"Favorite");
    HKEY k = nullptr;
    if (RegOpenKeyW(HKEY_CURRENT_USER, key.c_str(), &k) != ERROR_SUCCESS) return false;
    DWORD type = 0, bytes = 0;
    // Without a data buffer the query tells whether the value exists and how large it is, which is
    // enough here.
    const bool found = RegQueryValueExW(k, name, nullptr, &type, nullptr, &bytes) == ERROR_SUCCESS;
    RegCloseKey(k);
    return found;
  }

 private:
  std::unique_ptr<FixturePrinter> printer_;
  CDDDFINFO* data_ = nullptr;
  void* current_ = nullptr;
  bool hasId_ = false, made_ = false;
};

// The list a rebuild should give for k favourites: Expected(3) is 1, 2, 3 and then zeros up to the
// last slot. k must not exceed TZ_FAVORITE_SLOTS.
std::vector<WORD> Expected(int k) {
  std::vector<WORD> list(TZ_FAVORITE_SLOTS, 0);
  for (int i = 0; i < k; ++i) list[i] = static_cast<WORD>(i + 1);
  return list;
}

TEST(Favorites, PresetsBecomeFavorites) {
  // The last preset is held back, so four give three, two give one and one gives none. Forty stop
  // at 27, which leaves room for a closing zero in the list. A preset's text is cut at its last
  // line feed: in the second row the name keeps the first line feed and the comment is what
  // follows the second. probe is the favourite whose texts and copies are checked.
  struct Row {
    const char* what;
    std::string entries;  // "" keeps the fixture's four presets
    int favorites;
    int probe;
    std::u16string named;
    int copies;
  } rows[] = {
      {"four presets give three, split at the line feed", "", 3, 1, u"Draft|Quick check prints", 2},
      {"two line feeds split at the last", "", 3, 3, u"Review\nline one|line two", 4},
      {"a text without a line feed is all name", "[('Plain',5),('Spare',1)]", 1, 1, u"Plain|", 5},
      {"one preset is not offered", "[('Only\\nhidden',2)]", 0, 1, u"<none>", -1},
      {"forty presets give the first 27",
       "[('P%d\\nc%d'%(i,i),i%9+1) for i in range(1,41)]", 27, 27, u"P27|c27", 27 % 9 + 1},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    FavoritePrinter p(r.entries);
    ASSERT_TRUE(p.ready());
    WORD list[TZ_FAVORITE_SLOTS + 4];
    // The list has four spare words, and the marker fills them too: a slot the rebuild skips or a
    // word written past the end then shows up in the checks below.
    std::fill(std::begin(list), std::end(list), 0xBEEF);
    WORD position = 7;
    // position starts at 7 and must come back as 0, the reset selection.
    ASSERT_EQ(CrUsrReg_RebuildFavorites(p.handle(), p.data(), u"Favorite printer", list, &position), 1);
    EXPECT_EQ(std::vector<WORD>(list, list + TZ_FAVORITE_SLOTS), Expected(r.favorites));
    EXPECT_EQ(list[TZ_FAVORITE_SLOTS], 0xBEEF) << "written past the list";
    EXPECT_EQ(position, 0);
    WORD stored[TZ_FAVORITE_SLOTS] = {};
    WORD storedPosition = 9;
    // The selection is read back into separate buffers, so the check covers what was stored and
    // not just what the rebuild returned.
    ASSERT_EQ(CrUsrReg_GetFavoriteSelection(p.handle(), stored, &storedPosition), 1);
    EXPECT_EQ(std::vector<WORD>(stored, stored + TZ_FAVORITE_SLOTS), Expected(r.favorites));
    EXPECT_EQ(storedPosition, 0);
    EXPECT_EQ(p.Named(r.probe), r.named);
    EXPECT_EQ(p.Copies(r.probe), r.copies);
    // The number after the last favourite must be unreadable, which shows that the rebuild stored
    // nothing beyond the list.
    EXPECT_EQ(p.Named(r.favorites + 1), u"<none>");
  }
}

TEST(Favorites, ValueNamesTakeTwoPlaces) {
  // Thirteen presets give twelve favourites, enough to cover numbers of one digit and of two.
  FavoritePrinter p("[('P%d\\nc%d'%(i,i),1) for i in range(1,14)]");
  ASSERT_TRUE(p.ready());
  WORD list[TZ_FAVORITE_SLOTS], position = 0;
  ASSERT_EQ(CrUsrReg_RebuildFavorites(p.handle(), p.data(), u"Favorite printer", list, &position), 1);
  // A number below ten is padded with a blank to two places: favourite 1 is stored under "User
  // 1SelName" and favourite 12 under "User12SelName". UserIndex and UserSelPosition belong to the
  // whole list and carry no number.
  for (const char16_t* name : {u"User 1SelName", u"User 1SelComment", u"User 1DEVMODE", u"User 1SelFlag",
                               u"User12SelName", u"UserIndex", u"UserSelPosition"})
    EXPECT_TRUE(p.HasValue(name)) << std::string(name, name + std::char_traits<char16_t>::length(name));
  EXPECT_FALSE(p.HasValue(u"User13SelName")) << "the last preset is not offered";
}

// Favourite 1 stored for another model: a preset follows the printer's
// model, a favourite of the user's own is refused and left as it was.
TEST(Favorites, AnotherModelsFavorite) {
  // flag is stored with the favourite and decides the outcome: 0 marks a preset, 1 the user's own.
  // With 0 the read succeeds and "Stale" gives way to the preset's texts; with 1 the read returns
  // 0 and "Stale" stays.
  struct Row {
    const char* what;
    DWORD flag;
    int read;
    std::u16string nameAfter;
  } rows[] = {{"a preset is rebuilt", 0, 1, u"Draft|Quick check prints"},
              {"the user's own is refused", 1, 0, u"Stale|kept"}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    FavoritePrinter p;
    ASSERT_TRUE(p.ready());
    WORD list[TZ_FAVORITE_SLOTS], position = 0;
    ASSERT_EQ(CrUsrReg_RebuildFavorites(p.handle(), p.data(), u"Favorite printer", list, &position), 1);
    std::vector<BYTE> other(TZ_JOBSETTINGS_BYTES);
    // Starting from the valid settings of favourite 1 leaves the model name set next as the one
    // difference, so nothing else can cause the refusal.
    ASSERT_EQ(CrUsrReg_ReadFavorite(p.handle(), p.current(), nullptr, 1, other.data(), nullptr, nullptr, nullptr), 1);
    const WCHAR* model = u"Other model";
    // The size counts bytes with the closing zero: eleven letters and the zero make 24. The value
    // passed is the address of the pointer, as for other text items.
    ASSERT_EQ(TzDM_SetItem(259, other.data(), nullptr, 6, 24, &model), DMITEM_OK);
    ASSERT_EQ(CrUsrReg_WriteFavorite(p.handle(), 1, other.data(), u"Stale", u"kept", &r.flag), 1);
    std::vector<BYTE> read(TZ_JOBSETTINGS_BYTES);
    EXPECT_EQ(CrUsrReg_ReadFavorite(p.handle(), p.current(), nullptr, 1, read.data(), nullptr, nullptr, nullptr),
              r.read);
    // Named reads without current settings, so it shows what is stored after the read above.
    EXPECT_EQ(p.Named(1), r.nameAfter);
  }
}

// Stored values of another size or type, and names without their end, are
// unreadable, never read past.
TEST(Favorites, DamagedValuesAreRefused) {
  FavoritePrinter p;
  ASSERT_TRUE(p.ready());
  WORD list[TZ_FAVORITE_SLOTS], position = 0;
  ASSERT_EQ(CrUsrReg_RebuildFavorites(p.handle(), p.data(), u"Favorite printer", list, &position), 1);
  // The row works only while these 33 letters fill the array: with a larger TZ_FAVNAME_CHARS the
  // rest would be zeros, and the first of them would end the name.
  const WCHAR unended[TZ_FAVNAME_CHARS] = {u'A', u'B', u'C', u'D', u'E', u'F', u'G', u'H', u'I', u'J', u'K',
                                           u'L', u'M', u'N', u'O', u'P', u'Q', u'R', u'S', u'T', u'U', u'V',
                                           u'W', u'X', u'Y', u'Z', u'a', u'b', u'c', u'd', u'e', u'f', u'g'};
  // The first 56 bytes are 28 numbers with no zero among them, the list without its end. The whole
  // array does have the closing zero but is one word longer than a list, so it must be refused for
  // its size.
  const WORD full[TZ_FAVORITE_SLOTS + 1] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15,
                                            16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 0};
  const BYTE shortDevmode[100] = {};
  // Each row replaces one stored value with a damaged one. The flag row keeps four bytes, the size
  // of a DWORD, so the type alone is wrong there.
  struct Row {
    const char* what;
    const char16_t* value;
    DWORD type;
    const void* data;
    DWORD bytes;
  } rows[] = {
      {"a name without its end", u"User 1SelName", REG_SZ, unended, sizeof unended},
      {"a list without its end", u"UserIndex", REG_BINARY, full, 56},
      {"a longer list", u"UserIndex", REG_BINARY, full, sizeof full},
      {"short settings", u"User 1DEVMODE", REG_BINARY, shortDevmode, sizeof shortDevmode},
      {"a flag of another type", u"User 1SelFlag", REG_BINARY, full, 4},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    // The value is written directly under its name, so damage that CrUsrReg_WriteFavorite takes no
    // arguments for can be stored.
    ASSERT_EQ(CrUsrReg_SetValue(p.handle(), r.data, r.bytes, r.type, u"Favorite", r.value), 1);
    std::vector<BYTE> settings(TZ_JOBSETTINGS_BYTES);
    WCHAR name[TZ_FAVNAME_CHARS];
    DWORD flag = 0;
    WORD got[TZ_FAVORITE_SLOTS];
    // Damage to favourite 1 shows in the first read and damage to the list in the second, so a row
    // passes when either of them refuses.
    const bool whole =
        CrUsrReg_ReadFavorite(p.handle(), p.current(), nullptr, 1, settings.data(), name, nullptr, &flag) == 1 &&
        CrUsrReg_GetFavoriteSelection(p.handle(), got, nullptr) == 1;
    EXPECT_FALSE(whole);
    // Rebuilding restores good values, so the next row starts with its own damage alone. It also
    // shows that a rebuild succeeds over damaged values.
    ASSERT_EQ(CrUsrReg_RebuildFavorites(p.handle(), p.data(), u"Favorite printer", list, &position), 1);
  }
}

TEST(Favorites, SettingsRecordEntries) {
  FavoritePrinter p;
  ASSERT_TRUE(p.ready());
  void* record = nullptr;
  ASSERT_EQ(DAccess_LoadRecord(1, p.data()->main, p.data()->sub, 21, 4, 0, &record), DF_OK);
  void* other = nullptr;
  // A record of kind 17 stands in for the wrong kind: the settings calls must refuse it with
  // DF_BAD instead of reading it as a list of entries.
  ASSERT_EQ(DAccess_LoadRecord(1, p.data()->main, p.data()->sub, 17, 1, 0, &other), DF_OK);
  WORD count = 0, item = 0, size = 0, type = 0;
  const void* value = nullptr;
  // Entries are numbered from 1. The record has two, so 2 is the last and 3 is not found, while 0
  // is a bad argument and not a missing entry.
  struct Row {
    const char* what;
    const void* record;
    WORD n;
    WORD rc;
  } rows[] = {{"the last entry", record, 2, DF_OK},
              {"past the count", record, 3, DF_NOTFOUND},
              {"entry 0", record, 0, DF_BAD},
              {"another kind", other, 1, DF_BAD}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    EXPECT_EQ(DAccess_GetSettingEntry(r.record, r.n, &item, &size, &type, &value), r.rc);
  }
  EXPECT_EQ(DAccess_GetSettingCount(record, &count), DF_OK);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(DAccess_GetSettingCount(other, &count), DF_BAD);
  DAccess_FreeRecord(&record, -1);
  DAccess_FreeRecord(&other, -1);
}

// Pictures and counts the pages read from the data file: a part's bitmap
// and placement, the model's own picture, a section's record count.
TEST(DataFileLookups, PicturesAndSectionCounts) {
  // Beside the fixture's first part (its bitmap 3 does not exist), without
  // the printer's other parts and with bitmap 1 as the model's picture: a
  // part drawn with bitmap 1 at (10, 20), one with a bitmap shorter than its
  // header.
  DddFixture f("7905", [](const std::string& path) {
    // The lists are cut to their first element before the new parts are added, else the new parts
    // would be cut away too. A triple holds the two placement values and the bitmap's id: part 2
    // names bitmap 1, and part 3 names the new bitmap 2, whose five bytes are fewer than a 40-byte
    // header.
    const std::string edit =
        "import json,sys\n"
        "p=sys.argv[1]; d=json.load(open(p)); r=d['records']\n"
        "r['9']=r['9'][:1]; r['12']=r['12'][:1]; d['tables']['1']=[1]\n"
        "r['9']+= [{'id':2,'l521':[],'triple':[10,20,1]},{'id':3,'l521':[],'triple':[30,40,2]}]\n"
        "r['12'].append({'id':2,'format':1,'a':5,'b':6,'skip':'00','bitmap':'2800000002'})\n"
        "json.dump(d,open(p,'w'))\n";
    std::ofstream(path + ".py") << edit;
    if (std::system(("/usr/bin/python3 " + path + ".py " + path).c_str()) != 0) std::ofstream(path) << "not json";
  });
  ASSERT_TRUE(f.ok());
  OpenPair pair(f.wide(f.mainPath()));
  ASSERT_EQ(pair.rc, DF_OK);
  void* paper = nullptr;
  // This paper record serves as the wrong kind in the last row. It is loaded before the live count
  // is taken and freed after the count is compared.
  ASSERT_EQ(DAccess_LoadRecordByIndex(1, &pair.main, &pair.sub, 10, 1, &paper), DF_OK);
  // index is the place in the section, counted from 1. The failing rows expect both placement
  // values to be 0, even where the part itself has a placement, as with the short bitmap's 30 and
  // 40.
  struct Row {
    const char* what;
    WORD index;  // hardware-picture record, 0: a paper record instead
    WORD rc, first, second;
    DWORD width;
  } rows[] = {{"a part and its bitmap", 2, DF_OK, 10, 20, 2},
              {"a missing bitmap record", 1, DF_NOTFOUND, 0, 0, 0},
              {"a bitmap shorter than its header", 3, DF_BAD, 0, 0, 0},
              {"a record of another kind", 0, DF_BAD, 0, 0, 0}};
  const LONG live = psmem_GetLiveCount();
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    void* picture = nullptr;
    if (r.index) {
      ASSERT_EQ(DAccess_LoadRecordByIndex(1, &pair.main, &pair.sub, 9, r.index, &picture), DF_OK);
    }
    WORD first = 99, second = 99;
    // The pointer starts out non-null, aimed at an unrelated variable, so the check below proves
    // that a failed call clears it. It must not be followed unless the call succeeded.
    DREC_BITMAP* bitmap = reinterpret_cast<DREC_BITMAP*>(&first);
    EXPECT_EQ(DAccess_GetPictureBitmap(&pair.main, &pair.sub, r.index ? picture : paper, &first, &second, &bitmap),
              r.rc);
    EXPECT_EQ(first, r.first);
    EXPECT_EQ(second, r.second);
    EXPECT_EQ(bitmap != nullptr, r.rc == DF_OK);
    if (bitmap) {
      // The header's width, after its own size field.
      ASSERT_GE(bitmap->packedSize, 40u);
      DWORD width = 0;
      // The bytes are copied out, since a position in packed data need not be aligned for a DWORD.
      std::memcpy(&width, bitmap->packed + 4, 4);
      EXPECT_EQ(width, r.width);
      // DAccess_FreeRecord takes the address of a void pointer, so the typed pointer is copied
      // into one first. 12 is the bitmap section's number, as in the edit above.
      void* record = bitmap;
      DAccess_FreeRecord(&record, 12);
    }
    if (picture) DAccess_FreeRecord(&picture, -1);
  }
  // An equal count shows that the rows gave back what they allocated, the failing ones included.
  EXPECT_EQ(psmem_GetLiveCount(), live);
  DREC_BITMAP* unused = nullptr;
  EXPECT_EQ(DAccess_GetPictureBitmap(&pair.main, &pair.sub, nullptr, nullptr, nullptr, &unused), DF_BAD);
  DAccess_FreeRecord(&paper, -1);
  // The model's picture is bitmap 1, named by table 1.
  WORD a = 0, b = 0;
  DREC_BITMAP* model = DAccess_GetModelPicture(&pair.main, &pair.sub, &a, &b);
  ASSERT_NE(model, nullptr);
  EXPECT_EQ(model->head.id, 1);
  EXPECT_EQ(a, 8);
  EXPECT_EQ(b, 8);
  void* record = model;
  DAccess_FreeRecord(&record, 12);
  // The values still hold 8 from the call before, so the zero checked next shows that a failed
  // lookup resets them.
  EXPECT_EQ(DAccess_GetModelPicture(nullptr, &pair.sub, &a, &b), nullptr);
  EXPECT_EQ(a, 0);
  // Record counts of the paper and font sections; none for an unknown kind.
  EXPECT_EQ(DFile_ReadWordAt(&pair.main, 10), 5);
  EXPECT_EQ(DFile_ReadWordAt(&pair.main, 11), 2);
  EXPECT_EQ(DFile_ReadWordAt(&pair.main, 2), 0);
  EXPECT_EQ(DFile_ReadWordAt(nullptr, 10), 0);
}

}  // namespace
