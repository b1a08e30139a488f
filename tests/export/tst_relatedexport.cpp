// Each page of the related-registers viewer as a spreadsheet, read back from
// the written file: the sheet's name, title and unit (bold, merged over all
// columns), the column titles, the first rows as the viewer shows them with
// amounts as numbers in the money pattern and zero left empty, and the
// closing row under the table.

#include "common/errors.h"
#include "export/relatedexport.h"
#include "ledgerfixture.h"
#include "registers/related.h"
#include "xlsxreader.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

namespace {

QString Ref(int col, int row) {
    return QStringLiteral("%1%2").arg(QChar(QLatin1Char(char('A' + col)))).arg(row);
}

QStringList RowTexts(const xlsx::Book& b, int row, int columns) {
    QStringList out;
    for (int c = 0; c < columns; ++c)
        out << b.text(Ref(c, row));
    return out;
}

} // namespace

class TstRelatedExport : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase() { m_year.reset(); }
    void page_data();
    void page();
    void unknownPage();

private:
    std::unique_ptr<LedgerYear> m_year;
};

// One of everything: an account of 500 carried in plus a bank receipt of
// 200, an expense of 300 in the first category, an advance of 1,000 cleared
// with documents of 300 and cash of 200, a deposit with the parent agency
// taken back in full and one still held, and a borrowing of 700.
void TstRelatedExport::initTestCase() {
    m_year = std::make_unique<LedgerYear>();
    LedgerYear& y = *m_year;
    const qint64 main = y.AddMain(QStringLiteral("กิจกรรมหนึ่ง"));
    const qint64 other = y.AddMain(QStringLiteral("กิจกรรมสอง"));
    const qint64 bank = y.AddBank(QStringLiteral("123-4-56789-0"), B(500));
    y.Receipt({main, 0}, "25681101", B(10000));
    y.Receipt({main, 0}, "25681102", B(200), 1, bank);
    y.Expense({main, 0}, "25681103", B(300), CategoryTotals(y.db()).first().Id);
    qint64 debtor = 0, back = 0, held = 0;
    y.Advance({main, 0}, "25681110", B(1000), 3, 0, &debtor);
    y.Clearing(debtor, "25681120", B(300), 1, QStringLiteral("บค.1"));
    y.Clearing(debtor, "25681125", B(200), 0, QStringLiteral("ใบเสร็จ 9"));
    y.Send({main, 0}, "25681105", B(400), 0, &back);
    y.Send({main, 0}, "25681106", B(250), 0, &held);
    y.Withdraw({main, 0}, "25681201", back, B(400), 0, QStringLiteral("ถอน 1"));
    y.Borrow({other, 0}, {main, 0}, "25681110", B(700));
}

void TstRelatedExport::page_data() {
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("headings");
    QTest::addColumn<QStringList>("first");   // the first data row as read back
    QTest::addColumn<QStringList>("amounts"); // cells of the first row that are numbers

    QTest::newRow("bank accounts")
        << int(rpBankAccounts) << 1 << QStringLiteral("ยอดคงเหลือบัญชีเงินฝาก")
        << QStringList{"เลขบัญชีธนาคาร", "ชื่อบัญชีธนาคาร", "ยอดเงินฝากคงเหลือ", "หมายเหตุ"}
        << QStringList{"123-4-56789-0", "บัญชี 123-4-56789-0", "700", ""} << QStringList{"C4"};
    QTest::newRow("categories") << int(rpCategories) << 7
                                << QStringLiteral("ยอดคงเหลือตามหมวดรายจ่าย")
                                << QStringList{"ชื่อหมวดรายจ่าย", "เงินคงเหลือ", "หมายเหตุ"}
                                << QStringList{"ลูกจ้างชั่วคราว", "300", ""} << QStringList{"B4"};
    QTest::newRow("advances") << int(rpAdvances) << 1 << QStringLiteral("ทะเบียนลูกหนี้เงินยืม")
                              << QStringList{"ยืมจากกิจกรรม", "เอกสารเลขที่", "ลงวันที่",
                                             "ผู้ยืม",         "จำนวนเงิน",   "เลขเอกสารส่งคืน",
                                             "ลงวันที่",       "จำนวนเงิน",   "เลขใบเสร็จส่งคืน",
                                             "ลงวันที่",       "จำนวนเงิน",   "คงเหลือ"}
                              << QStringList{"กิจกรรมหนึ่ง", "D4",        "10 พ.ย.68", "ผู้ยืม",
                                             "1000",      "บค.1",      "20 พ.ย.68", "300",
                                             "ใบเสร็จ 9",  "25 พ.ย.68", "200",       "500"}
                              << QStringList{"E4", "H4", "K4", "L4"};
    QTest::newRow("parent-agency deposits")
        << int(rpAgencyDeposits) << 2 << QStringLiteral("ทะเบียนส่งฝากต้นสังกัด")
        << QStringList{"กิจกรรม", "ที่เอกสาร", "ลงวันที่",    "ประเภท", "จำนวนเงิน",
                       "วันที่ถอน", "ที่เอกสาร", "จำนวนเงิน", "หมายเหตุ"}
        << QStringList{"กิจกรรมหนึ่ง", "S",     "5 พ.ย.68", "เงินสด",   "400",
                       "1 ธ.ค.68",  "ถอน 1", "400",      "ถอนคืนแล้ว"}
        << QStringList{"E4", "H4"};
    QTest::newRow("borrowing") << int(rpBorrowing) << 1 << QStringLiteral("ทะเบียนยืมเงินระหว่างกิจกรรม")
                               << QStringList{"กิจกรรมหลักผู้ยืม",   "กิจกรรมย่อยผู้ยืม", "ยืมจากกิจกรรมหลัก",
                                              "ยืมจากกิจกรรมย่อย", "เลขที่เอกสาร",   "ลงวันที่",
                                              "จำนวนเงิน",       "คืนเมื่อ"}
                               << QStringList{"ผู้ยืม", "", "ผู้ให้ยืม", "", "L", "10 พ.ย.68", "700", ""}
                               << QStringList{"G4"};
}

void TstRelatedExport::page() {
    QFETCH(int, page);
    QFETCH(int, rows);
    QFETCH(QString, title);
    QFETCH(QStringList, headings);
    QFETCH(QStringList, first);
    QFETCH(QStringList, amounts);
    LedgerYear& y = *m_year;
    QTemporaryDir dir;
    const QString file = dir.filePath(title + QStringLiteral(".xlsx"));
    QCOMPARE(ExportRelatedPage(y.db(), page, QStringLiteral("โรงเรียนบ้านทดสอบ"),
                               QStringLiteral("สำนักงานเขตทดสอบ"), file),
             rows);
    const xlsx::Book b = xlsx::Read(file);
    QVERIFY(b.ok);
    QCOMPARE(b.sheets, QStringList{QStringLiteral("Regis data")});
    QCOMPARE(RelatedSheetTitle(page), title);
    const int n = int(headings.size());
    const QString last = QString(QChar(QLatin1Char(char('A' + n - 1))));
    QCOMPARE(b.text("A1"), title);
    QCOMPARE(b.text("A2"), QStringLiteral("หน่วย โรงเรียนบ้านทดสอบ  สังกัด สำนักงานเขตทดสอบ"));
    QVERIFY(b.bold("A1"));
    QVERIFY(b.merges.contains(QStringLiteral("A1:") + last + QStringLiteral("1")));
    QVERIFY(b.merges.contains(QStringLiteral("A2:") + last + QStringLiteral("2")));
    QCOMPARE(RowTexts(b, 3, n), headings);
    QVERIFY(b.bold(Ref(n - 1, 3)));
    QCOMPARE(RowTexts(b, 4, n), first);
    for (int c = 0; c < n; ++c) {
        const QString ref = Ref(c, 4);
        QCOMPARE(b.isNumber(ref), amounts.contains(ref));
        if (b.isNumber(ref)) QCOMPARE(b.numberFormat(ref), QStringLiteral("###,###,###,##0.00"));
    }
    if (page == rpCategories) {
        // A category with nothing spent: an empty cell, not a zero.
        QCOMPARE(b.text("B5"), QString());
        QVERIFY(!b.isNumber(QStringLiteral("B5")));
    }
    // The closing row holds nothing but the line under the table.
    QVERIFY(b.has(Ref(0, 4 + rows)));
    QCOMPARE(RowTexts(b, 4 + rows, n), QStringList(n, QString()));
    QVERIFY(!b.has(Ref(0, 5 + rows)));
}

void TstRelatedExport::unknownPage() {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("x.xlsx"));
    QVERIFY_THROWS_EXCEPTION(OrvError,
                             ExportRelatedPage(m_year->db(), 5, QString(), QString(), file));
    QVERIFY(!QFileInfo::exists(file));
    QCOMPARE(RelatedSheetTitle(-1), QString());
}

QTEST_GUILESS_MAIN(TstRelatedExport)
#include "tst_relatedexport.moc"
