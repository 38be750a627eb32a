#pragma once
// fmAbout: the program's name, version and purpose, a picture of the
// converter, the help and the maker's web site. Its texts and picture are
// taken afresh each time it is shown, so it always follows the current
// language (Russian standing in for a language no table supplies).

#include <QDialog>

class QFrame;
class QLabel;
class QPushButton;

namespace zq {

class IUrlOpener;

// The maker's web site shown in the box.
inline constexpr const char* kSiteURL = "https://zq485cl.example.org";

class TfmAbout : public QDialog {
    Q_OBJECT
public:
    explicit TfmAbout(IUrlOpener& Opener, QWidget* Parent = nullptr);

    // Help file, texts and picture for the current language.
    void FormShow();
    // The help's first page (context 110) in the box's help file.
    void btHelpClick();
    // Opens the web site in the default browser.
    void lbSiteURLClick();

    QLabel* lbTitle;
    QLabel* lbDescr1;
    QLabel* lbDescr2;
    QLabel* lbDescr3;
    QFrame* Bevel1;
    QLabel* lbVer;
    QLabel* lbCopyright;
    QLabel* lbSiteURL;
    QLabel* imDevice045;
    QLabel* imDevice570;
    QFrame* Panel1;
    QLabel* imDevice;
    QPushButton* btHelp;
    QPushButton* btOK;

protected:
    void showEvent(QShowEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void ChoosePicture();

    IUrlOpener& FOpener;
};

} // namespace zq
