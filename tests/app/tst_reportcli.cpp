// The report command of the program: a PDF written without a window, and the
// answers to wrong arguments, unknown years and unknown activities.

#include "reports/reportkit.h"

#include "data/datautil.h"
#include "entry/loancontract.h"
#include "ledger/ledger.h"
#include "registers/reconscenario.h"

#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using rt::D;

namespace {

// Runs the built orvanta program as a child process against one fiscal year built in initTestCase,
// and checks what its report command writes. initTestCase books the year's lines, composes the
// cash book and a register in-process to learn their page counts, and then disconnects so the
// child can open the database. The other tests pass that folder with --data-dir and compare the
// exit code, stdout, and the PDF as read back through pdfinfo and pdftotext via Tool. Letters and
// Unicode normalization make extracted Thai comparable with the expected strings. Run carries one
// child's exit code, stdout and stderr; the code stays -1 after a crash or a timeout.
struct Run {
    int code = -1;
    QString out;
    QString err;
};

// Waits up to 120 s. On a timeout the child is killed and reaped, and the result keeps code -1
// with a note in err, which the caller's QVERIFY2 prints. An exit by crash also gives -1, a code
// no test expects.
Run Orvanta(const QStringList& args) {
    QProcess p;
    p.start(BuildProgramFolder() + QStringLiteral("/orvanta"), args);
    Run r;
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished();
        r.err = QStringLiteral("did not finish");
        return r;
    }
    r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

// Runs an outside tool such as pdfinfo or pdftotext and returns only its stdout. Neither its exit
// code nor the 60 s timeout is checked, so a tool that is missing or fails yields an empty string,
// and the caller's contains() assertion then fails with that empty output printed.
QString Tool(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Thai text as a PDF text extractor gives it back: without the marks above
// and below the letters (some come back as private-use characters) and
// without blanks.
QString Letters(const QString& s) {
    QString out;
    for (QChar c : s) {
        const char16_t u = c.unicode();
        // The expected text and the extraction both go through this function, so the same
        // characters are dropped on each side. The ranges are the Thai combining vowel signs, the
        // Thai tone and other combining signs, and the Unicode private-use area.
        if (c.isSpace() || (u >= 0x0E31 && u <= 0x0E3A) || (u >= 0x0E47 && u <= 0x0E4E) ||
            (u >= 0xE000 && u <= 0xF8FF))
            continue;
        out += c;
    }
    return out;
}

} // namespace

// The fields are filled once in initTestCase and only read afterwards; each test starts its own
// orvanta process against the same folder.
class TstReportCli : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cashBookAsPdf();
    void registerAsPdf();
    void reconciliationAsPdf();
    void moreReportsAsPdf_data();
    void moreReportsAsPdf();
    void allReportsIntoAFolder();
    void everyHeadingAsPrinted_data();
    void everyHeadingAsPrinted();
    void wrongArguments_data();
    void wrongArguments();
    void outOfRangeAmountNamesTheLine();
    void outOfRangeTotalIsRefused_data();
    void outOfRangeTotalIsRefused();

private:
    // Folder of the year's database, passed to every run as --data-dir.
    QString m_folder;
    // Builds and owns the year for the lifetime of the test object, although its connection is
    // closed at the end of initTestCase.
    std::unique_ptr<LedgerYear> m_year;
    // Pages composed in-process for the cash book and the register; the command's output must
    // report the same counts.
    int m_cashBookPages = 0;
    int m_registerPages = 0;
    // Record ids of the bank account, the advance and its loan contract, put into argument lists
    // in place of ACCOUNT, ADVANCE and CONTRACT.
    qint64 m_account = 0;
    qint64 m_advance = 0;
    qint64 m_contract = 0;
    // Folder for the PDFs of the single-report tests; the rows of one data-driven test overwrite
    // the same file name.
    QTemporaryDir m_out;
};

// One year with enough lines for a cash book of several pages, composed here on
// the paper the command uses (A4 at 300 dpi, no printer margins), then
// closed so that the command can open it.
void TstReportCli::initTestCase() {
    m_year = std::make_unique<LedgerYear>();
    LedgerYear& y = *m_year;
    // Activity 1 with sub-activity 0 receives all the receipts below.
    const Act a{1, 0};
    // Opening receipt of 1,234.50 on 1 November 2568, which cashBookAsPdf finds again in the text.
    y.RawLine(a, "25681101", bfReceipt,
              {{"RECEIVE", "1234.5"}, {"RESERV1", 0}, {"RESERV4", "1234.5"}});
    // 44 receipts of 10 each, three per day: i / 3 + 2 runs from 2 (i = 0..2) to 16 (i = 43),
    // padded to two digits, giving dates 25681102 to 25681116. With the opening line the total is
    // 1,234.50 + 440 = 1,674.50, the figure the PDF tests look for.
    for (int i = 0; i < 44; ++i)
        y.RawLine(a, QStringLiteral("256811%1").arg(i / 3 + 2, 2, 10, QLatin1Char('0')), bfReceipt,
                  {{"RECEIVE", "10"}, {"RESERV1", 0}, {"RESERV4", "10"}});
    // Called once after all 45 raw lines of activity 1.
    RecalcActivity(y.db(), a.main, a.sub);
    // A current account of another activity with a cheque not yet cashed in March.
    m_account =
        recon::Book(y, {"pay C200 2500 25690320"}, QStringLiteral("111-2-33333-4"), Act{2, 0});
    // An advance with its loan contract, and a state-revenue kind with a
    // movement, so that reports 19, 20 and 11 have something to print.
    const qint64 advanceLine = y.Advance(Act{2, 0}, "25690930", Amt("300"), 1, 0, &m_advance, true);
    m_contract = LoanContractOfLine(y.db(), advanceLine)->Id;
    y.RevenueRow(y.AddRevenueKind(QStringLiteral("ค่าขายของเก่า")), "25681120", Amt("55"), Money());
    // The child process finds the year's database through this folder.
    m_folder = QFileInfo(y.db().ConnectedDatabase()).absolutePath();
    {
        TDatFrm dm(m_folder);
        dm.OpenYear(LedgerYear::Year);
        const TReportEnv env = TReportEnv::FromDataModule(dm);
        // A4 at 300 dpi is 2480 × 3508 device pixels (210 mm and 297 mm divided by 25.4, times
        // 300). A rectangle starting at the origin leaves no printer margin.
        printtest::FixedDevice::Setup a4;
        a4.printable = QRect(0, 0, 2480, 3508);
        // Both passes share one body. The pointer chooses the parameters, either report 13 for 1
        // to 30 November 2568 or the register of activity 1/0 over the fiscal year from 1 October
        // 2568 to 30 September 2569, and it also receives that pass's page count.
        for (int* pages : {&m_cashBookPages, &m_registerPages}) {
            // A fresh print control for each pass, so each page count covers one report only.
            TPrintControl c(std::make_unique<printtest::FixedDevice>(a4));
            ComposeReport(env,
                          pages == &m_cashBookPages
                              ? TReportParams::Numbered(13, D("25681101"), D("25681130"))
                              : TReportParams::Register(1, 0, D("25681001"), D("25690930")),
                          c);
            *pages = c.PageCount();
        }
        dm.Data().Disconnect();
    }
    y.db().Disconnect();
    // cashBookAsPdf expects the carried-forward line, which needs at least one page break.
    QVERIFY(m_cashBookPages >= 2);
    QVERIFY(m_out.isValid());
}

void TstReportCli::cashBookAsPdf() {
    const QString pdf = m_out.filePath(QStringLiteral("cashbook.pdf"));
    // Same report and dates as composed in initTestCase, so the command must report
    // m_cashBookPages pages.
    const Run r = Orvanta({"--data-dir", m_folder, "report", "2569", "13", "--from", "25681101",
                           "--to", "25681130", "--pdf", pdf});
    QVERIFY2(r.code == 0, qPrintable(r.err));
    // stdout is one line: the PDF path, a colon, and "N pages".
    QCOMPARE(r.out.trimmed(), pdf + QStringLiteral(": %1 pages").arg(m_cashBookPages));
    QVERIFY(QFileInfo::exists(pdf));
    const QString info = Tool(QStringLiteral("pdfinfo"), {pdf});
    QVERIFY2(
        info.contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\\n").arg(m_cashBookPages))),
        qPrintable(info));
    // 841 or 842 by 595 points, width first: A4 in landscape, allowing either rounding of 841.89
    // pt.
    QVERIFY2(info.contains(QRegularExpression(
                 QStringLiteral("Page size:\\s+84[12](\\.\\d+)? x 595(\\.\\d+)? pts"))),
             qPrintable(info));
    // -layout keeps the columns on their lines, and "-" sends the text to stdout for Tool to
    // capture.
    const QString text =
        Tool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    // Headings are compared through Letters on both sides, because extraction loses or moves the
    // marks.
    QVERIFY2(Letters(text).contains(Letters(QStringLiteral("สมุดเงินสด"))), qPrintable(text));
    QVERIFY2(Letters(text).contains(Letters(QStringLiteral("ยอดยกไป"))), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("1,674.50")),
             qPrintable(text)); // the balance carried out at the end
    // The opening receipt of 1234.5, printed with a thousands separator and two decimals.
    QVERIFY(text.contains(QStringLiteral("1,234.50")));
}

void TstReportCli::registerAsPdf() {
    const QString pdf = m_out.filePath(QStringLiteral("register.pdf"));
    // No --from or --to is given. The page count is compared with the register composed over the
    // whole fiscal year, so the command's default range has to produce the same pages.
    const Run r = Orvanta(
        {"--data-dir", m_folder, "report", "2569", "register", "--activity", "1", "--pdf", pdf});
    QVERIFY2(r.code == 0, qPrintable(r.err));
    const QString info = Tool(QStringLiteral("pdfinfo"), {pdf});
    QVERIFY2(
        info.contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\\n").arg(m_registerPages))),
        qPrintable(info));
    // Without -layout, since only the presence of the heading and the total is checked.
    const QString text = Tool(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    QVERIFY2(Letters(text).contains(Letters(QStringLiteral("ทะเบียนเงินนอกงบประมาณ"))),
             qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("1,674.50")),
             qPrintable(text)); // the year-to-date receipts
}

void TstReportCli::reconciliationAsPdf() {
    const QString pdf = m_out.filePath(QStringLiteral("reconciliation.pdf"));
    // Report 18 takes the bank account's record id and a month number; month 3 is March 2569 of
    // this fiscal year, as the printed date checked below shows.
    const Run r = Orvanta({"--data-dir", m_folder, "report", "2569", "18", "--account",
                           QString::number(m_account), "--month", "3", "--pdf", pdf});
    QVERIFY2(r.code == 0, qPrintable(r.err));
    // The count of one is written with the singular "page".
    QCOMPARE(r.out.trimmed(), pdf + QStringLiteral(": 1 page"));
    const QString info = Tool(QStringLiteral("pdfinfo"), {pdf});
    // 595 by 841 or 842 points: A4 upright, unlike the landscape cash book.
    QVERIFY2(info.contains(QRegularExpression(
                 QStringLiteral("Page size:\\s+595(\\.\\d+)? x 84[12](\\.\\d+)? pts"))),
             qPrintable(info));
    const QString text = Tool(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    QVERIFY2(Letters(text).contains(Letters(QStringLiteral("งบเทียบยอดเงินฝากธนาคาร"))),
             qPrintable(text));
    QVERIFY2(Letters(text).contains(Letters(QStringLiteral("31 มีนาคม 2569"))), qPrintable(text));
    // The account number and cheque C200 come from the booking in initTestCase.
    QVERIFY2(text.contains(QStringLiteral("111-2-33333-4")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("C200")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("7,500.00")),
             qPrintable(text)); // the passbook at the end of March
}

void TstReportCli::moreReportsAsPdf_data() {
    // Each row holds the arguments after the year, the heading expected, and one piece of body
    // text.
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    // ACCOUNT stands for m_account, which is known only after initTestCase, so the test body
    // substitutes it.
    QTest::newRow("one bank account")
        << QStringList{"1", "--record", "ACCOUNT"}
        << QStringLiteral("รายละเอียดฝาก - ถอนบัญชีเงินฝากธนาคาร") << QStringLiteral("111-2-33333-4");
    QTest::newRow("by category") << QStringList{"register-by-category", "--activity", "2"}
                                 << QStringLiteral("ตามหมวดรายจ่าย")
                                 << QStringLiteral("ลูกจ้างชั่วคราว");
    // The officer's name given on the command line must appear in the printed report.
    QTest::newRow("safekeeping with its officer")
        << QStringList{"12", "--to", "25681130", "--officer", "นางสาวการเงิน ดีเด่น"}
        << QStringLiteral("บันทึกการรับเงินเพื่อเก็บรักษา") << QStringLiteral("นางสาวการเงิน ดีเด่น");
    // Expects the 1,674.50 of the receipts booked in initTestCase.
    QTest::newRow("receipt evidence")
        << QStringList{"5"} << QStringLiteral("ทะเบียนคุมหลักฐานการรับเงิน")
        << QStringLiteral("1,674.50");
    // The numbers of the menus' per-activity entries.
    QTest::newRow("register by its menu number")
        << QStringList{"100"} << QStringLiteral("ทะเบียนเงินนอกงบประมาณ")
        << QStringLiteral("1,674.50");
    // The menu number 100 gives the same heading and total as the named register of activity 1,
    // and 20000 gives the by-category list of activity 2 like the named row. In wrongArguments,
    // 9901 is read as activity 99 and 10007 as sub-activity 7 of activity 1.
    QTest::newRow("by category by its menu number")
        << QStringList{"20000"} << QStringLiteral("ตามหมวดรายจ่าย") << QStringLiteral("ลูกจ้างชั่วคราว");
}

void TstReportCli::moreReportsAsPdf() {
    QFETCH(QStringList, args);
    QFETCH(QString, title);
    QFETCH(QString, text);
    // replaceInStrings changes only the elements that contain ACCOUNT; all other arguments pass
    // through unchanged.
    args.replaceInStrings(QStringLiteral("ACCOUNT"), QString::number(m_account));
    // Every row writes to this one file, overwriting the previous row's PDF.
    const QString pdf = m_out.filePath(QStringLiteral("more.pdf"));
    const Run r = Orvanta(QStringList{"--data-dir", m_folder, "report", "2569"} + args +
                          QStringList{"--pdf", pdf});
    QVERIFY2(r.code == 0, qPrintable(r.err));
    // Escaping keeps dots and other regex characters in the temporary path literal. The suffix
    // accepts both "1 page" and "N pages".
    QVERIFY2(QRegularExpression(QStringLiteral("^") + QRegularExpression::escape(pdf) +
                                QStringLiteral(": \\d+ pages?$"))
                 .match(r.out.trimmed())
                 .hasMatch(),
             qPrintable(r.out));
    const QString t = Tool(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    // The heading with its marks; in the body, extraction's layout may set
    // a mark after the next letter, so the letters are compared there.
    QVERIFY2(ExtractedThai(t).contains(ExtractedThai(title)), qPrintable(t));
    QVERIFY2(Letters(t).contains(Letters(text)), qPrintable(t));
}

// Every report that needs no record, one PDF each, one line each.
void TstReportCli::allReportsIntoAFolder() {
    // A folder of its own, so the files found are the ones this run wrote.
    QTemporaryDir dir;
    const Run r =
        Orvanta({"--data-dir", m_folder, "report", "2569", "all", "--pdf-dir", dir.path()});
    QVERIFY2(r.code == 0, qPrintable(r.err));
    // One stdout line per PDF, in ascending order of report number.
    const QStringList lines = r.out.trimmed().split(u'\n');
    QList<int> numbers;
    // The expected set is every number from 0 to 20 that ReportAvailable accepts without dates,
    // minus 1, 18, 19 and 20. Those four need a record, an account and a month, a contract, or an
    // advance, as everyHeadingAsPrinted_data shows.
    for (int no = 0; no <= 20; ++no) {
        TReportParams p = TReportParams::Numbered(no, QDate(), QDate());
        if (ReportAvailable(p) && no != 1 && no != 18 && no != 19 && no != 20) numbers << no;
    }
    // Guards against an empty or shrunken list, which would let the loop below pass with almost
    // nothing checked.
    QVERIFY(numbers.contains(5) && numbers.contains(16) && numbers.contains(13));
    QCOMPARE(lines.size(), numbers.size());
    for (int i = 0; i < numbers.size(); ++i) {
        // Files are named by a two-digit number, for example report05.pdf for 5 and report13.pdf
        // for 13.
        const QString pdf =
            dir.filePath(QStringLiteral("report%1.pdf").arg(numbers[i], 2, 10, QLatin1Char('0')));
        // Each line starts with its file's path and a colon; the page count after it is not
        // checked.
        QVERIFY2(lines[i].startsWith(pdf + QStringLiteral(": ")), qPrintable(lines[i]));
        QVERIFY(QFileInfo::exists(pdf));
        // Report 11 of a year without revenue types has no heading to show.
        if (numbers[i] == 11) continue;
        // The report table supplies the expected heading, the same source the command prints from.
        const QString title = FindReport(numbers[i])->Title;
        const QString t = Tool(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
        // Its heading with the marks as printed, no private codes in its place.
        QVERIFY2(ExtractedThai(t).contains(ExtractedThai(title)), qPrintable(title + u'\n' + t));
        QVERIFY2(!t.contains(QRegularExpression(QStringLiteral("[\\x{F700}-\\x{F71A}]"))),
                 qPrintable(t));
    }
    // The cash book of the whole year carries the year's receipts.
    QVERIFY(Tool(QStringLiteral("pdftotext"),
                 {dir.filePath(QStringLiteral("report13.pdf")), QStringLiteral("-")})
                .contains(QStringLiteral("1,674.50")));
}

// Every report of the command, one PDF each: the extracted text holds the
// heading exactly as printed, with its tone marks and lowered vowels, and no
// private glyph codes in their place. Compared as canonically equal Unicode
// (extraction gives a tone mark and a lower vowel of one letter in the order
// they are drawn), and with one allowance: the shaping draws sara am as
// nikhahit and sara aa, and extraction gives back those two.
void TstReportCli::everyHeadingAsPrinted_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("heading");
    // Report numbers 0 to 20, each given the extra arguments that record-bound reports need. The
    // placeholders are replaced in the test body once the ids are known.
    for (int no = 0; no <= 20; ++no) {
        QStringList args{QString::number(no)};
        if (no == 1)
            args << "--record"
                 << "ACCOUNT";
        if (no == 18)
            args << "--account"
                 << "ACCOUNT"
                 << "--month"
                 << "3";
        if (no == 19)
            args << "--record"
                 << "CONTRACT";
        if (no == 20)
            args << "--record"
                 << "ADVANCE";
        // The row is named after its first argument, the report number.
        QTest::newRow(qPrintable(args.first())) << args << FindReport(no)->Title;
    }
    // The two named kinds take their headings as literals.
    QTest::newRow("register") << QStringList{"register", "--activity", "1"}
                              << QStringLiteral("ทะเบียนเงินนอกงบประมาณ");
    QTest::newRow("register-by-category") << QStringList{"register-by-category", "--activity", "2"}
                                          << QStringLiteral("บัญชีจ่ายเงินนอกงบประมาณ");
}

void TstReportCli::everyHeadingAsPrinted() {
    QFETCH(QStringList, args);
    QFETCH(QString, heading);
    args.replaceInStrings(QStringLiteral("ACCOUNT"), QString::number(m_account));
    args.replaceInStrings(QStringLiteral("CONTRACT"), QString::number(m_contract));
    args.replaceInStrings(QStringLiteral("ADVANCE"), QString::number(m_advance));
    const QString pdf = m_out.filePath(QStringLiteral("heading.pdf"));
    const Run r = Orvanta(QStringList{"--data-dir", m_folder, "report", "2569"} + args +
                          QStringList{"--pdf", pdf});
    QVERIFY2(r.code == 0, qPrintable(r.err));
    const QString t = Tool(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    // Static, so the pattern is compiled once across all rows.
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    // NFC applies canonical ordering, which sorts combining marks by class. A lower vowel (class
    // 103) therefore ends up before a tone mark (class 107) whichever order the extraction gave
    // them in.
    QString extracted = t.normalized(QString::NormalizationForm_C).remove(blanks);
    // NFC keeps U+0E4D U+0E32 apart, because U+0E33 decomposes into them only under the
    // compatibility forms. The pair is therefore folded back by hand before the search.
    extracted.replace(QStringLiteral("\u0E4D\u0E32"), QStringLiteral("\u0E33"));
    QVERIFY2(extracted.contains(heading.normalized(QString::NormalizationForm_C).remove(blanks)),
             qPrintable(heading + u'\n' + t));
    // The same private-use range as in allReportsIntoAFolder must be absent from the whole page
    // text.
    QVERIFY2(!t.contains(QRegularExpression(QStringLiteral("[\\x{F700}-\\x{F71A}]"))),
             qPrintable(t));
}

void TstReportCli::wrongArguments_data() {
    QTest::addColumn<QStringList>("args");
    // Code 2 marks an argument error, which also prints the usage text. Code 1 marks a failure
    // found after the arguments are accepted: a missing year, activity, account, advance or
    // folder.
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");
    // Placeholder for the output path. The test body replaces it with a file in m_out, so that the
    // file's absence can be checked.
    const QString pdf = QStringLiteral("@PDF@");
    QTest::newRow("no kind") << QStringList{"report", "2569"} << 2
                             << "give a year and a report kind";
    QTest::newRow("no pdf") << QStringList{"report", "2569", "13"} << 2 << "--pdf FILE is missing";
    QTest::newRow("not a year") << QStringList{"report", "25x9", "13", "--pdf", pdf} << 2
                                << "not a fiscal year: 25x9";
    QTest::newRow("unknown kind") << QStringList{"report", "2569", "ledger", "--pdf", pdf} << 2
                                  << "unknown report kind ledger";
    QTest::newRow("report number out of range")
        << QStringList{"report", "2569", "21", "--pdf", pdf} << 2 << "unknown report kind 21";
    // 9901 parses as activity 99 with sub-activity 01, so the arguments are accepted and the
    // failure comes from the lookup, with code 1.
    QTest::newRow("register number of an unknown activity")
        << QStringList{"report", "2569", "9901", "--pdf", pdf} << 1
        << "activity 99 does not exist in the year 2569";
    // 10007 selects the by-category list of activity 1, sub-activity 7, which this year lacks.
    QTest::newRow("by-category number of an unknown sub-activity")
        << QStringList{"report", "2569", "10007", "--pdf", pdf} << 1
        << "sub-activity 7 of activity 1 does not exist in the year 2569";
    // A menu number already names its activity, so --activity alongside it is refused.
    QTest::newRow("register number and an activity")
        << QStringList{"report", "2569", "101", "--activity", "1", "--pdf", pdf} << 2
        << "report 101 names its activity: leave out --activity";
    QTest::newRow("not a date") << QStringList{"report",   "2569",  "13", "--from",
                                               "25681301", "--pdf", pdf}
                                << 2 << "not a date: 25681301";
    // Fiscal year 2569 runs from 1 October 2568 to 30 September 2569. 25680930 is the day before
    // it starts, and 25691216 in the next row lies after its end.
    QTest::newRow("from before the fiscal year")
        << QStringList{"report", "2569", "13", "--from", "25680930", "--pdf", pdf} << 2
        << "--from 25680930: วันที่ต้องอยู่ในปีงบประมาณ 2569 (1 ตุลาคม 2568 ถึง 30 กันยายน 2569)";
    QTest::newRow("to after the fiscal year")
        << QStringList{"report", "2569", "13", "--to", "25691216", "--pdf", pdf} << 2
        << "--to 25691216: วันที่ต้องอยู่ในปีงบประมาณ 2569 (1 ตุลาคม 2568 ถึง 30 กันยายน 2569)";
    QTest::newRow("from after to")
        << QStringList{"report", "2569",     "13",    "--from", "25681201",
                       "--to",   "25681101", "--pdf", pdf}
        << 2 << "--from is after --to";
    QTest::newRow("two days for a one-day report")
        << QStringList{"report", "2569",     "7",     "--from", "25681201",
                       "--to",   "25681202", "--pdf", pdf}
        << 2 << "report 7 is for one day";
    QTest::newRow("register without activity")
        << QStringList{"report", "2569", "register", "--pdf", pdf} << 2
        << "the register needs --activity MAIN[/SUB]";
    QTest::newRow("activity for the cash book")
        << QStringList{"report", "2569", "13", "--activity", "1", "--pdf", pdf} << 2
        << "--activity belongs to the registers of an activity";
    QTest::newRow("bad activity") << QStringList{"report", "2569",  "register", "--activity",
                                                 "1/x",    "--pdf", pdf}
                                  << 2 << "not an activity: 1/x";
    QTest::newRow("unknown option")
        << QStringList{"report", "2569", "13", "--pages", "2", "--pdf", pdf} << 2
        << "unknown option --pages";
    // The folder holds only the 2569 database, so 2570 fails after parsing, with code 1 and no
    // usage text.
    QTest::newRow("unknown year") << QStringList{"report", "2570", "13", "--pdf", pdf} << 1
                                  << "there is no database of the year 2570";
    QTest::newRow("unknown activity")
        << QStringList{"report", "2569", "register", "--activity", "99", "--pdf", pdf} << 1
        << "activity 99 does not exist in the year 2569";
    QTest::newRow("sub-activity of another activity")
        << QStringList{"report", "2569", "register", "--activity", "3/1", "--pdf", pdf} << 1
        << "sub-activity 1 of activity 3 does not exist in the year 2569";
    QTest::newRow("reconciliation without account")
        << QStringList{"report", "2569", "18", "--month", "3", "--pdf", pdf} << 2
        << "report 18 needs --account N and --month M";
    QTest::newRow("reconciliation month 13")
        << QStringList{"report", "2569", "18", "--account", "1", "--month", "13", "--pdf", pdf} << 2
        << "not a month: 13";
    QTest::newRow("reconciliation with dates")
        << QStringList{"report", "2569",   "18",       "--account", "1", "--month",
                       "3",      "--from", "25690301", "--pdf",     pdf}
        << 2 << "report 18 takes --month, not dates";
    QTest::newRow("account for the cash book")
        << QStringList{"report", "2569", "13", "--account", "1", "--pdf", pdf} << 2
        << "--account and --month belong to report 18";
    QTest::newRow("unknown bank account")
        << QStringList{"report", "2569", "18", "--account", "99", "--month", "3", "--pdf", pdf} << 1
        << "Report: bank account 99 does not exist";
    QTest::newRow("all into one file") << QStringList{"report", "2569", "all", "--pdf", pdf} << 2
                                       << "\"all\" writes into a folder: give --pdf-dir DIR";
    QTest::newRow("all without a folder")
        << QStringList{"report", "2569", "all"} << 2 << "--pdf-dir DIR is missing";
    // "." is an existing folder, so the refusal comes only from combining all with --activity.
    QTest::newRow("all of one activity")
        << QStringList{"report", "2569", "all", "--activity", "1", "--pdf-dir", "."} << 2
        << "\"all\" composes the reports that need no record";
    QTest::newRow("folder for one report") << QStringList{"report", "2569", "13", "--pdf-dir", "."}
                                           << 2 << "--pdf-dir belongs to \"all\"";
    // The folder is looked up after parsing, hence code 1.
    QTest::newRow("all into a missing folder")
        << QStringList{"report", "2569", "all", "--pdf-dir", "/nonexistent/folder"} << 1
        << "there is no folder /nonexistent/folder";
    QTest::newRow("bank account without record") << QStringList{"report", "2569", "1", "--pdf", pdf}
                                                 << 2 << "report 1 needs --record ACCOUNT";
    QTest::newRow("officer for the cash book")
        << QStringList{"report", "2569", "13", "--officer", "x", "--pdf", pdf} << 2
        << "--officer belongs to report 12";
    QTest::newRow("unknown bank account of report 1")
        << QStringList{"report", "2569", "1", "--record", "99", "--pdf", pdf} << 1
        << "Report: bank account 99 does not exist";
    QTest::newRow("report number outside the table")
        << QStringList{"report", "2569", "21", "--pdf", pdf} << 2 << "unknown report kind 21";
    QTest::newRow("repayment list without advance")
        << QStringList{"report", "2569", "20", "--pdf", pdf} << 2
        << "report 20 needs --record N (the advance)";
    QTest::newRow("repayment list of an unknown advance")
        << QStringList{"report", "2569", "20", "--record", "99", "--pdf", pdf} << 1
        << "Report: advance 99 does not exist";
}

void TstReportCli::wrongArguments() {
    QFETCH(QStringList, args);
    QFETCH(int, code);
    QFETCH(QString, message);
    const QString pdf = m_out.filePath(QStringLiteral("wrong.pdf"));
    args.replaceInStrings(QStringLiteral("@PDF@"), pdf);
    // The data rows hold only the command's own arguments; --data-dir is put in front of them
    // here.
    const Run r = Orvanta(QStringList{"--data-dir", m_folder} + args);
    QCOMPARE(r.code, code);
    // Each message goes to stderr, prefixed with the program name.
    QVERIFY2(r.err.contains(QStringLiteral("orvanta: ") + message), qPrintable(r.err));
    // The usage text appears exactly when the code is 2, and never alongside code 1.
    QCOMPARE(r.err.contains(QStringLiteral("usage: orvanta")), code == 2);
    QVERIFY(r.out.isEmpty());
    // No PDF may be written for any refused row, including the rows that fail after parsing.
    QVERIFY(!QFileInfo::exists(pdf));
}

// An amount past the program's limit, written by some other tool, fails the
// report with a message that says where it is.
void TstReportCli::outOfRangeAmountNamesTheLine() {
    TestFolder out;
    // A fresh year of its own, so the oversized amount never reaches the year shared by the other
    // tests.
    LedgerYear y;
    const qint64 line = y.Receipt(Act{1, 0}, "25681106", B(50)); // document D1
    // Receipt books 50; this SQL write then sets the line's receipt past the limit directly in the
    // table.
    y.exec("UPDATE TB_BUDGET SET RECEIVE=950000000000.5 WHERE ID=?", {line});
    const QString folder = y.folder();
    // Closed so that the child process can open the database.
    y.close();
    const Run r =
        Orvanta({"--data-dir", folder, "report", "2569", "13", "--pdf", out.file("r.pdf")});
    // Qt's own notes (no runtime folder in a test environment) aside.
    QStringList lines = r.err.split('\n', Qt::SkipEmptyParts);
    lines.removeIf([](const QString& l) { return l.startsWith("QStandardPaths: "); });
    // The figure is formatted with thousands separators and two decimals. The message ends by
    // naming the line id, the date 25681106 in its short printed form, and document D1. The
    // remaining stderr must consist of exactly this one line.
    QCOMPARE(lines.join('\n') + '\n',
             "orvanta: " + Money::LimitMessage.arg("950,000,000,000.50") +
                 QStringLiteral(" (รายการเลขที่ %1, วันที่ 6 พ.ย.68, เลขที่เอกสาร D1)\n").arg(line));
    QCOMPARE(r.code, 1);
    // No PDF is left behind when the report fails.
    QVERIFY(!QFile::exists(out.file("r.pdf")));
}

// Two lines within the limit whose sum is past it: a report that would print
// the sum refuses, saying the figure, and writes no file.
void TstReportCli::outOfRangeTotalIsRefused_data() {
    // Each row holds the report's arguments and the sum it would print: 2 × 60,000,000,000 =
    // 120,000,000,000.00.
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("figure");
    QTest::newRow("register") << QStringList{"register", "--activity", "1"} << "120,000,000,000.00";
    QTest::newRow("register by category")
        << QStringList{"register-by-category", "--activity", "1"} << "120,000,000,000.00";
    // Reports 15 and 16 run over the whole fiscal year, so both payments fall inside the range.
    QTest::newRow("voucher register")
        << QStringList{"15", "--from", "25681001", "--to", "25690930"} << "120,000,000,000.00";
    QTest::newRow("spending by category")
        << QStringList{"16", "--from", "25681001", "--to", "25690930"} << "120,000,000,000.00";
}

void TstReportCli::outOfRangeTotalIsRefused() {
    QFETCH(QStringList, args);
    QFETCH(QString, figure);
    TestFolder out;
    LedgerYear y;
    // A receipt of 500 funds the two payments that follow.
    y.Receipt(Act{1, 0}, "25681101", B(500));
    // Two payments of 50, on 5 and 6 November, are kept by id for the update below. That update
    // sets RESERV4 on both to 60,000,000,000, and sets MATCH and DEBT to that value only where
    // they are already nonzero.
    const qint64 first = y.Expense(Act{1, 0}, "25681105", B(50), 3);
    const qint64 second = y.Expense(Act{1, 0}, "25681106", B(50), 3);
    // Each payment alone is within the limit; written by some other tool.
    y.exec("UPDATE TB_BUDGET SET RESERV4=60000000000, MATCH=CASE WHEN MATCH<>0 THEN 60000000000 "
           "ELSE MATCH END, "
           "DEBT=CASE WHEN DEBT<>0 THEN 60000000000 ELSE DEBT END WHERE ID IN (?, ?)",
           {first, second});
    const QString folder = y.folder();
    y.close();
    const Run r = Orvanta(QStringList{"--data-dir", folder, "report", "2569"} + args +
                          QStringList{"--pdf", out.file("r.pdf")});
    QStringList lines = r.err.split('\n', Qt::SkipEmptyParts);
    lines.removeIf([](const QString& l) { return l.startsWith("QStandardPaths: "); });
    // Joined without a trailing newline, so stderr must hold exactly one line besides Qt's notes,
    // and that line names the row's sum.
    QCOMPARE(lines.join('\n'), "orvanta: " + Money::LimitMessage.arg(figure));
    QCOMPARE(r.code, 1);
    QVERIFY(!QFile::exists(out.file("r.pdf")));
}

QTEST_MAIN(TstReportCli)
#include "tst_reportcli.moc"
