// Finding ledger lines: a fixed small year and a table of searches with the
// exact lines each must list, the same on every engine.

#include "common/errors.h"
#include "ledger/findlines.h"
#include "ledger/ledger.h"
#include "ledgerfixture.h"

#include <QTest>

#include <memory>

class TstFindLines : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void search_data();
    void search();
    void resultRows();
    void refused_data();
    void refused();
    void text();

private:
    std::unique_ptr<LedgerYear> m_year;
    // The search test turns found record numbers back into these labels. An ID with no label is
    // shown as its number, so a line that should not be found is still readable in the failure
    // output.
    QHash<QString, qint64> m_lines; // "L1".. -> record number
    qint64 m_main = 0, m_sub1 = 0, m_bank1 = 0;
};

// Builds the single year every test searches. Account F-1 opens with 20000 and F-2 with nothing. A
// new main activity gets an opening line, and two seeded sub-activities of SchoolMain also hold
// lines. The result is six labelled lines, L1 to L6, with document numbers and descriptions picked
// so that each search row below separates them.
void TstFindLines::initTestCase() {
    LEDGER_SELECT_ENGINE();
    m_year = std::make_unique<LedgerYear>();
    LedgerYear& y = *m_year;
    // m_bank1 is the account the "bank account" row searches for. L2 and L5 use it, while L3 is
    // booked on bank2 so that it is left out of that row.
    m_bank1 = y.AddBank("F-1", B(20000));
    const qint64 bank2 = y.AddBank("F-2");
    m_main = y.AddMain(QStringLiteral("ทดสอบค้นหา"));
    m_sub1 = y.SchoolSub(1);
    const Act a{m_main, 0}, s1{LedgerYear::SchoolMain, m_sub1},
        s2{LedgerYear::SchoolMain, y.SchoolSub(2)};
    // The opening line (FLAGS 7) carries no amount, so no amount row lists it. The main-activity
    // row lists it as "opening", ahead of L1.
    y.Opening(a, B(20000), B(0), B(0));
    // name rewrites BILLNO and SCRIPT after the booking. Each line then carries exactly the
    // document number and description the rows test, whatever the booking operation stored, and it
    // is filed under its label.
    const auto name = [&](const char* label, qint64 line, const QString& bill,
                          const QString& script) {
        y.exec(QStringLiteral("UPDATE TB_BUDGET SET BILLNO=?, SCRIPT=? WHERE ID=?"),
               {bill, script, line});
        m_lines.insert(QString::fromLatin1(label), line);
    };
    // L1's "บจ.15" matches L5 exactly, while L2's "บจ.150" matches it only by containment. That
    // difference separates the exact and contains rows.
    name("L1", y.Receipt(a, "25681101", B(12500)), QStringLiteral("บจ.15"),
         QStringLiteral("ค่าอาหารกลางวัน เดือนพฤศจิกายน"));
    name("L2", y.Expense(a, "25681105", B(12500), 3, m_bank1), QStringLiteral("บจ.150"),
         QStringLiteral("ซื้อวัสดุสำนักงาน"));
    // L3 is a bank receipt (purse 1) on bank2. "RC-7" and L4's "rc-8" differ only in case, for the
    // any-case rows.
    name("L3", y.Receipt(s1, "25681201", B(800), 1, bank2), QStringLiteral("RC-7"),
         QStringLiteral("Donation from Somchai"));
    // L4's amount has satang (1200.50) for the exact-amount and range edges. Its description holds
    // a "%" for the literal-percent row.
    name("L4", y.Expense(s1, "25681215", Amt("1200.50"), 4), QStringLiteral("rc-8"),
         QStringLiteral("ค่าน้ำมัน 50%"));
    // L5 is a deposit (direction 0) into m_bank1, so its purse reads cash → bank in the result
    // rows.
    name("L5", y.BankMove(a, "25690110", B(3000), 0, m_bank1), QStringLiteral("บจ.15"),
         QStringLiteral("ฝากเงิน"));
    // L6 goes to the parent agency (purse 2). It has the same 12500 as L1 and L2, so the
    // exact-amount row finds three lines.
    name("L6", y.Receipt(s2, "25690301", B(12500), 2), QStringLiteral("ข.1"),
         QStringLiteral("เงินอุดหนุน"));
}

// The year is released before the engine stops, so its connection goes while the server that holds
// it is still running.
void TstFindLines::cleanupTestCase() {
    m_year.reset();
    LEDGER_STOP_ENGINE();
}

// Needed for TFindCriteria to be a QTest column type and for QFETCH to read it back.
Q_DECLARE_METATYPE(TFindCriteria)

void TstFindLines::search_data() {
    QTest::addColumn<TFindCriteria>("criteria");
    QTest::addColumn<QStringList>("found"); // labels, in date order
    // Starts every row from a default TFindCriteria and applies the row's setter, so a row changes
    // only the fields it tests. The comma operator lets one lambda body set two fields.
    const auto c = [](auto&& set) {
        TFindCriteria x;
        set(x);
        return x;
    };
    QTest::newRow("document, exact")
        << c([](TFindCriteria& x) { x.BillNo = QStringLiteral("บจ.15"), x.BillExact = true; })
        << QStringList{"L1", "L5"};
    QTest::newRow("document, contains")
        << c([](TFindCriteria& x) { x.BillNo = QStringLiteral("บจ.15"); })
        << QStringList{"L1", "L2", "L5"};
    // Surrounding blanks and upper case still find "rc-8": an exact document match here ignores
    // both.
    QTest::newRow("document, exact, any case")
        << c([](TFindCriteria& x) { x.BillNo = QStringLiteral(" RC-8 "), x.BillExact = true; })
        << QStringList{"L4"};
    QTest::newRow("document, contains, any case")
        << c([](TFindCriteria& x) { x.BillNo = QStringLiteral("rC"); }) << QStringList{"L3", "L4"};
    QTest::newRow("text, Thai") << c([](TFindCriteria& x) { x.Text = QStringLiteral("วัสดุ"); })
                                << QStringList{"L2"};
    // One missing mark is enough to find nothing. Thai text is compared as written, with no
    // folding of marks.
    QTest::newRow("text, Thai without its tone mark")
        << c([](TFindCriteria& x) { x.Text = QStringLiteral("คาอาหาร"); }) << QStringList{};
    QTest::newRow("text, Latin any case")
        << c([](TFindCriteria& x) { x.Text = QStringLiteral("SOMCHAI"); }) << QStringList{"L3"};
    // Only L4's "50%" matches, so the percent sign is searched as itself and not as a pattern
    // wildcard.
    QTest::newRow("text, percent is a character")
        << c([](TFindCriteria& x) { x.Text = QStringLiteral("0%"); }) << QStringList{"L4"};
    // Quote and comment characters are searched as plain text. They match nothing and the query
    // still runs.
    QTest::newRow("text, quotes are data")
        << c([](TFindCriteria& x) { x.Text = QStringLiteral("' OR 1=1 --"); }) << QStringList{};
    QTest::newRow("amount, exact")
        << c([](TFindCriteria& x) { x.MinAmount = x.MaxAmount = B(12500); })
        << QStringList{"L1", "L2", "L6"};
    QTest::newRow("amount, exact with satang")
        << c([](TFindCriteria& x) { x.MinAmount = x.MaxAmount = Amt("1200.50"); })
        << QStringList{"L4"};
    QTest::newRow("amount, range")
        << c([](TFindCriteria& x) { x.MinAmount = B(800), x.MaxAmount = Amt("1200.50"); })
        << QStringList{"L3", "L4"};
    QTest::newRow("amount, at least") << c([](TFindCriteria& x) { x.MinAmount = B(3000); })
                                      << QStringList{"L1", "L2", "L5", "L6"};
    // 1200.49 leaves out L4 (1200.50) and keeps only L3 (800).
    QTest::newRow("amount, at most") << c([](TFindCriteria& x) { x.MaxAmount = Amt("1200.49"); })
                                     << QStringList{"L3"}; // an opening line has no amount
    // Both ends are inclusive: 1 Dec (L3) and 15 Dec (L4) lie inside 25681201..25681231.
    QTest::newRow("dates") << c([](TFindCriteria& x) {
        x.DateFrom = "25681201", x.DateTo = "25681231";
    }) << QStringList{"L3", "L4"};
    QTest::newRow("dates, one day")
        << c([](TFindCriteria& x) { x.DateFrom = x.DateTo = "25690110"; }) << QStringList{"L5"};
    QTest::newRow("from a date") << c([](TFindCriteria& x) { x.DateFrom = "25690101"; })
                                 << QStringList{"L5", "L6"};
    QTest::newRow("main activity") << c([this](TFindCriteria& x) { x.Main = m_main; })
                                   << QStringList{"opening", "L1", "L2", "L5"};
    QTest::newRow("sub-activity") << c([this](TFindCriteria& x) {
        x.Main = LedgerYear::SchoolMain, x.Sub = m_sub1;
    }) << QStringList{"L3", "L4"};
    QTest::newRow("main activity, every sub")
        << c([](TFindCriteria& x) { x.Main = LedgerYear::SchoolMain; })
        << QStringList{"L3", "L4", "L6"};
    // Sub set to 0 means lines of the main activity itself. Every SchoolMain line here is on a
    // sub-activity, so nothing is found, unlike the row above that leaves Sub at its default.
    QTest::newRow("main activity's own lines only")
        << c([](TFindCriteria& x) { x.Main = LedgerYear::SchoolMain, x.Sub = 0; }) << QStringList{};
    QTest::newRow("kind") << c([](TFindCriteria& x) { x.Kind = bfPayment; })
                          << QStringList{"L2", "L4"};
    // L2 is paid by cheque and L5 is deposited on m_bank1. L3 is on bank2 and is left out.
    QTest::newRow("bank account") << c([this](TFindCriteria& x) { x.Account = m_bank1; })
                                  << QStringList{"L2", "L5"};
    QTest::newRow("amount and activity")
        << c([this](TFindCriteria& x) { x.MinAmount = x.MaxAmount = B(12500), x.Main = m_main; })
        << QStringList{"L1", "L2"};
    // Criteria combine: "บจ.15" alone finds L1, L2 and L5, and the bank-move kind leaves only L5.
    QTest::newRow("document and kind")
        << c([](TFindCriteria& x) { x.BillNo = QStringLiteral("บจ.15"), x.Kind = bfBankMove; })
        << QStringList{"L5"};
}

// The labels are compared in the order FindLines returns them, so each row also checks the date
// ordering.
void TstFindLines::search() {
    QFETCH(TFindCriteria, criteria);
    QFETCH(QStringList, found);
    QStringList labels;
    // count returns the statement's single value, here the record number of this activity's
    // opening line.
    const qint64 opening = m_year->count(
        QStringLiteral("SELECT ID FROM TB_BUDGET WHERE FLAGS=7 AND R1ID=%1").arg(m_main));
    for (const TFoundLine& f : FindLines(m_year->db(), criteria)) {
        // QHash::key looks the label up by value. It falls back to the bare number for lines that
        // were never named.
        const QString label =
            f.Id == opening ? QStringLiteral("opening") : m_lines.key(f.Id, QString::number(f.Id));
        labels << label;
    }
    QCOMPARE(labels, found);
}

// Every line of 800 or more, which is all six labelled lines, with every display column. A line of
// a sub-activity shows as "main - sub", and amounts always carry two decimals.
void TstFindLines::resultRows() {
    TFindCriteria c;
    c.MinAmount = B(800);
    QStringList rows;
    for (const TFoundLine& f : FindLines(m_year->db(), c))
        rows << QStringList{f.Date,
                            f.BillNo,
                            f.Script,
                            f.Activity,
                            LineKindName(f.Kind),
                            f.Amount.toFixedString(2),
                            f.Purse}
                    .join(u'|');
    // The expected activity texts come from ActivityName, so the rows follow whatever the seeded
    // register names are.
    const QString school = ActivityName(m_year->db(), 1, LedgerYear::SchoolMain);
    const QString sub1 = school + QStringLiteral(" - ") + ActivityName(m_year->db(), 2, m_sub1);
    QCOMPARE(
        rows,
        (QStringList{
            QStringLiteral("25681101|บจ.15|ค่าอาหารกลางวัน เดือนพฤศจิกายน|ทดสอบค้นหา|รับเงิน / "
                           "ดอกเบี้ยเงินฝาก|12500.00|เงินสด"),
            QStringLiteral(
                "25681105|บจ.150|ซื้อวัสดุสำนักงาน|ทดสอบค้นหา|จ่ายเงิน / ยืมเงิน|12500.00|เงินฝากธนาคาร"),
            QStringLiteral("25681201|RC-7|Donation from Somchai|") + sub1 +
                QStringLiteral("|รับเงิน / ดอกเบี้ยเงินฝาก|800.00|เงินฝากธนาคาร"),
            QStringLiteral("25681215|rc-8|ค่าน้ำมัน 50%|") + sub1 +
                QStringLiteral("|จ่ายเงิน / ยืมเงิน|1200.50|เงินสด"),
            QStringLiteral(
                "25690110|บจ.15|ฝากเงิน|ทดสอบค้นหา|ฝาก/ถอนเงินฝากธนาคาร|3000.00|เงินสด → เงินฝากธนาคาร"),
            QStringLiteral("25690301|ข.1|เงินอุดหนุน|") + school + QStringLiteral(" - ") +
                ActivityName(m_year->db(), 2, m_year->SchoolSub(2)) +
                QStringLiteral("|รับเงิน / ดอกเบี้ยเงินฝาก|12500.00|เงินฝากต้นสังกัด"),
        }));
}

// Criteria FindLines refuses with an OrvError, each paired with its exact message.
void TstFindLines::refused_data() {
    QTest::addColumn<TFindCriteria>("criteria");
    QTest::addColumn<QString>("message");
    TFindCriteria blank;
    // Blanks alone count as no document given.
    blank.BillNo = QStringLiteral("   ");
    QTest::newRow("nothing given") << TFindCriteria() << FindNothingGiven;
    QTest::newRow("only blanks") << blank << FindNothingGiven;
    TFindCriteria range;
    range.MinAmount = B(10);
    range.MaxAmount = B(5);
    // A minimum of 10 above a maximum of 5 is refused instead of returning nothing.
    QTest::newRow("minimum above maximum") << range << FindAmountRange;
}

// If FindLines returns normally, QFAIL ends the row. Otherwise the thrown message must be the
// expected one.
void TstFindLines::refused() {
    QFETCH(TFindCriteria, criteria);
    QFETCH(QString, message);
    try {
        FindLines(m_year->db(), criteria);
        QFAIL("no error");
    } catch (const OrvError& e) {
        QCOMPARE(e.message(), message);
    }
}

// The text export starts with a header row, then one tab-separated row per line with the record
// number last, in the same order as the search: L1 (1 Nov), then L5 (10 Jan).
void TstFindLines::text() {
    TFindCriteria c;
    c.BillNo = QStringLiteral("บจ.15");
    c.BillExact = true;
    const QStringList lines = FoundLinesText(FindLines(m_year->db(), c));
    QCOMPARE(
        lines,
        (QStringList{
            QStringLiteral("date\tdocument\tactivity\tkind\tamount\tpurse\tdescription\tid"),
            QStringLiteral("25681101\tบจ.15\tทดสอบค้นหา\tรับเงิน / ดอกเบี้ยเงินฝาก\t12500.00\tเงินสด\t"
                           "ค่าอาหารกลางวัน เดือนพฤศจิกายน\t%1")
                .arg(m_lines["L1"]),
            QStringLiteral("25690110\tบจ.15\tทดสอบค้นหา\tฝาก/ถอนเงินฝากธนาคาร\t3000.00\t"
                           "เงินสด → เงินฝากธนาคาร\tฝากเงิน\t%1")
                .arg(m_lines["L5"]),
        }));
}

// Runs the tests under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TstFindLines)
#include "tst_findlines.moc"
