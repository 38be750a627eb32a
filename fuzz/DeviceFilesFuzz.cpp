// Feeds arbitrary bytes to the INI reader as a device file and as a settings
// file. Besides crashes and sanitizer reports it checks that whatever was
// read is a valid device: written back and read again it must come out the
// same.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "DeviceFile.h"
#include "IniFile.h"
#include "SettingsFile.h"

namespace {

void Check(bool Condition) {
    if (!Condition)
        std::abort();
}

void CheckRoundTrip(const zq::TVelquaSettings& Read) {
    zq::TIniFile out = zq::TIniFile::FromBytes("");
    zq::WriteMBUnit(out, Read);
    const zq::TIniFile again = zq::TIniFile::FromBytes(out.Bytes());
    zq::TVelquaSettings back;
    zq::ReadMBUnit(back, again, "", zq::kMBUnitFileVersion);
    Check(back.MBUTitle == Read.MBUTitle || Read.MBUTitle.empty());
    Check(back.MBUID == Read.MBUID);
    Check(back.MBURHOffset == Read.MBURHOffset);
    Check(back.MBURHReadSizeMax == Read.MBURHReadSizeMax);
    Check(back.MBURHWriteFN == Read.MBURHWriteFN);
    Check(back.MBURHGroups.size() == Read.MBURHGroups.size());
    Check(back.MBURHProps == Read.MBURHProps);
    for (std::size_t i = 0; i < Read.MBURHGroups.size(); ++i) {
        const auto& g = Read.MBURHGroups[i];
        Check(g.Lo <= g.Hi && g.Hi + Read.MBURHOffset <= 65535);
        Check(g.UpdatePer >= 25 && g.UpdatePer <= 86400000);
        if (i > 0)
            Check(Read.MBURHGroups[i - 1].Hi < g.Lo);
        Check(back.MBURHGroups[i].Lo == g.Lo && back.MBURHGroups[i].Hi == g.Hi);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    const std::string_view bytes(reinterpret_cast<const char*>(Data), Size);
    const zq::TIniFile ini = zq::TIniFile::FromBytes(bytes);

    zq::TVelquaSettings device;
    zq::ReadMBUnit(device, ini, "fuzz", ini.ReadString("FILE", "VERSION", ""));
    CheckRoundTrip(device);

    zq::TVelquaSettings settings;
    zq::ReadSettings(settings, ini);
    CheckRoundTrip(settings);

    // Writing into the parsed file must keep it readable the same way.
    zq::TIniFile rewritten = zq::TIniFile::FromBytes(bytes);
    zq::WriteMBUnit(rewritten, device);
    zq::TVelquaSettings reread;
    zq::ReadMBUnit(reread, zq::TIniFile::FromBytes(rewritten.Bytes()), "fuzz",
                   ini.ReadString("FILE", "VERSION", ""));
    Check(reread.MBURHGroups.size() == device.MBURHGroups.size());
    Check(reread.MBURHProps == device.MBURHProps);
    return 0;
}
