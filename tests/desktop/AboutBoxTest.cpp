/*
 * Qt Test suite for the about dialog TfmAbout. Before each slot, init builds a fresh dialog on a
 * recording URL opener, along with a recording help viewer, and cleanup destroys both and resets
 * the text tables. ShowIn sets up the texts for a language code and waits until the window is
 * exposed, so every check runs against a shown dialog. The data-driven slot compares captions,
 * labels and the shown picture per language, including a code with no table of its own, which
 * expects the Russian texts. Other slots switch the language between showings and follow the help
 * button and the web-address label to their recorders.
 */
#include "desktop/AboutBox.h"
#include "DialogTestSupport.h"
#include "HelpRecorders.h"

#include <QLabel>
#include <QPushButton>

#include <memory>

using namespace zq;

namespace {

// Converts the label's pixmap to an image so that two pictures compare by pixel content, not by
// pixmap object.
QImage Picture(const QLabel* Label) {
    return Label->pixmap().toImage();
}

} // namespace

class AboutBoxTest : public QObject {
    Q_OBJECT

    test::TRecordingUrlOpener opener;
    // Rebuilt for every slot; the help-button slot reads its Requests, and cleanup destroys it
    // only after the dialog.
    std::unique_ptr<test::TRecordingHelpViewer> help;
    std::unique_ptr<TfmAbout> about;

    // The text setup gets a callback that registers nothing extra; the exposure wait turns a
    // window that never appears into a failure here rather than in later comparisons.
    void ShowIn(i18n::TLocCode Code) {
        test::SetUpTexts([] {}, Code);
        about->show();
        QVERIFY(QTest::qWaitForWindowExposed(about.get()));
    }

private slots:
    // A fresh opener, viewer and dialog per slot keep URL and request counts starting from zero.
    void init() {
        opener = test::TRecordingUrlOpener{};
        help = std::make_unique<test::TRecordingHelpViewer>();
        about = std::make_unique<TfmAbout>(opener);
    }
    // The dialog goes before the help viewer, and the texts are reset last so the next slot's
    // language setup starts from nothing.
    void cleanup() {
        about.reset();
        help.reset();
        test::ResetTexts();
    }

    // Both language pictures are 246x246 and the English one stays hidden. The corner pixel (5,5)
    // is white while the centre (123,123, half of 246) is not, which shows the picture was
    // actually drawn and not left blank.
    void thePicturesOfTheTwoLanguagesAreDrawn() {
        QCOMPARE(about->imDevice045->pixmap().size(), QSize(246, 246));
        QCOMPARE(about->imDevice570->pixmap().size(), QSize(246, 246));
        QVERIFY(!about->imDevice045->isVisible());
        // Both show the converter, labelled in their own language.
        QVERIFY(Picture(about->imDevice045) != Picture(about->imDevice570));
        QVERIFY(Picture(about->imDevice045).pixelColor(5, 5) == QColor(Qt::white));
        QVERIFY(Picture(about->imDevice045).pixelColor(123, 123) != QColor(Qt::white));
    }

    // Row 1033 has no text table and expects the same texts as row 570.
    void showing_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("help");
        QTest::addColumn<bool>("english");
        QTest::newRow("English") << 45 << "About"
                                 << "Modbus TCP client"
                                 << "Version 3.0"
                                 << "Help" << true;
        QTest::newRow("Russian") << 570 << "О программе"
                                 << "Modbus TCP клиент"
                                 << "Версия 3.0"
                                 << "Справка" << false;
        QTest::newRow("a code no table supplies") << 1033 << "О программе"
                                                  << "Modbus TCP клиент"
                                                  << "Версия 3.0"
                                                  << "Справка" << false;
    }
    // The OK button reads "OK" in every row; the picture in imDevice must equal the variant that
    // the english column selects.
    void showing() {
        QFETCH(int, code);
        QFETCH(QString, caption);
        QFETCH(QString, title);
        QFETCH(QString, version);
        QFETCH(QString, help);
        QFETCH(bool, english);
        ShowIn(static_cast<i18n::TLocCode>(code));
        QCOMPARE(about->windowTitle(), caption);
        QCOMPARE(about->lbTitle->text(), title);
        QCOMPARE(about->lbVer->text(), version);
        QCOMPARE(about->btHelp->text(), help);
        QCOMPARE(about->btOK->text(), QString("OK"));
        QVERIFY(!about->lbDescr1->text().isEmpty());
        QVERIFY(!about->lbCopyright->text().isEmpty());
        QCOMPARE(Picture(about->imDevice), Picture(english ? about->imDevice045 : about->imDevice570));
    }

    // Switching the language while the dialog is hidden and showing it again must re-apply the
    // texts and the picture, not keep those from the first showing.
    void textsFollowTheLanguageAtEveryShowing() {
        ShowIn(i18n::kLocEnglish);
        about->hide();
        i18n::LocApplication.SetLanguage(i18n::kLocRussian);
        about->show();
        QCOMPARE(about->windowTitle(), QString("О программе"));
        QCOMPARE(Picture(about->imDevice), Picture(about->imDevice570));
    }

    // The English click asks for context 110 in the English file; after the switch, a direct
    // btHelpClick call must name the Russian file.
    void helpButtonOpensTheFirstTopicOfTheLanguagesHelp() {
        ShowIn(i18n::kLocEnglish);
        QTest::mouseClick(about->btHelp, Qt::LeftButton);
        QCOMPARE(help->Requests.size(), std::size_t{1});
        QCOMPARE(help->Requests[0].HelpFile, QString("zq485cl_en.chm"));
        QCOMPARE(help->Requests[0].Context, 110);
        about->hide();
        i18n::LocApplication.SetLanguage(i18n::kLocRussian);
        about->show();
        about->btHelpClick();
        QCOMPARE(help->Requests.back().HelpFile, QString("zq485cl_ru.chm"));
    }

    // Both a mouse click and Space on the focused label send the address, so the opener's count
    // goes from 1 to 2.
    void webAddressOpensInTheBrowser() {
        ShowIn(i18n::kLocEnglish);
        QTest::mouseClick(about->lbSiteURL, Qt::LeftButton);
        QCOMPARE(opener.Urls.size(), std::size_t{1});
        QCOMPARE(opener.Urls[0], QUrl(kSiteURL));
        QVERIFY(opener.Urls[0].isValid());
        about->lbSiteURL->setFocus();
        QTest::keyClick(about->lbSiteURL, Qt::Key_Space);
        QCOMPARE(opener.Urls.size(), std::size_t{2});
    }
};

// Creates the application the widgets need and runs each private slot with init before it and
// cleanup after it.
QTEST_MAIN(AboutBoxTest)
#include "AboutBoxTest.moc"
