/*
 * Defines the default record and the three working records, plus two functions that copy only part
 * of a record. CopySettings copies connection, logging, timing, language and unit id, then calls
 * CopyMBUnit for the device description.
 */
#include "VelquaSettings.h"

namespace zq {

// All four live in this one file so the working copies are built after the
// defaults they start from.
const TVelquaSettings DefaultSettings{};
TVelquaSettings AppSettings{};
TVelquaSettings DlgSettings{};
TVelquaSettings MBUSettings{};

// Everything outside the device part, MBUID included, stays as it is in Dest. Both vectors are
// copied element by element.
void CopyMBUnit(TVelquaSettings& Dest, const TVelquaSettings& Source) {
    Dest.MBUTitle = Source.MBUTitle;
    Dest.MBURHOffset = Source.MBURHOffset;
    Dest.MBURHReadSizeMax = Source.MBURHReadSizeMax;
    Dest.MBURHWriteFN = Source.MBURHWriteFN;
    Dest.MBURHGroups = Source.MBURHGroups;
    Dest.MBURHProps = Source.MBURHProps;
}

void CopySettings(TVelquaSettings& Dest, const TVelquaSettings& Source) {
    Dest.MBBIP = Source.MBBIP;
    Dest.MBBPort = Source.MBBPort;
    Dest.MBBTries = Source.MBBTries;
    Dest.MBBProtocol = Source.MBBProtocol;
    Dest.LogErr = Source.LogErr;
    Dest.LogReq = Source.LogReq;
    Dest.LogRep = Source.LogRep;
    Dest.LogSpeed = Source.LogSpeed;
    Dest.LogUID = Source.LogUID;
    Dest.LogUNM = Source.LogUNM;
    Dest.LogReg = Source.LogReg;
    Dest.LogVal = Source.LogVal;
    Dest.LogShort = Source.LogShort;
    Dest.LogAuto = Source.LogAuto;
    Dest.LogClearOnCon = Source.LogClearOnCon;
    Dest.LogScreenLines = Source.LogScreenLines;
    Dest.MBTUpdatePer = Source.MBTUpdatePer;
    Dest.MBTOut = Source.MBTOut;
    Dest.Language = Source.Language;
    Dest.MBUID = Source.MBUID;
    CopyMBUnit(Dest, Source);
}

} // namespace zq
