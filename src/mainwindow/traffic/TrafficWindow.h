#pragma once
// The traffic monitor fmTraffic: every entry of the traffic ring, one line each, the selected one
// taken apart below. Not modal: it stays open beside the main window while the program polls, and
// takes the ring's news a few times a second. The list follows the end of the ring unless the user
// has scrolled up or holds it with Pause; recording goes on all the same.

#include "session/traffic/TrafficDecode.h"

#include <QTimer>
#include <QWidget>

#include <memory>
#include <string>

class QCheckBox;
class QLabel;
class QListView;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace zq {
class IFileDialogs;
class IPrompt;
class TTrafficRing;
struct TVelquaSettings;
namespace i18n {
class TLocQtForm;
}
} // namespace zq

namespace zq::mainwindow {

class TTrafficListModel;

struct TTrafficWindowServices {
    TTrafficRing& Ring;
    // The device description the frames are decoded by.
    const TVelquaSettings& Settings;
    std::string DecimalSeparator;
    IPrompt& Prompt;
    IFileDialogs& FileDialogs;
    // Where Save proposes to put the file.
    std::string SaveDirectory;
};

class TfmTraffic : public QWidget {
    Q_OBJECT
public:
    static constexpr int kRefreshMs = 100;

    explicit TfmTraffic(TTrafficWindowServices services, QWidget* parent = nullptr);
    ~TfmTraffic() override;

    // Shows the window (again) in front, with the list at the end of the ring.
    void Open();
    // Takes the ring's news now (the timer does it otherwise).
    void Refresh();
    // The language changed: texts the window composes and the lines.
    void RefreshTexts();

    TTrafficListModel& Model() { return *Model_; }
    QListView& List() { return *lbTraffic; }
    // The decoded entry as shown.
    QString DecodedText() const;

    void btCopyClick();
    void btSaveClick();
    void btClearClick();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void CreateControls();
    void ShowDecoded();
    // The lines of the selected rows, in order.
    QStringList SelectedLines() const;
    void FitRows();

    TTrafficRing& Ring_;
    const TVelquaSettings& Settings_;
    std::string DecimalSeparator_;
    IPrompt& Prompt_;
    IFileDialogs& FileDialogs_;
    std::string SaveDirectory_;
    std::unique_ptr<i18n::TLocQtForm> LocForm_;
    TTrafficListModel* Model_ = nullptr;
    QTimer Timer_;
    int FittedLength_ = -1;

    QLabel* lbFilter = nullptr;
    QRadioButton* rbAll = nullptr;
    QRadioButton* rbProblems = nullptr;
    QCheckBox* cbPause = nullptr;
    QListView* lbTraffic = nullptr;
    QPlainTextEdit* meDecoded = nullptr;
    QPushButton* btCopy = nullptr;
    QPushButton* btSave = nullptr;
    QPushButton* btClear = nullptr;
    QPushButton* btClose = nullptr;
};

} // namespace zq::mainwindow
