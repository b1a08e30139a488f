// The advances register (report 3) and the repayment list of one advance
// (report 20), read back from their pages: an advance without clearings,
// one cleared partly in cash and partly by documents, a register that breaks
// its page among the clearings, and an empty repayment list. Built once per
// engine (embedded, Firebird server, MariaDB).

#include "reportkit.h"

#include "common/errors.h"
#include "entry/loancontract.h"
#include "entry/repayment.h"
#include "ledger/ledger.h"

#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using rt::D;

namespace {

// Ten column widths laid side by side from the left edge 0.5, so column 3 runs from 0.5 + 0.9 +
// 0.7 = 2.1 to 4.5; a text run belongs to the column where it starts, and every register row read
// back has ten cells joined by nine "|".
const rt::Grid RegisterCols{{0.9, 0.7, 2.4, 0.9, 0.7, 0.9, 0.9, 0.9, 0.9, 0.8}};
// Seven columns for the repayment list; column 1 spans 0.5 to 1.0 and holds the running number
// such as "1.".
const rt::Grid ListCols{{0.5, 1.0, 1.2, 0.9, 0.9, 2.0, 1.0}};

// The table rows of a page below the heading row holding `after`.
QStringList TableRows(const TPrintControl& c, int page, const rt::Grid& cols,
                      const QString& after) {
    // Cells are trimmed so that padding inside a cell does not change the joined text, and empty
    // cells stay as empty strings between the bars.
    QStringList out;
    bool in = false;
    for (const rt::Row& r : rt::Rows(c, page)) {
        QStringList cells = cols.Cells(r);
        for (QString& s : cells)
            s = s.trimmed();
        // The row is added before `in` is set, so the heading row itself is never part of the
        // result; `in` is never reset, so a later row with the same cell does not restart or stop
        // the table.
        if (in) out << cells.join(u'|');
        // QStringList::contains compares whole strings, so the heading must be one complete
        // trimmed cell, not part of a longer text.
        if (cells.contains(after)) in = true;
    }
    return out;
}

// Records one repayment of `amount` against the advance `debtor`, dated from Buddhist-era text;
// `kind` is passed through unchanged.
void Clear(LedgerYear& y, qint64 debtor, const char* no, const char* date, Money amount, int kind) {
    TRepayment r;
    r.Debtor = debtor;
    r.BillNo = QString::fromUtf8(no);
    r.Date = D(date);
    r.Script = QStringLiteral("ส่งใช้");
    r.Amount = amount;
    r.Kind = kind;
    SaveRepayment(y.db(), LedgerYear::Year, -1, r);
}

// The advance ids of the two payments made by Build, used as debtor for Clear and as Record for
// report 20.
struct Built {
    qint64 first = 0, second = 0;
};

// Two advances: 5,000 repaid 2,000 in cash then cleared 3,000 by documents,
// and 800 not yet repaid.
Built Build(LedgerYear& y) {
    Built b;
    const Act a{y.AddMain(QStringLiteral("กิจกรรมเงินยืม")), 0};
    y.Receipt(a, "25681001", B(10000));
    TPayment p = y.payment(a, "25681105", B(5000), 1);
    p.Advance = true;
    p.Borrower = QStringLiteral("นางสมศรี ใจดี");
    p.LoanNo = QStringLiteral("12");
    p.BillNo = QStringLiteral("จ1");
    // The saved payment line is turned into its advance id by AdvanceOfLine; that id is what the
    // clearings and the repayment list refer to.
    b.first = AdvanceOfLine(y.db(), SavePayment(y.db(), LedgerYear::Year, -1, p));
    // `p` is replaced by a fresh payment, so the advance fields must be set again for the second
    // advance.
    p = y.payment(a, "25681110", B(800), 1);
    p.Advance = true;
    p.Borrower = QStringLiteral("นายสมชาย");
    p.LoanNo = QStringLiteral("13");
    p.BillNo = QStringLiteral("จ2");
    b.second = AdvanceOfLine(y.db(), SavePayment(y.db(), LedgerYear::Year, -1, p));
    // 5,000 less 2,000 in cash leaves 3,000, and the 3,000 cleared by documents on 1 Dec brings
    // the first advance to nothing; the second advance of 800 keeps no clearing.
    Clear(y, b.first, "ค1", "25681120", B(2000), ckCash);
    Clear(y, b.first, "ค2", "25681201", B(3000), ckDocument);
    return b;
}

TReportParams Report(int no, qint64 record = 0) {
    // The whole fiscal year, 1 Oct 2568 to 30 Sep 2569, which the headings print as fiscal year
    // 2569.
    TReportParams p = TReportParams::Numbered(no, D("25681001"), D("25690930"));
    p.Record = record;
    return p;
}

} // namespace

class TstAdvanceRegister : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { LEDGER_SELECT_ENGINE(); }
    void cleanupTestCase() { LEDGER_STOP_ENGINE(); }
    void registerOfAdvances();
    void longRegisterBreaksAmongClearings();
    void repaymentList();
    void emptyRepaymentList();
    void loanContract();
    void commandLineWritesThePdfs();
};

void TstAdvanceRegister::registerOfAdvances() {
    LedgerYear y;
    Build(y);
    rt::CountingProgress progress;
    const auto c = rt::Compose(rt::Env(y, &progress), Report(3));
    QVERIFY(ReportLandscape(Report(3)));
    QCOMPARE(c->PageCount(), 1);
    QCOMPARE(progress.maximum, 2);
    QCOMPARE(progress.steps, 2);
    // Setting ORV_DUMP prints every row with its top edge, for looking at a layout by hand.
    if (qEnvironmentVariableIsSet("ORV_DUMP")) qDebug().noquote() << rt::Dump(*c);
    const std::vector<rt::Row> rows = rt::Rows(*c, 1);
    QVERIFY2(rt::FindRow(rows, QStringLiteral("บัญชีลูกหนี้เงินยืม  ปีงบประมาณ  2569")) >= 0,
             qPrintable(rt::Dump(*c)));
    QVERIFY(rt::FindRow(rows, QStringLiteral("เอกสารยืม")) >= 0);
    QVERIFY(rt::FindRow(rows, QStringLiteral("การส่งใช้เงินยืม")) >= 0);
    QVERIFY(rt::FindRow(rows, QStringLiteral("ชื่อผู้ยืมเงิน")) >= 0);
    // The first advance takes two rows: its second clearing sits on a row whose advance cells are
    // empty, while the 800 advance has no clearing cells at all.
    const QStringList expected = {
        "12|5 พ.ย.68|นางสมศรี ใจดี|5,000.00|20 พ.ย.68|ค1|2,000.00||3,000.00|จ1",
        "||||1 ธ.ค.68|ค2||3,000.00||",
        "13|10 พ.ย.68|นายสมชาย|800.00|||||800.00|จ2",
    };
    // Rows are read from below the heading row whose cell is exactly "คงเหลือ".
    QCOMPARE(TableRows(*c, 1, RegisterCols, QStringLiteral("คงเหลือ")), expected);
}

void TstAdvanceRegister::longRegisterBreaksAmongClearings() {
    LedgerYear y;
    const Act a{y.AddMain(QStringLiteral("ยืมบ่อย")), 0};
    y.Receipt(a, "25681001", B(100000));
    qint64 debtor = 0;
    // The new advance's id comes back through the last argument and is the debtor of every
    // clearing below.
    y.Advance(a, "25681002", B(50000), 1, 0, &debtor);
    // Forty clearings of 100, all with bill "ค" on one day; the kind alternates between 1 and 0 as
    // i runs odd and even.
    for (int i = 1; i <= 40; ++i)
        Clear(y, debtor, "ค", "25681105", B(100), i % 2);
    const auto c = rt::Compose(rt::Env(y), Report(3));
    QVERIFY2(c->PageCount() >= 2, qPrintable(rt::Dump(*c)));
    int clearings = 0;
    for (int p = 1; p <= c->PageCount(); ++p) {
        // Each page must repeat the column heading exactly once, so a page break among the
        // clearings still starts with the heading.
        QCOMPARE(rt::CountRows(rt::Rows(*c, p), QStringLiteral("ชื่อผู้ยืมเงิน")), 1);
        for (const QString& r : TableRows(*c, p, RegisterCols, QStringLiteral("คงเหลือ")))
            if (r.contains(QStringLiteral("|ค|"))) ++clearings;
    }
    QCOMPARE(clearings, 40);
    const QStringList last = TableRows(*c, c->PageCount(), RegisterCols, QStringLiteral("คงเหลือ"));
    // 50,000 less 40 × 100 gives 46,000 on the last table row, in the second-to-last cell with the
    // last cell empty.
    QVERIFY2(!last.isEmpty() && last.last().endsWith(QStringLiteral("|46,000.00|")),
             qPrintable(last.join(u'\n')));
}

void TstAdvanceRegister::repaymentList() {
    LedgerYear y;
    const Built b = Build(y);
    const auto c = rt::Compose(rt::Env(y), Report(20, b.first));
    QVERIFY(!ReportLandscape(Report(20)));
    QVERIFY(!ReportPageNumbers(Report(20)));
    QCOMPARE(c->PageCount(), 1);
    if (qEnvironmentVariableIsSet("ORV_DUMP")) qDebug().noquote() << rt::Dump(*c);
    const std::vector<rt::Row> rows = rt::Rows(*c, 1);
    QVERIFY2(rt::FindRow(rows, QStringLiteral("รายการส่งใช้เงินยืม")) >= 0, qPrintable(rt::Dump(*c)));
    // Cash 2,000 leaves 3,000 after the first line; the document clearing of 3,000 then leaves an
    // empty cell for the balance.
    const QStringList expected = {
        "1.|20 พ.ย.68|เงินสด|2,000.00|3,000.00||ค1",
        "2.|1 ธ.ค.68|ใบสำคัญ|3,000.00|||ค2",
    };
    // The second data row also has a cell "ใบสำคัญ", which is harmless because `in` is already
    // true when it is reached.
    QCOMPARE(TableRows(*c, 1, ListCols, QStringLiteral("ใบสำคัญ")), expected);
}

void TstAdvanceRegister::emptyRepaymentList() {
    LedgerYear y;
    const Built b = Build(y);
    // The second advance has no clearings, so its list has no table rows, yet the signature line
    // is still printed.
    const auto c = rt::Compose(rt::Env(y), Report(20, b.second));
    QCOMPARE(c->PageCount(), 1);
    QCOMPARE(TableRows(*c, 1, ListCols, QStringLiteral("ใบสำคัญ")), QStringList());
    QVERIFY(rt::FindRow(rt::Rows(*c, 1), QStringLiteral("ลายมือชื่อผู้รับ")) >= 0);
    // An advance that does not exist is an error, not an empty page.
    QVERIFY_THROWS_EXCEPTION(OrvError, rt::Compose(rt::Env(y), Report(20, 999999)));
}

void TstAdvanceRegister::loanContract() {
    LedgerYear y;
    const Act a{y.AddMain(QStringLiteral("กิจกรรมสัญญา")), 0};
    TLoanContract k =
        NewLoanContract(-1, a.main, 0, QStringLiteral("7"), QStringLiteral("นางสมศรี ใจดี"),
                        QStringLiteral("โรงเรียนบ้านทดสอบ"), D("25681215"));
    // 250.50 + 5 + 1,000 = 1,255.50; the item without a description prints no line of its own but
    // still adds to the total.
    k.Items = {{QStringLiteral("ค่าพาหนะ"), Amt("250.50")},
               {QString(), B(5)},
               {QStringLiteral("ค่าที่พัก"), B(1000)}};
    k.Purpose = QStringLiteral("ประชุมวิชาการ");
    const qint64 id = SaveLoanContract(y.db(), LedgerYear::Year, k);
    const auto c = rt::Compose(rt::Env(y), Report(19, id));
    // One sheet, with the installed Thai faces too (the receipt would move to
    // a second one only when many items or a larger font leave no room).
    QCOMPARE(c->PageCount(), 1);
    QVERIFY(!ReportLandscape(Report(19)));
    if (qEnvironmentVariableIsSet("ORV_DUMP")) qDebug().noquote() << rt::Dump(*c);
    std::vector<rt::Row> rows = rt::Rows(*c, 1);
    if (c->PageCount() == 2)
        for (const rt::Row& r : rt::Rows(*c, 2))
            rows.push_back(r);
    QVERIFY2(rt::FindRow(rows, QStringLiteral("สัญญาการยืมเงิน")) >= 0, qPrintable(rt::Dump(*c)));
    QVERIFY(rt::FindRow(rows, QStringLiteral("เลขที่  7/2569")) >= 0);
    QVERIFY(rt::FindRow(rows, QStringLiteral("นางสมศรี ใจดี")) >= 0);
    QVERIFY(rt::FindRow(rows, QStringLiteral("ประชุมวิชาการ")) >= 0);
    // The items with a description; the blank one only counts in the total.
    QVERIFY(rows[size_t(rt::FindRow(rows, QStringLiteral("ค่าพาหนะ")))].contains(
        QStringLiteral("250.50")));
    QVERIFY(rows[size_t(rt::FindRow(rows, QStringLiteral("ค่าที่พัก")))].contains(
        QStringLiteral("1,000.00")));
    const QString words = BahtText(Amt("1255.50"));
    // The amount spelled in words appears on four rows of the composed pages.
    QCOMPARE(rt::CountRows(rows, words), 4); // total line, recommendation, approval, receipt
    QVERIFY(rt::FindRow(rows, QStringLiteral("รวมเงิน (บาท)")) >= 0);
    QVERIFY(rt::FindRow(rows, QStringLiteral("1,255.50")) >= 0);
    QVERIFY(rt::FindRow(rows, QStringLiteral("ภายใน   15   วัน")) >= 0);
    QVERIFY(rt::FindRow(rows, QStringLiteral("คำอนุมัติ")) >= 0);
    QVERIFY(rt::FindRow(rows, QStringLiteral("ใบรับเงิน")) >= 0);
    // The activity line carries the main activity number returned by AddMain.
    QVERIFY(rt::FindRow(rows, QStringLiteral("กิจกรรม %1 : กิจกรรมสัญญา").arg(a.main)) >= 0);
    QVERIFY_THROWS_EXCEPTION(OrvError, rt::Compose(rt::Env(y), Report(19, 999999)));
}

// "orvanta report 2569 3|20|19 [--record N] --pdf FILE" on a year's folder
// (the PDFs are kept in ORV_PDF_DIR when that is set, to be looked at).
void TstAdvanceRegister::commandLineWritesThePdfs() {
    if (LedgerYear::Engine() != tdtEmbed) QSKIP("the command opens the folder's own database");
    LedgerYear y;
    const Built b = Build(y);
    TLoanContract k = NewLoanContract(y.value("TB_DEBT", b.first, "RESERV").toLongLong(), 1, 0,
                                      QStringLiteral("12"), QStringLiteral("นางสมศรี ใจดี"),
                                      QStringLiteral("โรงเรียนบ้านทดสอบ"), D("25681105"));
    // 2,000 + 3,000 = 5,000, the total looked for in the contract's PDF.
    k.Items = {{QStringLiteral("ค่าพาหนะ"), B(2000)}, {QStringLiteral("ค่าที่พัก"), B(3000)}};
    const qint64 contract = SaveLoanContract(y.db(), LedgerYear::Year, k);
    const QString folder = QFileInfo(y.db().ConnectedDatabase()).absolutePath();
    // The connection is closed before the command runs, since the command opens the database in
    // this same folder itself.
    y.db().Disconnect();
    QTemporaryDir out;
    // Without ORV_PDF_DIR the PDFs go to a temporary folder that is removed when `out` goes out of
    // scope.
    const QString dir =
        qEnvironmentVariableIsSet("ORV_PDF_DIR") ? qEnvironmentVariable("ORV_PDF_DIR") : out.path();
    const struct {
        const char* report;
        qint64 record;
        const char* expected;
    } runs[] = {{"3", 0, "3,000.00"}, {"20", b.first, "2,000.00"}, {"19", contract, "5,000.00"}};
    for (const auto& r : runs) {
        const QString pdf =
            dir + QStringLiteral("/report%1.pdf").arg(QString::fromLatin1(r.report));
        QStringList args{"--data-dir", folder, "report", "2569", QString::fromLatin1(r.report),
                         "--pdf",      pdf};
        if (r.record) args << "--record" << QString::number(r.record);
        QProcess p;
        p.start(BuildProgramFolder() + QStringLiteral("/orvanta"), args);
        // waitForFinished returns false when the two minutes pass before the command ends, which
        // fails the test.
        QVERIFY(p.waitForFinished(120000));
        QVERIFY2(p.exitCode() == 0, p.readAllStandardError().constData());
        // A successful run prints the PDF path followed by ": " as the start of its output.
        QVERIFY(QString::fromUtf8(p.readAllStandardOutput())
                    .trimmed()
                    .startsWith(pdf + QStringLiteral(": ")));
        QProcess text;
        // pdftotext must be on the path; with "-layout" it keeps the page arrangement, and "-"
        // sends the text to standard output.
        text.start(QStringLiteral("pdftotext"),
                   {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        QVERIFY(text.waitForFinished(60000));
        const QString t = QString::fromUtf8(text.readAllStandardOutput());
        QVERIFY2(t.contains(QString::fromLatin1(r.expected)), qPrintable(t));
    }
}

QTEST_MAIN(TstAdvanceRegister)
#include "tst_advanceregister.moc"
