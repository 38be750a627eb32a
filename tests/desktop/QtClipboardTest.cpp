/*
 * Checks that TQtClipboard::SetText puts UTF-8 strings on the system clipboard as Unicode text:
 * Cyrillic, hex-like and blank strings read back unchanged, and "Ёж" arrives as text MIME data of
 * two characters, not its four UTF-8 bytes.
 */
#include "desktop/QtClipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QTest>

class QtClipboardTest : public QObject {
    Q_OBJECT
private slots:
    void textArrivesAsUnicode() {
        zq::TQtClipboard clipboard;
        const std::string texts[] = {"'А'", "Температура подачи", "00-1A-B2-01-02-FF", "--------", " "};
        for (const auto& text : texts) {
            clipboard.SetText(text);
            QCOMPARE(QGuiApplication::clipboard()->text(), QString::fromUtf8(text.c_str()));
        }
        clipboard.SetText("Ёж");
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        QVERIFY(data != nullptr && data->hasText());
        QCOMPARE(data->text(), QString::fromUtf8("Ёж"));
        QCOMPARE(data->text().size(), 2);
    }
};

QTEST_MAIN(QtClipboardTest)
#include "QtClipboardTest.moc"
