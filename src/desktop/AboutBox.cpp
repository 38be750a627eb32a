/*
 * Builds the modal About dialog: the constructor lays out labels, a separator, a framed picture
 * and Help/OK buttons, but leaves the texts empty. Each showEvent fills every text from the ABOUT
 * group of the application localizer. It also copies into the visible frame the hidden picture
 * named after the current language code, so a language change shows up the next time the dialog
 * opens. The site label acts as a link: an event filter passes its text to the injected URL
 * opener.
 */
#include "AboutBox.h"

#include "HelpBrowser.h"
#include "i18n/LocApplication.h"
#include "i18n/qt/LocQtText.h"
#include "widgets/Help.h"
#include "widgets/TabOrder.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QSvgRenderer>
#include <QVBoxLayout>

// Resources of a static library are registered by hand, outside any namespace.
static void InitAboutResources() {
    Q_INIT_RESOURCE(about);
}

namespace zq {

namespace {

// Side in pixels of each rendered picture and of the frame that shows it, so a picture is never
// scaled when it is displayed.
constexpr int kPictureSize = 246;

QLabel* NamedLabel(QWidget* Parent, const char* Name) {
    auto* label = new QLabel(Parent);
    label->setObjectName(Name);
    return label;
}

QLabel* CentredLabel(QWidget* Parent, const char* Name) {
    QLabel* label = NamedLabel(Parent, Name);
    label->setAlignment(Qt::AlignHCenter);
    label->setWordWrap(true);
    return label;
}

// A hidden image holding one language's picture of the converter.
QLabel* PictureLabel(QWidget* Parent, const char* Name, const QString& Resource) {
    QLabel* label = NamedLabel(Parent, Name);
    // A new QPixmap has undefined contents, so it is filled white first; transparent parts of the
    // SVG then come out white.
    QPixmap picture(kPictureSize, kPictureSize);
    picture.fill(Qt::white);
    QSvgRenderer renderer(Resource);
    QPainter painter(&picture);
    renderer.render(&painter, QRectF(0, 0, kPictureSize, kPictureSize));
    // Painting is finished before the label takes the pixmap.
    painter.end();
    label->setPixmap(picture);
    label->setFixedSize(kPictureSize, kPictureSize);
    // The label stays hidden and serves only as a source that ChoosePicture copies from; it is
    // found by its object name.
    label->hide();
    return label;
}

// Looks Key up in the ABOUT group of the application localizer.
QString Text(const char* Key) {
    return QString::fromStdString(i18n::LocApplication.GetText("ABOUT", Key));
}

} // namespace

TfmAbout::TfmAbout(IUrlOpener& Opener, QWidget* Parent) : QDialog(Parent), FOpener(Opener) {
    InitAboutResources();
    setObjectName("fmAbout");
    setModal(true);

    lbTitle = CentredLabel(this, "lbTitle");
    QFont title = lbTitle->font();
    title.setBold(true);
    title.setPointSizeF(title.pointSizeF() * 1.6);
    lbTitle->setFont(title);
    lbDescr1 = CentredLabel(this, "lbDescr1");
    lbDescr2 = CentredLabel(this, "lbDescr2");
    lbDescr3 = CentredLabel(this, "lbDescr3");
    Bevel1 = new QFrame(this);
    Bevel1->setObjectName("Bevel1");
    Bevel1->setFrameShape(QFrame::HLine);
    Bevel1->setFrameShadow(QFrame::Sunken);
    lbVer = NamedLabel(this, "lbVer");
    lbCopyright = NamedLabel(this, "lbCopyright");
    lbCopyright->setWordWrap(true);
    lbSiteURL = NamedLabel(this, "lbSiteURL");
    // This text is both what the label shows and the address lbSiteURLClick opens.
    lbSiteURL->setText(kSiteURL);
    lbSiteURL->setCursor(Qt::PointingHandCursor);
    // Tab focus lets the keyboard reach the label, which the key handling in eventFilter depends
    // on.
    lbSiteURL->setFocusPolicy(Qt::TabFocus);
    QFont link = lbSiteURL->font();
    link.setBold(true);
    link.setUnderline(true);
    lbSiteURL->setFont(link);
    lbSiteURL->setForegroundRole(QPalette::Link);
    lbSiteURL->installEventFilter(this);

    // The names end in a three-digit language code; ChoosePicture builds the same name from the
    // code, so both must stay in step.
    imDevice045 = PictureLabel(this, "imDevice045", ":/about/converter_en.svg");
    imDevice570 = PictureLabel(this, "imDevice570", ":/about/converter_ru.svg");
    Panel1 = new QFrame(this);
    Panel1->setObjectName("Panel1");
    Panel1->setFrameStyle(QFrame::Box | QFrame::Plain);
    imDevice = NamedLabel(Panel1, "imDevice");
    // A fixed size matching the pictures keeps the frame from resizing when the picture is
    // swapped.
    imDevice->setFixedSize(kPictureSize, kPictureSize);
    auto* panel = new QVBoxLayout(Panel1);
    panel->setContentsMargins(1, 1, 1, 1);
    panel->addWidget(imDevice);

    btHelp = new QPushButton(this);
    btHelp->setObjectName("btHelp");
    // Without this, Enter while Help has focus would press Help rather than the default OK.
    btHelp->setAutoDefault(false);
    btOK = new QPushButton(this);
    btOK->setObjectName("btOK");
    btOK->setDefault(true);
    btOK->setMinimumWidth(90);
    btHelp->setMinimumWidth(90);

    auto* text = new QVBoxLayout;
    text->addWidget(lbTitle);
    text->addSpacing(8);
    text->addWidget(lbDescr1);
    text->addWidget(lbDescr2);
    text->addWidget(lbDescr3);
    text->addStretch(1);
    text->addWidget(Bevel1);
    text->addWidget(lbVer);
    text->addWidget(lbCopyright);
    text->addWidget(lbSiteURL);
    text->addStretch(1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btHelp);
    buttons->addWidget(btOK);
    text->addLayout(buttons);

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(Panel1, 0, Qt::AlignTop);
    layout->addSpacing(8);
    layout->addLayout(text, 1);
    setMinimumWidth(620);

    connect(btOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btHelp, &QPushButton::clicked, this, &TfmAbout::btHelpClick);
    widgets::SetTabChain({btOK, btHelp, lbSiteURL});
    widgets::InstallHelpKey(this, widgets::kHelpAbout);
}

void TfmAbout::showEvent(QShowEvent* Event) {
    // The texts and the picture are set before the base class shows the dialog, so the window
    // never appears with blank labels.
    FormShow();
    QDialog::showEvent(Event);
}

void TfmAbout::FormShow() {
    setProperty(zq::widgets::kHelpFileProperty, Text("WACHMFILE"));
    setWindowTitle(Text("WACAPTION"));
    lbDescr1->setText(Text("WALBDESCR1"));
    lbDescr2->setText(Text("WALBDESCR2"));
    lbDescr3->setText(Text("WALBDESCR3"));
    lbCopyright->setText(Text("WALBCOPYRIGHT"));
    lbTitle->setText(Text("APPCAPTION"));
    lbVer->setText(Text("APPVERSION"));
    btHelp->setText(Text("WABTHELP"));
    btOK->setText(Text("WABTOK"));
    ChoosePicture();
    btOK->setFocus();
}

void TfmAbout::ChoosePicture() {
    // The language code with at least three digits names the picture: 45 gives imDevice045.
    const QString name = QStringLiteral("imDevice%1").arg(i18n::LocApplication.Code(), 3, 10, QChar('0'));
    // Only direct children are searched; the picture labels are direct children of the dialog,
    // while imDevice sits inside Panel1.
    const QLabel* source = findChild<QLabel*>(name, Qt::FindDirectChildrenOnly);
    // A language code with no matching picture, such as 7 giving imDevice007, falls back to
    // imDevice570.
    if (source == nullptr)
        source = imDevice570;
    imDevice->setPixmap(source->pixmap());
}

void TfmAbout::btHelpClick() {
    widgets::RequestHelpContext(this, widgets::kHelpContents.Context);
}

void TfmAbout::lbSiteURLClick() {
    (void)FOpener.OpenUrl(QUrl(lbSiteURL->text()));
}

bool TfmAbout::eventFilter(QObject* Watched, QEvent* Event) {
    if (Watched == lbSiteURL) {
        if (Event->type() == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent*>(Event)->button() == Qt::LeftButton) {
            lbSiteURLClick();
            // Returning true consumes the release so the label does nothing more with it.
            return true;
        }
        if (Event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(Event)->key();
            // Space, Return and Enter act like a left click for keyboard users.
            if (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter) {
                lbSiteURLClick();
                return true;
            }
        }
    }
    // All other events, and every event for other objects, go to the default handling.
    return QDialog::eventFilter(Watched, Event);
}

} // namespace zq
