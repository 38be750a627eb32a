// A termination signal closes the main window as its close button does,
// whether it arrives before the window exists or while it is shown.

#include "desktop/TerminationSignals.h"

#include <QCloseEvent>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <signal.h>

namespace {

class TCountingWindow : public QWidget {
public:
    int Closes = 0;

protected:
    void closeEvent(QCloseEvent* Event) override {
        ++Closes;
        QWidget::closeEvent(Event);
    }
};

} // namespace

class TerminationSignalsTest : public QObject {
    Q_OBJECT

private slots:
    void signalBeforeTheWindowClosesItOnceShown() {
        zq::app::CatchTerminationSignals();
        ::raise(SIGTERM);
        TCountingWindow window;
        window.show();
        zq::app::CloseOnTerminationSignals(window);
        QTRY_COMPARE(window.Closes, 1);
        QVERIFY(!window.isVisible());
    }

    void signalsWhileShownCloseTheWindow_data() {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << SIGTERM;
        QTest::newRow("SIGINT") << SIGINT;
        QTest::newRow("SIGHUP") << SIGHUP;
    }
    void signalsWhileShownCloseTheWindow() {
        QFETCH(int, signal);
        zq::app::CatchTerminationSignals();
        TCountingWindow window;
        window.show();
        zq::app::CloseOnTerminationSignals(window);
        // A pass of the event loop, in which a signal still pending would close the window.
        bool loopRan = false;
        QTimer::singleShot(0, [&] { loopRan = true; });
        QTRY_VERIFY(loopRan);
        QCOMPARE(window.Closes, 0);
        ::raise(signal);
        QTRY_COMPARE(window.Closes, 1);
    }
};

QTEST_MAIN(TerminationSignalsTest)
#include "TerminationSignalsTest.moc"
