// The window through its own event loop when the device goes away and comes back: the next
// connect waits for a pause that the event line shows, a device back by then is polled again,
// and Disconnect ends the wait at once.

#include "LibModbusServer.h"
#include "MainWindowFixture.h"
#include "i18n/LocApplication.h"
#include "i18n/LocExtraGroups.h"
#include "i18n/LocGroupData.h"

#include <QtTest>

#include <memory>

namespace {

// The window polling a server, then the server killed: the window waits before its first try.
struct TLostDevice {
    std::unique_ptr<zq::test::TLibModbusServer> Server = std::make_unique<zq::test::TLibModbusServer>(100);
    std::uint16_t Port = Server->Port();
    TWindowFixture F;

    TLostDevice() {
        F.Settings.MBBPort = Port;
        F.Settings.MBBTries = 3;
        F.Show();
        F.Click("btConnection");
    }
    // A read refills the tries; then the device goes away.
    bool LoseTheDevice() {
        if (!QTest::qWaitFor([&] { return F.Window->Controller().Results() >= 2; }, 10000))
            return false;
        Server.reset();
        return QTest::qWaitFor([&] { return F.Window->Controller().ReconnectWaiting(); }, 10000);
    }
    int Count(const QString& part) const { return static_cast<int>(F.Log().filter(part).size()); }
};

} // namespace

class TReconnectWindowTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        zq::i18n::RegisterTextGroups(zq::i18n::LocApplication);
        zq::i18n::RegisterExtraTextGroups(zq::i18n::LocApplication);
    }

    void ADeviceBackWithinThePauseIsPolledAgain() {
        TLostDevice lost;
        QVERIFY(lost.LoseTheDevice());
        TWindowFixture& f = lost.F;
        QCOMPARE(f.Panel(zq::kPanelEvent), QString("Link lost: try 1 of 3 in 0.5 s"));
        QCOMPARE(f.Button("btConnection")->text(), QString("Disconnect"));
        QCOMPARE(f.StateText("leCSTCP"), QString(" no link"));
        QVERIFY(!f.Button("btSetup")->isEnabled());

        lost.Server = std::make_unique<zq::test::TLibModbusServer>(100, lost.Port);
        const int before = f.Window->Controller().Results();
        QTRY_VERIFY_WITH_TIMEOUT(f.Window->Controller().Linked() && f.Window->Controller().Results() > before + 1,
                                 10000);
        QCOMPARE(f.StateText("leCSTCP"), QString(" linked"));
        QCOMPARE(f.Button("btConnection")->text(), QString("Disconnect"));
        QCOMPARE(lost.Count(": Connection to 127.0.0.1:"), 2);
        QCOMPARE(lost.Count(": Disconnection from"), 0);
    }

    void DisconnectEndsTheWaitAtOnce() {
        TLostDevice lost;
        QVERIFY(lost.LoseTheDevice());
        TWindowFixture& f = lost.F;
        f.Click("btConnection");
        QVERIFY(!f.Window->Controller().ReconnectWaiting());
        QCOMPARE(f.Button("btConnection")->text(), QString("Connect"));
        QVERIFY(f.Button("btSetup")->isEnabled());
        QCOMPARE(lost.Count(": Disconnection from 127.0.0.1:"), 1);
        QCOMPARE(f.Log().last(), QString());
        QCOMPARE(f.Panel(zq::kPanelEvent), QString());
        QCOMPARE(f.Window->Controller().Engine(), nullptr);
        QCOMPARE(lost.Count(": Connection to 127.0.0.1:"), 1);
    }
};

QTEST_MAIN(TReconnectWindowTest)
#include "ReconnectWindowTest.moc"
