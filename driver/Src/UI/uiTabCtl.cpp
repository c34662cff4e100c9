// The control tables of the driver's tabs: every page of the printing
// preferences and the printer properties, and every dialog a page opens,
// as CONTROLDEF rows bound to settings items, with the family data the rows
// point to. Tabs 18 and 19 share one table. Rows with a display handler of
// their page run their family handler until that page's handlers exist.
#include "uiTabCtl.h"

#include <iterator>

#include "uiBitmap.h"
#include "uiComUnit.h"
#include "uiCtBtn.h"
#include "uiCtEdit.h"
#include "uiCtIcon.h"
#include "uiCtLcbx.h"
#include "uiCtLib.h"
#include "uiCtSpin.h"
#include "uiCtText.h"
#include "uiDsp.h"
#include "uiDspCom.h"
#include "uiDspDetail.h"
#include "uiDspFll.h"
#include "uiDspInt.h"
#include "uiDspSec.h"
#include "uiDspStp.h"
#include "uiDspPap.h"
#include "uiDspFtS.h"
#include "uiDspGrp.h"
#include "uiDspHdr.h"
#include "uiDspOpt.h"
#include "uiDspPbo.h"
#include "uiDspVer.h"
#include "uiStamp.h"
#include "uiDspUad.h"
#include "uiDspUed.h"
#include "uiDspUsp.h"
#include "platform/wincommdlg.h"

namespace {

// Flag bytes for the last column of a row, which holds the address of one of them, or null for no
// flag. The values 1, 2 and 4 are separate bits, but a row can point to just one byte, so a row
// that needs two flags at once needs a further constant with both bits set.
const BYTE kAlways = 0x01, kLabelFollows = 0x04, kNoEffect = 0x02;

// Lists and combos: the current item's choices; summary lists one row per
// bound item with its current choice.
const LCBXDEF kChoices{UI_LCBX_CHOICES, UI_LCBX_VALUE, 0, 0, nullptr, nullptr};
// Three rows in three tables share this definition: list 1032 of kTab04, combo 1268 of kTab25 and
// list 1046 of kTabSource. With one row for each bound item, the order of the binding list is also
// the order on screen, and a change made here for one of them reaches the other two.
const LCBXDEF kSummary{UI_LCBX_BINDINGS, UI_LCBX_NAME | UI_LCBX_VALUE, 120, UI_LCBX_BYROW, nullptr, nullptr};
// The header elements: a double click switches one on or off; rows of their own.
const LCBXDEF kHeaderElements{UI_LCBX_BINDINGS, UI_LCBX_NAME | UI_LCBX_VALUE, 70, UI_LCBX_CYCLE | UI_LCBX_FILLER,
                              nullptr, uiDspHdr_FillElementList};

// What a static text shows is chosen by the first field. The state form serves most bound texts,
// the choice form serves text 1530 alone, and the string form takes a fixed id, 444 for text 1223
// of kTab09. kNoText names no string at all, so the text of its single user, 1524, is left to
// uiDspOpt_PaperNoteHandler.
const TEXTDEF kStateText{UI_TEXT_STATE, UI_NO_ID}, kChoiceText{UI_TEXT_CHOICE, UI_NO_ID},
    kVersionText{UI_TEXT_STRING, 444}, kNoText{UI_TEXT_STRING, UI_NO_ID};
// The two differ in the first field alone. The forward form serves the scroll bars of kTab02 and
// kTab10, which sit on the four-item lists; the backward form serves scroll bar 5350 of kTab16,
// which binds two items at once.
const SCROLLDEF kScrollForward{1, 20}, kScrollBackward{0, 20};
// Each of these sliders is one of three controls on a single item: 1383 shares item 311 with edit
// 1397 and spin 1399, and 5453 shares item 484 with edit 5451 and spin 5452. A change of range or
// scale in one of the three definitions has to be carried into the other two.
const TRACKDEF kTrack1383{15, 45, 1}, kTrack5453{5, 5, 0};
const ICONDEF kPicture{1, 0, 0};
// A control id, not a setting. Row 1346 of kTab04 passes its address as family data, and 1032 is
// the list of the same table that binds the same 16 items, so renumbering that list means changing
// this value too.
const INT kFollow1032 = 1032;
// The fixed pictures' bitmaps.
const INT kBitmap5359 = 5359, kBitmap5360 = 5360, kBitmap1013 = 1013, kBitmap1016 = 1016, kBitmap1012 = 1012,
          kBitmap5455 = 5455;

// Radio groups: a button's position is the choice it stands for.
const INT kRadioIds1035[] = {1035, 1036};
// The 2 is the number of ids in the array and is kept by hand. All button rows of a group pass the
// same definition and the same binding list, and a button is told apart by looking up its own id:
// 1036 is the second entry here, so it stands for the second choice.
const RADIODEF kRadio1035{2, kRadioIds1035};
const INT kRadioIds1691[] = {1691, 1692};
const RADIODEF kRadio1691{2, kRadioIds1691};
const INT kRadioIds1410[] = {1410, 1411, 1412, 1413, 1414, 1415, 1416, 1425};
// Eight buttons for item 300. The first seven ids run on from 1410 to 1416, but the eighth is
// 1425, so the choice cannot be had by subtracting 1410. The order matches the first eight colours
// of the stamp preview's palette: seven standard ones, then the stamp's own from item 301, which
// button 1424 edits.
const RADIODEF kRadio1410{8, kRadioIds1410};
const INT kRadioIds1398[] = {1398, 1373, 1392};
// The ids are in order of choice and not in order of number. Sorting them would move 1373 from
// second place to first and make the buttons store and show each other's values.
const RADIODEF kRadio1398{3, kRadioIds1398};
const INT kRadioIds1437[] = {1437, 1438, 1439, 1440, 1441, 1442, 1443, 1444, 1445};
// Nine buttons for item 303 in the stamp editor. The stamp page edits the same item through combo
// 1764, so the order of these ids has to follow the order of the item's choices, or the two would
// disagree about one stored value.
const RADIODEF kRadio1437{9, kRadioIds1437};
const INT kRadioIds1603[] = {1603, 1604, 1605, 1606, 1607, 1608};
// Here the number of buttons and the number of items are both six but have nothing to do with each
// other. Each of the six button rows binds all of kBind106, so uiDspHdr_PositionRadioHandler has
// to settle which item a click is meant for; in a group with one binding that question does not
// arise.
const RADIODEF kRadio1603{6, kRadioIds1603};
const INT kRadioIds1587[] = {1587, 1588, 1589, 1590, 1591, 1592, 1593};
const RADIODEF kRadio1587{7, kRadioIds1587};
const INT kRadioIds5223[] = {5223, 5224};
const RADIODEF kRadio5223{2, kRadioIds5223};
const INT kRadioIds5347[] = {5347, 5348};
const RADIODEF kRadio5347{2, kRadioIds5347};
const INT kRadioIds5397[] = {5397, 5400};
// The two ids are not neighbours: 5398 and 5399 between them are the label and the combo of
// another row. The pair must therefore be listed, and a first-to-last range would take in controls
// that are no radio buttons.
const RADIODEF kRadio5397{2, kRadioIds5397};
const INT kRadioIds1757[] = {1757, 1758};
// This group is passed by rows of family 14 with the handler uiCom_UnitRadioProc, where the other
// radio definitions go to rows of family 5. Both buttons bind item 36889.
const RADIODEF kRadio1757{2, kRadioIds1757};

// Text rules: single-byte ranges, double-byte ranges (high byte first),
// forbidden bytes, each list ended by 0; a reversed range admits nothing.
const BYTE kDigits[] = {0x30, 0x39, 0}, kNoDouble[] = {0xFF, 0xFF, 0x00, 0x00, 0}, kPrintable[] = {0x20, 0x7E, 0},
           kDoubles[] = {0x81, 0x40, 0xFC, 0xFC, 0}, kNoDoubleUp[] = {0xFC, 0xFC, 0x81, 0x40, 0},
           kQuote[] = {0x22, 0}, kToBackslash[] = {0x20, 0x5C, 0},
           kNameForbidden[] = {0x22, 0x21, 0x2A, 0x2B, 0x2C, 0x2E, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F, 0x40, 0x5B, 0},
           kPrintableKana[] = {0x20, 0x7E, 0xA1, 0xDF, 0},
           kFileForbidden[] = {0x5C, 0x2F, 0x3A, 0x2A, 0x3F, 0x22, 0x3C, 0x3E, 0x7C, 0},
           kVisible[] = {0x21, 0x7E, 0}, kNoDoubleFC[] = {0xFC, 0xFC, 0x00, 0x00, 0};
// Digits alone: 0x35 lies between 0x30 and 0x39 and passes, 0x41 does not. The double-byte range
// runs from 0xFFFF down to 0x0000, so it is reversed and lets no double-byte character through.
const TEXTRULES kRules1557{kDigits, kNoDouble, nullptr, nullptr, 4726};
// Printable single bytes together with double-byte characters. The four bytes of the second list
// read as one range from 0x8140 to 0xFCFC, high byte first.
const TEXTRULES kRules1791{kPrintable, kDoubles, nullptr, nullptr, 4726};
// The printable range less the quotation mark, 0x22. The double-byte range is kDoubles turned
// round, from 0xFCFC to 0x8140, which is how a list says "none" while still having a range in it.
const TEXTRULES kRules1548{kPrintable, kNoDoubleUp, kQuote, nullptr, 5135};
// Without any list, this rule sets no range and no forbidden byte. The stamp editor's edits 1369
// and 1388 share it.
const TEXTRULES kRulesAny425{nullptr, nullptr, nullptr, nullptr, 425};
// The range stops at 0x5C, so small letters, which start at 0x61, are shut out by the range and
// need no entry among the forbidden bytes. A character must pass both tests: 0x41 does, 0x2E is
// inside the range but forbidden, 0x61 is outside it. Edits 5332 and 5367 of kTab03 share the
// rule, so a change reaches both.
const TEXTRULES kRulesName{kToBackslash, kNoDoubleUp, kNameForbidden, nullptr, 5334};
// Two single-byte ranges stand in one list here, 0x20 to 0x7E and 0xA1 to 0xDF, the latter being
// the half-width katakana of Shift-JIS. Between them lie the values that can be the first byte of
// a double-byte character, which is why the ranges must not be joined into one.
const TEXTRULES kRulesKana425{kPrintableKana, kDoubles, nullptr, nullptr, 425};
// The forbidden bytes are the backslash, slash, colon, asterisk, question mark, quotation mark,
// angle brackets and bar, the printable characters Windows does not take in a file name. Because
// the backslash and the colon are among them, the edit accepts a bare name but no path.
const TEXTRULES kRules1554{kPrintableKana, kDoubles, kFileForbidden, nullptr, 5146};
// The range starts at 0x21 and not at 0x20, so a blank is refused here, unlike in kRules5407,
// which differs in that one bound of its ranges.
const TEXTRULES kRules5405{kVisible, kNoDoubleFC, nullptr, nullptr, 4731};
// Shared by the edits 5407 and 5409 of kTab23. Their definitions differ in the second field, 12
// and 32, so what sets the two edits apart lies there and not in the characters they take.
const TEXTRULES kRules5407{kPrintable, kNoDoubleFC, nullptr, nullptr, 4732};

// The dialogs the pages' buttons open, each on its tab's procedure.
const DIALOGDEF kDialog519_15[] = {{519, uiDsp_Tab15Proc, 15, UI_NO_ID}};
// A button reaches its dialog in three steps: the row points to the BUTTONDEF, that to this
// opener, and the opener to an array whose entry names the dialog, its procedure and its tab. The
// 1 is the length of that array and must be raised by hand when an entry is added. The tab number,
// here 15, matches the slot in uiTabCtl_Tabs that holds the dialog's control table.
const DIALOGBUTTONDEF kOpen519_15{kDialog519_15, 1, UI_NO_ID, 0, UI_NO_ID};
const BUTTONDEF kButton519_15{UI_BTN_DIALOG, &kOpen519_15};
const DIALOGDEF kDialog533_22[] = {{533, uiDsp_Tab22Proc, 22, UI_NO_ID}};
const DIALOGBUTTONDEF kOpen533_22{kDialog533_22, 1, UI_NO_ID, 0, UI_NO_ID};
const BUTTONDEF kButton533_22{UI_BTN_DIALOG, &kOpen533_22};
const DIALOGDEF kDialog534_21[] = {{534, uiDsp_Tab21Proc, 21, UI_NO_ID}};
const DIALOGBUTTONDEF kOpen534_21{kDialog534_21, 1, UI_NO_ID, 0, UI_NO_ID};
// Two buttons of kTab01, 1004 and 1006, share this definition and so open the same dialog,
// although they bind different items, 36874 and 36875. A change to it or to its opener affects
// both.
const BUTTONDEF kButton534_21{UI_BTN_DIALOG, &kOpen534_21};
const DIALOGDEF kDialog508_14[] = {{508, uiDsp_Tab14Proc, 14, UI_NO_ID}};
// The last two fields belong together: 0 goes with UI_NO_ID, and 1 with an item. The item here,
// 267, is the one that combo 1006 of the opened dialog's own table, kTab14, edits.
const DIALOGBUTTONDEF kOpen508_14{kDialog508_14, 1, UI_NO_ID, 1, 267};
const BUTTONDEF kButton508_14{UI_BTN_DIALOG, &kOpen508_14};
const DIALOGDEF kDialog532_20[] = {{532, uiDsp_Tab20Proc, 20, UI_NO_ID}};
// Item 36868 appears twice on the way to this dialog: here in the opener, and as the binding of
// button 1003 on kTab01 through kBind51. Replacing it in one place leaves the other on the old
// item.
const DIALOGBUTTONDEF kOpen532_20{kDialog532_20, 1, UI_NO_ID, 1, 36868};
const BUTTONDEF kButton532_20{UI_BTN_DIALOG, &kOpen532_20};
const DIALOGDEF kDialog510_8[] = {{510, uiDsp_Tab08Proc, 8, UI_NO_ID}};
const DIALOGBUTTONDEF kOpen510_8{kDialog510_8, 1, UI_NO_ID, 0, UI_NO_ID};
const BUTTONDEF kButton510_8{UI_BTN_DIALOG, &kOpen510_8};
const DIALOGDEF kDialog5396_23[] = {{5396, uiDsp_Tab23Proc, 23, UI_NO_ID}};
const DIALOGBUTTONDEF kOpen5396_23{kDialog5396_23, 1, UI_NO_ID, 0, UI_NO_ID};
const BUTTONDEF kButton5396_23{UI_BTN_DIALOG, &kOpen5396_23};
const DIALOGDEF kDialog513_25[] = {{513, uiDsp_Tab25Proc, 25, UI_NO_ID}};
const DIALOGBUTTONDEF kOpen513_25{kDialog513_25, 1, UI_NO_ID, 0, UI_NO_ID};
const BUTTONDEF kButton513_25{UI_BTN_DIALOG, &kOpen513_25};
const DIALOGDEF kDialog514_26[] = {{514, uiDsp_Tab26Proc, 26, UI_NO_ID}};
const DIALOGBUTTONDEF kOpen514_26{kDialog514_26, 1, UI_NO_ID, 0, UI_NO_ID};
const BUTTONDEF kButton514_26{UI_BTN_DIALOG, &kOpen514_26};
const DIALOGDEF kDialog5447_24[] = {{5447, uiDsp_Tab24Proc, 24, UI_NO_ID}};
const DIALOGBUTTONDEF kOpen5447_24{kDialog5447_24, 1, UI_NO_ID, 0, UI_NO_ID};
const BUTTONDEF kButton5447_24{UI_BTN_DIALOG, &kOpen5447_24};
// The stamp page's openers: the editor for a new stamp (tab 18) and for
// the job's stamp (tab 19), each after its check, and the header dialog.
const DIALOGDEF kDialog525_18[] = {{525, uiDsp_Tab18Proc, 18, UI_NO_ID}};
// This opener and kOpen525_19 lead to the same dialog, 525. They differ in the procedure, the tab
// number and the item in the last field, 36865 here and 36866 there. A control added to the dialog
// still needs a single row, since slots 18 and 19 both point to kTab18.
const DIALOGBUTTONDEF kOpen525_18{kDialog525_18, 1, UI_NO_ID, 1, 36865};
const BUTTONDEF kButton525_18{UI_BTN_DIALOG, &kOpen525_18};
const DIALOGDEF kDialog525_19[] = {{525, uiDsp_Tab19Proc, 19, UI_NO_ID}};
const DIALOGBUTTONDEF kOpen525_19{kDialog525_19, 1, UI_NO_ID, 1, 36866};
const BUTTONDEF kButton525_19{UI_BTN_DIALOG, &kOpen525_19};
const DIALOGDEF kDialog536_27[] = {{536, uiDsp_Tab27Proc, 27, UI_NO_ID}};
const DIALOGBUTTONDEF kOpen536_27{kDialog536_27, 1, UI_NO_ID, 0, UI_NO_ID};
const BUTTONDEF kButton536_27{UI_BTN_DIALOG, &kOpen536_27};
const DIALOGDEF kDialog509_10[] = {{509, uiDsp_Tab10Proc, 10, 36892}};
// The dialog entry behind this opener is the one that carries an item, 36892, in its last field,
// where the others have UI_NO_ID. It is the same item that button 5220 of kTab16, which opens the
// dialog, binds through kBind160.
const DIALOGBUTTONDEF kOpen509_10{kDialog509_10, 1, UI_NO_ID, 0, UI_NO_ID};
const BUTTONDEF kButton509_10{UI_BTN_DIALOG, &kOpen509_10};
// The feed direction dialog, opened from the paper page.
const DIALOGDEF kDialog531_31[] = {{531, uiDsp_Tab31Proc, 31, UI_NO_ID}};
const DIALOGBUTTONDEF kOpen531_31{kDialog531_31, 1, UI_NO_ID, 0, UI_NO_ID};
const BUTTONDEF kButton531_31{UI_BTN_DIALOG, &kOpen531_31};
// The favourites dialogs, opened from the paper page.
const DIALOGDEF kDialog929_32[] = {{929, uiDsp_Tab32Proc, 32, UI_NO_ID}};
const DIALOGBUTTONDEF kOpen929_32{kDialog929_32, 1, UI_NO_ID, 0, UI_NO_ID};
const BUTTONDEF kButton929_32{UI_BTN_DIALOG, &kOpen929_32};
const DIALOGDEF kDialog930_33[] = {{930, uiDsp_Tab33Proc, 33, UI_NO_ID}};
const DIALOGBUTTONDEF kOpen930_33{kDialog930_33, 1, UI_NO_ID, 0, UI_NO_ID};
const BUTTONDEF kButton930_33{UI_BTN_DIALOG, &kOpen930_33};
// The paper margin dialog, opened from the paper page.
const DIALOGDEF kDialog931_30[] = {{931, uiDsp_Tab30Proc, 30, UI_NO_ID}};
const DIALOGBUTTONDEF kOpen931_30{kDialog931_30, 1, UI_NO_ID, 0, UI_NO_ID};
const BUTTONDEF kButton931_30{UI_BTN_DIALOG, &kOpen931_30};
// Files whose path goes into item 375: length checks of the title and folder only.
// The favourite files: import opens an existing file, export may name a new
// one; both take the chooser's whole path, so item 375 only proposes the name.
const FILECHOOSERDEF kChooser1715{4707, 4708, 1, 128, 128, 128, UI_NO_ID, 0, 375, UI_NO_ID, 36886, 4709,
                                  static_cast<INT>(UI_FILE_DEFAULT_FLAGS | OFN_FILEMUSTEXIST), 4711,
                                  uiDspUed_ImportFile, 0, 0, 0, UI_FILE_FOLDER_LENGTH | UI_FILE_TITLE_LENGTH, nullptr,
                                  nullptr};
// It differs from the import chooser in three fields: 4710 in place of 4709, the function called,
// and the flags. Import adds OFN_FILEMUSTEXIST, which makes the Windows dialog refuse names of
// files that do not exist; with that flag here, a new file could not be named. A change to any of
// the other fields has to be made in both.
const FILECHOOSERDEF kChooser1716{4707, 4708, 1, 128, 128, 128, UI_NO_ID, 0, 375, UI_NO_ID, 36886, 4710, -1, 4711,
                                  uiDspUed_KeepExportPath, 0, 0, 0, UI_FILE_FOLDER_LENGTH | UI_FILE_TITLE_LENGTH,
                                  nullptr, nullptr};
// The rows for 1715 and 1716 give these definitions and also handlers of their own,
// uiDspUed_OnImport and uiDspUed_OnExport. The definition holds the data of the file dialog, and
// the function named inside it is a further one besides the row's handler.
const BUTTONDEF kFile1715{UI_BTN_FILE, &kChooser1715}, kFile1716{UI_BTN_FILE, &kChooser1716};
// The model data's document (string 30 of its table).
const INT kModelDocument = UI_NO_ID;
// Two buttons use this definition, 1353 on kTab08 and 1644 on kTab09, and both bind item 36877
// through kBind128.
const BUTTONDEF kDocument{UI_BTN_DOCUMENT, &kModelDocument};

// Item bindings: records that edit the same items share one list (twins).
const ITEMBINDING kBind0[] = {{1281, 3}};
// A binding list has no end mark. Its length is written out by hand as the second field of each
// row that uses it, so adding or removing an entry means correcting the count in all of those
// rows. A count that is too high would read past the array, and one that is too low would leave
// the last items out.
const ITEMBINDING kBind1[] = {{1347, 3}};
const ITEMBINDING kBind2[] = {{263, 3}};
const ITEMBINDING kBind3[] = {{36900, 3}};
const ITEMBINDING kBind4[] = {{480, 3}};
const ITEMBINDING kBind5[] = {{36901, 3}};
const ITEMBINDING kBind6[] = {{12, 3}};
// Bound in two tables: combo 1006 of kTab00 and combo 1529 of kTab20 both edit item 8. What is
// chosen in the dialog is therefore the same stored value the page shows, and not a copy of it.
const ITEMBINDING kBind7[] = {{8, 3}};
const ITEMBINDING kBind8[] = {{262, 3}};
const ITEMBINDING kBind9[] = {{1285, 3}};
const ITEMBINDING kBind10[] = {{373, 3}};
const ITEMBINDING kBind11[] = {{1302, 3}};
const ITEMBINDING kBind12[] = {{295, 3}};
const ITEMBINDING kBind13[] = {{264, 3}};
const ITEMBINDING kBind14[] = {{7, 3}};
const ITEMBINDING kBind15[] = {{332, 3}};
const ITEMBINDING kBind16[] = {{1303, 3}};
const ITEMBINDING kBind17[] = {{1307, 3}};
const ITEMBINDING kBind18[] = {{334, 3}};
const ITEMBINDING kBind19[] = {{36893, 3}};
// These 24 items are bound by a row whose control id is -3, with family 0 and no handler. It lets
// a table name settings that no control in it has to edit. Six tables hold such a row, 00, 01, 09,
// 14, 20 and 21, and each of them writes the 24 by hand, so an item added here means six
// corrections.
const ITEMBINDING kBind20[] = {{8, 3}, {262, 3}, {265, 3}, {294, 3}, {7, 3}, {18, 3}, {388, 3}, {16, 3}, {270, 3}, {295, 3}, {264, 3}, {321, 3}, {296, 3}, {1285, 3}, {297, 3}, {322, 3}, {1290, 3}, {320, 3}, {341, 3}, {342, 3}, {343, 3}, {327, 3}, {328, 3}, {437, 3}};
const ITEMBINDING kBind21[] = {{437, 3}};
const ITEMBINDING kBind22[] = {{1309, 3}};
const ITEMBINDING kBind23[] = {{351, 3}};
const ITEMBINDING kBind24[] = {{352, 3}};
const ITEMBINDING kBind25[] = {{1310, 3}};
const ITEMBINDING kBind26[] = {{413, 3}};
const ITEMBINDING kBind27[] = {{353, 3}};
const ITEMBINDING kBind28[] = {{354, 3}};
const ITEMBINDING kBind29[] = {{383, 3}};
const ITEMBINDING kBind30[] = {{387, 3}};
const ITEMBINDING kBind31[] = {{1824, 3}};
const ITEMBINDING kBind32[] = {{1825, 3}};
const ITEMBINDING kBind33[] = {{1826, 3}};
const ITEMBINDING kBind34[] = {{1827, 3}};
const ITEMBINDING kBind35[] = {{1828, 3}};
const ITEMBINDING kBind36[] = {{382, 3}};
const ITEMBINDING kBind37[] = {{265, 3}};
const ITEMBINDING kBind38[] = {{388, 3}};
const ITEMBINDING kBind39[] = {{36874, 3}};
const ITEMBINDING kBind40[] = {{36875, 3}};
const ITEMBINDING kBind41[] = {{266, 3}};
const ITEMBINDING kBind42[] = {{376, 3}};
const ITEMBINDING kBind43[] = {{18, 3}};
const ITEMBINDING kBind44[] = {{36878, 3}};
// One combo, 1015 of kTab01, stands for two items. The family's usual way from a control to its
// single item is not enough for that, which is why the row names uiDspOpt_Item472ComboHandler.
// Item 472 is entry 0 and item 331 entry 1, and swapping them changes which one a position means.
const ITEMBINDING kBind45[] = {{472, 3}, {331, 3}};
const ITEMBINDING kBind46[] = {{473, 3}};
const ITEMBINDING kBind47[] = {{474, 3}};
const ITEMBINDING kBind48[] = {{377, 3}};
const ITEMBINDING kBind49[] = {{379, 3}};
const ITEMBINDING kBind50[] = {{475, 3}};
const ITEMBINDING kBind51[] = {{36868, 3}};
const ITEMBINDING kBind52[] = {{1283, 3}};
const ITEMBINDING kBind53[] = {{381, 3}};
const ITEMBINDING kBind54[] = {{411, 3}};
const ITEMBINDING kBind55[] = {{412, 3}};
const ITEMBINDING kBind56[] = {{1320, 3}};
const ITEMBINDING kBind57[] = {{1319, 3}};
const ITEMBINDING kBind58[] = {{36897, 3}};
const ITEMBINDING kBind59[] = {{441, 3}};
const ITEMBINDING kBind60[] = {{389, 3}};
// The order is deliberate data: 275, 276 and 277 come first and the lowest number, 274, last.
// kBind62 and kBind82 have the same shape, and the rows on all three lists use
// uiDspGrp_SetSelectHandler. A sorted list would put a different item in each position.
const ITEMBINDING kBind61[] = {{275, 3}, {276, 3}, {277, 3}, {274, 3}};
const ITEMBINDING kBind62[] = {{279, 3}, {280, 3}, {281, 3}, {278, 3}};
const ITEMBINDING kBind63[] = {{267, 3}};
const ITEMBINDING kBind64[] = {{268, 3}};
const ITEMBINDING kBind65[] = {{269, 3}};
const ITEMBINDING kBind66[] = {{36889, 3}};
const ITEMBINDING kBind67[] = {{342, 3}};
const ITEMBINDING kBind68[] = {{343, 3}};
const ITEMBINDING kBind69[] = {{1323, 3}};
const ITEMBINDING kBind70[] = {{327, 3}};
const ITEMBINDING kBind71[] = {{328, 3}};
const ITEMBINDING kBind72[] = {{333, 3}};
const ITEMBINDING kBind73[] = {{36883, 3}};
// The sole list whose second value is 1; the ordinary bindings have 3. Edit 1549, which uses it,
// shares its handler and its flag with edit 1550, whose item 4618 has the usual 3, so the
// difference between the two rests on this value alone.
const ITEMBINDING kBind74[] = {{4617, 1}};
const ITEMBINDING kBind75[] = {{4618, 3}};
const ITEMBINDING kBind76[] = {{435, 3}};
const ITEMBINDING kBind77[] = {{461, 3}};
// Edit 1558 and control 1560 both bind this pair, in the same order, so a position means the same
// item to either of them. Edit 1558 passes no family data and depends on
// uiDspSec_DigitsEditHandler.
const ITEMBINDING kBind78[] = {{476, 3}, {483, 3}};
const ITEMBINDING kBind79[] = {{335, 3}};
const ITEMBINDING kBind80[] = {{347, 3}};
const ITEMBINDING kBind81[] = {{14, 3}};
// Five rows of kTab02 use this list: two texts, a scroll bar, an edit and a spin box. As in
// kBind61, the lowest item, 282, stands last.
const ITEMBINDING kBind82[] = {{283, 3}, {284, 3}, {285, 3}, {282, 3}};
const ITEMBINDING kBind83[] = {{1311, 3}};
const ITEMBINDING kBind84[] = {{356, 3}};
const ITEMBINDING kBind85[] = {{355, 3}};
// Item 303 has two faces: combo 1764 on the stamp page and the nine radio buttons 1437 to 1445 in
// the stamp editor.
const ITEMBINDING kBind86[] = {{303, 3}};
const ITEMBINDING kBind87[] = {{1299, 3}};
const ITEMBINDING kBind88[] = {{299, 3}};
const ITEMBINDING kBind89[] = {{1300, 3}};
const ITEMBINDING kBind90[] = {{1301, 3}};
const ITEMBINDING kBind91[] = {{404, 3}};
const ITEMBINDING kBind92[] = {{1304, 3}};
const ITEMBINDING kBind93[] = {{297, 3}};
const ITEMBINDING kBind94[] = {{305, 3}};
const ITEMBINDING kBind95[] = {{306, 3}};
const ITEMBINDING kBind96[] = {{307, 3}};
const ITEMBINDING kBind97[] = {{308, 3}};
const ITEMBINDING kBind98[] = {{1288, 3}};
const ITEMBINDING kBind99[] = {{1287, 3}};
const ITEMBINDING kBind100[] = {{300, 3}};
const ITEMBINDING kBind101[] = {{301, 3}};
const ITEMBINDING kBind102[] = {{302, 3}};
const ITEMBINDING kBind103[] = {{311, 3}};
const ITEMBINDING kBind104[] = {{357, 3}};
// List 1578 and check box 1369 of kTab27 bind the same six items in the same order, so a row of
// the list and a position in this array agree. The last three, 1299 to 1301, are also edited one
// by one by check boxes 1547, 1549 and 1550 on the stamp page, kTab17.
const ITEMBINDING kBind105[] = {{1296, 3}, {1297, 3}, {1298, 3}, {1299, 3}, {1300, 3}, {1301, 3}};
const ITEMBINDING kBind106[] = {{351, 3}, {352, 3}, {353, 3}, {354, 3}, {355, 3}, {356, 3}};
const ITEMBINDING kBind107[] = {{358, 3}};
const ITEMBINDING kBind108[] = {{359, 3}};
const ITEMBINDING kBind109[] = {{360, 3}};
const ITEMBINDING kBind110[] = {{361, 3}};
const ITEMBINDING kBind111[] = {{454, 3}};
const ITEMBINDING kBind112[] = {{457, 3}};
const ITEMBINDING kBind113[] = {{455, 3}};
const ITEMBINDING kBind114[] = {{1339, 3}};
const ITEMBINDING kBind115[] = {{456, 3}};
const ITEMBINDING kBind116[] = {{460, 3}};
const ITEMBINDING kBind117[] = {{481, 3}};
const ITEMBINDING kBind118[] = {{467, 3}};
const ITEMBINDING kBind119[] = {{468, 3}};
const ITEMBINDING kBind120[] = {{469, 3}};
const ITEMBINDING kBind121[] = {{1344, 3}};
const ITEMBINDING kBind122[] = {{470, 3}};
const ITEMBINDING kBind123[] = {{471, 3}};
const ITEMBINDING kBind124[] = {{482, 3}};
// Three rows of kTab04 use these 16 items: the list 1032, the combo 1061 and control 1346. The
// list has one row for each item in this order, so the array is laid out for display and not by
// number. An item moved here moves on the screen, and one added needs the count 16 raised in all
// three rows.
const ITEMBINDING kBind125[] = {{463, 3}, {1342, 3}, {1321, 3}, {465, 3}, {1324, 3}, {464, 3}, {1343, 3}, {1341, 3}, {1345, 3}, {1346, 3}, {405, 3}, {390, 3}, {1348, 3}, {1349, 3}, {485, 3}, {1293, 3}};
const ITEMBINDING kBind126[] = {{11, 3}};
const ITEMBINDING kBind127[] = {{484, 3}};
const ITEMBINDING kBind128[] = {{36877, 3}};
const ITEMBINDING kBind129[] = {{36898, 3}};
const ITEMBINDING kBind130[] = {{36899, 3}};
const ITEMBINDING kBind131[] = {{4644, 3}};
const ITEMBINDING kBind132[] = {{4645, 3}};
const ITEMBINDING kBind133[] = {{36895, 3}};
const ITEMBINDING kBind134[] = {{4615, 3}};
// The last entry, 36903, has 0 as its second value where the other items have 3. It still counts
// as a binding: the row for edit 1343 says 4, not 3. The lists kBind151 and kBind152 end with the
// same entry.
const ITEMBINDING kBind135[] = {{36887, 3}, {4609, 3}, {4638, 3}, {36903, 0}};
const ITEMBINDING kBind136[] = {{4628, 3}};
const ITEMBINDING kBind137[] = {{4620, 3}};
const ITEMBINDING kBind138[] = {{4616, 3}};
const ITEMBINDING kBind139[] = {{4641, 3}};
const ITEMBINDING kBind140[] = {{4646, 3}};
const ITEMBINDING kBind141[] = {{36894, 3}};
const ITEMBINDING kBind142[] = {{4677, 3}};
// An unbroken run of 80 items: 5573 - 5494 + 1 = 80, the count in the row of combo 1268. Entry n
// is item 5494 + n, with n from 0 to 79, so a gap or an item out of order would break that
// relation for all entries behind it.
const ITEMBINDING kBind143[] = {{5494, 3}, {5495, 3}, {5496, 3}, {5497, 3}, {5498, 3}, {5499, 3}, {5500, 3}, {5501, 3}, {5502, 3}, {5503, 3}, {5504, 3}, {5505, 3}, {5506, 3}, {5507, 3}, {5508, 3}, {5509, 3}, {5510, 3}, {5511, 3}, {5512, 3}, {5513, 3}, {5514, 3}, {5515, 3}, {5516, 3}, {5517, 3}, {5518, 3}, {5519, 3}, {5520, 3}, {5521, 3}, {5522, 3}, {5523, 3}, {5524, 3}, {5525, 3}, {5526, 3}, {5527, 3}, {5528, 3}, {5529, 3}, {5530, 3}, {5531, 3}, {5532, 3}, {5533, 3}, {5534, 3}, {5535, 3}, {5536, 3}, {5537, 3}, {5538, 3}, {5539, 3}, {5540, 3}, {5541, 3}, {5542, 3}, {5543, 3}, {5544, 3}, {5545, 3}, {5546, 3}, {5547, 3}, {5548, 3}, {5549, 3}, {5550, 3}, {5551, 3}, {5552, 3}, {5553, 3}, {5554, 3}, {5555, 3}, {5556, 3}, {5557, 3}, {5558, 3}, {5559, 3}, {5560, 3}, {5561, 3}, {5562, 3}, {5563, 3}, {5564, 3}, {5565, 3}, {5566, 3}, {5567, 3}, {5568, 3}, {5569, 3}, {5570, 3}, {5571, 3}, {5572, 3}, {5573, 3}};
const ITEMBINDING kBind144[] = {{4623, 3}};
const ITEMBINDING kBind145[] = {{4624, 3}};
const ITEMBINDING kBind146[] = {{4621, 3}};
const ITEMBINDING kBind147[] = {{4635, 3}};
const ITEMBINDING kBind148[] = {{5396, 3}};
// In kTab23 the rows with two bindings share uiDspInt_ModeControlHandler. With two items behind
// one control the family cannot tell which one to show or store, so removing the handler from such
// a row would take away what decides between them. Radio buttons 5397 and 5400 both use this pair.
const ITEMBINDING kBind149[] = {{4656, 3}, {4657, 3}};
const ITEMBINDING kBind150[] = {{4647, 3}, {4648, 3}};
const ITEMBINDING kBind151[] = {{36896, 3}, {4649, 3}, {4650, 3}, {36903, 0}};
// The longest of the lists in kTab23: four items with 3, then 36903 with 0, which makes the count
// 5. The items are not in order of number, as 4653 stands before 4652, and edit 5407 has a handler
// of its own to match.
const ITEMBINDING kBind152[] = {{4636, 3}, {4651, 3}, {4653, 3}, {4652, 3}, {36903, 0}};
const ITEMBINDING kBind153[] = {{4654, 3}, {4655, 3}};
const ITEMBINDING kBind154[] = {{4658, 3}, {4659, 3}};
const ITEMBINDING kBind155[] = {{4660, 3}, {4661, 3}};
const ITEMBINDING kBind156[] = {{4662, 3}, {4663, 3}};
const ITEMBINDING kBind157[] = {{1326, 3}};
const ITEMBINDING kBind158[] = {{458, 3}};
const ITEMBINDING kBind159[] = {{1340, 3}};
const ITEMBINDING kBind160[] = {{36892, 3}};
const ITEMBINDING kBind161[] = {{1328, 3}};
const ITEMBINDING kBind162[] = {{442, 3}};
const ITEMBINDING kBind163[] = {{443, 3}};
const ITEMBINDING kBind164[] = {{444, 3}};
// Scroll bar 5350 alone binds both items. Item 443 also has its own edit, spin box and text, 5227,
// 5228 and 5225, and item 444 has 5229, 5230 and 5226, each bound to its one item. The scroll bar
// therefore changes values that six other controls show.
const ITEMBINDING kBind165[] = {{443, 3}, {444, 3}};
const ITEMBINDING kBind166[] = {{459, 3}};
const ITEMBINDING kBind167[] = {{1330, 3}};
const ITEMBINDING kBind168[] = {{445, 3}};
const ITEMBINDING kBind169[] = {{1331, 3}};
const ITEMBINDING kBind170[] = {{446, 3}};
const ITEMBINDING kBind171[] = {{1332, 3}};
const ITEMBINDING kBind172[] = {{447, 3}};
const ITEMBINDING kBind173[] = {{1333, 3}};
const ITEMBINDING kBind174[] = {{448, 3}};
const ITEMBINDING kBind175[] = {{1334, 3}};
const ITEMBINDING kBind176[] = {{449, 3}};
const ITEMBINDING kBind177[] = {{1335, 3}};
const ITEMBINDING kBind178[] = {{450, 3}};
const ITEMBINDING kBind179[] = {{1336, 3}};
const ITEMBINDING kBind180[] = {{451, 3}};
const ITEMBINDING kBind181[] = {{1337, 3}};
const ITEMBINDING kBind182[] = {{452, 3}};
const ITEMBINDING kBind183[] = {{1322, 3}};

// Edit definitions: each edit its own, since the unit conversion rewrites them.
NUMBERFORMAT kFormat0_1010{1, 0};
// Neither this nor its number format is const, and the two definitions are joined by a pointer.
// Sharing one format between two edits would carry a rewrite made for the first into the second,
// even if their numbers are the same at the start.
EDITDEF kEdit0_1010{0x0061, 5, nullptr, &kFormat0_1010, 0xFFFF};
// The row points to this cell and the cell to the definition. The tables are const, so the extra
// step is what allows an edit to be given another definition without touching its row. The cell
// lives as long as the module, and what is written into it stays after the dialog has closed.
EDITDEFCELL kEditCell0_1010 = &kEdit0_1010;
NUMBERFORMAT kFormat0_1794{1, 0};
EDITDEF kEdit0_1794{0x0061, 5, nullptr, &kFormat0_1794, 0xFFFF};
EDITDEFCELL kEditCell0_1794 = &kEdit0_1794;
NUMBERFORMAT kFormat0_1011{0, 0};
EDITDEF kEdit0_1011{0x0021, 3, nullptr, &kFormat0_1011, 0xFFFF};
EDITDEFCELL kEditCell0_1011 = &kEdit0_1011;
NUMBERFORMAT kFormat0_1761{0, 0};
EDITDEF kEdit0_1761{0x0421, 6, nullptr, &kFormat0_1761, 0xFFFF};
EDITDEFCELL kEditCell0_1761 = &kEdit0_1761;
NUMBERFORMAT kFormat15_5170{1, 0};
EDITDEF kEdit15_5170{0x0461, 5, nullptr, &kFormat15_5170, 0xFFFF};
EDITDEFCELL kEditCell15_5170 = &kEdit15_5170;
NUMBERFORMAT kFormat15_5175{1, 0};
EDITDEF kEdit15_5175{0x0461, 5, nullptr, &kFormat15_5175, 0xFFFF};
EDITDEFCELL kEditCell15_5175 = &kEdit15_5175;
NUMBERFORMAT kFormat15_5183{1, 0};
EDITDEF kEdit15_5183{0x0461, 5, nullptr, &kFormat15_5183, 0xFFFF};
EDITDEFCELL kEditCell15_5183 = &kEdit15_5183;
NUMBERFORMAT kFormat15_5188{1, 0};
EDITDEF kEdit15_5188{0x0461, 5, nullptr, &kFormat15_5188, 0xFFFF};
EDITDEFCELL kEditCell15_5188 = &kEdit15_5188;
NUMBERFORMAT kFormat30_1666{1, 0};
EDITDEF kEdit30_1666{0x0461, 4, nullptr, &kFormat30_1666, 0xFFFF};
EDITDEFCELL kEditCell30_1666 = &kEdit30_1666;
NUMBERFORMAT kFormat30_1681{1, 0};
EDITDEF kEdit30_1681{0x0461, 4, nullptr, &kFormat30_1681, 0xFFFF};
EDITDEFCELL kEditCell30_1681 = &kEdit30_1681;
NUMBERFORMAT kFormat30_1676{1, 0};
EDITDEF kEdit30_1676{0x0461, 4, nullptr, &kFormat30_1676, 0xFFFF};
EDITDEFCELL kEditCell30_1676 = &kEdit30_1676;
NUMBERFORMAT kFormat30_1686{1, 0};
EDITDEF kEdit30_1686{0x0461, 4, nullptr, &kFormat30_1686, 0xFFFF};
EDITDEFCELL kEditCell30_1686 = &kEdit30_1686;
NUMBERFORMAT kFormat10_1094{0, 0};
EDITDEF kEdit10_1094{0x0011, 4, nullptr, &kFormat10_1094, 0xFFFF};
EDITDEFCELL kEditCell10_1094 = &kEdit10_1094;
NUMBERFORMAT kFormat10_1099{0, 0};
EDITDEF kEdit10_1099{0x0011, 4, nullptr, &kFormat10_1099, 0xFFFF};
EDITDEFCELL kEditCell10_1099 = &kEdit10_1099;
NUMBERFORMAT kFormat14_1204{0, 1};
EDITDEF kEdit14_1204{0x0421, 3, nullptr, &kFormat14_1204, 0xFFFF};
EDITDEFCELL kEditCell14_1204 = &kEdit14_1204;
NUMBERFORMAT kFormat14_1010{0, 1};
EDITDEF kEdit14_1010{0x0421, 3, nullptr, &kFormat14_1010, 0xFFFF};
EDITDEFCELL kEditCell14_1010 = &kEdit14_1010;
EDITDEF kEdit22_1549{0x0002, 24, nullptr, nullptr, 0x0};
EDITDEFCELL kEditCell22_1549 = &kEdit22_1549;
EDITDEF kEdit22_1550{0x0002, 4, nullptr, nullptr, 0x0};
EDITDEFCELL kEditCell22_1550 = &kEdit22_1550;
// A text edit has character rules and no number format, where a number edit has a format and no
// rules. The rules here admit digits alone, yet it is defined as text.
EDITDEF kEdit22_1557{0x0102, 7, &kRules1557, nullptr, 0x35};
EDITDEFCELL kEditCell22_1557 = &kEdit22_1557;
EDITDEF kEdit22_1791{0x0102, 24, &kRules1791, nullptr, 0x35};
EDITDEFCELL kEditCell22_1791 = &kEdit22_1791;
NUMBERFORMAT kFormat2_1103{0, 0};
EDITDEF kEdit2_1103{0x0011, 4, nullptr, &kFormat2_1103, 0xFFFF};
EDITDEFCELL kEditCell2_1103 = &kEdit2_1103;
NUMBERFORMAT kFormat2_5164{0, 0};
EDITDEF kEdit2_5164{0x0021, 2, nullptr, &kFormat2_5164, 0xFFFF};
EDITDEFCELL kEditCell2_5164 = &kEdit2_5164;
EDITDEF kEdit17_1548{0x0202, 64, &kRules1548, nullptr, 0xFFFF};
EDITDEFCELL kEditCell17_1548 = &kEdit17_1548;
EDITDEF kEdit18_1369{0x0102, 32, &kRulesAny425, nullptr, 0xFFFF};
EDITDEFCELL kEditCell18_1369 = &kEdit18_1369;
NUMBERFORMAT kFormat18_1388{0, 0};
EDITDEF kEdit18_1388{0x0102, 64, &kRulesAny425, &kFormat18_1388, 0xFFFF};
EDITDEFCELL kEditCell18_1388 = &kEdit18_1388;
NUMBERFORMAT kFormat18_1397{0, 1};
EDITDEF kEdit18_1397{0x0011, 3, nullptr, &kFormat18_1397, 0xFFFF};
EDITDEFCELL kEditCell18_1397 = &kEdit18_1397;
NUMBERFORMAT kFormat3_5342{0, 0};
EDITDEF kEdit3_5342{0x0021, 2, nullptr, &kFormat3_5342, 0xFFFF};
EDITDEFCELL kEditCell3_5342 = &kEdit3_5342;
EDITDEF kEdit3_5332{0x0202, 12, &kRulesName, nullptr, 0xFFFF};
EDITDEFCELL kEditCell3_5332 = &kEdit3_5332;
NUMBERFORMAT kFormat3_5369{0, 0};
EDITDEF kEdit3_5369{0x0021, 2, nullptr, &kFormat3_5369, 0xFFFF};
EDITDEFCELL kEditCell3_5369 = &kEdit3_5369;
EDITDEF kEdit3_5367{0x0202, 12, &kRulesName, nullptr, 0xFFFF};
EDITDEFCELL kEditCell3_5367 = &kEdit3_5367;
NUMBERFORMAT kFormat4_5373{0, 0};
EDITDEF kEdit4_5373{0x0021, 3, nullptr, &kFormat4_5373, 0xFFFF};
EDITDEFCELL kEditCell4_5373 = &kEdit4_5373;
NUMBERFORMAT kFormat4_5451{0, 0};
EDITDEF kEdit4_5451{0x0021, 2, nullptr, &kFormat4_5451, 0xFFFF};
EDITDEFCELL kEditCell4_5451 = &kEdit4_5451;
EDITDEF kEdit5_1343{0x0102, 31, &kRulesKana425, nullptr, 0xFFFF};
EDITDEFCELL kEditCell5_1343 = &kEdit5_1343;
EDITDEF kEdit26_1767{0x0202, 128, &kRulesKana425, nullptr, 0xFFFF};
EDITDEFCELL kEditCell26_1767 = &kEdit26_1767;
EDITDEF kEdit26_1554{0x0202, 32, &kRules1554, nullptr, 0xFFFF};
EDITDEFCELL kEditCell26_1554 = &kEdit26_1554;
EDITDEF kEdit23_5405{0x0302, 32, &kRules5405, nullptr, 0xFFFF};
EDITDEFCELL kEditCell23_5405 = &kEdit23_5405;
EDITDEF kEdit23_5407{0x0202, 12, &kRules5407, nullptr, 0xFFFF};
EDITDEFCELL kEditCell23_5407 = &kEdit23_5407;
EDITDEF kEdit23_5409{0x0202, 32, &kRules5407, nullptr, 0xFFFF};
EDITDEFCELL kEditCell23_5409 = &kEdit23_5409;
NUMBERFORMAT kFormat24_1011{0, 0};
EDITDEF kEdit24_1011{0x0021, 2, nullptr, &kFormat24_1011, 0xFFFF};
EDITDEFCELL kEditCell24_1011 = &kEdit24_1011;
NUMBERFORMAT kFormat16_5227{0, 0};
EDITDEF kEdit16_5227{0x0021, 3, nullptr, &kFormat16_5227, 0xFFFF};
EDITDEFCELL kEditCell16_5227 = &kEdit16_5227;
NUMBERFORMAT kFormat16_5229{0, 0};
EDITDEF kEdit16_5229{0x0021, 3, nullptr, &kFormat16_5229, 0xFFFF};
EDITDEFCELL kEditCell16_5229 = &kEdit16_5229;
// Spin boxes: 1 stores tenths of the shown unit.
INT kSpin0_1029 = 0;
// The value is passed by address as the row's family data. These INTs are not const, and each spin
// box has its own, so a change at run time for one box does not reach another.
INT kSpin15_5171 = 0;
INT kSpin15_5176 = 0;
INT kSpin15_5184 = 0;
INT kSpin15_5189 = 0;
INT kSpin30_1667 = 0;
INT kSpin30_1677 = 0;
INT kSpin30_1682 = 0;
INT kSpin30_1687 = 0;
INT kSpin10_5355 = 0;
INT kSpin10_5356 = 0;
INT kSpin14_1029 = 1;
INT kSpin14_1206 = 0;
INT kSpin2_5159 = 0;
INT kSpin2_5165 = 0;
// With 1, the shown number and the stored one differ by a factor of ten: 45 on the screen is 450
// in item 311. Edit 1397 and slider 1383 work on the same item and need the same scale.
INT kSpin18_1399 = 1;
INT kSpin3_5343 = 0;
INT kSpin3_5370 = 0;
INT kSpin4_5374 = 0;
INT kSpin4_5452 = 0;
INT kSpin24_1029 = 0;
INT kSpin24_1030 = 0;
INT kSpin16_5228 = 0;
INT kSpin16_5230 = 0;

// A row holds the control id, the number of bindings, the binding list, the family number, a
// handler or null, the family data, two more ids or -3, and the flag or null. The data pointer
// takes unrelated types, so the compiler cannot check it against the family: 1 and 2 need an
// LCBXDEF, 4 an EDITDEFCELL, 5 a RADIODEF, 6 a BUTTONDEF, 8 a SCROLLDEF, 9 an INT, 10 a TEXTDEF,
// 12 a TRACKDEF. A wrong pair compiles and is then read as the wrong type.
const CONTROLDEF kTab00[] = {
    {1184, 1, kBind0, 7, nullptr, nullptr, 1184, 462, nullptr},
    {1793, 1, kBind1, 7, nullptr, nullptr, 1793, 437, nullptr},
    {1010, 1, kBind2, 4, uiDspPap_ZoomEditHandler, &kEditCell0_1010, 1177, 419, nullptr},
    {1177, 1, kBind3, 10, nullptr, &kStateText, 1177, -3, nullptr},
    {1185, 1, kBind3, 10, nullptr, &kStateText, 1185, -3, nullptr},
    {1794, 1, kBind4, 4, uiDspPap_ZoomEditHandler, &kEditCell0_1794, 1795, 404, nullptr},
    {1795, 1, kBind5, 10, nullptr, &kStateText, 1795, -3, nullptr},
    {1796, 1, kBind5, 10, nullptr, &kStateText, 1796, -3, nullptr},
    {1011, 1, kBind6, 4, uiDspPap_CopiesEditHandler, &kEditCell0_1011, 1327, 421, nullptr},
    {1029, 1, kBind6, 9, uiDspPap_SpinHandler, &kSpin0_1029, -3, -3, nullptr},
    {1006, 1, kBind7, 1, uiDspPap_PaperListHandler, &kChoices, 1174, 402, nullptr},
    {1008, 1, kBind8, 1, uiDspPap_PaperListHandler, &kChoices, 1175, 403, nullptr},
    {1035, 1, kBind9, 5, nullptr, &kRadio1035, -3, -3, nullptr},
    {1036, 1, kBind9, 5, nullptr, &kRadio1035, -3, -3, nullptr},
    {1761, 1, kBind10, 4, nullptr, &kEditCell0_1761, -3, -3, nullptr},
    {1328, 1, kBind10, 10, nullptr, &kStateText, -3, 416, nullptr},
    {1330, 1, kBind10, 10, nullptr, &kStateText, -3, -3, nullptr},
    {1189, 1, kBind11, 7, nullptr, nullptr, 1189, 410, nullptr},
    {1351, 1, kBind12, 1, nullptr, &kChoices, 1350, 405, nullptr},
    {1007, 1, kBind13, 1, nullptr, &kChoices, 1176, 409, nullptr},
    {1009, 1, kBind14, 1, nullptr, &kChoices, 1178, 407, nullptr},
    {1015, 1, kBind15, 1, nullptr, &kChoices, 1181, 406, nullptr},
    {1190, 1, kBind16, 7, nullptr, nullptr, 1190, 440, nullptr},
    {1191, 1, kBind17, 7, nullptr, nullptr, 1191, 412, nullptr},
    {5167, 0, nullptr, 6, nullptr, &kButton519_15, -3, -3, &kAlways},
    {1699, 1, kBind18, 1, nullptr, &kChoices, 1698, 408, nullptr},
    {5354, 1, kBind19, 6, uiDspPap_ModeButtonHandler, &kButton533_22, 5354, -3, &kAlways},
    {1187, 0, nullptr, 0, uiBitmap_PictureHandler, nullptr, -3, -3, &kAlways},
    {1186, 0, nullptr, 0, uiBitmap_PictureHandler, nullptr, -3, -3, &kAlways},
    {-3, 24, kBind20, 0, nullptr, nullptr, -3, -3, nullptr},
    {1014, 1, kBind21, 1, nullptr, &kChoices, 1180, 5051, nullptr},
    {1105, 0, nullptr, 0, uiBitmap_PictureHandler, &kBitmap1013, -3, -3, nullptr},
    {1762, 0, nullptr, 0, uiBitmap_PictureHandler, &kBitmap1016, -3, -3, nullptr},
    {1763, 0, nullptr, 0, uiBitmap_PictureHandler, &kBitmap1012, -3, -3, nullptr},
    {5487, 0, nullptr, 6, nullptr, &kButton929_32, -3, -3, &kAlways},
    {5488, 0, nullptr, 6, nullptr, &kButton930_33, -3, -3, &kAlways},
    {5489, 0, nullptr, 6, nullptr, &kButton931_30, -3, -3, &kAlways},
    {1649, 0, nullptr, 6, nullptr, &kButton531_31, -3, -3, &kAlways},
};
// Each measured item takes four rows here. Item 351, for one, has edit 5170, spin box 5171 and the
// texts 5169 and 5172, all on kBind23. Moving such a field to another item means changing all
// four, or the parts would show different settings.
const CONTROLDEF kTab15[] = {
    {5168, 1, kBind22, 7, nullptr, nullptr, 5168, 415, nullptr},
    {5198, 0, nullptr, 0, uiDspOpt_Tab15IconHandler, nullptr, -3, -3, nullptr},
    {5197, 0, nullptr, 0, uiDspOpt_Tab15IconHandler, nullptr, -3, -3, nullptr},
    {5170, 1, kBind23, 4, nullptr, &kEditCell15_5170, -3, -3, nullptr},
    {5175, 1, kBind24, 4, nullptr, &kEditCell15_5175, -3, -3, nullptr},
    {5169, 1, kBind23, 10, uiDspOpt_Tab15LabelHandler, &kStateText, -3, 410, nullptr},
    {5174, 1, kBind24, 10, uiDspOpt_Tab15LabelHandler, &kStateText, -3, 412, nullptr},
    {5171, 1, kBind23, 9, nullptr, &kSpin15_5171, -3, -3, nullptr},
    {5176, 1, kBind24, 9, nullptr, &kSpin15_5176, -3, -3, nullptr},
    {5172, 1, kBind23, 10, nullptr, &kStateText, -3, -3, nullptr},
    {5178, 1, kBind24, 10, nullptr, &kStateText, -3, -3, nullptr},
    {5179, 1, kBind25, 7, nullptr, nullptr, 5179, 402, nullptr},
    {5181, 1, kBind26, 1, nullptr, &kChoices, 5180, 406, nullptr},
    {5196, 1, kBind26, 0, uiDspOpt_Tab15IconHandler, nullptr, -3, -3, nullptr},
    {5183, 1, kBind27, 4, nullptr, &kEditCell15_5183, -3, -3, nullptr},
    {5188, 1, kBind28, 4, nullptr, &kEditCell15_5188, -3, -3, nullptr},
    {5182, 1, kBind27, 10, uiDspOpt_Tab15LabelHandler, &kStateText, -3, 419, nullptr},
    {5187, 1, kBind28, 10, uiDspOpt_Tab15LabelHandler, &kStateText, -3, 417, nullptr},
    {5184, 1, kBind27, 9, nullptr, &kSpin15_5184, -3, -3, nullptr},
    {5189, 1, kBind28, 9, nullptr, &kSpin15_5189, -3, -3, nullptr},
    {5185, 1, kBind27, 10, nullptr, &kStateText, -3, -3, nullptr},
    {5190, 1, kBind28, 10, nullptr, &kStateText, -3, -3, nullptr},
};
// A list of control ids ended by UI_NO_ID. TABINFO stores its address without a length, so the end
// mark is the sole sign of where it stops and must stay last when an id is added. A tab without
// such a list has null in its slot.
const INT kLocked15[] = {1335, 1339, UI_NO_ID};
// The first row has -3 in place of a control id and hands the dialog as a whole to
// uiDspFll_DialogHandler. In the margin rows the control ids do not follow the items: item 1826
// belongs to edit 1681 and spin box 1682, item 1827 to 1676 and 1677. Pair them by their binding
// list, not by their number.
const CONTROLDEF kTab30[] = {
    {-3, 0, nullptr, 0, uiDspFll_DialogHandler, nullptr, -3, -3, nullptr},
    {1691, 1, kBind29, 5, nullptr, &kRadio1691, -3, -3, nullptr},
    {1692, 1, kBind29, 5, nullptr, &kRadio1691, -3, -3, nullptr},
    {1657, 1, kBind29, 11, nullptr, nullptr, -3, -3, nullptr},
    {1653, 1, kBind29, 13, nullptr, &kPicture, -3, -3, nullptr},
    {1658, 1, kBind30, 7, nullptr, nullptr, 1658, 415, nullptr},
    {1361, 1, kBind31, 2, uiDspFll_PaperListHandler, &kChoices, 1660, 402, nullptr},
    {1674, 0, nullptr, 5, uiDspFll_UnitRadioHandler, nullptr, -3, 413, nullptr},
    {1690, 0, nullptr, 5, uiDspFll_UnitRadioHandler, nullptr, -3, 404, nullptr},
    {1666, 1, kBind32, 4, uiDspFll_MarginEditHandler, &kEditCell30_1666, -3, -3, nullptr},
    {1681, 1, kBind33, 4, uiDspFll_MarginEditHandler, &kEditCell30_1681, -3, -3, nullptr},
    {1676, 1, kBind34, 4, uiDspFll_MarginEditHandler, &kEditCell30_1676, -3, -3, nullptr},
    {1686, 1, kBind35, 4, uiDspFll_MarginEditHandler, &kEditCell30_1686, -3, -3, nullptr},
    {1667, 1, kBind32, 9, uiDspFll_MarginSpinHandler, &kSpin30_1667, -3, -3, nullptr},
    {1677, 1, kBind34, 9, uiDspFll_MarginSpinHandler, &kSpin30_1677, -3, -3, nullptr},
    {1682, 1, kBind33, 9, uiDspFll_MarginSpinHandler, &kSpin30_1682, -3, -3, nullptr},
    {1687, 1, kBind35, 9, uiDspFll_MarginSpinHandler, &kSpin30_1687, -3, -3, nullptr},
    {1661, 0, nullptr, 0, uiDspFll_SideIconHandler, nullptr, -3, -3, nullptr},
    {1662, 0, nullptr, 0, uiDspFll_SideIconHandler, nullptr, -3, -3, nullptr},
    {1663, 0, nullptr, 0, uiDspFll_SideIconHandler, nullptr, -3, -3, nullptr},
    {1664, 0, nullptr, 0, uiDspFll_SideIconHandler, nullptr, -3, -3, nullptr},
    {1090, 0, nullptr, 6, uiDspFll_DefaultsButtonHandler, &uiCtBtn_DefaultsDef, -3, -3, nullptr},
    {1092, 0, nullptr, 6, uiDspFll_OkButtonHandler, &uiCtBtn_OkDef, -3, -3, nullptr},
};
const INT kLocked30[] = {1652, 1659, 1665, 1680, 1675, 1685, UI_NO_ID};
// All three rows bind item 382: the combo that edits it, and two pictures of family 0 that are
// left to uiDspOpt_Tab31IconHandler.
const CONTROLDEF kTab31[] = {
    {1648, 1, kBind36, 1, nullptr, &kChoices, 1647, 402, nullptr},
    {1645, 1, kBind36, 0, uiDspOpt_Tab31IconHandler, nullptr, -3, -3, nullptr},
    {1646, 1, kBind36, 0, uiDspOpt_Tab31IconHandler, nullptr, -3, -3, nullptr},
};
// No row here binds an item, so nothing passes between these controls and the settings through the
// table. The three handlers have to fetch and store the name and the comment themselves.
const CONTROLDEF kTab32[] = {
    {1698, 0, nullptr, 1, uiDspUad_OnNameCombo, &kChoices, -3, -3, &kAlways},
    {1700, 0, nullptr, 4, uiDspUad_OnCommentEdit, nullptr, -3, -3, &kAlways},
    {1092, 0, nullptr, 6, uiDspUad_OnOk, &uiCtBtn_OkDef, -3, -3, &kAlways},
};
// As in kTab32, all binding counts are 0 and the work is done in the handlers. The OK and Cancel
// rows pass the family's button definitions and a handler of the dialog as well, so the dialog has
// its say before its list of favourites is kept or dropped.
const CONTROLDEF kTab33[] = {
    {1707, 0, nullptr, 2, uiDspUed_OnList, &kChoices, -3, -3, &kAlways},
    {1710, 0, nullptr, 6, uiDspUed_OnUp, nullptr, -3, -3, nullptr},
    {1709, 0, nullptr, 6, uiDspUed_OnDown, nullptr, -3, -3, nullptr},
    {1708, 0, nullptr, 6, uiDspUed_OnDelete, nullptr, -3, -3, nullptr},
    {1705, 0, nullptr, 4, uiDspUed_OnNameEdit, nullptr, -3, -3, nullptr},
    {1702, 0, nullptr, 4, uiDspUed_OnCommentEdit, nullptr, -3, -3, nullptr},
    {1715, 0, nullptr, 6, uiDspUed_OnImport, &kFile1715, -3, -3, nullptr},
    {1716, 0, nullptr, 6, uiDspUed_OnExport, &kFile1716, -3, -3, nullptr},
    {1092, 0, nullptr, 6, uiDspUed_OnOk, &uiCtBtn_OkDef, -3, -3, &kAlways},
    {1091, 0, nullptr, 6, uiDspUed_OnCancel, &uiCtBtn_CancelDef, -3, -3, &kAlways},
};
// Control ids mean something within one dialog only. 1006 is a button here, while it is a combo in
// kTab00 and in kTab14, and 1035 is a check box here but a radio button there in kTab00. A search
// for an id therefore has to start from the right table, and a row copied to another table needs
// its id looked at.
const CONTROLDEF kTab01[] = {
    {1016, 1, kBind37, 1, nullptr, &kChoices, 1182, 409, nullptr},
    {1017, 1, kBind38, 1, nullptr, &kChoices, 1183, 410, nullptr},
    {1004, 1, kBind39, 6, nullptr, &kButton534_21, -3, -3, &kAlways},
    {1006, 1, kBind40, 6, nullptr, &kButton534_21, -3, -3, &kAlways},
    {1013, 1, kBind41, 1, nullptr, &kChoices, 1180, 407, nullptr},
    {5434, 1, kBind42, 1, nullptr, &kChoices, 5433, 407, nullptr},
    {1031, 1, kBind43, 7, nullptr, nullptr, 1031, 403, nullptr},
    {1190, 1, kBind44, 14, nullptr, nullptr, -3, -3, nullptr},
    {1002, 0, nullptr, 6, nullptr, &kButton508_14, -3, -3, &kAlways},
    {1015, 2, kBind45, 1, uiDspOpt_Item472ComboHandler, &kChoices, 1181, 408, nullptr},
    {5432, 1, kBind46, 1, nullptr, &kChoices, 5431, 408, nullptr},
    {5428, 1, kBind47, 1, nullptr, &kChoices, 5427, 408, nullptr},
    {1018, 1, kBind48, 1, nullptr, &kChoices, 1184, 408, nullptr},
    {1019, 1, kBind49, 1, nullptr, &kChoices, 1185, 408, nullptr},
    {5430, 1, kBind50, 1, nullptr, &kChoices, 5429, 408, nullptr},
    {1003, 1, kBind51, 6, uiDspOpt_AutoOpenButtonHandler, &kButton532_20, -3, -3, &kAlways},
    {1187, 0, nullptr, 0, uiBitmap_PictureHandler, nullptr, -3, -3, &kAlways},
    {1186, 0, nullptr, 0, uiBitmap_PictureHandler, nullptr, -3, -3, &kAlways},
    {-3, 24, kBind20, 0, nullptr, nullptr, -3, -3, nullptr},
    {1032, 1, kBind52, 7, nullptr, nullptr, 1032, 406, nullptr},
    {1021, 1, kBind53, 1, nullptr, &kChoices, 1190, 407, nullptr},
    {1022, 1, kBind54, 1, nullptr, &kChoices, 1191, 440, nullptr},
    {1023, 1, kBind55, 1, nullptr, &kChoices, 1192, 465, nullptr},
    {1033, 1, kBind56, 7, nullptr, nullptr, 1033, 421, nullptr},
    {1035, 1, kBind57, 7, nullptr, nullptr, 1035, 411, nullptr},
    {5395, 1, kBind58, 10, nullptr, &kStateText, 5395, -3, &kAlways},
};
// Two like groups of edit, spin box and scroll bar, one on kBind61 and one on kBind62. All six
// rows bind four items and use uiDspGrp_SetSelectHandler, so a member added to a group needs both
// the list of four and that handler.
const CONTROLDEF kTab10[] = {
    {1213, 1, kBind59, 1, nullptr, &kChoices, 1214, 402, nullptr},
    {1210, 1, kBind60, 1, nullptr, &kChoices, 1209, 409, nullptr},
    {1094, 4, kBind61, 4, uiDspGrp_SetSelectHandler, &kEditCell10_1094, 1173, 416, nullptr},
    {5355, 4, kBind61, 9, uiDspGrp_SetSelectHandler, &kSpin10_5355, -3, -3, nullptr},
    {1097, 4, kBind61, 8, uiDspGrp_SetSelectHandler, &kScrollForward, -3, -3, nullptr},
    {1100, 0, nullptr, 0, uiBitmap_PictureHandler, &kBitmap5359, -3, -3, nullptr},
    {1099, 4, kBind62, 4, uiDspGrp_SetSelectHandler, &kEditCell10_1099, 1106, 405, nullptr},
    {5356, 4, kBind62, 9, uiDspGrp_SetSelectHandler, &kSpin10_5356, -3, -3, nullptr},
    {1101, 4, kBind62, 8, uiDspGrp_SetSelectHandler, &kScrollForward, -3, -3, nullptr},
    {1102, 0, nullptr, 0, uiBitmap_PictureHandler, &kBitmap5360, -3, -3, nullptr},
};
// Spin box 1029 belongs to edit 1204, as both bind item 268, and spin box 1206 belongs to edit
// 1010, on item 269. The neighbouring numbers 1204 and 1206 suggest another pairing, so go by the
// binding list. The unit buttons 1757 and 1758 share item 36889 with control 1756.
const CONTROLDEF kTab14[] = {
    {1006, 1, kBind63, 1, nullptr, &kChoices, -3, -3, nullptr},
    {1201, 1, kBind52, 7, nullptr, nullptr, 1201, 408, nullptr},
    {1204, 1, kBind64, 4, nullptr, &kEditCell14_1204, 1202, 407, nullptr},
    {1010, 1, kBind65, 4, nullptr, &kEditCell14_1010, 1203, 406, nullptr},
    {1029, 1, kBind64, 9, nullptr, &kSpin14_1029, -3, -3, nullptr},
    {1206, 1, kBind65, 9, nullptr, &kSpin14_1206, -3, -3, nullptr},
    {1208, 1, kBind64, 10, nullptr, &kStateText, -3, -3, nullptr},
    {1209, 1, kBind65, 10, nullptr, &kStateText, -3, -3, nullptr},
    {1199, 0, nullptr, 0, uiBitmap_PictureHandler, nullptr, -3, -3, nullptr},
    {1205, 0, nullptr, 0, uiBitmap_PictureHandler, nullptr, -3, -3, nullptr},
    {1207, 1, kBind64, 10, nullptr, &kStateText, -3, -3, nullptr},
    {1210, 1, kBind65, 10, nullptr, &kStateText, -3, -3, nullptr},
    {-3, 24, kBind20, 0, nullptr, nullptr, -3, -3, nullptr},
    {1756, 1, kBind66, 14, nullptr, nullptr, -3, -3, nullptr},
    {1757, 1, kBind66, 14, uiCom_UnitRadioProc, &kRadio1757, -3, 413, nullptr},
    {1758, 1, kBind66, 14, uiCom_UnitRadioProc, &kRadio1757, -3, 404, nullptr},
};
const INT kLocked14[] = {1200, UI_NO_ID};
// Controls 1532, 1521 and 1531 share uiDspOpt_ModelHiddenHandler, though 1532 has no item, so all
// three have to be kept on it together. Combos 1529 and 1007 edit items 8 and 7, the same ones as
// combos 1006 and 1009 of kTab00.
const CONTROLDEF kTab20[] = {
    {1532, 0, nullptr, 0, uiDspOpt_ModelHiddenHandler, nullptr, -3, -3, nullptr},
    {1521, 1, kBind67, 7, uiDspOpt_ModelHiddenHandler, nullptr, 1521, 403, nullptr},
    {1531, 1, kBind68, 7, uiDspOpt_ModelHiddenHandler, nullptr, 1531, 421, nullptr},
    {1520, 1, kBind69, 7, nullptr, nullptr, 1520, 411, nullptr},
    {1529, 1, kBind7, 1, uiDspOpt_PaperChoiceHandler, &kChoices, 1528, 402, nullptr},
    {1007, 1, kBind14, 1, nullptr, &kChoices, 1175, 407, nullptr},
    {1530, 1, kBind70, 10, nullptr, &kChoiceText, 1176, -3, nullptr},
    {1009, 1, kBind71, 1, nullptr, &kChoices, 1177, 413, nullptr},
    {1524, 0, nullptr, 10, uiDspOpt_PaperNoteHandler, &kNoText, -3, -3, nullptr},
    {1527, 0, nullptr, 0, uiBitmap_PictureHandler, nullptr, -3, -3, nullptr},
    {-3, 24, kBind20, 0, nullptr, nullptr, -3, -3, nullptr},
};
const INT kLocked20[] = {1522, 1523, UI_NO_ID};
// The three combos edit items that pages show too: 332 on kTab00, 333 on kTab02 and 388 on kTab01.
// Item 332 is bound a second time by control 1572, whose handler uiDspCom_ConditionalNoteHandler
// can thus look at the value the combo 1558 sets.
const CONTROLDEF kTab21[] = {
    {1558, 1, kBind15, 1, nullptr, &kChoices, 1557, 421, nullptr},
    {1560, 1, kBind72, 1, nullptr, &kChoices, 1559, 409, nullptr},
    {1562, 1, kBind38, 1, nullptr, &kChoices, 1561, 410, nullptr},
    {1556, 0, nullptr, 0, uiBitmap_PictureHandler, nullptr, -3, -3, &kAlways},
    {-3, 24, kBind20, 0, nullptr, nullptr, -3, -3, nullptr},
    {1572, 1, kBind15, 11, uiDspCom_ConditionalNoteHandler, nullptr, -3, -3, nullptr},
};
// Edits 1558 and 1552 pass no family data, so there is no EDITDEF with rules or a format behind
// them; their handlers stand in for it. Edits 1557 and 1791 have both a definition and
// uiDspSec_CheckedEditHandler.
const CONTROLDEF kTab22[] = {
    {1544, 1, kBind73, 14, uiDspSec_GroupTitleHandler, nullptr, -3, -3, nullptr},
    {1549, 1, kBind74, 4, uiDspSec_ModeFieldHandler, &kEditCell22_1549, 1545, -3, &kNoEffect},
    {1550, 1, kBind75, 4, uiDspSec_ModeFieldHandler, &kEditCell22_1550, 1546, -3, &kNoEffect},
    {1557, 1, kBind76, 4, uiDspSec_CheckedEditHandler, &kEditCell22_1557, 1551, 404, nullptr},
    {1791, 1, kBind77, 4, uiDspSec_CheckedEditHandler, &kEditCell22_1791, 1790, 404, nullptr},
    {1559, 1, kBind76, 14, nullptr, nullptr, -3, -3, nullptr},
    {1558, 2, kBind78, 4, uiDspSec_DigitsEditHandler, nullptr, 1556, 405, nullptr},
    {1560, 2, kBind78, 14, nullptr, nullptr, -3, -3, nullptr},
    {1553, 1, kBind79, 1, nullptr, &kChoices, 1547, 418, nullptr},
    {1552, 1, kBind80, 4, uiDspSec_LengthEditHandler, nullptr, 1548, 409, nullptr},
};
// Id 1544 is in this list and also has a row in kTab22, unlike the ids in the other lists of this
// kind, which have no row in their tables.
const INT kLocked22[] = {1544, 1555, UI_NO_ID};
// Scroll bar 1104 and edit 1103 name the same label, 1107, since both belong to the set bound by
// kBind82. Spin box 5165 borrows uiDspPap_SpinHandler, the handler that the copies spin box of
// kTab00 uses, so a change to that handler is felt on this tab as well.
const CONTROLDEF kTab02[] = {
    {1081, 1, kBind81, 1, nullptr, &kChoices, 1078, 409, nullptr},
    {1090, 0, nullptr, 6, uiDspGrp_DefaultsButtonHandler, &uiCtBtn_DefaultsDef, -3, -3, nullptr},
    {1282, 0, nullptr, 0, uiBitmap_PictureHandler, nullptr, -3, -3, &kAlways},
    {1150, 4, kBind82, 10, uiDspGrp_SetSelectHandler, &kStateText, -3, -3, nullptr},
    {1151, 4, kBind82, 10, uiDspGrp_SetSelectHandler, &kStateText, -3, -3, nullptr},
    {1104, 4, kBind82, 8, uiDspGrp_SetSelectHandler, &kScrollForward, 1107, 406, nullptr},
    {1103, 4, kBind82, 4, uiDspGrp_SetSelectHandler, &kEditCell2_1103, 1107, 406, nullptr},
    {5159, 4, kBind82, 9, uiDspGrp_SetSelectHandler, &kSpin2_5159, -3, -3, nullptr},
    {1765, 1, kBind83, 7, nullptr, nullptr, 1765, 412, nullptr},
    {1080, 1, kBind72, 1, nullptr, &kChoices, 1077, 414, nullptr},
    {5161, 1, kBind84, 1, nullptr, &kChoices, 5162, 411, nullptr},
    {5164, 1, kBind85, 4, nullptr, &kEditCell2_5164, -3, -3, nullptr},
    {5163, 1, kBind85, 10, uiDspGrp_Item355LabelHandler, &kStateText, -3, 402, nullptr},
    {5165, 1, kBind85, 9, uiDspPap_SpinHandler, &kSpin2_5165, -3, -3, nullptr},
    {5166, 1, kBind85, 10, nullptr, &kStateText, -3, -3, nullptr},
};
const INT kLocked02[] = {1575, UI_NO_ID};
// Edit 1551 has no item and is filled by uiDspStp_LabelPreviewHandler. The id in the last row,
// 1451, must stay equal to UI_STAMP_PAGE_PREVIEW, since uiStamp_PreviewHandler serves this static
// and the editor's and has those two constants to tell them apart.
const CONTROLDEF kTab17[] = {
    {1764, 1, kBind86, 1, nullptr, &kChoices, 1763, 402, nullptr},
    {1547, 1, kBind87, 7, nullptr, nullptr, 1547, 410, nullptr},
    {1548, 1, kBind88, 4, nullptr, &kEditCell17_1548, 5160, 408, nullptr},
    {1549, 1, kBind89, 7, nullptr, nullptr, 1549, 440, nullptr},
    {1550, 1, kBind90, 7, nullptr, nullptr, 1550, 413, nullptr},
    {1551, 0, nullptr, 4, uiDspStp_LabelPreviewHandler, nullptr, -3, -3, nullptr},
    {5216, 1, kBind91, 1, nullptr, &kChoices, 5215, 403, nullptr},
    {5217, 1, kBind92, 7, nullptr, nullptr, 5217, 405, nullptr},
    {1454, 0, nullptr, 6, nullptr, &kButton525_18, -3, -3, nullptr},
    {1455, 0, nullptr, 6, nullptr, &kButton525_19, -3, -3, nullptr},
    {1456, 0, nullptr, 6, nullptr, &kButton536_27, -3, -3, nullptr},
    {1451, 0, nullptr, 0, uiStamp_PreviewHandler, nullptr, -3, -3, &kAlways},
};
const INT kLocked17[] = {1364, UI_NO_ID};
// One table for both ways into the stamp editor, a new stamp and the job's stamp; what differs
// between them cannot be said in a row and is left to the handlers. In the position group just the
// first button, 1437, names a handler. In the colour group the seven standard buttons have one,
// and 1425 for the stamp's own colour has none. The preview's id, 1453, must match
// UI_STAMP_EDITOR_PREVIEW.
const CONTROLDEF kTab18[] = {
    {-3, 0, nullptr, 0, uiDspStp_PageHandler, nullptr, -3, -3, nullptr},
    {1369, 1, kBind93, 4, nullptr, &kEditCell18_1369, 1370, 411, nullptr},
    {1388, 1, kBind88, 4, uiDspStp_OnTextEdit, &kEditCell18_1388, 1389, 405, nullptr},
    {1371, 1, kBind94, 1, uiDspStp_OnFontCombo, &kChoices, 1393, -3, nullptr},
    {1390, 1, kBind95, 1, nullptr, &kChoices, 1394, 403, nullptr},
    {1435, 1, kBind96, 7, nullptr, nullptr, -3, -3, nullptr},
    {1436, 1, kBind97, 7, nullptr, nullptr, -3, -3, nullptr},
    {1405, 1, kBind98, 7, nullptr, nullptr, 1405, 419, nullptr},
    {1368, 1, kBind99, 7, nullptr, nullptr, 1368, 410, nullptr},
    {1410, 1, kBind100, 5, uiDspStp_OnColorRadio, &kRadio1410, 1447, 421, nullptr},
    {1411, 1, kBind100, 5, uiDspStp_OnColorRadio, &kRadio1410, -3, -3, nullptr},
    {1412, 1, kBind100, 5, uiDspStp_OnColorRadio, &kRadio1410, -3, -3, nullptr},
    {1413, 1, kBind100, 5, uiDspStp_OnColorRadio, &kRadio1410, -3, -3, nullptr},
    {1414, 1, kBind100, 5, uiDspStp_OnColorRadio, &kRadio1410, -3, -3, nullptr},
    {1415, 1, kBind100, 5, uiDspStp_OnColorRadio, &kRadio1410, -3, -3, nullptr},
    {1416, 1, kBind100, 5, uiDspStp_OnColorRadio, &kRadio1410, -3, -3, nullptr},
    {1425, 1, kBind100, 5, nullptr, &kRadio1410, -3, -3, nullptr},
    {1424, 1, kBind101, 6, uiDspStp_OnColorButton, nullptr, -3, -3, nullptr},
    {1398, 1, kBind102, 5, nullptr, &kRadio1398, -3, -3, nullptr},
    {1373, 1, kBind102, 5, nullptr, &kRadio1398, -3, -3, nullptr},
    {1392, 1, kBind102, 5, nullptr, &kRadio1398, -3, -3, nullptr},
    {1383, 1, kBind103, 12, nullptr, &kTrack1383, -3, -3, nullptr},
    {1399, 1, kBind103, 9, nullptr, &kSpin18_1399, -3, -3, nullptr},
    {1397, 1, kBind103, 4, nullptr, &kEditCell18_1397, -3, -3, nullptr},
    {1437, 1, kBind86, 5, uiDspStp_PositionHandler, &kRadio1437, -3, -3, nullptr},
    {1438, 1, kBind86, 5, nullptr, &kRadio1437, -3, -3, nullptr},
    {1439, 1, kBind86, 5, nullptr, &kRadio1437, -3, -3, nullptr},
    {1440, 1, kBind86, 5, nullptr, &kRadio1437, -3, -3, nullptr},
    {1441, 1, kBind86, 5, nullptr, &kRadio1437, -3, -3, nullptr},
    {1442, 1, kBind86, 5, nullptr, &kRadio1437, -3, -3, nullptr},
    {1443, 1, kBind86, 5, nullptr, &kRadio1437, -3, -3, nullptr},
    {1444, 1, kBind86, 5, nullptr, &kRadio1437, -3, -3, nullptr},
    {1445, 1, kBind86, 5, nullptr, &kRadio1437, -3, -3, nullptr},
    {1408, 0, nullptr, 6, uiDspStp_OnSave, &uiCtBtn_OkDef, -3, -3, &kAlways},
    {1406, 0, nullptr, 6, uiDspStp_DefaultStampButtonHandler, nullptr, -3, -3, nullptr},
    {1453, 0, nullptr, 0, uiStamp_PreviewHandler, nullptr, -3, -3, &kAlways},
};
const INT kLocked18[] = {1374, 1400, 1401, 1402, 1403, 1404, 1385, 1367, 1386, 1387, 1365, UI_NO_ID};
// List 1578 and check box 1369 work on the six element switches, and the radio buttons 1603 to
// 1608 on a list of six as well, so their handlers must agree on which element is the current one.
// Most of the remaining controls go through uiDspHdr_LockedControlHandler, the defaults button
// 1614 included.
const CONTROLDEF kTab27[] = {
    {-3, 0, nullptr, 0, uiDspHdr_DialogHandler, nullptr, -3, -3, nullptr},
    {1579, 1, kBind104, 0, nullptr, nullptr, -3, -3, nullptr},
    {1578, 6, kBind105, 2, uiDspHdr_ElementListHandler, &kHeaderElements, -3, -3, nullptr},
    {1369, 6, kBind105, 7, uiDspHdr_ElementCheckHandler, nullptr, -3, -3, nullptr},
    {1603, 6, kBind106, 5, uiDspHdr_PositionRadioHandler, &kRadio1603, -3, -3, nullptr},
    {1604, 6, kBind106, 5, uiDspHdr_PositionRadioHandler, &kRadio1603, -3, -3, nullptr},
    {1605, 6, kBind106, 5, uiDspHdr_PositionRadioHandler, &kRadio1603, -3, -3, nullptr},
    {1606, 6, kBind106, 5, uiDspHdr_PositionRadioHandler, &kRadio1603, -3, -3, nullptr},
    {1607, 6, kBind106, 5, uiDspHdr_PositionRadioHandler, &kRadio1603, -3, -3, nullptr},
    {1608, 6, kBind106, 5, uiDspHdr_PositionRadioHandler, &kRadio1603, -3, -3, nullptr},
    {1587, 1, kBind10, 5, uiDspHdr_LockedControlHandler, &kRadio1587, 1586, 421, nullptr},
    {1588, 1, kBind10, 5, uiDspHdr_LockedControlHandler, &kRadio1587, -3, -3, nullptr},
    {1589, 1, kBind10, 5, uiDspHdr_LockedControlHandler, &kRadio1587, -3, -3, nullptr},
    {1590, 1, kBind10, 5, uiDspHdr_LockedControlHandler, &kRadio1587, -3, -3, nullptr},
    {1591, 1, kBind10, 5, uiDspHdr_LockedControlHandler, &kRadio1587, -3, -3, nullptr},
    {1592, 1, kBind10, 5, uiDspHdr_LockedControlHandler, &kRadio1587, -3, -3, nullptr},
    {1593, 1, kBind10, 5, uiDspHdr_LockedControlHandler, &kRadio1587, -3, -3, nullptr},
    {1581, 1, kBind107, 1, uiDspHdr_FaceComboHandler, &kChoices, 1580, 409, nullptr},
    {1583, 1, kBind108, 1, uiDspHdr_LockedControlHandler, &kChoices, 1582, 403, nullptr},
    {1584, 1, kBind109, 7, uiDspHdr_LockedControlHandler, nullptr, -3, -3, nullptr},
    {1585, 1, kBind110, 7, uiDspHdr_LockedControlHandler, nullptr, -3, -3, nullptr},
    {1614, 0, nullptr, 6, uiDspHdr_LockedControlHandler, &uiCtBtn_DefaultsDef, -3, -3, nullptr},
};
const INT kLocked27[] = {1609, 1612, 1610, 1611, 1613, UI_NO_ID};
// The label of a number field hangs on the spin box here and not on the edit: 5343 names 5341,
// while edit 5342 has -3. Text 5341 has a row of its own too, because it is bound to item 457 and
// shows its state. The fields 5369, 5370 and 5368 are built the same way on item 468.
const CONTROLDEF kTab03[] = {
    {-3, 0, nullptr, 0, uiDspOpt_ModelControlsHandler, nullptr, -3, -3, nullptr},
    {5328, 1, kBind111, 1, nullptr, &kChoices, 5327, 403, nullptr},
    {5342, 1, kBind112, 4, nullptr, &kEditCell3_5342, -3, -3, nullptr},
    {5343, 1, kBind112, 9, nullptr, &kSpin3_5343, 5341, 405, nullptr},
    {5341, 1, kBind112, 10, nullptr, &kStateText, -3, 405, nullptr},
    {5330, 1, kBind113, 1, nullptr, &kChoices, 5329, 421, nullptr},
    {5331, 1, kBind114, 7, nullptr, nullptr, 5331, 416, nullptr},
    {5332, 1, kBind115, 4, nullptr, &kEditCell3_5332, 5333, 408, nullptr},
    {5353, 1, kBind116, 1, nullptr, &kChoices, 5352, 409, nullptr},
    {5441, 1, kBind117, 1, nullptr, &kChoices, 5440, 404, nullptr},
    {5362, 1, kBind118, 1, nullptr, &kChoices, 5361, 410, nullptr},
    {5369, 1, kBind119, 4, nullptr, &kEditCell3_5369, -3, -3, nullptr},
    {5370, 1, kBind119, 9, nullptr, &kSpin3_5370, 5368, 415, nullptr},
    {5368, 1, kBind119, 10, nullptr, &kStateText, -3, 415, nullptr},
    {5364, 1, kBind120, 1, nullptr, &kChoices, 5363, 407, nullptr},
    {5365, 1, kBind121, 7, nullptr, nullptr, 5365, 411, nullptr},
    {5367, 1, kBind122, 4, nullptr, &kEditCell3_5367, 5366, 413, nullptr},
    {5372, 1, kBind123, 1, nullptr, &kChoices, 5371, 406, nullptr},
    {5443, 1, kBind124, 1, nullptr, &kChoices, 5442, 462, nullptr},
};
// List 1032 and combo 1061 work as a pair: the first shows the 16 items with their values, the
// second offers the choices. Items 11 and 484 are not among the 16 and have edits and spin boxes
// of their own, so they need their own rows.
const CONTROLDEF kTab04[] = {
    {1032, 16, kBind125, 2, uiDspDetail_ItemListHandler, &kSummary, -3, -3, &kAlways},
    {1061, 16, kBind125, 1, uiDspDetail_ValueListHandler, &kChoices, 1298, 408, &kLabelFollows},
    {5373, 1, kBind126, 4, uiDspDetail_ScaleEditHandler, &kEditCell4_5373, 5372, 419, nullptr},
    {5374, 1, kBind126, 9, nullptr, &kSpin4_5374, -3, -3, nullptr},
    {5451, 1, kBind127, 4, uiDspDetail_DensityEditHandler, &kEditCell4_5451, 5450, 419, nullptr},
    {5452, 1, kBind127, 9, nullptr, &kSpin4_5452, -3, -3, nullptr},
    {5453, 1, kBind127, 12, nullptr, &kTrack5453, -3, -3, nullptr},
    {5454, 0, nullptr, 3, uiBitmap_PictureHandler, &kBitmap5455, -3, -3, &kAlways},
    {1346, 16, kBind125, 11, nullptr, &kFollow1032, -3, -3, &kAlways},
    {1000, 0, nullptr, 6, nullptr, &kButton510_8, 1000, 417, &kAlways},
    {1090, 0, nullptr, 6, uiDspDetail_DefaultsButtonHandler, &uiCtBtn_DefaultsDef, -3, -3, &kAlways},
};
// Picture 1217 is of family 3 with null as its data, whereas picture 5454 of kTab04 names a fixed
// bitmap. With null, uiBitmap_PictureHandler gets no bitmap id from the row.
const CONTROLDEF kTab08[] = {
    {1353, 1, kBind128, 6, nullptr, &kDocument, -3, -3, nullptr},
    {1217, 0, nullptr, 3, uiBitmap_PictureHandler, nullptr, -3, -3, &kAlways},
    {5150, 1, kBind129, 10, nullptr, &kStateText, 5150, -3, nullptr},
    {1792, 1, kBind130, 10, nullptr, &kStateText, 1792, -3, nullptr},
};
// Four buttons lead on to further dialogs: 5381 to tab 23, 1064 to tab 25, 1065 to tab 26 and 5448
// to tab 24. Of these, 5381 alone binds an item, 36895. The user name edit 1343 and combo 1062
// both have handlers, as the name comes from a list of items and not from one.
const CONTROLDEF kTab05[] = {
    {5378, 1, kBind131, 7, nullptr, nullptr, 5378, 410, nullptr},
    {5380, 1, kBind132, 1, nullptr, &kChoices, 5379, 413, nullptr},
    {5381, 1, kBind133, 6, nullptr, &kButton5396_23, -3, 415, &kLabelFollows},
    {1062, 1, kBind134, 1, uiDspInt_NameSourceHandler, &kChoices, 1300, 465, &kLabelFollows},
    {1343, 4, kBind135, 4, uiDspInt_UserNameEditHandler, &kEditCell5_1343, 1299, 437, &kLabelFollows},
    {5384, 1, kBind136, 1, nullptr, &kChoices, 5383, 416, nullptr},
    {5386, 1, kBind137, 1, nullptr, &kChoices, 5385, 408, nullptr},
    {5388, 1, kBind138, 1, nullptr, &kChoices, 5387, 421, nullptr},
    {5390, 1, kBind139, 1, nullptr, &kChoices, 5389, 403, nullptr},
    {5393, 1, kBind140, 1, nullptr, &kChoices, 5392, 409, nullptr},
    {5394, 1, kBind141, 10, nullptr, &kStateText, 5394, -3, nullptr},
    {5458, 1, kBind142, 1, nullptr, &kChoices, 5457, 407, nullptr},
    {1064, 0, nullptr, 6, nullptr, &kButton513_25, -3, -3, &kAlways},
    {1065, 0, nullptr, 6, nullptr, &kButton514_26, -3, -3, &kAlways},
    {5448, 0, nullptr, 6, nullptr, &kButton5447_24, -3, -3, &kAlways},
    {1090, 0, nullptr, 6, uiDspInt_DefaultsButtonHandler, &uiCtBtn_DefaultsDef, -3, -3, &kAlways},
};
// Combo 1268 carries all 80 items, while list 1223 beside it binds none. The paper chosen in the
// list has to be turned into one of the 80 by the two handlers, so the order of the list and that
// of kBind143 depend on each other.
const CONTROLDEF kTab25[] = {
    {1223, 0, nullptr, 2, uiDspFtS_PaperListHandler, &kChoices, -3, 410, &kAlways},
    {1268, 80, kBind143, 1, uiDspFtS_StateComboHandler, &kSummary, 1303, 402, nullptr},
    {1307, 0, nullptr, 6, uiDspFtS_OkButtonHandler, &uiCtBtn_OkDef, -3, -3, nullptr},
    {1308, 0, nullptr, 6, nullptr, &uiCtBtn_CancelDef, -3, -3, &kAlways},
    {1309, 0, nullptr, 6, uiDspFtS_DefaultsButtonHandler, nullptr, -3, -3, nullptr},
};
// The OK button passes uiCtBtn_OkDef and no handler, so the button family does all of its work.
// The id of an OK button differs between dialogs, 1306 here, 1307 in kTab25, 1092 in kTab30 and
// 5436 in kTab23; it is the definition that makes it one.
const CONTROLDEF kTab26[] = {
    {1555, 1, kBind144, 1, nullptr, &kChoices, 1701, 408, nullptr},
    {1556, 1, kBind145, 1, nullptr, &kChoices, 1702, 465, nullptr},
    {1553, 1, kBind146, 1, nullptr, &kChoices, 1699, 403, nullptr},
    {1767, 1, kBind147, 4, nullptr, &kEditCell26_1767, 1768, 402, nullptr},
    {1342, 0, nullptr, 6, uiDspUsp_BrowseHandler, nullptr, -3, -3, nullptr},
    {1554, 1, kBind148, 4, nullptr, &kEditCell26_1554, 1700, 405, nullptr},
    {1306, 0, nullptr, 6, nullptr, &uiCtBtn_OkDef, -3, -3, nullptr},
};
const INT kLocked26[] = {1320, UI_NO_ID};
// The row for the dialog as a whole, with -3 for its id, stands last here and not first as in
// kTab03, kTab18, kTab27 and kTab30. Radio buttons 5397 and 5400 are apart in the table because
// the fields of the first choice come between them; their place in kRadioIds5397, not their row,
// gives the choice.
const CONTROLDEF kTab23[] = {
    {5397, 2, kBind149, 5, uiDspInt_ModeControlHandler, &kRadio5397, -3, 416, &kLabelFollows},
    {5399, 2, kBind150, 1, uiDspInt_ModeControlHandler, &kChoices, 5398, 408, &kLabelFollows},
    {5405, 4, kBind151, 4, uiDspInt_IdEditHandler, &kEditCell23_5405, 5404, 407, &kLabelFollows},
    {5407, 5, kBind152, 4, uiDspInt_SecondEditHandler, &kEditCell23_5407, 5406, 405, &kLabelFollows},
    {5409, 2, kBind153, 4, uiDspInt_ModeControlHandler, &kEditCell23_5409, 5408, 404, &kLabelFollows},
    {5400, 2, kBind149, 5, uiDspInt_ModeControlHandler, &kRadio5397, -3, 465, &kLabelFollows},
    {5401, 2, kBind154, 7, uiDspInt_ModeControlHandler, nullptr, 5401, 417, &kLabelFollows},
    {5402, 2, kBind155, 7, uiDspInt_ModeControlHandler, nullptr, 5402, 415, &kLabelFollows},
    {5403, 2, kBind156, 7, uiDspInt_ModeControlHandler, nullptr, 5403, 410, &kLabelFollows},
    {5436, 0, nullptr, 6, nullptr, &uiCtBtn_OkDef, -3, -3, &kLabelFollows},
    {5437, 0, nullptr, 6, nullptr, &uiCtBtn_DefaultsDef, -3, 5136, &kLabelFollows},
    {-3, 0, nullptr, 0, uiDspInt_IdDialogHandler, nullptr, -3, -3, nullptr},
};
// None of these rows binds an item, so the handlers keep the size, the unit and the name on their
// own. The two sizes share one edit handler and one spin handler, which must tell them apart by
// control id: 1010 goes with spin box 1029, and 1011 with 1030. Edit 1011 has a definition of its
// own, and 1010 passes none.
const CONTROLDEF kTab24[] = {
    {1286, 0, nullptr, 2, uiDspUsp_SlotListHandler, &kChoices, -3, 408, &kAlways},
    {1010, 0, nullptr, 4, uiDspUsp_SizeEditHandler, nullptr, -3, 403, nullptr},
    {1029, 0, nullptr, 9, uiDspUsp_SizeSpinHandler, &kSpin24_1029, -3, -3, nullptr},
    {1011, 0, nullptr, 4, uiDspUsp_SizeEditHandler, &kEditCell24_1011, -3, 416, nullptr},
    {1030, 0, nullptr, 9, uiDspUsp_SizeSpinHandler, &kSpin24_1030, -3, -3, nullptr},
    {1565, 0, nullptr, 5, uiDspUsp_UnitRadioHandler, nullptr, -3, 413, &kAlways},
    {1566, 0, nullptr, 5, uiDspUsp_UnitRadioHandler, nullptr, -3, 404, &kAlways},
    {1014, 0, nullptr, 7, uiDspUsp_NameCheckHandler, nullptr, -3, 415, nullptr},
    {1274, 0, nullptr, 10, uiDspUsp_NoHandler, &kStateText, -3, -3, nullptr},
    {1204, 0, nullptr, 4, uiDspUsp_NameEditHandler, nullptr, -3, 405, nullptr},
    {1304, 0, nullptr, 6, uiDspUsp_ButtonHandler, nullptr, -3, -3, nullptr},
    {1306, 0, nullptr, 6, uiDspUsp_ButtonHandler, nullptr, -3, -3, nullptr},
    {1305, 0, nullptr, 6, uiDspUsp_ButtonHandler, nullptr, -3, -3, &kAlways},
};
const INT kLocked24[] = {1320, UI_NO_ID};
// The colours take up eight groups of three rows: a check box, a swatch and a button, the last two
// on one item. Group n, from 0 to 7, has the controls 5243 + 3n to 5245 + 3n, the switch item 1330
// + n and the colour item 445 + n. For n = 7 that gives 5264 to 5266 and the items 1337 and 452.
const CONTROLDEF kTab16[] = {
    {5219, 1, kBind157, 7, nullptr, nullptr, 5219, 415, nullptr},
    {5346, 1, kBind158, 1, nullptr, &kChoices, 5221, 440, nullptr},
    {5351, 1, kBind159, 7, nullptr, nullptr, 5351, 411, nullptr},
    {5220, 1, kBind160, 6, nullptr, &kButton509_10, -3, -3, &kAlways},
    {5222, 1, kBind161, 7, nullptr, nullptr, 5222, 421, nullptr},
    {5223, 1, kBind162, 5, nullptr, &kRadio5223, -3, -3, nullptr},
    {5224, 1, kBind162, 5, nullptr, &kRadio5223, -3, -3, nullptr},
    {5227, 1, kBind163, 4, nullptr, &kEditCell16_5227, -3, -3, nullptr},
    {5228, 1, kBind163, 9, nullptr, &kSpin16_5228, -3, -3, nullptr},
    {5225, 1, kBind163, 10, uiDspPbo_ValueLabelHandler, &kStateText, -3, 409, nullptr},
    {5229, 1, kBind164, 4, nullptr, &kEditCell16_5229, -3, -3, nullptr},
    {5230, 1, kBind164, 9, nullptr, &kSpin16_5230, -3, -3, nullptr},
    {5226, 1, kBind164, 10, uiDspPbo_ValueLabelHandler, &kStateText, -3, 417, nullptr},
    {5350, 2, kBind165, 8, uiDspPbo_ValueScrollHandler, &kScrollBackward, -3, -3, nullptr},
    {5231, 0, nullptr, 0, uiBitmap_PictureHandler, nullptr, -3, -3, nullptr},
    {5232, 0, nullptr, 0, uiBitmap_PictureHandler, nullptr, -3, -3, nullptr},
    {5347, 1, kBind166, 5, nullptr, &kRadio5347, -3, -3, nullptr},
    {5348, 1, kBind166, 5, nullptr, &kRadio5347, -3, -3, nullptr},
    {5243, 1, kBind167, 7, nullptr, nullptr, -3, -3, &kAlways},
    {5244, 1, kBind168, 0, uiDspPbo_SwatchHandler, nullptr, -3, -3, &kAlways},
    {5245, 1, kBind168, 6, uiDspPbo_ColourButtonHandler, nullptr, -3, 465, nullptr},
    {5246, 1, kBind169, 7, nullptr, nullptr, -3, -3, &kAlways},
    {5247, 1, kBind170, 0, uiDspPbo_SwatchHandler, nullptr, -3, -3, &kAlways},
    {5248, 1, kBind170, 6, uiDspPbo_ColourButtonHandler, nullptr, -3, 414, nullptr},
    {5249, 1, kBind171, 7, nullptr, nullptr, -3, -3, &kAlways},
    {5250, 1, kBind172, 0, uiDspPbo_SwatchHandler, nullptr, -3, -3, &kAlways},
    {5251, 1, kBind172, 6, uiDspPbo_ColourButtonHandler, nullptr, -3, 416, nullptr},
    {5252, 1, kBind173, 7, nullptr, nullptr, -3, -3, &kAlways},
    {5253, 1, kBind174, 0, uiDspPbo_SwatchHandler, nullptr, -3, -3, &kAlways},
    {5254, 1, kBind174, 6, uiDspPbo_ColourButtonHandler, nullptr, -3, 413, nullptr},
    {5255, 1, kBind175, 7, nullptr, nullptr, -3, -3, &kAlways},
    {5256, 1, kBind176, 0, uiDspPbo_SwatchHandler, nullptr, -3, -3, &kAlways},
    {5257, 1, kBind176, 6, uiDspPbo_ColourButtonHandler, nullptr, -3, 405, nullptr},
    {5258, 1, kBind177, 7, nullptr, nullptr, -3, -3, &kAlways},
    {5259, 1, kBind178, 0, uiDspPbo_SwatchHandler, nullptr, -3, -3, &kAlways},
    {5260, 1, kBind178, 6, uiDspPbo_ColourButtonHandler, nullptr, -3, 407, nullptr},
    {5261, 1, kBind179, 7, nullptr, nullptr, -3, -3, &kAlways},
    {5262, 1, kBind180, 0, uiDspPbo_SwatchHandler, nullptr, -3, -3, &kAlways},
    {5263, 1, kBind180, 6, uiDspPbo_ColourButtonHandler, nullptr, -3, 402, nullptr},
    {5264, 1, kBind181, 7, nullptr, nullptr, -3, -3, &kAlways},
    {5265, 1, kBind182, 0, uiDspPbo_SwatchHandler, nullptr, -3, -3, &kAlways},
    {5266, 1, kBind182, 6, uiDspPbo_ColourButtonHandler, nullptr, -3, 5051, nullptr},
    {1535, 1, kBind183, 7, nullptr, nullptr, 1535, 406, nullptr},
};
// Text 1223 gets by without a handler, since its definition names the string to show. The three
// texts on kStateText bind no item whose state could be shown, so their handlers have to supply
// the words.
const CONTROLDEF kTab09[] = {
    {1219, 0, nullptr, 10, uiDspVer_OnModelText, &kStateText, -3, -3, &kAlways},
    {1220, 0, nullptr, 10, uiDspVer_OnVersionText, &kStateText, -3, -3, &kAlways},
    {1223, 0, nullptr, 10, nullptr, &kVersionText, -3, -3, &kAlways},
    {1221, 0, nullptr, 10, uiDspVer_OnText33, &kStateText, -3, -3, &kAlways},
    {1644, 1, kBind128, 6, nullptr, &kDocument, -3, -3, nullptr},
    {-3, 24, kBind20, 0, nullptr, nullptr, -3, -3, nullptr},
};

// The paper source table: no page of the module shows it.
const ITEMBINDING kBindFlags4097[] = {
    {4097, 3}, {4098, 3}, {4099, 3}, {4100, 3}, {4101, 3}, {4102, 3}, {4103, 3}, {4104, 3}, {4105, 3}, {4106, 3}, {4107, 3},
    {4108, 3}, {4109, 3}, {4110, 3}, {4111, 3}, {4112, 3}, {4113, 3}, {4114, 3}, {4115, 3}, {4116, 3}, {4117, 3}, {4118, 3},
    {4119, 3}, {4120, 3}, {4121, 3}, {4122, 3}, {4123, 3}, {4124, 3}, {4125, 3}, {4126, 3}, {4127, 3}, {4128, 3}};
// A single item, bound by list 1739 with uiDspOpt_SourceListHandler. The four controls below it in
// kTabSource bind whole runs of items instead.
const ITEMBINDING kBindSource[] = {{5492, 3}};
// Fifteen items in a run, 5437 to 5451. The next two lists carry on without a gap, 5452 to 5466
// and 5467 to 5481, so entry n of one list is 15 away from entry n of the next: entry 3 is 5440,
// 5455 and 5470.
const ITEMBINDING kBind1743[] = {{5437, 3}, {5438, 3}, {5439, 3}, {5440, 3}, {5441, 3}, {5442, 3}, {5443, 3}, {5444, 3},
                                 {5445, 3}, {5446, 3}, {5447, 3}, {5448, 3}, {5449, 3}, {5450, 3}, {5451, 3}};
const ITEMBINDING kBind1744[] = {{5452, 3}, {5453, 3}, {5454, 3}, {5455, 3}, {5456, 3}, {5457, 3}, {5458, 3}, {5459, 3},
                                 {5460, 3}, {5461, 3}, {5462, 3}, {5463, 3}, {5464, 3}, {5465, 3}, {5466, 3}};
const ITEMBINDING kBind1741[] = {{5467, 3}, {5468, 3}, {5469, 3}, {5470, 3}, {5471, 3}, {5472, 3}, {5473, 3}, {5474, 3},
                                 {5475, 3}, {5476, 3}, {5477, 3}, {5478, 3}, {5479, 3}, {5480, 3}, {5481, 3}};
// Five items, not fifteen like the three lists before it. A position that is valid in those can
// lie beyond the end of this one, so an index must not be carried over unchecked.
const ITEMBINDING kBind1752[] = {{5482, 3}, {5483, 3}, {5484, 3}, {5485, 3}, {5486, 3}};
NUMBERFORMAT kFormatSource1752{0, 0};
EDITDEF kEditSource1752{0x0021, 3, nullptr, &kFormatSource1752, 0xFFFF};
// The same pair of definition and cell as for the other edits, kept beside the one table that uses
// it.
EDITDEFCELL kEditCellSource1752 = &kEditSource1752;
// The three combos share uiDspOpt_SourceItemHandler and differ in their lists. Control ids and
// items run in different orders: 1741 comes after 1744 and has the highest of the three runs. List
// 1046 shows its 32 items through kSummary, one row for each.
const CONTROLDEF kTabSource[] = {
    {1046, 32, kBindFlags4097, 2, nullptr, &kSummary, -3, -3, nullptr},
    {1310, 0, nullptr, 0, uiBitmap_PictureHandler, nullptr, -3, -3, &kAlways},
    {1739, 1, kBindSource, 2, uiDspOpt_SourceListHandler, &kChoices, 1740, 402, nullptr},
    {1743, 15, kBind1743, 1, uiDspOpt_SourceItemHandler, &kChoices, 1745, 403, nullptr},
    {1744, 15, kBind1744, 1, uiDspOpt_SourceItemHandler, &kChoices, 1746, 404, nullptr},
    {1741, 15, kBind1741, 1, uiDspOpt_SourceItemHandler, &kChoices, 1747, 405, nullptr},
    {1752, 5, kBind1752, 4, uiDspOpt_SourceValueHandler, &kEditCellSource1752, 1748, 406, nullptr},
};

// Works out a table's length from its two ends, so rows can be added without touching a number.
// The cast is needed because the difference of two pointers is a wider signed type, and the result
// fits as long as a table has at most 65535 rows. For kTab31, end minus first is 3.
constexpr WORD Count(const CONTROLDEF* first, const CONTROLDEF* end) { return static_cast<WORD>(end - first); }
// The argument is pasted onto kTab as it is written, so tab 8 has to be given as 08, and a word
// such as Source works as well. The length has to be taken from the array's own name here, because
// a plain pointer to the rows no longer knows how many there are.
#define PEL_TAB(n, help, locked) TABINFO{kTab##n, Count(std::begin(kTab##n), std::end(kTab##n)), help, locked, 0}
// An empty slot is known by its null table and its count of 0. The 9999 is no sign of it, as
// filled slots such as 9 and 14 have it too. Code that takes a slot by number has to allow for the
// null pointer.
#define PEL_EMPTY TABINFO{nullptr, 0, 9999, nullptr, 0}

}  // namespace

// The position in this array is the tab number that the dialog entries give as their third field,
// so a slot must not be left out or moved; unused numbers keep their place through PEL_EMPTY.
// Slots 18 and 19 name the same rows and therefore also the same edit cells and spin values. The
// array is not const, and the last field of each listed slot starts at 0. More entries than
// UI_TAB_SLOTS would not compile.
TABINFO uiTabCtl_Tabs[UI_TAB_SLOTS] = {
    PEL_TAB(00, 1000, nullptr),  // 0
    PEL_TAB(01, 1100, nullptr),  // 1
    PEL_TAB(02, 1200, kLocked02),  // 2
    PEL_TAB(03, 1600, nullptr),  // 3
    PEL_TAB(04, 1800, nullptr),  // 4
    PEL_TAB(05, 1400, nullptr),  // 5
    PEL_EMPTY,  // 6
    PEL_EMPTY,  // 7
    PEL_TAB(08, 2300, nullptr),  // 8
    PEL_TAB(09, 9999, nullptr),  // 9
    PEL_TAB(10, 2400, nullptr),  // 10
    PEL_EMPTY,  // 11
    PEL_EMPTY,  // 12
    PEL_EMPTY,  // 13
    PEL_TAB(14, 9999, kLocked14),  // 14
    PEL_TAB(15, 2000, kLocked15),  // 15
    PEL_TAB(16, 1700, nullptr),  // 16
    PEL_TAB(17, 1300, kLocked17),  // 17
    PEL_TAB(18, 9999, kLocked18),  // 18
    PEL_TAB(18, 9999, kLocked18),  // 19
    PEL_TAB(20, 9999, kLocked20),  // 20
    PEL_TAB(21, 9999, nullptr),  // 21
    PEL_TAB(22, 2500, kLocked22),  // 22
    PEL_TAB(23, 2600, nullptr),  // 23
    PEL_TAB(24, 2800, kLocked24),  // 24
    PEL_TAB(25, 2200, nullptr),  // 25
    PEL_TAB(26, 2100, kLocked26),  // 26
    PEL_TAB(27, 9999, kLocked27),  // 27
    PEL_EMPTY,  // 28
    PEL_EMPTY,  // 29
    PEL_TAB(30, 9999, kLocked30),  // 30
    PEL_TAB(31, 9999, nullptr),  // 31
    PEL_TAB(32, 9999, nullptr),  // 32
    PEL_TAB(33, 9999, nullptr),  // 33
    PEL_EMPTY,  // 34
};

// This table has no tab number and is reached by this name, outside the slots. The word Source is
// pasted to give kTabSource, and its length comes out as 7 by the same count as for the numbered
// tabs.
TABINFO uiTabCtl_PaperSourceTab = PEL_TAB(Source, 9999, nullptr);
