// The register of borrowing between activities (report 14), read back from
// its pages: loans grouped by borrower with what is still open, loans paid
// back in parts listing each repayment, page breaks inside a group, and the
// empty register. Built once per engine (embedded, Firebird server, MariaDB).

#include "reportkit.h"

#include "entry/borrowing.h"
#include "ledger/ledger.h"

#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using rt::D;

namespace {

const rt::Grid Cols{{1.7, 1.7, 0.8, 0.8, 0.9, 0.8, 0.8}};

struct Names {
    qint64 lender = 0, first = 0, third = 0, parent = 0, sub1 = 0, sub2 = 0;
};

qint64 Loan(LedgerYear& y, Act to, Act from, const char* no, const char* date, Money amount,
            int purse = bpCash) {
    TBorrowing b;
    b.Main = to.main;
    b.Sub = to.sub;
    b.LenderMain = from.main;
    b.LenderSub = from.sub;
    b.BillNo = QString::fromUtf8(no);
    b.Date = D(date);
    b.Script = QStringLiteral("ยืม");
    b.Amount = amount;
    b.Purse = purse;
    return SaveBorrowing(y.db(), LedgerYear::Year, b);
}

void Repay(LedgerYear& y, qint64 record, const char* no, const char* date, Money amount,
           int purse = bpCash) {
    TBorrowPayBack p;
    p.Record = record;
    p.BillNo = QString::fromUtf8(no);
    p.Date = D(date);
    p.Script = QStringLiteral("คืน");
    p.Amount = amount;
    p.Purse = purse;
    SaveRepayment(y.db(), LedgerYear::Year, p);
}

// Three borrowers: the first with a loan paid back in two parts and one
// open; the second with a loan paid back in one go; a sub-activity with a
// loan from its sister, partly paid back, and one from a main activity.
Names Build(LedgerYear& y) {
    Names n;
    n.lender = y.AddMain(QStringLiteral("ผู้ให้ยืม"));
    n.first = y.AddMain(QStringLiteral("ผู้ยืมหนึ่ง"));
    n.third = y.AddMain(QStringLiteral("ผู้ยืมสาม"));
    n.parent = y.AddMain(QStringLiteral("มีกิจกรรมย่อย"));
    n.sub1 = y.AddSub(n.parent, QStringLiteral("ย่อยหนึ่ง"));
    n.sub2 = y.AddSub(n.parent, QStringLiteral("ย่อยสอง"));
    y.Receipt({n.lender, 0}, "25681001", B(10000));
    y.Receipt({n.parent, n.sub2}, "25681001", B(500), 1, y.AddBank(QStringLiteral("B-1")));
    const qint64 l1 = Loan(y, {n.first, 0}, {n.lender, 0}, "ก1", "25681105", B(5000));
    Loan(y, {n.first, 0}, {n.lender, 0}, "ก2", "25681106", B(1000));
    Repay(y, l1, "ค1", "25681110", B(2000));
    Repay(y, l1, "ค2", "25681120", B(3000));
    const qint64 l4 = Loan(y, {n.third, 0}, {n.lender, 0}, "ก4", "25681107", B(400));
    Repay(y, l4, "ค4", "25681108", B(400));
    const qint64 l3 =
        Loan(y, {n.parent, n.sub1}, {n.parent, n.sub2}, "ก3", "25681109", B(300), bpBank);
    Repay(y, l3, "ค3", "25681110", B(100), bpBank);
    // From a main activity: its empty sub-activity name shows as a dash.
    Loan(y, {n.parent, n.sub1}, {n.lender, 0}, "ก5", "25681112", B(50));
    return n;
}

// The rows of the table on a page, cells trimmed and joined by "|", from
// the heading to the grand total.
QStringList TableRows(const TPrintControl& c, int page) {
    QStringList out;
    bool in = false;
    for (const rt::Row& r : rt::Rows(c, page)) {
        QStringList cells = Cols.Cells(r);
        for (QString& s : cells)
            s = s.trimmed();
        if (cells.contains(QStringLiteral("ที่เอกสารยืม"))) {
            in = true;
            continue;
        }
        if (in) out << cells.join(u'|');
    }
    return out;
}

TReportParams Register14() {
    return TReportParams::Numbered(14, D("25681001"), D("25690930"));
}

} // namespace

class TstBorrowRegister : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { LEDGER_SELECT_ENGINE(); }
    void cleanupTestCase() { LEDGER_STOP_ENGINE(); }
    void loansByBorrower();
    void longRegisterBreaksPages();
    void emptyRegister();
    void commandLineWritesThePdf();
};

void TstBorrowRegister::loansByBorrower() {
    LedgerYear y;
    const Names n = Build(y);
    rt::CountingProgress progress;
    const auto c = rt::Compose(rt::Env(y, &progress), Register14());
    QCOMPARE(c->PageCount(), 1);
    QVERIFY(!ReportLandscape(Register14()));
    QCOMPARE(progress.maximum, 5);
    QCOMPARE(progress.steps, 5);
    const std::vector<rt::Row> rows = rt::Rows(*c, 1);
    QVERIFY2(rt::FindRow(rows, QStringLiteral("ทะเบียนการยืมเงินระหว่างกิจกรรม")) >= 0,
             qPrintable(rt::Dump(*c)));
    QVERIFY(rt::FindRow(rows, QStringLiteral("หน่วย โรงเรียนบ้านทดสอบ  สังกัด สำนักงานเขตทดสอบ")) >= 0);
    QVERIFY(rt::FindRow(rows, QStringLiteral("รายการยืม")) >= 0);
    QVERIFY(rt::FindRow(rows, QStringLiteral("รายการใช้คืน")) >= 0);
    QVERIFY(rt::FindRow(rows, QStringLiteral("กิจกรรมผู้ยืม")) >= 0);
    Q_UNUSED(n);
    if (qEnvironmentVariableIsSet("ORV_DUMP")) qDebug().noquote() << rt::Dump(*c);
    const QStringList expected = {
        "ผู้ยืมหนึ่ง|ผู้ให้ยืม|ก1|5 พ.ย.68|5,000.00||",
        "|||ใช้คืน|2,000.00|ค1|10 พ.ย.68",
        "|||ใช้คืน|3,000.00|ค2|20 พ.ย.68",
        "ผู้ยืมหนึ่ง|ผู้ให้ยืม|ก2|6 พ.ย.68|1,000.00||",
        "|ค้างชำระคืน|||1,000.00|1 รายการ|",
        "ผู้ยืมสาม|ผู้ให้ยืม|ก4|7 พ.ย.68|400.00|ค4|8 พ.ย.68",
        "|ค้างชำระคืน||||0 รายการ|",
        "มีกิจกรรมย่อย|มีกิจกรรมย่อย|ก3|9 พ.ย.68|300.00||",
        "- ย่อยหนึ่ง|- ย่อยสอง|||||",
        "|||ใช้คืน|100.00|ค3|10 พ.ย.68",
        "มีกิจกรรมย่อย|ผู้ให้ยืม|ก5|12 พ.ย.68|50.00||",
        "- ย่อยหนึ่ง|-|||||",
        "|ค้างชำระคืน|||250.00|2 รายการ|",
        "|ค้างชำระคืนทั้งหมด|||1,250.00|3 รายการ|",
    };
    QCOMPARE(TableRows(*c, 1), expected);
    // The closing lines are bold.
    QVERIFY(rows[size_t(rt::FindRow(rows, QStringLiteral("ค้างชำระคืนทั้งหมด")))].bold());
}

// Sixty loans of one borrower, the even ones paid back: the table goes on
// under a repeated heading and the borrower's sum is printed once, after its
// last loan.
void TstBorrowRegister::longRegisterBreaksPages() {
    LedgerYear y;
    const qint64 lender = y.AddMain(QStringLiteral("ผู้ให้ยืม")),
                 borrower = y.AddMain(QStringLiteral("ผู้ยืม"));
    y.Receipt({lender, 0}, "25681001", B(100000));
    for (int i = 1; i <= 60; ++i) {
        const qint64 rec =
            Loan(y, {borrower, 0}, {lender, 0}, QStringLiteral("ก%1").arg(i).toUtf8().constData(),
                 "25681105", B(i));
        if (i % 2 == 0) Repay(y, rec, "ค", "25681106", B(i));
    }
    const auto c = rt::Compose(rt::Env(y), Register14());
    QVERIFY2(c->PageCount() >= 2, qPrintable(rt::Dump(*c)));
    int loans = 0, sums = 0;
    for (int p = 1; p <= c->PageCount(); ++p) {
        const std::vector<rt::Row> rows = rt::Rows(*c, p);
        QCOMPARE(rt::CountRows(rows, QStringLiteral("ทะเบียนการยืมเงินระหว่างกิจกรรม")), 1);
        QCOMPARE(rt::CountRows(rows, QStringLiteral("ที่เอกสารยืม")), 1);
        for (const QString& r : TableRows(*c, p)) {
            if (r.startsWith(QStringLiteral("ผู้ยืม|"))) ++loans;
            if (r.contains(QStringLiteral("ค้างชำระคืน|"))) {
                ++sums;
                QCOMPARE(p, c->PageCount());
            }
        }
    }
    QCOMPARE(loans, 60);
    QCOMPARE(sums, 1);
    // The odd loans 1 + 3 + ... + 59 are open.
    const QStringList last = TableRows(*c, c->PageCount());
    QCOMPARE(last.mid(last.size() - 2), (QStringList{"|ค้างชำระคืน|||900.00|30 รายการ|",
                                                     "|ค้างชำระคืนทั้งหมด|||900.00|30 รายการ|"}));
}

void TstBorrowRegister::emptyRegister() {
    LedgerYear y;
    const auto c = rt::Compose(rt::Env(y), Register14());
    QCOMPARE(c->PageCount(), 1);
    const std::vector<rt::Row> rows = rt::Rows(*c, 1);
    QVERIFY(rt::FindRow(rows, QStringLiteral("ทะเบียนการยืมเงินระหว่างกิจกรรม")) >= 0);
    QVERIFY(rt::FindRow(rows, QStringLiteral("ไม่มีรายการยืมเงินระหว่างกิจกรรม")) >= 0);
    const QStringList table = TableRows(*c, 1);
    QVERIFY2(!table.isEmpty(), qPrintable(rt::Dump(*c)));
    QCOMPARE(table.last(), QStringLiteral("|ค้างชำระคืนทั้งหมด||||0 รายการ|"));
}

// "orvanta report 2569 14 --pdf FILE" on a year's folder (the PDF is kept in
// ORV_PDF_DIR when that is set, to be looked at).
void TstBorrowRegister::commandLineWritesThePdf() {
    if (LedgerYear::Engine() != tdtEmbed) QSKIP("the command opens the folder's own database");
    LedgerYear y;
    Build(y);
    const QString folder = QFileInfo(y.db().ConnectedDatabase()).absolutePath();
    y.db().Disconnect();
    QTemporaryDir out;
    const QString dir =
        qEnvironmentVariableIsSet("ORV_PDF_DIR") ? qEnvironmentVariable("ORV_PDF_DIR") : out.path();
    const QString pdf = dir + QStringLiteral("/report14.pdf");
    QProcess p;
    p.start(BuildProgramFolder() + QStringLiteral("/orvanta"),
            {"--data-dir", folder, "report", "2569", "14", "--pdf", pdf});
    QVERIFY(p.waitForFinished(120000));
    QVERIFY2(p.exitCode() == 0, p.readAllStandardError().constData());
    QCOMPARE(QString::fromUtf8(p.readAllStandardOutput()).trimmed(),
             pdf + QStringLiteral(": 1 page"));
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    QVERIFY(text.waitForFinished(60000));
    const QString t = QString::fromUtf8(text.readAllStandardOutput());
    for (const char* s : {"5,000.00", "2,000.00", "1,250.00"})
        QVERIFY2(t.contains(QString::fromLatin1(s)), qPrintable(t));
    QVERIFY2(t.contains(QRegularExpression(QStringLiteral("1,250\\.00\\s+3 "))),
             qPrintable(t)); // the grand total
}

QTEST_MAIN(TstBorrowRegister)
#include "tst_borrowregister.moc"
