#pragma once
// The main window as the program makes it, with scripted message boxes and file dialogs and its
// settings file in a directory of its own, reached through its controls by object name.

#include "SettingsFile.h"
#include "VelquaSettings.h"
#include "mainwindow/LogListView.h"
#include "mainwindow/MainWindow.h"
#include "widgets/FileDialogs.h"
#include "widgets/LabeledEdit.h"
#include "widgets/PanelStatusBar.h"

#include <QColor>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <optional>
#include <string>
#include <vector>

using zq::mainwindow::TfmMain_ZQ485CL;
using zq::mainwindow::TLogListView;

namespace {

struct TShownMessage {
    std::string Caption;
    std::string Text;
};

// Message boxes that answer by script and remember what they showed.
class TScriptedPrompt : public zq::IPrompt {
public:
    std::vector<TShownMessage> Shown;
    void ShowError(const std::string& caption, const std::string& text) override {
        Shown.push_back({caption, text});
    }
    void ShowInformation(const std::string& caption, const std::string& text) override {
        Shown.push_back({caption, text});
    }
    void ShowWarning(const std::string& caption, const std::string& text) override {
        Shown.push_back({caption, text});
    }
    bool AskYesNo(const std::string& caption, const std::string& text) override {
        Shown.push_back({caption, text});
        return Yes;
    }
    // The answer to a question.
    bool Yes = false;
};

// File dialogs that give a prepared answer (nothing: cancelled) and remember the request.
class TScriptedFileDialogs : public zq::IFileDialogs {
public:
    std::optional<QString> Answer;
    std::optional<zq::TFileDialogRequest> Asked;
    std::optional<QString> OpenFile(QWidget*, const zq::TFileDialogRequest& request) override {
        Asked = request;
        return Answer;
    }
    std::optional<QString> SaveFile(QWidget*, const zq::TFileDialogRequest& request) override {
        Asked = request;
        return Answer;
    }
};

// The window as the program makes it, with its settings file in a directory of its own.
class TWindowFixture {
public:
    QTemporaryDir Dir;
    zq::TVelquaSettings Settings;
    TScriptedPrompt Prompt;
    TScriptedFileDialogs Dialogs;
    // The value entry dialog as the write set asks it; nullptr: the window's own.
    zq::IValueEntry* ValueEntry = nullptr;
    std::unique_ptr<TfmMain_ZQ485CL> Window;

    // The window section as a settings file would give it.
    // (2147483647, the not-set value, fits no QRect, so plain numbers.)
    void StoreGeometry(int left, int top, int width, int height, int state) {
        Settings.MWLeft = left;
        Settings.MWTop = top;
        Settings.MWWidth = width;
        Settings.MWHeight = height;
        Settings.MWState = state;
    }

    TWindowFixture() {
        Settings.Language = zq::i18n::kLocEnglish;
        Settings.MBBIP = "127.0.0.1";
        Settings.MBUID = 1;
        Settings.MBTUpdatePer = 25;
        Settings.MBTOut = 1000;
        Settings.MBURHGroups = {zq::TMBURHGroup{.Lo = 0, .Hi = 9, .UpdatePer = 100, .En = true, .Name = "A"}};
    }

    TfmMain_ZQ485CL& Show() {
        Window = std::make_unique<TfmMain_ZQ485CL>(
            zq::mainwindow::TMainWindowServices{.Settings = Settings,
                                                .AppDir = Dir.path().toStdString(),
                                                .FirstInstance = true,
                                                .Prompt = &Prompt,
                                                .FileDialogs = &Dialogs,
                                                .ValueEntry = ValueEntry});
        Window->show();
        return *Window;
    }

    template <class T = QWidget> T* Control(const char* name) const {
        T* control = Window->findChild<T*>(name);
        if (control == nullptr)
            qFatal("no control %s", name);
        return control;
    }
    QPushButton* Button(const char* name) const { return Control<QPushButton>(name); }
    void Click(const char* name) const { QTest::mouseClick(Button(name), Qt::LeftButton); }

    QStringList Log() const {
        auto* view = Control<TLogListView>("lbStatesHistory");
        view->Flush();
        QStringList lines;
        for (int row = 0; row < view->model()->rowCount(); ++row)
            lines << view->model()->index(row, 0).data().toString();
        return lines;
    }
    QString Panel(int panel) const {
        return Control<zq::widgets::TPanelStatusBar>("sbState")->PanelText(panel);
    }
    // The number a counter panel shows after its label.
    int Counter(int panel) const {
        const QString text = Panel(panel);
        return text.mid(text.indexOf(": ") + 2).remove(' ').toInt();
    }
    QString StateText(const char* edit) const { return Control<zq::widgets::TLabeledEdit>(edit)->Text(); }
    QColor StateColour(const char* edit) const {
        return Control<zq::widgets::TLabeledEdit>(edit)->Edit()->palette().color(QPalette::Text);
    }
    zq::TVelquaSettings StoredSettings() const {
        zq::TVelquaSettings stored;
        zq::ReadSettingsFile(stored, zq::SettingsFilePath(Dir.path().toStdString()));
        return stored;
    }
};

const QColor kGreen(0, 128, 0);
const QColor kOlive(128, 128, 0);
const QColor kMaroon(128, 0, 0);

} // namespace
