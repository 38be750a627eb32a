/*
 * Checks that help requests from the program land on real anchors in the HTML help documents.
 * Anchors collects the id values of a document; VerifyResolves builds a browser over the source
 * help directory, asks it for a request's topic URL, and checks both the document's base name and
 * that the fragment is one of those ids. The slots cover every topic by number and by keyword, F1
 * on each form in both languages, and the copy of the documents in the build directory. They also
 * cover lookup by bare name across directories and what ShowHelp does with no document or no
 * browser.
 */
#include "DialogTestSupport.h"
#include "HelpRecorders.h"
#include "desktop/AboutBox.h"
#include "desktop/HelpBrowser.h"
#include "device/AppDirs.h"
#include "device/qt/DeviceEditor.h"
#include "device/qt/GroupDialog.h"
#include "device/qt/RegisterDialog.h"
#include "device/qt/SettingsDialog.h"
#include "i18n/qt/LanguageDialog.h"
#include "widgets/QtText.h"

#include <QComboBox>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <memory>

using namespace zq;

namespace {

// The source help directory comes from a build-time macro.
const QString kHelpDir = ZQ_HELP_SOURCE_DIR;
// Base names only: requests name these with ".chm", and the browser resolves them to ".html" files
// of the same base name.
const QStringList kDocuments = {"zq485cl_en", "zq485cl_ru"};

// The ids of the elements of an HTML document: what a fragment can reach.
QSet<QString> Anchors(const QString& Path) {
    // A missing or unreadable file gives an empty set, which the first slot reports as a failure
    // for that document.
    QFile file(Path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QString html = QString::fromUtf8(file.readAll());
    QSet<QString> ids;
    // Only double-quoted id attributes are captured; the pattern is static, so it is compiled once
    // for all calls.
    static const QRegularExpression id("\\bid\\s*=\\s*\"([^\"]+)\"");
    for (const QRegularExpressionMatch& match : id.globalMatch(html))
        ids.insert(match.captured(1));
    return ids;
}

} // namespace

class HelpDocumentsTest : public QObject {
    Q_OBJECT

    test::TRecordingUrlOpener opener;

    // Whether the request leads to an existing anchor of the named document.
    void VerifyResolves(const widgets::THelpRequest& Request, const QString& Document) {
        // A new browser per call, searching only the source help directory.
        THelpBrowser browser(opener, {kHelpDir});
        const auto url = browser.TopicUrl(Request);
        QVERIFY2(url.has_value(), qPrintable(Request.HelpFile));
        // completeBaseName drops the extension, so the resolved "zq485cl_en.html" matches the
        // document "zq485cl_en".
        QCOMPARE(QFileInfo(url->toLocalFile()).completeBaseName(), Document);
        QVERIFY2(Anchors(url->toLocalFile()).contains(url->fragment()),
                 qPrintable(Document + " has no anchor " + url->fragment()));
    }

private slots:
    // A topic with Context 0 has no number and one with an empty Keyword has no keyword; each
    // present key must both resolve through the browser and exist as the anchor that
    // HelpContextAnchor or HelpKeywordAnchor names.
    void everyTopicIsReachableByNumberAndKeywordInBothDocuments() {
        for (const QString& document : kDocuments) {
            const QSet<QString> anchors = Anchors(QDir(kHelpDir).filePath(document + ".html"));
            QVERIFY2(!anchors.isEmpty(), qPrintable(document));
            for (const widgets::THelpTopic& topic : widgets::kHelpTopics) {
                if (topic.Context != 0) {
                    VerifyResolves({document + ".chm", topic.Context, {}}, document);
                    QVERIFY(anchors.contains(HelpContextAnchor(topic.Context)));
                }
                if (!topic.Keyword.empty()) {
                    VerifyResolves({document + ".chm", 0, ToQString(topic.Keyword)}, document);
                    QVERIFY2(anchors.contains(HelpKeywordAnchor(ToQString(topic.Keyword))),
                             topic.Keyword.data());
                }
            }
        }
    }

    // Rows pair each language code with the document its F1 requests must name.
    void f1OnEveryFormOpensItsTopicInTheLanguagesDocument_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("document");
        QTest::newRow("English") << 45 << "zq485cl_en";
        QTest::newRow("Russian") << 570 << "zq485cl_ru";
    }
    void f1OnEveryFormOpensItsTopicInTheLanguagesDocument() {
        QFETCH(int, code);
        QFETCH(QString, document);
        test::TRecordingPrompt prompt;
        test::TScriptedFileDialogs files;
        TVelquaSettings app, dlg, unit;
        test::TRecordingHelpViewer help;
        auto settings = std::make_unique<TfmSettings>(app, dlg, unit, prompt, files);
        auto about = std::make_unique<TfmAbout>(opener);
        test::SetUpTexts([&] { settings->RegisterTexts(); }, static_cast<i18n::TLocCode>(code));

        // Each form paired with the topic that its F1 key must request.
        const std::pair<QDialog*, widgets::THelpTopic> forms[] = {
            {settings.get(), widgets::kHelpSettings},
            {settings->fmSetMBU(), widgets::kHelpDeviceEditor},
            {settings->fmSetMBU()->fmSetMBURGroup(), widgets::kHelpGroupDialog},
            {settings->fmSetMBU()->fmSetMBURProps(), widgets::kHelpRegisterDialog},
            {settings->fmLanguage(), widgets::kHelpLanguage},
            {about.get(), widgets::kHelpAbout},
        };
        // F1 reaches only the active window's focused control, so each form must be shown and
        // active before the key is sent.
        for (const auto& [form, topic] : forms) {
            form->show();
            form->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(form));
            QTRY_COMPARE(QApplication::activeWindow(), form);
            // Cleared per form so that exactly one request, from this form's key press, is
            // counted.
            help.Requests.clear();
            // As in the program: a shown form has a control with the focus, which gets the key.
            if (form->focusWidget() == nullptr)
                QTest::keyClick(form, Qt::Key_Tab);
            // The key goes to the focused control, not the dialog, so the request must come from
            // the control through to its form's topic.
            QTest::keyClick(form->focusWidget(), Qt::Key_F1);
            // The form's object name labels a failure, so it is clear which form sent no request
            // or more than one.
            QVERIFY2(help.Requests.size() == 1, qPrintable(form->objectName()));
            QCOMPARE(help.Requests[0].Context, topic.Context);
            QCOMPARE(help.Requests[0].HelpFile, document + ".chm");
            VerifyResolves(help.Requests[0], document);
            form->hide();
        }
        // The protocol choice has a topic of its own.
        settings->show();
        // The combo box is focused directly and must request the protocol topic rather than the
        // settings dialog's topic.
        settings->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(settings.get()));
        settings->cbMBBProtocol->setFocus();
        help.Requests.clear();
        QTest::keyClick(settings->cbMBBProtocol, Qt::Key_F1);
        QCOMPARE(help.Requests.size(), std::size_t{1});
        QCOMPARE(help.Requests[0].Context, widgets::kHelpProtocol.Context);
        VerifyResolves(help.Requests[0], document);
        settings->hide();
        // The dialogs are destroyed before the texts are reset, as in cleanup of the other suite.
        settings.reset();
        about.reset();
        test::ResetTexts();
    }

    // The built copies of both documents and the stylesheet must match their sources byte for
    // byte.
    void theBuildPutsTheDocumentsBesideTheProgram() {
        for (const char* name : {"zq485cl_en.html", "zq485cl_ru.html", "zq485cl.css"}) {
            QFile built(QDir(ZQ_HELP_BUILD_DIR).filePath(name));
            QFile source(QDir(kHelpDir).filePath(name));
            QVERIFY(built.open(QIODevice::ReadOnly));
            QVERIFY(source.open(QIODevice::ReadOnly));
            QCOMPARE(built.readAll(), source.readAll());
        }
    }

    // Directories are tried in order: the empty temporary one first, then the help source, where
    // the file is found. Any directory part of the name, even a Windows path, is dropped before
    // the lookup.
    void documentsAreLookedUpByTheBareNameInEachDirectoryInTurn() {
        QTemporaryDir empty;
        THelpBrowser browser(opener, {empty.path(), kHelpDir});
        QCOMPARE(browser.DocumentPath("zq485cl_en.chm"),
                 QFileInfo(QDir(kHelpDir).filePath("zq485cl_en.html")).absoluteFilePath());
        QCOMPARE(browser.DocumentPath("C:\\Program\\zq485cl_ru.chm"),
                 QFileInfo(QDir(kHelpDir).filePath("zq485cl_ru.html")).absoluteFilePath());
        // A name can never reach outside the help directories.
        QVERIFY(browser.DocumentPath("../help/zq485cl_en.chm").endsWith("/zq485cl_en.html"));
        // Escaping names, empty names and absent documents all give an empty path.
        QVERIFY(browser.DocumentPath("../../../etc/passwd").isEmpty());
        QVERIFY(browser.DocumentPath("").isEmpty());
        QVERIFY(browser.DocumentPath("missing.chm").isEmpty());
    }

    // With no document found nothing is opened. Once found, context 121 becomes one local-file URL
    // with the fragment "context-121".
    void aMissingDocumentOpensNothing() {
        QTemporaryDir empty;
        test::TRecordingUrlOpener quiet;
        THelpBrowser browser(quiet, {empty.path()});
        browser.ShowHelp({"zq485cl_en.chm", 121, {}});
        QVERIFY(quiet.Urls.empty());
        THelpBrowser found(quiet, {kHelpDir});
        found.ShowHelp({"zq485cl_en.chm", 121, {}});
        QCOMPARE(quiet.Urls.size(), std::size_t{1});
        QCOMPARE(quiet.Urls[0].fragment(), QString("context-121"));
        QVERIFY(quiet.Urls[0].isLocalFile());
    }

    // Without a browser the user still learns where the document is, once per request.
    void withoutABrowserTheUserIsToldWhereTheDocumentIs() {
        // With Opens false and no prompt set nothing is shown. Once a prompt is set, one
        // Information message ends with a newline and the document's absolute path. After Opens is
        // true again, no second message follows.
        test::TRecordingUrlOpener none;
        none.Opens = false;
        test::TRecordingPrompt prompt;
        THelpBrowser browser(none, {kHelpDir});
        browser.ShowHelp({"zq485cl_en.chm", 121, {}});
        QVERIFY(prompt.Calls.empty()); // no prompt set: nothing to say it with
        browser.SetPrompt(&prompt);
        browser.ShowHelp({"zq485cl_en.chm", 121, {}});
        QCOMPARE(prompt.Calls.size(), std::size_t{1});
        QVERIFY(prompt.Calls[0].Kind == test::TPromptCall::TKind::Information);
        QVERIFY(QString::fromStdString(prompt.Calls[0].Text)
                    .endsWith("\n" + QFileInfo(QDir(kHelpDir).filePath("zq485cl_en.html")).absoluteFilePath()));

        none.Opens = true;
        browser.ShowHelp({"zq485cl_en.chm", 121, {}});
        QCOMPARE(prompt.Calls.size(), std::size_t{1});
    }

    // For a program in /usr/bin the two directories are /usr/bin/help and /usr/share/zq485cl/help;
    // climbing two and three levels from them both reach /usr, so the share directory sits under
    // the program directory's parent.
    void defaultDirectoriesAreBesideTheProgramThenItsShareDirectory() {
        const QStringList dirs = DefaultHelpDirs();
        QCOMPARE(dirs.size(), 2);
        QCOMPARE(dirs[0], QString::fromStdString(ProgramDir()) + "/help");
        QVERIFY(dirs[1].endsWith("/share/zq485cl/help"));
        QCOMPARE(QDir::cleanPath(dirs[0] + "/../.."), QDir::cleanPath(dirs[1] + "/../../.."));
    }
};

QTEST_MAIN(HelpDocumentsTest)
#include "HelpDocumentsTest.moc"
