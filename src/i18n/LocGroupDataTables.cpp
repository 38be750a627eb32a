// Transcribed mechanically from the language tables: the keys of every group in registration order and, for
// the form groups, the control each key drives and how.
#include "LocGroupData.h"

namespace zq::i18n {

namespace {

// clang-format off

// Text groups belong to no form; they pass this single control name and kind.
constexpr std::string_view kTextControls[] = {"NULL"};
// Paired with the single "NULL" control: the TLocGroup constructor reads neither without a form,
// and kind 0 makes TLocalizer::SetLanguage write to no control even where one is bound.
constexpr std::uint8_t kTextKinds[] = {0};

// Each key list gives its group's keys in order; a key's position is the index AddCaptions uses to
// pair it with a text, so inserting a key moves the text of every later key.
constexpr std::string_view kLanguageKeys[] = {
    "CODE",
    "SELFNAME",
    "VERSION",
    "FONTSUFFIX",
};

// Ten keys; as a text group their texts are read by code, never written to a control.
constexpr std::string_view kAboutKeys[] = {
    "WACHMFILE",
    "WACAPTION",
    "APPCAPTION",
    "WALBDESCR1",
    "WALBDESCR2",
    "WALBDESCR3",
    "APPVERSION",
    "WALBCOPYRIGHT",
    "WABTHELP",
    "WABTOK",
};

// Twenty-eight keys, read through the group by code rather than shown on a control.
constexpr std::string_view kSetMbuKeys[] = {
    "TUMS",
    "TUSEC",
    "TUMIN",
    "TUHOUR",
    "ERGROUP1",
    "ERGROUP2",
    "ERGROUP3",
    "ERGROUP4",
    "ERPROPS1",
    "ERPROPS2",
    "ERPROPS3",
    "ERPROPS4",
    "EROFFSET1",
    "EROFFSET2",
    "EROFFSET3",
    "ERRSMX",
    "CMUPDPER",
    "MBDELGRP",
    "MBDELPRP",
    "CPCHGGRP",
    "CPADDGRP",
    "CPCHGPRP",
    "CPADDPRP",
    "CPERROR",
    "CPWARNING",
    "CPRVRANGE1",
    "CPRVRANGE2",
    "CPRVCHAR",
};

constexpr std::string_view kSettingsKeys[] = {
    "ERMBUID",
    "ERTCPIP",
    "ERTCPPORT",
    "ERTCPAC",
    "ERREQUP",
    "ERREQTO",
    "MBOTHVER1",
    "MBOTHVER2",
    "MBOTHVER3",
    "MBOTHVER4",
    "MBOTHVER5",
    "MBOTHTYPE",
    "CMOFFSET",
    "CMRSMX",
    "CMUPTO",
    "CMGROUPS",
    "CMRANGE",
    "FTALL",
    "FTTXT",
    "FTINI",
    "FTLOG",
    "FTDMU",
};

constexpr std::string_view kValueNeededKeys[] = {
    "CPREDIT",
    "CPREWALL",
    "CPRECALL",
    "CPREWONE",
    "CPRECONE",
    "CPRECHG",
    "CPREADD",
    "CMVALWRITE",
    "CMVALWRITENOT",
};

// The last group RegisterTextGroups registers, so its keys follow those of VALUENEEDED.
constexpr std::string_view kMainKeys[] = {
    "CMCONNECT",
    "CMDISCONNECT",
    "CMLINKUP",
    "CMLINKDOWN",
    "MBE0",
    "MBE1",
    "MBE2",
    "MBE3",
    "MBE4",
    "MBE5",
    "MBE6",
    "MBE10",
    "MBE11",
    "CNE1",
    "CNE2",
    "CNE3",
    "CNE4",
    "CNE5",
    "ERLGSAVE",
    "STER",
    "STEXC",
    "STERCON",
    "STSPDU",
    "STRGWRWAIT1",
    "STRGWRWAIT2",
    "STRGWRWAITES",
    "STRGWRWAITEP",
    "STSPEED",
    "STPING",
    "LGSREPDISC",
    "LGFREPDISC",
    "LGSREPCON",
    "LGFREPCON",
    "LGSREQRD",
    "LGSREQWR",
    "LGFREQRD",
    "LGFREQWR",
    "LGSREPRD",
    "LGFREPRD",
    "LGSREPWR",
    "LGFREPWR",
    "CPGCREG",
    "CPGCADDR",
    "CPGCNAME",
    "CPGCVAL",
    "CPGCPREV",
    "CPGCCUR",
    "CPGCNEED",
    "CPLGSAVE",
    "WMCAPTION",
};

// For a form group, Keys, Controls and Kinds run in parallel: entry i of each belongs to key i,
// and a Controls or Kinds list shorter than Keys leaves the trailing keys unbound or of kind 0.
constexpr std::string_view kWLanguageKeys[] = {
    "WLCHMFILE",
    "WLCAPTION",
    "WLCHOOSE",
    "WLOK",
};
// "Self" resolves to the form itself, so both the help-file key and the caption key write to the
// window.
constexpr std::string_view kWLanguageControls[] = {
    "Self",
    "Self",
    "gbChoose",
    "btOK",
};
// Traced through PlaceText: 13 is the form's help file with ".chm" appended, 12 the form caption,
// 11 a group-box caption with a trailing blank, 3 a button caption.
constexpr std::uint8_t kWLanguageKinds[] = {13, 12, 11, 3};

constexpr std::string_view kWSetMbuPropsKeys[] = {
    "WPCHMFILE",
    "WPLEADDR",
    "WPLENAME",
    "WPLBVALTYPE",
    "WPCBREADONLY",
    "WPBTOK",
    "WPBTCANCEL",
};
constexpr std::string_view kWSetMbuPropsControls[] = {
    "Self",
    "leMBURPropsAddr",
    "leMBURPropsName",
    "lbMBURPropsValType",
    "cbMBURPropsReadOnly",
    "btOK",
    "btCancel",
};
// 5 puts the text on each labeled edit's label, 1 on a label's caption, 4 on a check box's
// caption.
constexpr std::uint8_t kWSetMbuPropsKinds[] = {13, 5, 5, 1, 4, 3, 3};

constexpr std::string_view kWSetMbuGroupKeys[] = {
    "WGCHMFILE",
    "WGCBENABLED",
    "WGLEUPDATEPER",
    "WGLETITLE",
    "WGLERFIRST",
    "WGLERLAST",
    "WGBTOK",
    "WGBTCANCEL",
};
constexpr std::string_view kWSetMbuGroupControls[] = {
    "Self",
    "cbMBURGroupEn",
    "leMBURGroupUpdatePer",
    "leMBURGroupName",
    "leMBURGroupLo",
    "leMBURGroupHi",
    "btOK",
    "btCancel",
};
// Eight kinds for the eight keys and controls above.
constexpr std::uint8_t kWSetMbuGroupKinds[] = {13, 4, 5, 5, 5, 5, 3, 3};

constexpr std::string_view kWSetMbuKeys[] = {
    "WUCHMFILE",
    "WUCAPTION",
    "WULETITLE",
    "WULEOFFSET",
    "WULEREADMAX",
    "WURGWRITEFN",
    "WUGBGROUPS",
    "WUBTGADD",
    "WUBTGEDIT",
    "WUBTGDEL",
    "WUGBPROPS",
    "WUBTPADD",
    "WUBTPEDIT",
    "WUBTPDEL",
    "WUBTOK",
    "WUBTCANCEL",
};
constexpr std::string_view kWSetMbuControls[] = {
    "Self",
    "Self",
    "leMBUTitle",
    "lbMBURHOffset",
    "leMBURHReadSizeMax",
    "rgMBURHWriteFN",
    "gbMBURHGroups",
    "btMBURHGAdd",
    "btMBURHGEdit",
    "btMBURHGDelete",
    "gbMBURHProps",
    "btMBURHPAdd",
    "btMBURHPEdit",
    "btMBURHPDelete",
    "btOK",
    "btCancel",
};
// 19 makes rgMBURHWriteFN show its text as a radio-group caption with a trailing blank; the two
// group boxes take 11 and the eight buttons 3.
constexpr std::uint8_t kWSetMbuKinds[] = {13, 12, 5, 1, 5, 19, 11, 3, 3, 3, 11, 3, 3, 3, 3, 3};

constexpr std::string_view kWSettingsKeys[] = {
    "WSCHMFILE",
    "WSCAPTION",
    "WSGBTIMES",
    "WSLEUPDATEPER",
    "WSLETOUT",
    "WSGBTCP",
    "WSLEIP",
    "WSLEPORT",
    "WSLEAC",
    "WSGBLOG",
    "WSCBERR",
    "WSCBREQ",
    "WSCBREP",
    "WSCBSPD",
    "WSCBUID",
    "WSCBUNM",
    "WSCBREG",
    "WSCBVAL",
    "WSCBSHORT",
    "WSCBAUTO",
    "WSCBCOC",
    "WSGBMBU",
    "WSLEUID",
    "WSBTOPEN",
    "WSBTEDIT",
    "WSBTSAVE",
    "WSBTLANGUAGE",
    "WSBTOK",
    "WSBTCANCEL",
};
constexpr std::string_view kWSettingsControls[] = {
    "Self",
    "Self",
    "gbMBTimes",
    "leMBTUpdatePer",
    "leMBTOut",
    "gbMBTCP",
    "leMBBIP",
    "leMBBPort",
    "leMBBTries",
    "gbLog",
    "cbLogErr",
    "cbLogReq",
    "cbLogRep",
    "cbLogSpeed",
    "cbLogUID",
    "cbLogUNM",
    "cbLogReg",
    "cbLogVal",
    "cbLogShort",
    "cbLogAuto",
    "cbLogClearOnCon",
    "gbMBUnit",
    "leMBUID",
    "btMBUOpen",
    "btMBUEdit",
    "btMBUSave",
    "btLanguage",
    "btOK",
    "btCancel",
};
// 29 entries, one per key and control above; the eleven check boxes all take 4.
constexpr std::uint8_t kWSettingsKinds[] = {13, 12, 11, 5, 5, 11, 5, 5, 5, 11, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 11, 5, 3, 3, 3, 3, 3, 3};

constexpr std::string_view kWValueNeededKeys[] = {
    "WVCHMFILE",
    "WVCAPTION",
    "WVLEVALUE",
    "WVBTCANCEL",
};
constexpr std::string_view kWValueNeededControls[] = {
    "Self",
    "Self",
    "leRHValueNeeded",
    "btRHVNCancel",
};
// leRHValueNeeded gets its label text through 5 and btRHVNCancel its caption through 3.
constexpr std::uint8_t kWValueNeededKinds[] = {13, 12, 5, 3};

constexpr std::string_view kWMainKeys[] = {
    "WMCHMFILE",
    "WMBTLOADALL",
    "WMBTWRITEALL",
    "WMBTCANCELALL",
    "WMBTSAVEALL",
    "WMBTLOGCLEAR",
    "WMBTLOGSAVE",
    "WMSPREQUESTS",
    "WMSPPROCESSED",
    "WMSPERRORS",
    "WMMIMGURCOPY",
};
// sbState is named three times; FindControl resolves each to the same component, and the kinds
// below pick different panels.
constexpr std::string_view kWMainControls[] = {
    "Self",
    "btRVWriteSaveAs",
    "btRVWriteAll",
    "btRVWriteCancelAll",
    "btRVWriteOpen",
    "btLogClear",
    "btLogSaveAs",
    "sbState",
    "sbState",
    "sbState",
    "miMGURCopy",
};
// 33, 34 and 35 give StatusBarPanel with Index 1, 2 and 3, so the three status keys fill panels 1
// to 3; 2 writes the menu item's caption.
constexpr std::uint8_t kWMainKinds[] = {13, 3, 3, 3, 3, 3, 3, 33, 34, 35, 2};

// clang-format on

} // namespace

// extern gives these constexpr objects the external linkage their header declarations need; being
// constant-initialized, they are ready before any static start-up code reads them. Every text
// group shares kTextControls and kTextKinds.
extern constexpr TLocGroupData kLocGroupLanguage{"LANGUAGE", kLanguageKeys, kTextControls, kTextKinds};
extern constexpr TLocGroupData kLocGroupAbout{"ABOUT", kAboutKeys, kTextControls, kTextKinds};
extern constexpr TLocGroupData kLocGroupSetMbu{"SETMBU", kSetMbuKeys, kTextControls, kTextKinds};
extern constexpr TLocGroupData kLocGroupSettings{"SETTINGS", kSettingsKeys, kTextControls, kTextKinds};
extern constexpr TLocGroupData kLocGroupValueNeeded{"VALUENEEDED", kValueNeededKeys, kTextControls,
                                                    kTextKinds};
extern constexpr TLocGroupData kLocGroupMain{"MAIN", kMainKeys, kTextControls, kTextKinds};
extern constexpr TLocGroupData kLocGroupWLanguage{"WLANGUAGE", kWLanguageKeys, kWLanguageControls,
                                                  kWLanguageKinds};
extern constexpr TLocGroupData kLocGroupWSetMbuProps{"WSETMBUPROPS", kWSetMbuPropsKeys, kWSetMbuPropsControls,
                                                     kWSetMbuPropsKinds};
extern constexpr TLocGroupData kLocGroupWSetMbuGroup{"WSETMBUGROUP", kWSetMbuGroupKeys, kWSetMbuGroupControls,
                                                     kWSetMbuGroupKinds};
extern constexpr TLocGroupData kLocGroupWSetMbu{"WSETMBU", kWSetMbuKeys, kWSetMbuControls, kWSetMbuKinds};
extern constexpr TLocGroupData kLocGroupWSettings{"WSETTINGS", kWSettingsKeys, kWSettingsControls,
                                                  kWSettingsKinds};
extern constexpr TLocGroupData kLocGroupWValueNeeded{"WVALUENEEDED", kWValueNeededKeys, kWValueNeededControls,
                                                     kWValueNeededKinds};
// WMAIN's three spans each cover eleven entries, one per key.
extern constexpr TLocGroupData kLocGroupWMain{"WMAIN", kWMainKeys, kWMainControls, kWMainKinds};

} // namespace zq::i18n
