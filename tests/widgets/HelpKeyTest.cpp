/*
 * Checks with Qt Test that F1 on a form with an installed help key asks the recording viewer for
 * the topic the callback picks from the focus, together with the help file named by the form's
 * property, and that the built-in topic table gives each topic a context or a keyword, with no two
 * nonzero contexts or non-empty keywords alike.
 */
#include "DialogTestSupport.h"
#include "i18n/qt/LocQtText.h"
#include "widgets/Help.h"
#include "widgets/QtText.h"

#include <QApplication>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QtTest>

#include <vector>

using namespace zq::widgets;

class HelpKeyTest : public QObject {
    Q_OBJECT

private slots:
    void f1AsksForTheTopicOfThePartWithTheFocus() {
        zq::test::TRecordingHelpViewer viewer;
        QWidget form;
        form.setProperty(zq::widgets::kHelpFileProperty, "zq485cl_en.chm");
        auto* layout = new QVBoxLayout(&form);
        auto* plain = new QLineEdit(&form);
        auto* grid = new QLineEdit(&form);
        layout->addWidget(plain);
        layout->addWidget(grid);
        InstallHelpKey(&form, [grid] { return grid->hasFocus() ? kHelpRegisterGrid : kHelpMainWindow; });
        form.show();
        form.activateWindow();
        // The key clicks reach the line edits' focus only once the form is the active window.
        QVERIFY(QTest::qWaitForWindowActive(&form));

        plain->setFocus();
        QTest::keyClick(plain, Qt::Key_F1);
        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_F1);
        // With the viewer taken away, the third F1 is recorded nowhere, so exactly two requests
        // are expected.
        SetHelpViewer(nullptr);
        QTest::keyClick(grid, Qt::Key_F1);

        QCOMPARE(viewer.Requests.size(), std::size_t{2});
        QCOMPARE(viewer.Requests[0].HelpFile, QString("zq485cl_en.chm"));
        QCOMPARE(viewer.Requests[0].Context, 121);
        QCOMPARE(viewer.Requests[0].Keyword, QString("Главное окно"));
        // The grid's topic has no context number, only a keyword.
        QCOMPARE(viewer.Requests[1].Context, 0);
        QCOMPARE(viewer.Requests[1].Keyword, QString("Чтение регистров"));
    }

    void everyTopicHasItsOwnContextOrKeyword() {
        QSet<int> contexts;
        QSet<QString> keywords;
        for (const THelpTopic& topic : kHelpTopics) {
            // Context 0 stands for none, so such a topic needs a keyword; zero contexts and empty
            // keywords may repeat, and only the others must be unique.
            QVERIFY(topic.Context != 0 || !topic.Keyword.empty());
            if (topic.Context != 0)
                QVERIFY(!contexts.contains(topic.Context));
            contexts.insert(topic.Context);
            const QString keyword = zq::ToQString(topic.Keyword);
            QVERIFY(keyword.isEmpty() || !keywords.contains(keyword));
            keywords.insert(keyword);
        }
    }
};

QTEST_MAIN(HelpKeyTest)
#include "HelpKeyTest.moc"
