#pragma once
// Help as the windows see it: every form has a help topic (a context number
// and a keyword) and a help file, which the localizer sets per language as
// the form's "helpFile" property. F1 on a form, or a Help button, hands a
// request to the program's help viewer; the program installs one at start-up
// and tests install a fake to see what would open.

#include <QString>
#include <array>
#include <functional>
#include <string_view>

class QWidget;

namespace zq::widgets {

// Name of the dynamic property that holds a form's help file (Qt widgets have no such field);
// the localizer sets it per language.
inline constexpr const char* kHelpFileProperty = "helpFile";

struct THelpTopic {
    int Context = 0;
    // A keyword of the help index; the keywords are the Russian topic titles
    // in every language.
    std::string_view Keyword;
};

// The topics of the program's windows.
inline constexpr THelpTopic kHelpMainWindow{121, "Главное окно"};
inline constexpr THelpTopic kHelpSettings{1212, "Настройка"};
// The settings dialog's choice of protocol: Modbus TCP or RTU over TCP.
inline constexpr THelpTopic kHelpProtocol{12122, "Протокол"};
inline constexpr THelpTopic kHelpDeviceEditor{12121, "Редактор Modbus"};
inline constexpr THelpTopic kHelpGroupDialog{1212110, "Редактор групп"};
inline constexpr THelpTopic kHelpRegisterDialog{1212120, "Редактор назначений"};
inline constexpr THelpTopic kHelpValueEntry{12110, "Редактор значения"};
inline constexpr THelpTopic kHelpAbout{12130, "О программе"};
inline constexpr THelpTopic kHelpLanguage{121220, "Язык"};
// The traffic monitor.
inline constexpr THelpTopic kHelpTraffic{12160, "Обмен по сети"};
// The device's values saved, compared and cloned through write set files.
inline constexpr THelpTopic kHelpDeviceValues{12140, "Значения устройства"};
// Asked for by keyword only: the register grid of the main window.
inline constexpr THelpTopic kHelpRegisterGrid{0, "Чтение регистров"};
// The help's first page, which the About box's Help button opens.
inline constexpr THelpTopic kHelpContents{110, ""};

// The trend window and the CSV recording.
inline constexpr THelpTopic kHelpTrend{12150, "Тренд"};

// The Modbus tables of the groups and the formats of the registers (F1 on their choices).
inline constexpr THelpTopic kHelpDataFormats{12190, "Форматы данных"};

// Finding a device: the unit id scan and the register probe that proposes groups.
inline constexpr THelpTopic kHelpFindDevices{12123, "Поиск устройств"};

inline constexpr std::array<THelpTopic, 16> kHelpTopics = {
    kHelpMainWindow, kHelpSettings, kHelpDeviceEditor, kHelpGroupDialog,  kHelpRegisterDialog,
    kHelpValueEntry, kHelpAbout,    kHelpLanguage,     kHelpRegisterGrid, kHelpContents,
    kHelpTrend,      kHelpProtocol, kHelpDeviceValues, kHelpTraffic,      kHelpFindDevices,
    kHelpDataFormats,
};

struct THelpRequest {
    // The help file name as the localizer gives it ("zq485cl_en.chm").
    QString HelpFile;
    // A topic by number when not 0, else by keyword.
    int Context = 0;
    QString Keyword;
};

class IHelpViewer {
public:
    virtual ~IHelpViewer() = default;
    // Shows the topic; a missing help file is no error and shows nothing.
    virtual void ShowHelp(const THelpRequest& Request) = 0;
};

// The viewer help requests go to; none (the default) drops them.
void SetHelpViewer(IHelpViewer* Viewer);
IHelpViewer* HelpViewer();

// The help file of a form (its "helpFile" property, set by the localizer).
QString FormHelpFile(const QWidget* Form);

// Asks the viewer for the topic in Form's help file.
void RequestHelp(const QWidget* Form, THelpTopic Topic);
// Same by context number only.
void RequestHelpContext(const QWidget* Form, int Context);

// Makes F1 anywhere in Form's window ask for Topic.
void InstallHelpKey(QWidget* Form, THelpTopic Topic);
// The same with the topic chosen when F1 is pressed, for a window whose parts have topics of
// their own (the main window's register grid).
void InstallHelpKey(QWidget* Form, std::function<THelpTopic()> Topic);

} // namespace zq::widgets
