// The register of contract guarantees (report 9), read back from its pages:
// held, deposited, returned and open-ended guarantees, the total of those not
// yet returned, a register longer than a page, the empty register and the
// command line. Built once per engine (embedded, Firebird server, MariaDB).

#include "reportkit.h"

#include "registers/guarantees.h"

#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using rt::D;

namespace {

// Twelve column widths, one per cell of the table: number, party, kind, date, document, amount,
// return date, return document, return amount, contract end, the date after it and the state.
const rt::Grid Cols{{0.4, 1.4, 1.05, 0.8, 0.8, 0.8, 0.8, 0.8, 0.8, 0.8, 0.9, 0.9}};

// Saves one guarantee and returns its id. The contract runs six months from its date, or ends that
// same day when openEnded is set; the register then prints "-" for its end date.
qint64 Add(LedgerYear& y, const QString& no, const char* date, const QString& party, Money amount,
           int kind, int state, bool openEnded = false) {
    TGuarantee g;
    g.BillNo = no;
    g.Date = D(date);
    g.From = g.Date;
    g.Until = openEnded ? g.Date : g.Date.addMonths(6);
    g.Party = party;
    g.Amount = amount;
    g.Kind = kind;
    g.State = state;
    return SaveGuarantee(y.db(), LedgerYear::Year, g);
}

// Four guarantees: held, deposited with the parent agency, returned, and
// one whose contract ends the day it starts.
void Build(LedgerYear& y) {
    Add(y, QStringLiteral("ส1"), "25681106", QStringLiteral("หจก.หนึ่ง"), B(5000), gkCash, gsHeld);
    Add(y, QStringLiteral("ส2"), "25681107", QStringLiteral("หจก.สอง"), Amt("2500.50"), gkCheque,
        gsDeposited);
    const qint64 g3 = Add(y, QStringLiteral("ส3"), "25681108", QStringLiteral("หจก.สาม"), B(1000),
                          gkCash, gsHeld);
    Add(y, QStringLiteral("ส4"), "25681109", QStringLiteral("หจก.สี่"), B(300), gkNote, gsUnknown,
        true);
    // Returning ส3 fills its return date, document ถ.1 and amount, and its state prints as
    // ถอนแล้ว.
    ReturnGuarantee(y.db(), LedgerYear::Year, g3, QStringLiteral("ถ.1"), D("25690520"));
}

// The numbered rows and the total row of a page, cells trimmed and joined by "|".
QStringList TableRows(const TPrintControl& c, int page) {
    // Only rows numbered like "12." or holding รวมเงิน in the second cell are kept, so headings,
    // titles and blank rows drop out.
    static const QRegularExpression number(QStringLiteral("^\\d+\\.$"));
    QStringList out;
    for (const rt::Row& r : rt::Rows(c, page)) {
        QStringList cells = Cols.Cells(r);
        for (QString& s : cells)
            s = s.trimmed();
        if (number.match(cells[0]).hasMatch() || cells[1] == QStringLiteral("รวมเงิน"))
            out << cells.join(u'|');
    }
    return out;
}

TReportParams Register9() {
    return TReportParams::Numbered(9, D("25681001"), D("25690930"));
}

} // namespace

class TstGuaranteeRegister : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { LEDGER_SELECT_ENGINE(); }
    void cleanupTestCase() { LEDGER_STOP_ENGINE(); }
    void guaranteesAndTotal();
    void longRegisterBreaksPages();
    void emptyRegister();
    void commandLineWritesThePdf();
};

void TstGuaranteeRegister::guaranteesAndTotal() {
    LedgerYear y;
    Build(y);
    rt::CountingProgress progress;
    const auto c = rt::Compose(rt::Env(y, &progress), Register9());
    QCOMPARE(c->PageCount(), 1);
    QVERIFY(ReportLandscape(Register9()));
    QCOMPARE(progress.caption, QStringLiteral("พิมพ์ทะเบียนเงินรับฝากประกันสัญญา"));
    // The progress bar is given four steps and takes all four.
    QCOMPARE(progress.maximum, 4);
    QCOMPARE(progress.steps, 4);
    const std::vector<rt::Row> rows = rt::Rows(*c, 1);
    if (qEnvironmentVariableIsSet("ORV_DUMP")) qDebug().noquote() << rt::Dump(*c);
    QVERIFY2(rt::FindRow(rows, QStringLiteral("ทะเบียนเงินรับฝากประกันสัญญา  ปีงบประมาณ  2569")) >= 0,
             qPrintable(rt::Dump(*c)));
    QVERIFY(rt::FindRow(rows, QStringLiteral("หน่วย โรงเรียนบ้านทดสอบ  สังกัด สำนักงานเขตทดสอบ")) >= 0);
    // The title, unit and heading rows are there, but this register has no period line.
    QVERIFY(rt::FindRow(rows, QStringLiteral("ระหว่างวันที่")) < 0); // printed without dates
    for (const char* h :
         {"รายการรับ", "รายการส่งฝาก/ไถ่ถอน", "ที่", "รายการ", "ประเภท", "หมายเหตุ", "วดป.", "เอกสาร"})
        QVERIFY2(rt::FindRow(rows, QString::fromUtf8(h)) >= 0, h);
    // The total counts guarantees not yet returned, deposited ones included: 5,000.00 + 2,500.50 +
    // 300.00 = 7,800.50. The returned ส3's 1,000.00 is left out.
    const QStringList expected = {
        "1.|หจก.หนึ่ง|เงินสด|6 พ.ย.68|ส1|5,000.00||||6 พ.ค.69||ถืออยู่",
        "2.|หจก.สอง|เช็คธนาคาร|7 พ.ย.68|ส2|2,500.50||||7 พ.ค.69||ฝากต้นสังกัด",
        "3.|หจก.สาม|เงินสด|8 พ.ย.68|ส3|1,000.00|20 พ.ค.69|ถ.1|1,000.00|8 พ.ค.69|20 พ.ค.69|ถอนแล้ว",
        "4.|หจก.สี่|ตั๋วสัญญาใช้เงิน|9 พ.ย.68|ส4|300.00||||-||ไม่ทราบ",
        "|รวมเงิน||||7,800.50||||||",
    };
    QCOMPARE(TableRows(*c, 1), expected);
}

// Forty-five guarantees, every third one returned: the table goes on under a
// repeated heading, the numbers run on and the total is printed once.
void TstGuaranteeRegister::longRegisterBreaksPages() {
    LedgerYear y;
    Money open;
    // open sums the amounts not returned: 100 × (1 + … + 45) = 103,500, less 100 × 3 × (1 + … +
    // 15) = 36,000 for every third one, giving 67,500.00.
    for (int i = 1; i <= 45; ++i) {
        const qint64 id = Add(y, QStringLiteral("ส%1").arg(i), "25681106",
                              QStringLiteral("ผู้รับจ้าง %1").arg(i), B(i * 100), gkCash, gsHeld);
        if (i % 3 == 0)
            ReturnGuarantee(y.db(), LedgerYear::Year, id, QStringLiteral("ถ.%1").arg(i),
                            D("25690101"));
        else
            open += B(i * 100);
    }
    const auto c = rt::Compose(rt::Env(y), Register9());
    QVERIFY2(c->PageCount() >= 2, qPrintable(rt::Dump(*c)));
    int next = 1, totals = 0;
    for (int p = 1; p <= c->PageCount(); ++p) {
        // Each page carries the heading row with รายการรับ exactly once.
        QCOMPARE(rt::CountRows(rt::Rows(*c, p), QStringLiteral("รายการรับ")), 1);
        for (const QString& r : TableRows(*c, p)) {
            if (r.startsWith(QStringLiteral("|รวมเงิน|"))) {
                ++totals;
                // The amount is the sixth cell (section 5). The total may only stand on the last
                // page.
                QCOMPARE(p, c->PageCount());
                QCOMPARE(r.section(u'|', 5, 5), FormatAmount(open));
            } else {
                QCOMPARE(r.section(u'|', 0, 0), QStringLiteral("%1.").arg(next++));
            }
        }
    }
    // next ends at 46 only if rows 1. to 45. each appeared once, in order, across the pages.
    QCOMPARE(next, 46);
    QCOMPARE(totals, 1);
}

void TstGuaranteeRegister::emptyRegister() {
    LedgerYear y;
    const auto c = rt::Compose(rt::Env(y), Register9());
    QCOMPARE(c->PageCount(), 1);
    const std::vector<rt::Row> rows = rt::Rows(*c, 1);
    QVERIFY(rt::FindRow(rows, QStringLiteral("รายการรับ")) >= 0);
    QVERIFY(rt::FindRow(rows, QStringLiteral("เงินคืน")) >= 0);
    // With no guarantees, the total row still prints, but every amount cell stays blank rather
    // than showing zero.
    QCOMPARE(TableRows(*c, 1), QStringList{QStringLiteral("|รวมเงิน||||||||||")});
}

// "orvanta report 2569 9 --pdf FILE" on a year's folder (the PDF is kept in
// ORV_PDF_DIR when that is set, to be looked at).
void TstGuaranteeRegister::commandLineWritesThePdf() {
    // Only the embedded engine keeps its database in the year's folder, which the command reads
    // through --data-dir.
    if (LedgerYear::Engine() != tdtEmbed) QSKIP("the command opens the folder's own database");
    LedgerYear y;
    Build(y);
    // The folder is taken from the path of the connected database. The connection is closed before
    // the separate process opens that same database.
    const QString folder = QFileInfo(y.db().ConnectedDatabase()).absolutePath();
    y.db().Disconnect();
    QTemporaryDir out;
    const QString dir =
        qEnvironmentVariableIsSet("ORV_PDF_DIR") ? qEnvironmentVariable("ORV_PDF_DIR") : out.path();
    const QString pdf = dir + QStringLiteral("/report9.pdf");
    QProcess p;
    p.start(BuildProgramFolder() + QStringLiteral("/orvanta"),
            {"--data-dir", folder, "report", "2569", "9", "--pdf", pdf});
    // Allows the command up to two minutes. A nonzero exit code shows its error output in the
    // failure message.
    QVERIFY(p.waitForFinished(120000));
    QVERIFY2(p.exitCode() == 0, p.readAllStandardError().constData());
    // On success, the command prints the PDF's path and its page count, and the register fits on
    // one page.
    QCOMPARE(QString::fromUtf8(p.readAllStandardOutput()).trimmed(),
             pdf + QStringLiteral(": 1 page"));
    QProcess text;
    // pdftotext with -layout writes the PDF's text to standard output ("-"). The two amounts held
    // and their total must be found in it.
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    QVERIFY(text.waitForFinished(60000));
    const QString t = QString::fromUtf8(text.readAllStandardOutput());
    for (const char* s : {"5,000.00", "2,500.50", "7,800.50"})
        QVERIFY2(t.contains(QString::fromLatin1(s)), qPrintable(t));
}

QTEST_MAIN(TstGuaranteeRegister)
#include "tst_guaranteeregister.moc"
