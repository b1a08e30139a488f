// The history window: a line's changes with the values before and after
// side by side (the changed ones marked), and the year's changes filtered
// by user and activity.

#include "data/history.h"
#include "entry/receipt.h"
#include "gui/datefield.h"
#include "gui/formconventions.h"
#include "gui/histfrm.h"
#include "ledger/linedelete.h"
#include "ledgerfixture.h"

#include <QComboBox>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTest>

namespace {

QStringList Column(QTableWidget* t, int column) {
    QStringList out;
    for (int r = 0; r < t->rowCount(); ++r)
        out << (t->item(r, column) ? t->item(r, column)->text() : QString());
    return out;
}

// The rows of the values table as "column|before|after", a "*" before a marked one.
QStringList Values(QTableWidget* t) {
    QStringList out;
    for (int r = 0; r < t->rowCount(); ++r)
        out << (t->item(r, 0)->font().bold() ? QStringLiteral("*") : QString()) +
                   t->item(r, 0)->text() + u'|' + t->item(r, 1)->text() + u'|' +
                   t->item(r, 2)->text();
    return out;
}

} // namespace

class TstHisFrm : public QObject {
    Q_OBJECT
private slots:
    void aLinesChangesSideBySide() {
        LedgerYear y;
        const qint64 line = y.Receipt({1, 0}, QStringLiteral("25681010"), B(1000));
        y.Receipt({2, 0}, QStringLiteral("25681011"), B(300)); // another line: not shown
        TReceipt r = *LoadReceipt(y.db(), line);
        r.Amount = B(1200);
        SaveReceipt(y.db(), LedgerYear::Year, line, r);

        THisFrm f(y.db(), line);
        QCOMPARE(f.windowTitle(), QStringLiteral("ประวัติการแก้ไข"));
        QVERIFY(!f.From()); // one line: no filters
        QCOMPARE(Column(f.List(), 3), (QStringList{QStringLiteral("เพิ่ม"), QStringLiteral("แก้ไข")}));
        QCOMPARE(Column(f.List(), 2),
                 (QStringList{QStringLiteral("บันทึกการรับโอน"), QStringLiteral("บันทึกการรับโอน")}));
        QCOMPARE(Column(f.List(), 1), (QStringList{HistoryUser(), HistoryUser()}));
        // The latest change is shown first: only the amount columns changed.
        QCOMPARE(f.List()->currentRow(), 1);
        const QStringList values = Values(f.Values());
        QVERIFY2(values.contains(QStringLiteral("*RECEIVE|1000.00|1200.00")),
                 qPrintable(values.join(u'\n')));
        QVERIFY(values.contains(QStringLiteral("*RESERV4|1000.00|1200.00")));
        QVERIFY(values.contains(QStringLiteral("BILLDATE|25681010|25681010")));
        QCOMPARE(values.filter(QRegularExpression(QStringLiteral("^\\*"))).size(), 2);
        // The insert: nothing before, nothing marked.
        f.List()->setCurrentCell(0, 0);
        QVERIFY(Values(f.Values()).contains(QStringLiteral("RECEIVE||1000.00")));

        DeleteLine(y.db(), line, LedgerYear::Year);
        THisFrm after(y.db(), line);
        QCOMPARE(Column(after.List(), 3).last(), QStringLiteral("ลบ"));
        QCOMPARE(Column(after.List(), 2).last(), QStringLiteral("ลบรายการ"));
        QVERIFY(Values(after.Values()).contains(QStringLiteral("RECEIVE|1200.00|")));
    }

    void theYearsChangesFiltered() {
        LedgerYear y;
        y.Receipt({1, 0}, QStringLiteral("25681010"), B(1000));
        y.Receipt({2, 0}, QStringLiteral("25681011"), B(300));
        THisFrm f(y.db(), 0);
        QCOMPARE(f.windowTitle(), QStringLiteral("ประวัติการแก้ไขข้อมูล"));
        QCOMPARE(f.List()->rowCount(), 2);
        SelectItemByKey(f.Activities(), 2);
        f.Reload();
        QCOMPARE(Column(f.List(), 5), QStringList{QString::number(f.Entries().first().Record)});
        QCOMPARE(f.Entries().first().Main, 2);
        f.Activities()->setCurrentIndex(0);
        f.Users()->setCurrentIndex(f.Users()->findText(HistoryUser()));
        f.Reload();
        QCOMPARE(f.List()->rowCount(), 2);
        // Days before today: nothing.
        f.To()->setDate(QDate::currentDate().addDays(-1));
        f.Reload();
        QCOMPARE(f.List()->rowCount(), 0);
    }
};

QTEST_MAIN(TstHisFrm)
#include "tst_histfrm.moc"
