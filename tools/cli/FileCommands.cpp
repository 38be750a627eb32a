/*
 * Runs the device and settings subcommands. Each loads a TVelquaSettings and prints it either as
 * one JSON object or as text lines. The ordered_json alias keeps keys in the order they are set,
 * which fixes the field order of the output. SettingsJson reuses DeviceJson for the device part,
 * so both commands show that part identically. The text form flattens arrays through PrintLines.
 */
#include "FileCommands.h"

#include "StderrPrompt.h"

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <ostream>

#include "DeviceFile.h"
#include "DeviceLines.h"
#include "IniFile.h"
#include "SettingsFile.h"
#include "ValueKinds.h"
#include "i18n/BuiltInTables.h"
#include "i18n/LocGroupData.h"

namespace zq::cli {

namespace {

using json = nlohmann::ordered_json;

// Keys are the field names as they stand, in a fixed order.
json GroupJson(const TMBURHGroup& G) {
    return json{{"Lo", G.Lo}, {"Hi", G.Hi}, {"UpdatePer", G.UpdatePer}, {"En", G.En}, {"Name", G.Name}};
}

// ValMin and ValMax go through RangeValue with the register's ValType, rather than being printed
// raw.
json PropsJson(const TMBURHProps& P) {
    return json{{"Addr", P.Addr},
                {"Name", P.Name},
                {"ReadOnly", P.ReadOnly},
                {"ValType", P.ValType},
                {"ValMin", RangeValue(P.ValMin, P.ValType)},
                {"ValMax", RangeValue(P.ValMax, P.ValType)}};
}

// The device part and the unit id, in the record's field order.
json DeviceJson(const TVelquaSettings& S) {
    json groups = json::array();
    for (const auto& g : S.MBURHGroups)
        groups.push_back(GroupJson(g));
    json props = json::array();
    for (const auto& p : S.MBURHProps)
        props.push_back(PropsJson(p));
    json j = json::object();
    j["MBUTitle"] = S.MBUTitle;
    j["MBUID"] = S.MBUID;
    j["MBURHOffset"] = S.MBURHOffset;
    j["MBURHReadSizeMax"] = S.MBURHReadSizeMax;
    j["MBURHWriteFN"] = S.MBURHWriteFN;
    j["MBURHGroups"] = std::move(groups);
    j["MBURHProps"] = std::move(props);
    return j;
}

json SettingsJson(const TVelquaSettings& S) {
    // The device part is built once and copied key by key below, so those fields sit between
    // MBTOut and MBUnitsDir.
    const json device = DeviceJson(S);
    json j = json::object();
    j["MWLeft"] = S.MWLeft;
    j["MWTop"] = S.MWTop;
    j["MWWidth"] = S.MWWidth;
    j["MWHeight"] = S.MWHeight;
    j["MWState"] = S.MWState;
    j["MWColWidth"] = S.MWColWidth;
    j["MBBIP"] = S.MBBIP;
    j["MBBPort"] = S.MBBPort;
    j["MBBTries"] = S.MBBTries;
    // The protocol is printed by its name, not as a number.
    j["MBBProtocol"] = std::string(ProtocolName(S.MBBProtocol));
    j["LogErr"] = S.LogErr;
    j["LogReq"] = S.LogReq;
    j["LogRep"] = S.LogRep;
    j["LogSpeed"] = S.LogSpeed;
    j["LogUID"] = S.LogUID;
    j["LogUNM"] = S.LogUNM;
    j["LogReg"] = S.LogReg;
    j["LogVal"] = S.LogVal;
    j["LogShort"] = S.LogShort;
    j["LogAuto"] = S.LogAuto;
    j["LogClearOnCon"] = S.LogClearOnCon;
    j["LogScreenLines"] = S.LogScreenLines;
    j["MBTUpdatePer"] = S.MBTUpdatePer;
    j["MBTOut"] = S.MBTOut;
    for (const char* key : {"MBUTitle", "MBUID", "MBURHOffset", "MBURHReadSizeMax", "MBURHWriteFN",
                            "MBURHGroups", "MBURHProps"})
        j[key] = device[key];
    j["MBUnitsDir"] = S.MBUnitsDir;
    j["LogsDir"] = S.LogsDir;
    j["Language"] = S.Language;
    return j;
}

// The file read comes first, so that "which settings does the program use?"
// has an answer without knowing where the data directory lies.
json NamingTheFile(const std::string& File, const json& Settings) {
    json j = json::object();
    j["File"] = File;
    // SettingsJson has no "File" key, so update only appends the settings' keys after File, in
    // their order.
    j.update(Settings);
    return j;
}

// "NAME=VALUE" lines of a JSON object, arrays of objects as NAME[i].FIELD and
// arrays of numbers as comma-separated lists.
void PrintLines(std::ostream& Out, const json& Object) {
    // Strings print without quotes. Every other value prints in JSON form, so a bool prints as
    // true and a number as 42.
    auto scalar = [](const json& v) { return v.is_string() ? v.get<std::string>() : v.dump(); };
    for (const auto& [name, value] : Object.items()) {
        if (!value.is_array()) {
            Out << name << '=' << scalar(value) << '\n';
            continue;
        }
        // The kind of an array is judged by its first element alone. An empty array prints "NAME="
        // with nothing after it.
        if (value.empty() || !value.front().is_object()) {
            Out << name << '=';
            for (std::size_t i = 0; i < value.size(); ++i)
                Out << (i ? "," : "") << scalar(value[i]);
            Out << '\n';
            continue;
        }
        // An array of objects prints one line per field, for example MBURHGroups[1].Lo=... for the
        // second group.
        for (std::size_t i = 0; i < value.size(); ++i)
            for (const auto& [field, v] : value[i].items())
                Out << name << '[' << i << "]." << field << '=' << scalar(v) << '\n';
    }
}

void PrintJson(std::ostream& Out, const json& Object) {
    // With an indent of 2, the replace handler prints invalid UTF-8 in strings as the replacement
    // character instead of letting dump throw.
    Out << Object.dump(2, ' ', false, json::error_handler_t::replace) << '\n';
}

} // namespace

int RunDeviceCommand(const TDeviceCommand& Command, std::ostream& Out, std::ostream& Err) {
    // Sets the program-wide text registry to the chosen language before the file is loaded and
    // printed. EnglishTexts keeps its own registry, so it is not affected.
    i18n::UseBuiltInTexts(i18n::LocApplication, Command.Lang == "ru" ? i18n::kLocRussian : i18n::kLocEnglish);
    TVelquaSettings s;
    TStderrPrompt prompt(Err);
    // A file that cannot be loaded exits 1.
    if (!LoadDeviceFile(Command.File, s, prompt, Err))
        return 1;
    if (Command.Json) {
        PrintJson(Out, DeviceJson(s));
        return 0;
    }
    for (const auto& line : MBUnitSummaryLines(s))
        Out << line << '\n';
    for (const auto& g : s.MBURHGroups)
        Out << (g.En ? "[x] " : "[ ] ") << MBURHGroupLine(s, g) << '\n';
    for (const auto& p : s.MBURHProps)
        Out << MBURHPropsLine(s, p) << '\n';
    return 0;
}

int RunSettingsCommand(const TSettingsCommand& Command, std::ostream& Out, std::ostream& Err) {
    // With no FILE given, the path comes from SettingsFilePath over AppDir().
    const std::string file = Command.File.empty() ? SettingsFilePath(AppDir()) : Command.File;
    TVelquaSettings s;
    // As at the program's start: a file that cannot be read gives the
    // defaults, and the user hears of it once.
    if (const auto warning = ReadSettingsFileOrDefaults(s, file))
        Err << *warning << '\n';
    const json j = SettingsJson(s);
    if (Command.Json)
        PrintJson(Out, NamingTheFile(file, j));
    else
        PrintLines(Out, NamingTheFile(file, j));
    return 0;
}

void RegisterFileCommands(CLI::App& App, TCliContext& Context) {
    // The callback captures the shared_ptr, which keeps the option storage alive. Context must
    // outlive the parse.
    auto device = std::make_shared<TDeviceCommand>();
    auto* dev = App.add_subcommand("device", "Show what a device description file (.dmu) holds");
    dev->add_option("FILE", device->File, "Device description file")->required();
    dev->add_flag("--json", device->Json, "Print one JSON object");
    dev->add_option("--lang", device->Lang, "Language of the texts")
        ->check(CLI::IsMember({"en", "ru"}))
        ->capture_default_str();
    dev->callback(
        [&Context, device] { Context.ExitCode = RunDeviceCommand(*device, Context.Out, Context.Err); });

    auto settings = std::make_shared<TSettingsCommand>();
    auto* set = App.add_subcommand("settings", "Show the settings file as the program reads it");
    set->add_option("FILE", settings->File,
                    "Settings file (default: Velqua.ini in the data directory the program uses)");
    set->add_flag("--json", settings->Json, "Print one JSON object");
    set->callback(
        [&Context, settings] { Context.ExitCode = RunSettingsCommand(*settings, Context.Out, Context.Err); });
}

} // namespace zq::cli
