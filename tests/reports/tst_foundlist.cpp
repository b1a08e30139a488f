// The printed list of the lines a search found: heading, conditions, one
// row per line, the count; further pages repeat the heading.

#include "reportkit.h"

#include "reports/foundlist.h"

#include <QTest>

namespace {

const rt::Grid Cols{{0.5, 0.9, 1.0, 2.75, 2.35, 1.1, 1.4}};

// Builds a found line whose day is n % 28 + 1, zero-padded to two digits. For example, n = 1 gives
// "25681102" and n = 28 wraps to "25681101". Every line has the same amount, activity and purse,
// so only the number, date, bill and text set the rows apart.
TFoundLine Line(int n) {
    TFoundLine f;
    f.Id = n;
    f.Date = QStringLiteral("256811%1").arg(n % 28 + 1, 2, 10, QLatin1Char('0'));
    f.BillNo = QStringLiteral("บจ.%1").arg(n);
    f.Script = QStringLiteral("ค่าวัสดุ %1").arg(n);
    f.Activity = QStringLiteral("กิจกรรมทดสอบ");
    f.Kind = 2;
    f.Amount = Money::fromBaht(12500);
    f.Purse = QStringLiteral("เงินสด");
    return f;
}

// Composes the list with a fixed condition text onto a fixed device and lays out its pages with
// PrintRange(0, 0). It passes this file and line to printtest::AllOnPages, so a failure there
// points back here.
std::unique_ptr<TPrintControl> Compose(LedgerYear& y, const QList<TFoundLine>& rows) {
    auto c = std::make_unique<TPrintControl>(std::make_unique<printtest::FixedDevice>());
    ComposeFoundLines(rt::Env(y), rows, QStringLiteral("เงื่อนไข: จำนวนเงิน 12,500.00 บาท"), *c);
    c->PrintRange(0, 0);
    printtest::AllOnPages(*c, QStringLiteral("found lines"), __FILE__, __LINE__);
    return c;
}

} // namespace

class TstFoundList : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void onePage();
    void headingOnEveryPage();
};

void TstFoundList::onePage() {
    LedgerYear y;
    const auto c = Compose(y, {Line(1), Line(2)});
    QCOMPARE(c->PageCount(), 1);
    const std::vector<rt::Row> rows = rt::Rows(*c, 1);
    QVERIFY2(rt::FindRow(rows, QStringLiteral("รายการที่ค้นพบ  ปีงบประมาณ  2569")) >= 0,
             qPrintable(rt::Dump(*c)));
    QVERIFY(rt::FindRow(rows, QStringLiteral("เงื่อนไข: จำนวนเงิน 12,500.00 บาท")) >= 0);
    const int head = rt::FindRow(rows, QStringLiteral("เลขที่เอกสาร"));
    QVERIFY(head >= 0);
    // The heading row splits into exactly the seven columns of Cols, in this order.
    QCOMPARE(Cols.Cells(rows[size_t(head)]),
             (QStringList{QStringLiteral("ที่"), QStringLiteral("วันที่"), QStringLiteral("เลขที่เอกสาร"),
                          QStringLiteral("รายการ"), QStringLiteral("กิจกรรม"),
                          QStringLiteral("จำนวนเงิน"), QStringLiteral("เงิน")}));
    QCOMPARE(
        Cols.Cells(rows[size_t(head + 1)]),
        (QStringList{QStringLiteral("1."), DateTextDisplay(Line(1).Date), QStringLiteral("บจ.1"),
                     QStringLiteral("ค่าวัสดุ 1"), QStringLiteral("กิจกรรมทดสอบ"),
                     QStringLiteral("12,500.00"), QStringLiteral("เงินสด")}));
    // Cell counts columns from 1, unlike Cells: column 3 is the document number and column 4 the
    // text, where the count row puts "รวม 2 รายการ" right after the two lines.
    QCOMPARE(Cols.Cell(rows[size_t(head + 2)], 3), QStringLiteral("บจ.2"));
    QCOMPARE(Cols.Cell(rows[size_t(head + 3)], 4), QStringLiteral("รวม 2 รายการ"));
}

void TstFoundList::headingOnEveryPage() {
    LedgerYear y;
    QList<TFoundLine> lines;
    for (int n = 1; n <= 60; ++n)
        lines << Line(n);
    const auto c = Compose(y, lines);
    QVERIFY2(c->PageCount() >= 2, qPrintable(rt::Dump(*c)));
    int numbered = 0;
    for (int p = 1; p <= c->PageCount(); ++p) {
        const std::vector<rt::Row> rows = rt::Rows(*c, p);
        QVERIFY2(rt::FindRow(rows, QStringLiteral("เลขที่เอกสาร")) >= 0,
                 qPrintable(QString::number(p)));
        // A number cell counts only when it is the next one expected, so the total reaches 60 only
        // if the numbering runs on unbroken across pages.
        for (const rt::Row& r : rows)
            if (Cols.Cell(r, 1) == QStringLiteral("%1.").arg(numbered + 1)) ++numbered;
    }
    QCOMPARE(numbered, 60);
    // The count row is on the last page and appears there once.
    QCOMPARE(rt::CountRows(rt::Rows(*c, c->PageCount()), QStringLiteral("รวม 60 รายการ")), 1);
}

QTEST_MAIN(TstFoundList)
#include "tst_foundlist.moc"
