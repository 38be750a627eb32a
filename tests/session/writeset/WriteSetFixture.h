#pragma once
// An engine as a connect builds it (not connected: nothing here needs the
// link) with two register groups, the write set around it and the fakes of
// the window.

#include "BuiltInTexts.h"
#include "RegisterWriteSet.h"
#include "WriteSetFakes.h"
#include "engine/Connection.h"
#include "engine/ManualTimer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>

namespace zq::test {

class WriteSetFixture : public ::testing::Test {
protected:
    void SetUp() override {
        UseBuiltInTexts(i18n::kLocEnglish);
        Connect();
    }

    // A new engine: the set starts empty. Registers 1..11 ("Inputs") and
    // 100..104 ("Settings"): 1 a signed one-decimal temperature, 2 read-only,
    // 3 taking 10..20, 4 a character, 7 signed; the rest plain words.
    // SettingsFirst adds the groups the other way round.
    void Connect(bool SettingsFirst = false) {
        engine.Release();
        engine = engine::TMBUConnection::Create({timers}, 1, 0, 125);
        engine->SetRegisterProperties(1, "Temperature", false, true, true, false, false, 0x8000, 0x7FFF);
        engine->SetRegisterProperties(2, "Serial number", true, false, false, false, false, 0, 0xFFFF);
        engine->SetRegisterProperties(3, "Mode", false, false, false, false, false, 10, 20);
        engine->SetRegisterProperties(4, "Letter", false, false, false, false, true, 0, 0xFFFF);
        engine->SetRegisterProperties(7, "Offset", false, true, false, false, false, 0x8000, 0x7FFF);
        if (SettingsFirst)
            engine->AddWindow(100, 5, "Settings", 0.001);
        engine->AddWindow(1, 11, "Inputs", 0.001);
        if (!SettingsFirst)
            engine->AddWindow(100, 5, "Settings", 0.001);
        view.Shown = &Inputs();
        view.Cells.clear();
    }

    engine::TMBUTransferWindow& Window(const std::string& Title) {
        for (int w = 0; w < engine->WindowCount(); ++w)
            if (engine->Windows(w)->Title() == Title)
                return *engine->Windows(w);
        throw std::logic_error("no group " + Title);
    }
    engine::TMBUTransferWindow& Inputs() { return Window("Inputs"); }
    engine::TMBUTransferWindow& Settings() { return Window("Settings"); }
    engine::TMBUTransferWindow& WindowOf(std::uint16_t reg) { return reg >= 100 ? Settings() : Inputs(); }

    // The user opens the dialog on reg, types entry and presses the button of
    // result.
    void Enter(std::uint16_t reg, const std::string& entry, int result = vrAdd) {
        dialog.Answer(entry, result);
        set.EditRegisterValue(WindowOf(reg), reg, dialog);
    }

    bool Marked(std::uint16_t reg) { return (WindowOf(reg).State(reg) & engine::stMarkedForWriting) != 0; }

    engine::TManualTimerSource timers;
    engine::TMBUConnectionHandle engine;
    TFakeWriteSetView view;
    TFakePrompt prompt;
    TFakeValueEntry dialog;
    TRegisterWriteSet set{[this] { return engine.get(); }, view, prompt};
};

} // namespace zq::test
