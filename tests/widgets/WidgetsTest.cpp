/*
 * Qt Test cases for three widgets: the labeled edit's label text, buddy, focus proxy and
 * placement; the radio group's choice by index and by click, its item replacement and its column
 * filling; and the panel status bar's numbered panels, its press reports and its relayout only on
 * a change of width. Cases that look at geometry or send mouse events show the widget and wait for
 * it to be exposed first.
 */
#include "widgets/LabeledEdit.h"
#include "widgets/PanelStatusBar.h"
#include "widgets/RadioGroup.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalSpy>
#include <QtTest>

using zq::widgets::TLabeledEdit;
using zq::widgets::TPanelStatusBar;
using zq::widgets::TRadioGroup;

class WidgetsTest : public QObject {
    Q_OBJECT

private slots:
    void labeledEditKeepsLabelAndTextApart() {
        TLabeledEdit edit;
        edit.SetLabelText("IP address");
        edit.SetText("10.0.0.7");
        QCOMPARE(edit.Label()->text(), QString("IP address"));
        QCOMPARE(edit.Edit()->text(), QString("10.0.0.7"));
        // The label's buddy and the widget's focus proxy are both the edit, so the label's
        // mnemonic and focus given to the whole widget reach the edit.
        QCOMPARE(edit.Label()->buddy(), edit.Edit());
        QCOMPARE(edit.focusProxy(), edit.Edit());
    }

    void labeledEditLabelPosition() {
        TLabeledEdit above(nullptr, TLabeledEdit::TLabelPosition::Above);
        TLabeledEdit left(nullptr, TLabeledEdit::TLabelPosition::Left);
        for (TLabeledEdit* edit : {&above, &left}) {
            edit->SetLabelText("TCP");
            edit->resize(200, 60);
            edit->show();
            QVERIFY(QTest::qWaitForWindowExposed(edit));
        }
        // Strict comparisons: the label's and the edit's rectangles must not touch along the
        // chosen side.
        QVERIFY(above.Label()->geometry().bottom() < above.Edit()->geometry().top());
        QVERIFY(left.Label()->geometry().right() < left.Edit()->geometry().left());
    }

    void radioGroupChoosesByIndex() {
        TRadioGroup group;
        group.SetItems({"6", "16"});
        QSignalSpy changed(&group, &TRadioGroup::ItemIndexChanged);
        // A new group has no item chosen.
        QCOMPARE(group.ItemIndex(), -1);

        group.SetItemIndex(1);
        QCOMPARE(group.ItemIndex(), 1);
        // The spy shows one emission carrying the new index.
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed.last().at(0).toInt(), 1);

        group.SetItemIndex(-1);
        QCOMPARE(group.ItemIndex(), -1);
        QCOMPARE(changed.last().at(0).toInt(), -1);
        // An index past the two items leaves none chosen.
        group.SetItemIndex(5);
        QCOMPARE(group.ItemIndex(), -1);
    }

    void radioGroupClickSelectsOneItem() {
        TRadioGroup group;
        group.SetItems({"6", "16"});
        group.SetItemIndex(0);
        group.show();
        QVERIFY(QTest::qWaitForWindowExposed(&group));
        // The click lands 5 pixels from the left at mid-height of the second button.
        QTest::mouseClick(group.Button(1), Qt::LeftButton, {}, QPoint(5, group.Button(1)->height() / 2));
        QCOMPARE(group.ItemIndex(), 1);
        // Checking one button unchecks the other.
        QVERIFY(!group.Button(0)->isChecked());
    }

    void radioGroupItemsAreReplacedAndRenamedInPlace() {
        TRadioGroup group;
        group.SetItems({"a", "b", "c"});
        group.SetItemIndex(2);
        group.SetItems({"6", "16"});
        QCOMPARE(group.ItemCount(), 2);
        // Replacing the items drops the earlier choice.
        QCOMPARE(group.ItemIndex(), -1);
        group.SetItemText(0, "six");
        // Index 2 is past the two items: the call changes nothing and adds no item.
        group.SetItemText(2, "ignored");
        QCOMPARE(group.Items(), QStringList({"six", "16"}));
    }

    void radioGroupFillsColumnsTopToBottom() {
        TRadioGroup group;
        group.SetItems({"a", "b", "c"});
        group.SetColumns(2);
        auto* grid = qobject_cast<QGridLayout*>(group.layout());
        QVERIFY(grid != nullptr);
        const auto cell = [&](int item) {
            int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
            grid->getItemPosition(grid->indexOf(group.Button(item)), &row, &column, &rowSpan, &columnSpan);
            return QPoint(column, row);
        };
        // With 3 items in 2 columns each column holds up to two, so a and b fill column 0 from the
        // top and c starts column 1.
        QCOMPARE(cell(0), QPoint(0, 0));
        QCOMPARE(cell(1), QPoint(0, 1));
        QCOMPARE(cell(2), QPoint(1, 0));
    }

    void statusBarPanelsByNumber() {
        TPanelStatusBar bar;
        QCOMPARE(bar.AddPanel(150, "Скорость: 0,00 рег./сек"), 0);
        QCOMPARE(bar.AddPanel(100, "Запросы: 0"), 1);
        bar.SetPanelText(1, "Requests: 3");
        // Panel 2 does not exist: the text is dropped, the count stays 2 and PanelText gives an
        // empty string for it.
        bar.SetPanelText(2, "nowhere");
        QCOMPARE(bar.PanelCount(), 2);
        QCOMPARE(bar.PanelText(1), QString("Requests: 3"));
        QCOMPARE(bar.PanelText(2), QString());
        QCOMPARE(bar.Panel(0)->width(), 150);
        // Panel 1's right edge is the sum of the widths up to and including it: 150 + 100.
        QCOMPARE(bar.PanelRight(1), 250);
    }

    void statusBarReportsPressesOverItsPanels() {
        TPanelStatusBar bar;
        bar.AddPanel(150);
        bar.AddPanel(100);
        bar.resize(400, 24);
        bar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&bar));
        QSignalSpy pressed(&bar, &TPanelStatusBar::MousePressed);

        const int insideFirst = bar.Panel(0)->geometry().center().x();
        QTest::mousePress(&bar, Qt::RightButton, {}, QPoint(insideFirst, 10));

        QCOMPARE(pressed.size(), 1);
        const int x = pressed.last().at(0).toInt();
        // The reported x is in the bar's coordinates, the same as the press position.
        QCOMPARE(x, insideFirst);
        QVERIFY(x < bar.PanelRight(0));
        // The second panel's centre lies past the first panel's right edge, so an x below
        // PanelRight(0) places the press in panel 0.
        QVERIFY(bar.Panel(1)->geometry().center().x() > bar.PanelRight(0));
    }

    // A panel asks for the room a sunken label with its text would, and a new text lays the bar
    // out again only when that room changes: a counter ticking on every exchange repaints its
    // own panel and nothing else.
    void statusPanelRelaysOutOnlyWhenItsWidthChanges() {
        TPanelStatusBar bar;
        bar.AddPanel(200, "Requests: 10");
        // Bounds of 50 to 200 let the panel's width follow its text.
        bar.Panel(0)->setMinimumWidth(50);
        bar.Panel(0)->setMaximumWidth(200);
        bar.resize(400, 24);
        bar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&bar));

        QLabel label("Requests: 10");
        label.setFrameStyle(QFrame::Panel | QFrame::Sunken);
        QCOMPARE(bar.Panel(0)->sizeHint(), label.sizeHint());

        // Counts the layout requests posted to the bar; returning false lets each event through.
        struct TLayoutRequests : QObject {
            int Count = 0;
            bool eventFilter(QObject*, QEvent* event) override {
                Count += event->type() == QEvent::LayoutRequest;
                return false;
            }
        } requests;
        bar.installEventFilter(&requests);
        QCoreApplication::processEvents();
        // The layout requests from showing are processed before counting starts.
        requests.Count = 0;

        bar.SetPanelText(0, "Requests: 11");
        // Going from "10" to "11" leaves the size hint as it was, and repeating the text changes
        // nothing, so no layout request follows.
        bar.SetPanelText(0, "Requests: 11");
        QCoreApplication::processEvents();
        QCOMPARE(requests.Count, 0);
        QCOMPARE(bar.PanelText(0), QString("Requests: 11"));

        // The longer text widens the size hint, which posts a layout request and lets the panel
        // grow to it.
        bar.SetPanelText(0, "Requests: 1000000");
        QCoreApplication::processEvents();
        QVERIFY(requests.Count > 0);
        label.setText("Requests: 1000000");
        QCOMPARE(bar.Panel(0)->sizeHint(), label.sizeHint());
        QVERIFY(bar.Panel(0)->width() >= label.sizeHint().width());

        // A panel that takes what the others leave does not care how wide its text is.
        bar.AddPanel(100, "12:00:00: one line");
        bar.Panel(1)->setMaximumWidth(QWIDGETSIZE_MAX);
        // With the Ignored policy the layout disregards the size hint, so a longer text changes
        // nothing the layout uses.
        bar.Panel(1)->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        QCoreApplication::processEvents();
        requests.Count = 0;
        bar.SetPanelText(1, "12:00:01: a much longer line than the one before it");
        QCoreApplication::processEvents();
        QCOMPARE(requests.Count, 0);
        QCOMPARE(bar.PanelText(1), QString("12:00:01: a much longer line than the one before it"));
    }
};

QTEST_MAIN(WidgetsTest)
#include "WidgetsTest.moc"
