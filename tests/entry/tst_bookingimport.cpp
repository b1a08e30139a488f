// Receipts and payments booked from a CSV text: what lands, and every row
// the form would refuse refused with its line and the form's reason.

#include "common/errors.h"
#include "common/fiscaldates.h"
#include "entry/bookingimport.h"
#include "entry/receipt.h"
#include "ledgerfixture.h"

#include <QTest>

namespace {

// The year is shared by every case: it is created after the engine is selected and deleted before
// the engine stops.
LedgerYear* g_year = nullptr;

// An activity, an account with 1,000.00 and a category of the case.
struct World {
    LedgerYear& y;
    Act act;
    qint64 bank = 0;
    qint64 category = 0;
    // The static counter gives each World's activity, account and category a unique name within
    // the shared year.
    World() : y(*g_year) {
        static int n = 0;
        ++n;
        act = {y.AddMain(QStringLiteral("นำเข้า %1").arg(n)), 0};
        bank = y.AddBank(QStringLiteral("IMP-%1").arg(n), B(1000));
        category = y.insert(
            "TB_MATH",
            {{"MNAME", QStringLiteral("หมวดนำเข้า %1").arg(n)}, {"BALANCE", 0}, {"FLAGS", 0}});
    }
    // %A: the activity, %B: the account, %C: the category.
    QString fill(QString row) const {
        return row.replace(QLatin1String("%A"), QString::number(act.main))
            .replace(QLatin1String("%B"), QString::number(bank))
            .replace(QLatin1String("%C"), QString::number(category));
    }
    // Counts the booked lines of this World's activity only, so rows from earlier cases are not
    // included.
    qint64 lines() {
        return y.count(
            QStringLiteral("SELECT COUNT(*) FROM TB_BUDGET WHERE R1ID=%1").arg(act.main));
    }
};

} // namespace

class TstBookingImport : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void csvFields_data();
    void csvFields();
    void booksReceiptsAndPayments();
    void refusedRow_data();
    void refusedRow();
    void wrongHeaderBooksNothing_data();
    void wrongHeaderBooksNothing();
};

void TstBookingImport::initTestCase() {
    LEDGER_SELECT_ENGINE();
    g_year = new LedgerYear();
}

void TstBookingImport::cleanupTestCase() {
    delete g_year;
    g_year = nullptr;
    LEDGER_STOP_ENGINE();
}

void TstBookingImport::csvFields_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<int>>("lines");
    QTest::addColumn<QStringList>("fields"); // of every record, joined with "|"
    QTest::newRow("plain, CRLF, blank line") << "a,b\r\n\r\nc,\n"
                                             << QList<int>{1, 3} << QStringList{"a|b", "c|"};
    QTest::newRow("quoted comma, quote, line break")
        << "\"x,y\",\"say \"\"hi\"\"\"\n\"two\nlines\",z\nlast,row" << QList<int>{1, 2, 4}
        << QStringList{"x,y|say \"hi\"", "two\nlines|z", "last|row"};
}

void TstBookingImport::csvFields() {
    QFETCH(QString, text);
    QFETCH(QList<int>, lines);
    QFETCH(QStringList, fields);
    const QList<TCsvRecord> records = ParseCsv(text);
    QList<int> gotLines;
    QStringList gotFields;
    for (const TCsvRecord& r : records) {
        gotLines << r.Line;
        gotFields << r.Fields.join(u'|');
    }
    QCOMPARE(gotLines, lines);
    QCOMPARE(gotFields, fields);
}

// Both date forms are accepted, dd/mm/yyyy in the Buddhist year and yyyymmdd, and both are stored
// as yyyymmdd, for example 05/11/2568 becomes 25681105.
void TstBookingImport::booksReceiptsAndPayments() {
    World w;
    const QString text = w.fill(
        ImportHeader + QStringLiteral("\n"
                                      "05/11/2568,R-1,%A,receipt,cash,2500.50,,,รับเงินสด\n"
                                      "25681106,R-2,%A,receipt,bank,300,%B,,\"รับโอน, ธนาคาร\"\n"
                                      "07/11/2568,P-1,%A,payment,cash,400.25,,%C,ซื้อวัสดุ\n"
                                      "08/11/2568,P-2,%A,payment,bank,200,%B,%C,จ่ายเช็ค\n"));
    const TImportResult r = ImportBookings(w.y.db(), LedgerYear::Year, text);
    QCOMPARE(r.Refused.size(), 0);
    QCOMPARE(r.Booked, 4);
    // In the expected rows FLAGS is 1 for a receipt and 2 for a payment, RESERV1 is 0 for cash and
    // 1 for bank, and the quoted comma survives in SCRIPT.
    QCOMPARE(
        RowTexts(w.y.db(),
                 QStringLiteral("SELECT BILLNO, BILLDATE, FLAGS, RESERV1, RECEIVE, MATCH, SCRIPT "
                                "FROM TB_BUDGET WHERE R1ID=%1 ORDER BY ID")
                     .arg(w.act.main)),
        (QStringList{"R-1|25681105|1|0|2500.50|0.00|รับเงินสด",
                     "R-2|25681106|1|1|300.00|0.00|รับโอน, ธนาคาร",
                     "P-1|25681107|2|0|0.00|400.25|ซื้อวัสดุ", "P-2|25681108|2|1|0.00|200.00|จ่ายเช็ค"}));
    // The account holds 1,000 + 300 received - 200 paid = 1,100.
    QCOMPARE(w.y.money("TB_BANK", w.bank, "BALANCE"), B(1100));
    // The category holds 400.25 + 200 = 600.25.
    QCOMPARE(w.y.money("TB_MATH", w.category, "BALANCE"), Amt("600.25"));
    // Cash is 2,500.50 - 400.25 = 2,100.25 and bank is 300 - 200 = 100.
    QCOMPARE(w.y.regis(1, w.act.main), (LedgerYear::P{Amt("2100.25"), B(100), Money()}));
    QCOMPARE(w.y.differences(), QStringList());
}

void TstBookingImport::refusedRow_data() {
    QTest::addColumn<QString>("row");
    QTest::addColumn<QString>("reason");
    const QString year = DateOutsideYearMessage(LedgerYear::Year);
    // Only 8 of the 9 required fields are present, and the reason names both counts.
    QTest::newRow("too few fields") << "05/11/2568,R,%A,receipt,cash,10,,"
                                    << "ต้องมี 9 ช่อง แต่พบ 8 ช่อง";
    QTest::newRow("no date") << "5 พ.ย. 68,R,%A,receipt,cash,10,,,x" << BadDateMessage;
    QTest::newRow("impossible day") << "31/11/2568,R,%A,receipt,cash,10,,,x" << BadDateMessage;
    // A Western year is refused as a bad date, not with the outside-the-year message.
    QTest::newRow("Western year") << "05/11/2025,R,%A,receipt,cash,10,,,x" << BadDateMessage;
    // 30/09/2568 is the day before the year's first day.
    QTest::newRow("outside the year") << "30/09/2568,R,%A,receipt,cash,10,,,x" << year;
    QTest::newRow("activity not a number")
        << "05/11/2568,R,กิจกรรม,receipt,cash,10,,,x"
        << "กิจกรรม \"กิจกรรม\" ไม่ถูกต้อง (ใส่เลขที่กิจกรรมหลัก หรือ กิจกรรมหลัก/กิจกรรมย่อย)";
    QTest::newRow("unknown kind") << "05/11/2568,R,%A,refund,cash,10,,,x"
                                  << "ประเภทรายการ \"refund\" ไม่ถูกต้อง (receipt หรือ payment)";
    QTest::newRow("unknown purse") << "05/11/2568,R,%A,receipt,parent,10,,,x"
                                   << "ประเภทเงิน \"parent\" ไม่ถูกต้อง (cash หรือ bank)";
    QTest::newRow("amount not a number") << "05/11/2568,R,%A,receipt,cash,สิบ,,,x"
                                         << "จำนวนเงิน \"สิบ\" ไม่ถูกต้อง";
    QTest::newRow("zero amount") << "05/11/2568,R,%A,receipt,cash,0,,,x" << ReceiptNoAmount;
    QTest::newRow("bank without account") << "05/11/2568,R,%A,receipt,bank,10,,,x"
                                          << "ยังไม่ได้ระบุบัญชีธนาคาร";
    // An account id that does not exist gets the same reason as a missing one.
    QTest::newRow("no such account") << "05/11/2568,R,%A,receipt,bank,10,999999,,x"
                                     << "ยังไม่ได้ระบุบัญชีธนาคาร";
    QTest::newRow("cash with account") << "05/11/2568,R,%A,receipt,cash,10,%B,,x"
                                       << "รายการเงินสดไม่ต้องระบุบัญชีธนาคาร";
    QTest::newRow("payment without category") << "05/11/2568,P,%A,payment,cash,10,,,x"
                                              << "ยังไม่ได้เลือกหมวดรายจ่าย";
    QTest::newRow("receipt with category") << "05/11/2568,R,%A,receipt,cash,10,,%C,x"
                                           << "รายการรับเงินไม่ต้องระบุหมวดรายจ่าย";
    // The payment is 1,000.01 from an account holding 1,000.00.
    QTest::newRow("cheque over the balance")
        << "05/11/2568,P,%A,payment,bank,1000.01,%B,%C,x" << PaymentOverBalance;
}

// The row between two good ones is refused with its line; the good ones land.
void TstBookingImport::refusedRow() {
    QFETCH(QString, row);
    QFETCH(QString, reason);
    World w;
    const QString text =
        w.fill(ImportHeader + QStringLiteral("\n05/11/2568,OK-1,%A,receipt,cash,10,,,x\n") + row +
               QStringLiteral("\n06/11/2568,OK-2,%A,receipt,cash,20,,,x\n"));
    QList<TImportRefusal> heard;
    const TImportResult r = ImportBookings(w.y.db(), LedgerYear::Year, text,
                                           [&](const TImportRefusal& f) { heard << f; });
    QCOMPARE(r.Booked, 2);
    QCOMPARE(r.Refused.size(), 1);
    QCOMPARE(r.Refused.front().Line, 3);
    QCOMPARE(r.Refused.front().Reason, reason);
    QCOMPARE(heard.size(), 1);
    QCOMPARE(w.lines(), qint64(2));
    QCOMPARE(w.y.money("TB_BANK", w.bank, "BALANCE"), B(1000));
    QCOMPARE(w.y.differences(), QStringList());
}

// Each text is rejected as a whole: empty text, a data row where the header belongs, an 8-column
// header, or a quote that stays open to the end.
void TstBookingImport::wrongHeaderBooksNothing_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << QString();
    QTest::newRow("no header") << "05/11/2568,R,%A,receipt,cash,10,,,x\n";
    QTest::newRow("a column missing")
        << "date,document,activity,kind,purse,amount,account,category\n"
           "05/11/2568,R,%A,receipt,cash,10,,\n";
    QTest::newRow("unclosed quote") << ImportHeader + "\n05/11/2568,\"R,%A,receipt,cash,10,,,x\n";
}

void TstBookingImport::wrongHeaderBooksNothing() {
    QFETCH(QString, text);
    World w;
    // The whole import throws, and not even a valid row gets booked.
    QVERIFY_THROWS_EXCEPTION(OrvError, ImportBookings(w.y.db(), LedgerYear::Year, w.fill(text)));
    QCOMPARE(w.lines(), qint64(0));
}

QTEST_GUILESS_MAIN(TstBookingImport)
#include "tst_bookingimport.moc"
