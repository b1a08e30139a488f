// What the delete question names before a line is deleted: read for each
// kind of booking, said in Thai, and matching what the delete then removes.

#include "data/datautil.h"
#include "ledger/linedelete.h"
#include "ledger/linedeletescope.h"
#include "ledgerfixture.h"

#include <QTest>

#include <functional>

using Booking = std::function<qint64(LedgerYear&, Act)>;
// Registers the booking callback type with Qt's meta-type system, so QTest data rows can carry it
// in a column.
Q_DECLARE_METATYPE(Booking)

class TstLineDeleteScope : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void namesWhatGoesAlong_data();
    void namesWhatGoesAlong();

private:
    std::unique_ptr<LedgerYear> y;
    int m_n = 0;
};

void TstLineDeleteScope::initTestCase() {
    LEDGER_SELECT_ENGINE();
    y = std::make_unique<LedgerYear>();
}

void TstLineDeleteScope::cleanupTestCase() {
    y.reset();
    LEDGER_STOP_ENGINE();
}

void TstLineDeleteScope::namesWhatGoesAlong_data() {
    // Each row books its line through a lambda on the shared ledger. It also lists the texts
    // LineDeleteScope must return, in order, and how many lines the delete then removes.
    QTest::addColumn<Booking>("book");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<int>("linesGone"); // the line itself included

    QTest::newRow("cash receipt") << Booking([](LedgerYear& y, Act a) {
        return y.Receipt(a, QStringLiteral("25681101"), B(100));
    }) << QStringList() << 1;
    QTest::newRow("receipt into an account") << Booking([](LedgerYear& y, Act a) {
        // The account is added inside the booking; its single passbook row is the only thing
        // named.
        return y.Receipt(a, QStringLiteral("25681101"), B(100), 1,
                         y.AddBank(QStringLiteral("900-1")));
    }) << QStringList{QStringLiteral("รายการในสมุดบัญชีเงินฝากธนาคาร 1 รายการ")}
                                             << 1;
    // The advance line and its two cash repayments make three lines; the contract is named but is
    // not counted as a line.
    QTest::newRow("advance repaid twice, with its contract")
        << Booking([](LedgerYear& y, Act a) {
               y.Receipt(a, QStringLiteral("25681101"), B(1000));
               qint64 debtor = 0;
               const qint64 line =
                   y.Advance(a, QStringLiteral("25681102"), B(600), 1, 0, &debtor, true);
               y.Clearing(debtor, QStringLiteral("25681110"), B(200), 0);
               y.Clearing(debtor, QStringLiteral("25681111"), B(100), 0);
               return line;
           })
        << QStringList{QStringLiteral("ลูกหนี้เงินยืมของรายการนี้ กับรายการรับคืนเงินยืม 2 รายการ"),
                       QStringLiteral("สัญญาการยืมเงินของรายการนี้")}
        << 3;
    QTest::newRow("repayment of an advance") << Booking([](LedgerYear& y, Act a) {
        y.Receipt(a, QStringLiteral("25681101"), B(1000));
        qint64 debtor = 0;
        y.Advance(a, QStringLiteral("25681102"), B(600), 1, 0, &debtor);
        return y.Clearing(debtor, QStringLiteral("25681110"), B(200), 0);
    }) << QStringList{QStringLiteral("การรับคืนในลูกหนี้เงินยืม (ยอดค้างชำระกลับคืนมา)")}
                                             << 1;
    QTest::newRow("send taken back once") << Booking([](LedgerYear& y, Act a) {
        y.Receipt(a, QStringLiteral("25681101"), B(1000));
        qint64 deposit = 0;
        const qint64 line = y.Send(a, QStringLiteral("25681102"), B(500), 0, &deposit);
        y.Withdraw(a, QStringLiteral("25681120"), deposit, B(200));
        return line;
    }) << QStringList{QStringLiteral("เงินฝากต้นสังกัดของรายการนี้ กับรายการถอนคืนจากต้นสังกัด 1 รายการ")}
                                          << 2;
    // The target is the borrower's borrowing line BD1ID, so the whole borrowing goes, four lines
    // in all.
    QTest::newRow("borrowing paid back") << Booking([](LedgerYear& y, Act a) {
        const Act lender{y.AddMain(QStringLiteral("ผู้ให้ยืม")), 0};
        y.Receipt(lender, QStringLiteral("25681101"), B(1000));
        const qint64 rec = y.Borrow(a, lender, QStringLiteral("25681102"), B(400));
        y.Repay(rec, QStringLiteral("25681201"));
        return y.value(QStringLiteral("TB_BDDEBT"), rec, QStringLiteral("BD1ID")).toLongLong();
    }) << QStringList{QStringLiteral("การยืมระหว่างกิจกรรมทั้งรายการ กับรายการบันทึกที่ผูกกันอีก 3 รายการ")}
                                         << 4;
}

void TstLineDeleteScope::namesWhatGoesAlong() {
    QFETCH(Booking, book);
    QFETCH(QStringList, texts);
    QFETCH(int, linesGone);
    // Each row books into a new main activity, numbered by m_n.
    const Act a{y->AddMain(QStringLiteral("ขอบเขต %1").arg(++m_n)), 0};
    const qint64 line = book(*y, a);
    QVERIFY(line > 0);
    // The scope is read before the delete, at the point where the question would be asked.
    const TLineDeleteScope scope = LineDeleteScope(y->db(), line);
    QCOMPARE(scope.Texts(), texts);
    // The delete takes exactly the lines the question named.
    const TDeleteResult r = DeleteLine(y->db(), line, LedgerYear::Year);
    QCOMPARE(r.LinesDeleted, linesGone);
    // The scope's counts plus one for the line itself must equal what the delete removed. For the
    // advance row that is 1 + 2 repayments + 0 + 0 = 3.
    QCOMPARE(1 + scope.RepaymentLines + scope.Withdrawals + scope.BorrowingLines, linesGone);
}

QTEST_MAIN(TstLineDeleteScope)
#include "tst_linedeletescope.moc"
