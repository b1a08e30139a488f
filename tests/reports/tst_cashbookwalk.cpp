// The cash book's walk: the balance brought forward, the blocks of receipts
// and payments, what each kind of line shows, and that the walk always ends.

#include "reportkit.h"
#include "reports/cashbookwalk.h"

#include "ledger/ledger.h"

#include <QRandomGenerator>
#include <QTest>

using rt::D;

namespace {

constexpr qint64 Cat = 3; // a seeded expense category

// Walks the whole range and describes every block as
// "receipt date:rows/payment date:rows" ("-" for a side the block lacks),
// failing when the walk takes more blocks than there are rows.
QStringList Blocks(TCashBookWalk& walk, QList<TCashBookRow>* shown = nullptr) {
    // The guard allows one block more than RowCount(); beyond that, the walk is taken to be
    // looping. The marker string is then appended and the loop broken, so the comparison fails
    // instead of the test hanging.
    QStringList out;
    int blocks = 0;
    TCashBookRow row;
    while (walk.NextBlock()) {
        if (++blocks > walk.RowCount() + 1) {
            out << QStringLiteral("the walk does not end");
            break;
        }
        QString r = QStringLiteral("-"), p = QStringLiteral("-");
        if (walk.StartReceipts()) {
            int n = 0;
            while (walk.NextReceipt(row)) {
                ++n;
                if (shown) *shown << row;
            }
            // ReceiptDate() is a "YYYYMMDD" text, so mid(6) keeps the day: "25681105" gives "05".
            r = walk.ReceiptDate().mid(6) + u':' + QString::number(n);
        }
        if (walk.StartPayments()) {
            int n = 0;
            while (walk.NextPayment(row)) {
                ++n;
                if (shown) *shown << row;
            }
            p = walk.PaymentDate().mid(6) + u':' + QString::number(n);
        }
        // EndBlock() closes the block before the next NextBlock(). carriedEveryBlock shows that
        // CarriedOut() holds the new balance only after this call.
        walk.EndBlock();
        out << r + u'/' + p;
    }
    return out;
}

} // namespace

class TstCashBookWalk : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { LEDGER_SELECT_ENGINE(); }
    void cleanupTestCase() { LEDGER_STOP_ENGINE(); }
    void blocks_data();
    void blocks();
    void balanceBroughtForward();
    void rangeFromFirstOctober();
    void kindsInRange();
    void carriedEveryBlock();
    void alwaysEnds();
    void sidesNotAskedForAreTaken();

private:
    // A single year holds the bookings of every blocks() data row. It is fetched under the key
    // "blocks" together with the lambda that books them.
    rt::SharedYear m_shared;
};

// The cases of the block test. Each books in a month of its own, so that
// one year serves them all: "r DD" a receipt, "p DD" a payment; a block reads
// "receipt day:rows/payment day:rows", "-" for a side it lacks.
struct BlockCase {
    const char* name;
    const char* month; // Buddhist-era year and month
    QStringList bookings;
    QStringList expected;
};
const QList<BlockCase>& BlockCases() {
    static const QList<BlockCase> cases = {
        {"receipts 1st and 5th, payment 3rd",
         "256811",
         {"r 01", "r 05", "p 03"},
         {"01:1/-", "-/03:1", "05:1/-"}},
        {"same date side by side", "256812", {"r 10", "p 10", "r 10"}, {"10:2/10:1"}},
        {"payments only", "256901", {"p 02", "p 04", "p 04"}, {"-/02:1", "-/04:2"}},
        {"receipts only", "256902", {"r 02", "r 04"}, {"02:1/-", "04:1/-"}},
        // A receipt list that runs out in a block no longer holds the payments back.
        {"receipts run out first", "256903", {"r 01", "p 03", "p 04"}, {"01:1/03:1", "-/04:1"}},
        {"interleaved",
         "256904",
         {"r 01", "p 01", "r 02", "p 03", "r 03", "r 20"},
         {"01:1/01:1", "02:1/-", "03:1/03:1", "20:1/-"}},
        {"nothing in the range", "256905", {}, {}},
    };
    return cases;
}

void TstCashBookWalk::blocks_data() {
    QTest::addColumn<int>("index");
    for (int i = 0; i < BlockCases().size(); ++i)
        QTest::newRow(BlockCases()[i].name) << i;
}

void TstCashBookWalk::blocks() {
    QFETCH(int, index);
    // The 1 October receipt falls before every case's month, so it is a balance and not a row. It
    // also keeps the cash positive for the payments.
    LedgerYear& y = m_shared.get(QStringLiteral("blocks"), [](LedgerYear& y) {
        const Act a{1, 0};
        y.Receipt(a, "25681001", B(10000));
        for (const BlockCase& c : BlockCases())
            for (const QString& b : c.bookings) {
                // The month plus the day after "r " or "p ": month "256811" with "p 03" books on
                // "25681103".
                const QString date = QString::fromLatin1(c.month) + b.mid(2);
                if (b.startsWith(u'r'))
                    y.Receipt(a, date, B(100));
                else
                    y.Expense(a, date, B(40), Cat);
            }
    });
    const BlockCase& c = BlockCases()[index];
    const QDate first = TextToDate(QString::fromLatin1(c.month) + QStringLiteral("01"));
    // The range runs from the case month's first day to its last, which is one month on, less a
    // day. The walk then sees only that case's bookings.
    TCashBookWalk walk(y.db(), first, first.addMonths(1).addDays(-1), LedgerYear::Reward);
    // Bookings outside the month are not counted, so RowCount() equals this case's number of
    // bookings.
    QCOMPARE(walk.RowCount(), c.bookings.size());
    QCOMPARE(Blocks(walk), c.expected);
}

void TstCashBookWalk::balanceBroughtForward() {
    LedgerYear y;
    const Act a{1, 0}, b{2, 0};
    qint64 debtor = 0;
    y.Opening(a, B(1000), B(500), Money());            // R 1500, off-budget
    y.Receipt(a, "25681105", B(300));                  // R 300, off-budget
    y.Expense(a, "25681201", B(200), Cat);             // P 200, off-budget
    y.RevenueLine("25681210", 1, 1, B(50));            // R 50, state revenue
    y.RevenueLine("25681215", 4, 1, B(20));            // P 20, state revenue
    y.GuaranteeLine("25681220", 1, 1, B(70));          // R 70, off-budget
    y.Refund(a, "25690105", B(30), Cat);               // not counted before the range
    y.Borrow(b, a, "25690110", B(60));                 // kinds 13 and 14: not counted
    y.Advance(a, "25690112", B(100), Cat, 0, &debtor); // P 100
    y.Clearing(debtor, "25690115", B(100), 0);         // cash repayment: R 100
    y.RawLine(a, "25690120", 8, {{"RESERV4", "45"}});  // kind 8: not counted before the range
    y.Receipt(a, "25690205", B(5));                    // inside the range

    // The range starts in February, so every line from the year's start up to 31 January goes into
    // the totals brought forward.
    TCashBookWalk walk(y.db(), D("25690201"), D("25690228"), LedgerYear::Reward);
    QCOMPARE(walk.YearStartText(), QStringLiteral("25681001"));
    const TCashBookTotals& t = walk.Totals();
    // R is 1500 + 300 + 50 + 70 + 100 = 2020 and P is 200 + 20 + 100 = 320. Rrev and Prev take
    // only the state-revenue lines. Roff is 1500 + 300 + 70 = 1870, and Poff is 200 + 100 = 300.
    QCOMPARE(t.R, B(2020));
    QCOMPARE(t.P, B(320));
    QCOMPARE(t.Rrev, B(50));
    QCOMPARE(t.Roff, B(1870));
    QCOMPARE(t.Prev, B(20));
    QCOMPARE(t.Poff, B(300));
    // Only the 5 February receipt lies in the range.
    QCOMPARE(walk.RowCount(), 1);

    QVERIFY(walk.NextBlock());
    // In the first block the balance brought forward, 2020 − 320 = 1700, becomes the receipt
    // total, and the other totals start again from zero.
    QVERIFY(walk.CarriedIn());
    QCOMPARE(walk.Totals().R, B(1700));
    QCOMPARE(walk.Totals().P, Money());
    QCOMPARE(walk.Totals().Roff, Money());
    QVERIFY(walk.StartReceipts());
    TCashBookRow row;
    QVERIFY(walk.NextReceipt(row));
    QCOMPARE(row.DateText, QStringLiteral("25690205"));
    QVERIFY(!walk.NextReceipt(row));
    QVERIFY(!walk.StartPayments());
    walk.EndBlock();
    // After the block the 5 receipt is added: 1700 + 5 = 1705, with Roff 5. That is also the
    // balance carried out.
    QCOMPARE(walk.Totals().R, B(1705));
    QCOMPARE(walk.Totals().Roff, B(5));
    QCOMPARE(walk.CarriedOut(), B(1705));
    QVERIFY(!walk.NextBlock());
}

void TstCashBookWalk::rangeFromFirstOctober() {
    LedgerYear y;
    const Act a{1, 0};
    y.Opening(a, B(1000), Money(), Money());
    y.Receipt(a, "25681001", B(300));
    TCashBookWalk walk(y.db(), D("25681001"), D("25681031"), LedgerYear::Reward);
    // With the range starting on 1 October, nothing lies before it, so nothing is brought forward.
    QCOMPARE(walk.Totals().R, Money());
    QList<TCashBookRow> shown;
    QCOMPARE(Blocks(walk, &shown), QStringList{"01:1/-"}); // the opening line is not a row
    // The opening line is counted among the rows read, 2, but only the 300 receipt is shown.
    QCOMPARE(walk.RowCount(), 2);
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].Cash, B(300));
    QCOMPARE(walk.Totals().R, B(300)); // the opening line counts nowhere inside the range
}

void TstCashBookWalk::kindsInRange() {
    LedgerYear y;
    const Act a{1, 0}, b{2, 0};
    y.Receipt(a, "25681001", B(1000));
    const qint64 zero = y.RawLine(a, "25681102", bfReceipt, {{"RECEIVE", "0"}, {"RESERV4", "0"}});
    const qint64 k8 = y.RawLine(a, "25681103", 8, {{"RESERV4", "45"}});
    const qint64 nothing =
        y.RawLine(a, "25681103", 8, {{"RESERV4", "0"}}); // no amount: passed over
    const qint64 rev = y.RevenueLine("25681104", 1, 1, B(50));
    const qint64 revRemit = y.RevenueLine("25681104", 4, 1, B(20));
    const qint64 revCash =
        y.Receipt({LedgerYear::Reward, 0}, "25681105", B(7)); // kind 1: off-budget
    const qint64 refund = y.Refund(a, "25681106", B(30), Cat);
    y.Borrow(b, a, "25681107", B(60));
    const qint64 guarantee = y.GuaranteeLine("25681108", 4, 1, B(15));

    TCashBookWalk walk(y.db(), D("25681101"), D("25681130"), LedgerYear::Reward);
    int read = 0;
    // OnRow fires for each row read, including rows that are passed over. It lets the test check
    // that every row is read once.
    walk.OnRow = [&] { ++read; };
    QList<TCashBookRow> shown;
    Blocks(walk, &shown);
    QCOMPARE(read, walk.RowCount());
    // Ten rows are read but nine are shown: the kind-8 line with no amount is read and passed
    // over.
    QCOMPARE(walk.RowCount(), 10);

    QStringList seen;
    for (const TCashBookRow& r : shown)
        seen << QStringLiteral("%1 k%2 %3 rev %4 off %5")
                    .arg(r.Id)
                    .arg(r.Flags)
                    .arg(r.Cash.toFixedString(2), r.Revenue.toFixedString(2),
                         r.OffBudget.toFixedString(2));
    const auto line = [](qint64 id, int kind, const char* cash, const char* revenue,
                         const char* off) {
        return QStringLiteral("%1 k%2 %3 rev %4 off %5")
            .arg(id)
            .arg(kind)
            .arg(QString::fromLatin1(cash), QString::fromLatin1(revenue), QString::fromLatin1(off));
    };
    // The borrowing produces two rows, one for each side of it. Their ids are the BD1ID and BD2ID
    // values of TB_BDDEBT, the only borrowing booked here.
    const qint64 borrowIn = y.count("SELECT BD1ID FROM TB_BDDEBT");
    const qint64 borrowOut = y.count("SELECT BD2ID FROM TB_BDDEBT");
    QCOMPARE(seen, (QStringList{line(zero, 1, "0.00", "0.00", "0.00"),
                                line(k8, 8, "45.00", "0.00", "45.00"),
                                line(rev, 12, "50.00", "50.00", "0.00"),
                                line(revRemit, 12, "20.00", "20.00", "0.00"),
                                line(revCash, 1, "7.00", "0.00", "7.00"),
                                line(refund, 5, "30.00", "0.00", "30.00"),
                                line(borrowIn, 13, "60.00", "0.00", "60.00"),
                                line(borrowOut, 14, "60.00", "0.00", "60.00"),
                                line(guarantee, 11, "15.00", "0.00", "15.00")}));
    QVERIFY(nothing > 0);
    // The balance is 1000 + 45 + 50 + 7 + 60 − 20 − 30 − 60 − 15 = 1037. The zero receipt adds
    // nothing. The remitted revenue, the refund, the borrowing's second row and the kind-4
    // guarantee each go out.
    QCOMPARE(walk.CarriedOut(),
             B(1000) + B(45) + B(50) + B(7) + B(60) - B(20) - B(30) - B(60) - B(15));
}

void TstCashBookWalk::carriedEveryBlock() {
    LedgerYear y;
    const Act a{1, 0};
    y.Receipt(a, "25681101", B(100));
    y.Expense(a, "25681102", B(40), Cat);
    y.Receipt(a, "25681103", B(10));
    TCashBookWalk walk(y.db(), D("25681101"), D("25681130"), LedgerYear::Reward);
    QStringList seen;
    // Stopping once more blocks than rows are seen keeps a looping walk from hanging the test.
    while (walk.NextBlock() && seen.size() <= walk.RowCount()) {
        // CarriedIn() is false for the first block, which has nothing before it in the range.
        // Later blocks start with the balance as R: 100, then 60.
        const QString in =
            walk.CarriedIn() ? walk.Totals().R.toFixedString(2) : QStringLiteral("-");
        walk.EndBlock();
        seen << in + QStringLiteral(" -> ") + walk.CarriedOut().toFixedString(2);
    }
    // The balances are 100, then 100 − 40 = 60, then 60 + 10 = 70.
    QCOMPARE(seen, (QStringList{"- -> 100.00", "100.00 -> 60.00", "60.00 -> 70.00"}));
}

// Random days, random sides: every row is read once and the walk ends.
void TstCashBookWalk::alwaysEnds() {
    LedgerYear y;
    const Act a{1, 0};
    y.Receipt(a, "25681001", B(100000));
    // A fixed seed gives the same forty bookings on every run, so a failure can be repeated.
    QRandomGenerator rng(20240611);
    Money receipts, payments;
    for (int i = 0; i < 40; ++i) {
        // bounded(1, 29) excludes 29, so days run 01 to 28, zero-padded to two digits.
        const QString date =
            QStringLiteral("256811%1").arg(rng.bounded(1, 29), 2, 10, QLatin1Char('0'));
        const Money m = B(rng.bounded(1, 500));
        if (rng.bounded(2)) {
            y.Receipt(a, date, m);
            receipts += m;
        } else {
            y.Expense(a, date, m, Cat);
            payments += m;
        }
    }
    TCashBookWalk walk(y.db(), D("25681101"), D("25681130"), LedgerYear::Reward);
    int read = 0;
    walk.OnRow = [&] { ++read; };
    QList<TCashBookRow> shown;
    const QStringList blocks = Blocks(walk, &shown);
    QVERIFY(!blocks.contains(QStringLiteral("the walk does not end")));
    // Every one of the forty rows is read once and shown once.
    QCOMPARE(read, 40);
    QCOMPARE(shown.size(), 40);
    // The balance is the 1 October receipt plus what was received in November, less what was paid.
    QCOMPARE(walk.CarriedOut(), B(100000) + receipts - payments);
    // Blocks go forward in time on each side.
    QString lastR, lastP;
    for (const QString& b : blocks) {
        const QString r = b.section(u'/', 0, 0).section(u':', 0, 0),
                      p = b.section(u'/', 1).section(u':', 0, 0);
        // The days are two-digit texts, so comparing them as strings orders them as numbers.
        // Strictly greater also means no day appears in two blocks on the same side.
        if (r != u"-") {
            QVERIFY2(r > lastR, qPrintable(blocks.join(u' ')));
            lastR = r;
        }
        if (p != u"-") {
            QVERIFY2(p > lastP, qPrintable(blocks.join(u' ')));
            lastP = p;
        }
    }
}

// A caller that only opens and closes blocks still moves the walk on.
void TstCashBookWalk::sidesNotAskedForAreTaken() {
    LedgerYear y;
    const Act a{1, 0};
    y.Receipt(a, "25681101", B(100));
    y.Expense(a, "25681102", B(40), Cat);
    y.Receipt(a, "25681103", B(10));
    TCashBookWalk walk(y.db(), D("25681101"), D("25681130"), LedgerYear::Reward);
    int blocks = 0;
    // The cap of 10 only stops a walk that does not end.
    while (walk.NextBlock() && blocks < 10)
        ++blocks;
    // The caller never starts either side, yet each NextBlock() still takes a block's rows. The
    // three dates give three blocks, and the balance ends at 100 − 40 + 10 = 70.
    QCOMPARE(blocks, 3);
    QCOMPARE(walk.CarriedOut(), B(70));
}

QTEST_MAIN(TstCashBookWalk)
#include "tst_cashbookwalk.moc"
