/*
 * Builds a simulated device from a device description. LoadDevice checks that the file can be
 * read, loads the English texts, and opens the file through OpenMBUnitFile with a prompt that
 * answers on its own. It then hands the description to BuildDevice. BuildDevice serves the
 * registers of every group and turns each property with a value kind into a RegisterAnimation.
 * Read-only registers are passed to the device as animations; writable ones get their kind's value
 * at time 0 written once. Values spanning several registers are then seeded with a number taken
 * from their address, and runs of character registers spell the title.
 */
#include "DeviceLoader.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>
#include <vector>

#include "Cp1251.h"
#include "DeviceFile.h"
#include "i18n/BuiltInTables.h"
#include "i18n/LocApplication.h"
#include "i18n/LocGroupData.h"

namespace zq::sim {
namespace {

constexpr std::uint16_t kBlank = ' ';
constexpr std::uint16_t kNoSuchLetter = '?';

// The title as character register values: one Windows-1251 code a letter.
std::vector<std::uint16_t> TitleLetters(const std::string& title) {
    std::vector<std::uint16_t> letters;
    const auto codePoints = DecodeUtf8(title);
    // A title that does not decode gives no letters, so every character register below becomes a
    // blank.
    if (!codePoints)
        return letters;
    for (char32_t codePoint : *codePoints) {
        const auto byte = UnicodeToCp1251(codePoint);
        // A code point that has no Windows-1251 code is shown as '?'.
        letters.push_back(byte ? *byte : kNoSuchLetter);
    }
    return letters;
}

// Answers OpenMBUnitFile's questions without a person: a file of another
// type is refused, a foreign version is read after a warning.
class StderrPrompt : public IMBUFilePrompt {
public:
    // The warning is kept instead of printed; LoadDevice reports it as the error when
    // OpenMBUnitFile returns false.
    void ShowWarning(const std::string&, const std::string& text) override { refusal = text; }
    // Always answers yes, so the file is read on after the message.
    bool AskYesNo(const std::string& caption, const std::string& text) override {
        std::cerr << "zq485cl-sim: " << caption << ": " << text << " (reading it anyway)\n";
        return true;
    }
    std::string refusal;
};

// OpenMBUnitFile's messages are the localizer's texts; the simulator shows
// the English ones.
void LoadEnglishTexts() {
    i18n::UseBuiltInTexts(i18n::LocApplication, i18n::kLocEnglish);
}

} // namespace

DeviceLoad BuildDevice(const TVelquaSettings& description) {
    std::vector<RegisterRange> ranges;
    std::size_t served = 0;
    for (const TMBURHGroup& group : description.MBURHGroups) {
        ranges.push_back({group.Lo, group.Hi, group.Table});
        // Each group adds Hi - Lo + 1 to the summary's count; for example, a group 10..19 adds 10.
        served += group.Hi - group.Lo + 1u;
    }

    const std::vector<std::uint16_t> letters = TitleLetters(description.MBUTitle);
    std::vector<RegisterAnimation> animations;
    std::vector<RegisterAnimation> settings;
    std::size_t runLength = 0;
    // Starting at -2 means previousLetterAt + 1 is -1, which matches no address, so the first
    // character register always starts a run. A start of -1 would make a register at address 0
    // continue one.
    int previousLetterAt = -2;
    for (const TMBURHProps& props : description.MBURHProps) {
        const auto motion = MotionForKind(props.ValType);
        if (!motion)
            continue;
        std::uint16_t letter = 0;
        if (*motion == Motion::Letter) {
            // Character registers at 40, 41 and 42 get the title's letters 1, 2 and 3. A gap, such
            // as a next one at 50, starts again at letter 1, and positions past the title's length
            // get a blank.
            runLength = props.Addr == previousLetterAt + 1 ? runLength + 1 : 1;
            previousLetterAt = props.Addr;
            letter = runLength <= letters.size() ? letters[runLength - 1] : kBlank;
        }
        (props.ReadOnly ? animations : settings).emplace_back(props.Addr, *motion, letter);
    }

    // Described keeps only the animations whose address is served as a holding or input register.
    SimDevice device = SimDevice::Described(ranges, std::move(animations));
    for (const RegisterAnimation& setting : settings) {
        // A writable register the device does not serve gets no starting value.
        if (!device.Serves(setting.Address(), 1))
            continue;
        // This is the kind's value at time 0; for example, a counter starts at 0 and a Letter
        // register starts at its letter.
        const std::uint16_t value = setting.ValueAt(0.0);
        device.Write(setting.Address(), std::span(&value, 1), 0.0);
    }
    // A value of several registers starts as a number its format shows plainly.
    for (const TMBURHProps& props : description.MBURHProps) {
        const std::size_t width = FormatWidth(props.Format);
        // Single-register values keep what the earlier steps gave them.
        if (width < 2)
            continue;
        const bool floating = props.Format == TValueFormat::F32 || props.Format == TValueFormat::F64;
        // For example, an F32 or F64 value at address 100 starts as "100.5", and an integer value
        // at address 100 starts as "100000".
        const std::string text =
            floating ? std::to_string(props.Addr) + ".5" : std::to_string(props.Addr * 1000);
        const TValueTextResult registers = TextToRegisters(props.RegisterFormat(), text);
        // The value is written into each register table that serves all width registers; text that
        // does not convert is skipped.
        for (const TModBusTable table : {TModBusTable::HoldingRegisters, TModBusTable::InputRegisters})
            if (registers.Ok() && device.Serves(props.Addr, width, table))
                device.Write(props.Addr, registers.View(), 0.0, table);
    }

    const std::string summary = "device \"" + description.MBUTitle +
                                "\": " + std::to_string(description.MBURHGroups.size()) + " groups, " +
                                std::to_string(served) + " registers";
    // An empty error tells the caller the load worked.
    return {std::move(device), summary, {}};
}

DeviceLoad LoadDevice(const std::string& path) {
    // The INI layer reads a missing file as an empty one, which would be
    // reported as a file of another type.
    if (::access(path.c_str(), R_OK) != 0)
        return {std::nullopt, {}, path + ": " + std::strerror(errno)};
    // Needed before OpenMBUnitFile, whose refusal and warning texts come from the localizer.
    LoadEnglishTexts();
    TVelquaSettings description;
    StderrPrompt prompt;
    try {
        // On false, the prompt has kept the refusal text through ShowWarning.
        if (!OpenMBUnitFile(path, description, prompt))
            return {std::nullopt, {}, path + ": " + prompt.refusal};
    } catch (const std::exception& error) {
        // A reading error is reported with its own text, without the path in front.
        return {std::nullopt, {}, error.what()};
    }
    // A description without groups would give a device on which every register request fails with
    // exception 2.
    if (description.MBURHGroups.empty()) {
        return {std::nullopt, {}, path + ": the device has no register groups, so it would serve nothing"};
    }
    return BuildDevice(description);
}

} // namespace zq::sim
