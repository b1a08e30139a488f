// The side registers as the related-registers viewer reads them, on a real
// year database: each page's rows and totals after real bookings, and the
// deletion of a passbook row, allowed only for a row nothing owns any more
// (the rest refused with a message naming the owner, nothing written),
// after which every stored balance equals a full recomputation. Built once
// per engine (embedded, Firebird server, MariaDB server).

#include "common/errors.h"
#include "data/datautil.h"
#include "ledger/ledger.h"
#include "ledgerfixture.h"
#include "registers/related.h"

#include <QTest>

#include <algorithm>

namespace {

// Checks the readers behind the related-registers viewer (passbook lines, category totals,
// advances, agency deposits and borrowing) against rows booked through the LedgerYear fixture. It
// also checks the passbook-row delete together with its owner lookup. One LedgerYear serves the
// whole run through g_year. g_case gives each test its own activity and account names, and Find
// and Only pick that test's rows out of lists that also hold rows left by earlier tests.
// deletePassbookRow builds each owner case from its setup text, then checks that PassbookRowOwner,
// PassbookOwnerMessage and DeletePassbookRow agree on one message.
LedgerYear* g_year = nullptr;
int g_case = 0;

// Returns a pointer into rows itself, or nullptr when no row has that id. Callers subtract
// constData() from it to get the row's position in the list.
template <class Row> const Row* Find(const QList<Row>& rows, qint64 id) {
    auto it = std::find_if(rows.begin(), rows.end(), [id](const Row& r) { return r.Id == id; });
    return it == rows.end() ? nullptr : &*it;
}

// Keeps the rows whose id is listed, in their original order, so totals are computed over this
// test's rows only.
template <class Row> QList<Row> Only(const QList<Row>& rows, const QList<qint64>& ids) {
    QList<Row> out;
    for (const Row& r : rows)
        if (ids.contains(r.Id)) out << r;
    return out;
}

// A passbook row written straight into an account, the way the program
// writes one, with the account moved along.
qint64 LooseRow(LedgerYear& y, qint64 bank, const QString& date, Money receive, qint64 owner = 0) {
    // RESERV takes the owner argument, which defaults to 0, so the row belongs to nothing unless
    // the caller says so. AdjustBankBalance then moves the account by the amount received, keeping
    // the stored balance in line with the new row.
    const qint64 id = y.insert("TB_DEPOSIT", {{"BKID", bank},
                                              {"R1ID", 0},
                                              {"R2ID", 0},
                                              {"BILLNO", "X1"},
                                              {"BILLDATE", date},
                                              {"SCRIPT", "เงินโอน"},
                                              {"RECEIVE", QVariant::fromValue(receive)},
                                              {"PAY", 0},
                                              {"RESERV", owner}});
    AdjustBankBalance(y.db(), bank, receive, LedgerYear::Year);
    return id;
}

} // namespace

class TstRelated : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Selects the engine first, then builds the single shared year and publishes it through
    // g_year.
    void initTestCase() {
        LEDGER_SELECT_ENGINE();
        m_year = std::make_unique<LedgerYear>();
        g_year = m_year.get();
    }
    // Clears g_year before destroying the year, then stops the engine.
    void cleanupTestCase() {
        g_year = nullptr;
        m_year.reset();
        LEDGER_STOP_ENGINE();
    }

    void passbookInDateOrder();
    void categoryTotals();
    void advancesWithTheirClearing();
    void agencyDeposits();
    void borrowing();
    void deletePassbookRow_data();
    void deletePassbookRow();
    void deleteKeepsLaterRows();

private:
    std::unique_ptr<LedgerYear> m_year;
};

// The two receipts are booked later date first. They must come back in date order after the
// carry-forward row (Owner -1), each with its running balance: 500, then 500+200=700, then
// 700+150.25=850.25.
void TstRelated::passbookInDateOrder() {
    LedgerYear& y = *g_year;
    const qint64 main = y.AddMain(QStringLiteral("สมุดบัญชี %1").arg(++g_case));
    const qint64 bank = y.AddBank(QStringLiteral("P-%1").arg(g_case), B(500));
    // Booked out of date order.
    y.Receipt({main, 0}, "25681120", Amt("150.25"), 1, bank);
    y.Receipt({main, 0}, "25681105", B(200), 1, bank);
    const QList<TPassbookLine> rows = PassbookLines(y.db(), bank);
    QCOMPARE(rows.size(), 3);
    QCOMPARE(rows[0].Owner, qint64(-1));
    QCOMPARE(rows[0].DateText, QStringLiteral("25681001"));
    QCOMPARE(rows[0].Balance, B(500));
    QCOMPARE(rows[1].DateText, QStringLiteral("25681105"));
    QCOMPARE(rows[1].Receive, B(200));
    QCOMPARE(rows[1].Balance, B(700));
    QCOMPARE(rows[2].DateText, QStringLiteral("25681120"));
    QCOMPARE(rows[2].Balance, Amt("850.25"));
    QCOMPARE(rows[2].Script, QStringLiteral("รายการ"));
    // Account id 0 has no rows, so the list is empty.
    QVERIFY(PassbookLines(y.db(), 0).isEmpty());

    const QList<TBankAccountRow> accounts = ListBankAccounts(y.db());
    auto it = std::find_if(accounts.begin(), accounts.end(),
                           [bank](const TBankAccountRow& a) { return a.Id == bank; });
    QVERIFY(it != accounts.end());
    QCOMPARE(it->Balance, Amt("850.25"));
    // The total line gives the number of accounts and their summed balance to two decimals. An
    // empty list gives 0 accounts and 0.00.
    QCOMPARE(BankAccountsTotalText({*it}), QStringLiteral("รวม 1 บัญชี  ยอดเงินฝากคงเหลือ 850.25 บาท"));
    QCOMPARE(BankAccountsTotalText({}), QStringLiteral("รวม 0 บัญชี  ยอดเงินฝากคงเหลือ 0.00 บาท"));
}

// Adds 1234.50 to the third category in id order. The list keeps its length and its ascending id
// order, and only that category's total moves.
void TstRelated::categoryTotals() {
    LedgerYear& y = *g_year;
    const qint64 main = y.AddMain(QStringLiteral("หมวด %1").arg(++g_case));
    y.Receipt({main, 0}, "25681101", B(5000));
    const QList<TCategoryTotal> before = CategoryTotals(y.db());
    // Requires at least three categories to exist already; before[2] is the one whose name is
    // checked below.
    QVERIFY(before.size() >= 3);
    const qint64 category = before[2].Id;
    y.Expense({main, 0}, "25681102", Amt("1234.50"), category);
    const QList<TCategoryTotal> after = CategoryTotals(y.db());
    QCOMPARE(after.size(), before.size());
    for (int i = 1; i < after.size(); ++i)
        QVERIFY(after[i - 1].Id < after[i].Id);
    QCOMPARE(after[2].Name, QStringLiteral("ค่าใช้สอย"));
    QCOMPARE(after[2].Balance, before[2].Balance + Amt("1234.50"));
    // The expected text formats the balance through RelatedAmountCell, so only the surrounding
    // words are pinned here.
    QCOMPARE(CategoryTotalsText({after[2]}),
             QStringLiteral("รวมทุกหมวดรายจ่าย %1 บาท").arg(RelatedAmountCell(after[2].Balance)));
    // 1000 + 0.5 is summed and written with a thousands separator as "1,000.50".
    QCOMPARE(CategoryTotalsText({{1, "a", B(1000)}, {2, "b", Amt("0.5")}}),
             QStringLiteral("รวมทุกหมวดรายจ่าย 1,000.50 บาท"));
}

// The 1000 advance is cleared by 300 in documents (kind 1) and 200 in cash (kind 0), leaving 500
// outstanding. A second advance of 400 is booked with an earlier date and never cleared.
void TstRelated::advancesWithTheirClearing() {
    LedgerYear& y = *g_year;
    const QString name = QStringLiteral("ลูกหนี้ %1").arg(++g_case);
    const qint64 main = y.AddMain(name);
    y.Receipt({main, 0}, "25681101", B(5000));
    qint64 debtor = 0, untouched = 0;
    y.Advance({main, 0}, "25681110", B(1000), 3, 0, &debtor);
    y.Clearing(debtor, "25681120", B(300), 1, QStringLiteral("บค.1"));
    y.Clearing(debtor, "25681125", B(200), 0, QStringLiteral("ใบเสร็จ 9"));
    y.Advance({main, 0}, "25681105", B(400), 3, 0, &untouched);

    const QList<TAdvanceLine> all = AdvanceLines(y.db());
    const TAdvanceLine* d = Find(all, debtor);
    QVERIFY(d);
    QCOMPARE(d->Activity, name);
    QCOMPARE(d->DateText, QStringLiteral("25681110"));
    QCOMPARE(d->Amount, B(1000));
    QCOMPARE(d->Docs, B(300));
    QCOMPARE(d->DocNo, QStringLiteral("บค.1"));
    // The document clearing's date appears as a short day-month-year cell. An advance with no
    // document clearing gets an empty cell.
    QCOMPARE(RelatedDateCell(d->DocDate), QStringLiteral("20 พ.ย.68"));
    QCOMPARE(d->Cash, B(200));
    QCOMPARE(d->CashNo, QStringLiteral("ใบเสร็จ 9"));
    QCOMPARE(d->Outstanding(), B(500));
    const TAdvanceLine* u = Find(all, untouched);
    QVERIFY(u);
    QCOMPARE(u->Outstanding(), B(400));
    QCOMPARE(RelatedDateCell(u->DocDate), QString());
    // By date: the advance of the 5th comes before that of the 10th.
    const int iu = int(u - all.constData()), id = int(d - all.constData());
    QVERIFY(iu < id);
    // Totals over the two advances: 1000+400=1400 lent, 300 in documents, 200 in cash, and
    // 1400-300-200=900 remaining.
    QCOMPARE(AdvanceTotalsText(Only(all, {debtor, untouched})),
             QStringLiteral(
                 "ยอดยืม 1,400.00  ส่งใช้เป็นเอกสาร 300.00  ส่งใช้เป็นเงินสด 200.00  คงเหลือ 900.00 บาท"));
}

// Three deposits are sent: 400 kept whole, 300 withdrawn in full, and 250 of which only 100 is
// withdrawn. The sums are therefore 950 sent, 400 withdrawn and 550 still held.
void TstRelated::agencyDeposits() {
    LedgerYear& y = *g_year;
    const QString name = QStringLiteral("ฝากต้นสังกัด %1").arg(++g_case);
    const qint64 main = y.AddMain(name);
    y.Receipt({main, 0}, "25681101", B(5000));
    qint64 kept = 0, back = 0, part = 0;
    y.Send({main, 0}, "25681105", B(400), 0, &kept);
    y.Send({main, 0}, "25681106", B(300), 0, &back);
    y.Send({main, 0}, "25681107", B(250), 0, &part);
    y.Withdraw({main, 0}, "25681201", back, B(300), 0, QStringLiteral("ถอน 1"));
    y.Withdraw({main, 0}, "25681202", part, B(100), 0, QStringLiteral("ถอน 2"));

    const QList<TAgencyDeposit> all = AgencyDeposits(y.db());
    const TAgencyDeposit* k = Find(all, kept);
    QVERIFY(k);
    QCOMPARE(k->Activity, name);
    QCOMPARE(AgencyDepositFormName(k->Form), QStringLiteral("เงินสด"));
    QCOMPARE(k->Amount, B(400));
    QCOMPARE(RelatedDateCell(k->WithdrawDate), QString());
    QVERIFY(!k->FullyWithdrawn());
    const TAgencyDeposit* b = Find(all, back);
    QVERIFY(b);
    QVERIFY(b->FullyWithdrawn());
    QCOMPARE(b->Withdrawn, B(300));
    QCOMPARE(b->WithdrawNo, QStringLiteral("ถอน 1"));
    QCOMPARE(RelatedDateCell(b->WithdrawDate), QStringLiteral("1 ธ.ค.68"));
    // Part of it taken back: still held.
    const TAgencyDeposit* p = Find(all, part);
    QVERIFY(p);
    QVERIFY(!p->FullyWithdrawn());
    // Held is the amount less what was withdrawn: 250-100=150.
    QCOMPARE(p->Held(), B(150));
    QCOMPARE(AgencyDepositTotalsText(Only(all, {kept, back, part})),
             QStringLiteral("ส่งฝาก 950.00  ถอนแล้ว 400.00  คงเหลือ 550.00 บาท"));
    // Form codes 0, 1 and 2 have names; an unknown code such as 5 gives an empty string.
    QCOMPARE(AgencyDepositFormName(1), QStringLiteral("เช็คธนาคาร"));
    QCOMPARE(AgencyDepositFormName(2), QStringLiteral("เอกสาร/ตั๋วสัญญา/ตราสารอื่น"));
    QCOMPARE(AgencyDepositFormName(5), QString());
}

// Two loans come from the same lender. The second is repaid, so its open amount drops to zero and
// it gets a pay date, while the first stays open at 700.
void TstRelated::borrowing() {
    LedgerYear& y = *g_year;
    ++g_case;
    const qint64 borrower = y.AddMain(QStringLiteral("ผู้ยืม %1").arg(g_case));
    const qint64 lender = y.AddMain(QStringLiteral("ผู้ให้ยืม %1").arg(g_case));
    y.Receipt({lender, 0}, "25681101", B(5000));
    const qint64 open = y.Borrow({borrower, 0}, {lender, 0}, "25681110", B(700));
    const qint64 repaid = y.Borrow({borrower, 0}, {lender, 0}, "25681111", B(250));
    y.Repay(repaid, "25681215");

    const QList<TBorrowingLine> all = BorrowingLines(y.db());
    const TBorrowingLine* o = Find(all, open);
    QVERIFY(o);
    QCOMPARE(o->BorrowerMain, QStringLiteral("ผู้ยืม"));
    QCOMPARE(o->LenderMain, QStringLiteral("ผู้ให้ยืม"));
    QCOMPARE(o->BorrowerSub, QString());
    QCOMPARE(o->Amount, B(700));
    QCOMPARE(o->Open, B(700));
    QCOMPARE(RelatedDateCell(o->PayDate), QString());
    const TBorrowingLine* r = Find(all, repaid);
    QVERIFY(r);
    QCOMPARE(r->Open, Money());
    QCOMPARE(RelatedDateCell(r->PayDate), QStringLiteral("15 ธ.ค.68"));
    // The loan with the earlier date comes first in the list.
    QVERIFY(o - all.constData() < r - all.constData());
    // Two loans total 700+250=950, of which 700 is not yet repaid.
    QCOMPARE(BorrowingTotalsText(Only(all, {open, repaid})),
             QStringLiteral("ยืมรวม 2 รายการ 950.00  ยังไม่คืน 700.00 บาท"));
}

// Each case sets up an account with an opening balance of 500 and one
// passbook row to delete, then deletes it: allowed only when nothing owns it.
void TstRelated::deletePassbookRow_data() {
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("message"); // empty: deleted
    QTest::addColumn<QString>("balance"); // the account's balance afterwards

    // The orphan-line and loose rows have no owner, so they are deleted and the account falls back
    // to 500. Owned rows are refused, and the balance stays at 500+200=700.
    QTest::newRow("ledger line deleted since") << "orphan-line" << QString() << "500";
    QTest::newRow("row of no entry") << "loose" << QString() << "500";
    QTest::newRow("row of a ledger line")
        << "line"
        << QStringLiteral("ลบรายการนี้ไม่ได้ เพราะเป็นของรายการบัญชี \"%1 ลว.5 พ.ย.68\" กิจกรรม \"%2\"\n"
                          "ให้แก้ไขหรือลบที่รายการบัญชีนั้น")
        << "700";
    QTest::newRow("row of a state-revenue row")
        << "revenue"
        << QStringLiteral(
               "ลบรายการนี้ไม่ได้ เพราะเป็นของรายการเงินรายได้แผ่นดิน \"RV ลว.5 พ.ย.68\" ประเภท \"รายได้\"\n"
               "ให้แก้ไขหรือลบที่ทะเบียนเงินรายได้แผ่นดิน")
        << "700";
    // The carry-forward row is refused as well, and the balance stays 500 because nothing else was
    // booked.
    QTest::newRow("carry-forward row")
        << "opening"
        << QStringLiteral(
               "ลบรายการนี้ไม่ได้ เพราะเป็นยอดยกมาของบัญชี\nให้แก้ไขยอดยกมาที่ทะเบียนบัญชีเงินฝากธนาคาร")
        << "500";
    // The row is deleted once during setup. The second attempt in the test raises the not-found
    // message, while the owner message for a missing row is empty.
    QTest::newRow("row gone already")
        << "missing" << QStringLiteral("ไม่พบรายการฝาก/ถอนนี้ อาจถูกลบไปแล้ว") << "500";
}

// setup decides which owner the row gets. When the message has placeholders, %1 is filled with the
// line's bill number and %2 with the activity name.
void TstRelated::deletePassbookRow() {
    QFETCH(QString, setup);
    QFETCH(QString, message);
    QFETCH(QString, balance);
    LedgerYear& y = *g_year;
    const QString name = QStringLiteral("ลบสมุดบัญชี %1").arg(++g_case);
    const qint64 main = y.AddMain(name);
    const qint64 bank = y.AddBank(QStringLiteral("D-%1").arg(g_case), B(500));
    qint64 row = 0;
    QString billNo;
    if (setup == QLatin1String("orphan-line") || setup == QLatin1String("line")) {
        const qint64 line = y.Receipt({main, 0}, "25681105", B(200), 1, bank);
        // RESERV2 of the ledger line gives the passbook row the receipt wrote, and the bill number
        // is read from the same line for the message.
        row = y.value("TB_BUDGET", line, "RESERV2").toLongLong();
        billNo = y.value("TB_BUDGET", line, "BILLNO").toString().trimmed();
        if (setup == QLatin1String("orphan-line")) {
            // A line removed some time ago without its passbook row.
            y.exec("DELETE FROM TB_BUDGET WHERE ID=?", {line});
            RecalcActivity(y.db(), main, 0);
        }
    } else if (setup == QLatin1String("loose")) {
        row = LooseRow(y, bank, "25681105", B(200));
    } else if (setup == QLatin1String("revenue")) {
        row = LooseRow(y, bank, "25681105", B(200));
        const qint64 kind = y.AddRevenueKind(QStringLiteral("รายได้ %1").arg(g_case));
        const qint64 r = y.RevenueRow(kind, "25681105", B(200), Money());
        // Pointing a revenue row's RESERV4 at the loose row is what makes that revenue row its
        // owner.
        y.exec("UPDATE TB_RDETAIL SET RESERV4=? WHERE ID=?", {row, r});
    } else if (setup == QLatin1String("opening")) {
        // The first passbook line of a new account is its carry-forward row.
        row = PassbookLines(y.db(), bank).first().Id;
    } else {
        row = LooseRow(y, bank, "25681105", B(200));
        // Deleted once here, so the delete below is a second attempt on a row that is already
        // gone.
        DeletePassbookRow(y.db(), row);
    }
    QVERIFY(row > 0);
    const QString expected =
        message.contains(QLatin1String("%1")) ? message.arg(billNo, name) : message;
    const QStringList before = y.snapshot();
    const TPassbookOwner owner = PassbookRowOwner(y.db(), row);
    // For a missing row the owner lookup finds nothing and gives an empty message, even though the
    // delete itself raises one.
    QCOMPARE(PassbookOwnerMessage(owner), setup == QLatin1String("missing") ? QString() : expected);

    QString raised;
    try {
        DeletePassbookRow(y.db(), row);
    } catch (const OrvError& e) {
        raised = e.message();
    }
    // raised stays empty when the delete succeeds, so one comparison covers both outcomes.
    QCOMPARE(raised, expected);
    if (message.isEmpty()) {
        QVERIFY(!y.exists("TB_DEPOSIT", row));
        // Only the carry-forward row is left, at 500.
        const QList<TPassbookLine> left = PassbookLines(y.db(), bank);
        QCOMPARE(left.size(), 1);
        QCOMPARE(left[0].Owner, qint64(-1));
        QCOMPARE(left[0].Balance, B(500));
    } else {
        QCOMPARE(y.snapshot(), before);
    }
    // Amt parses the expected balance from the column's ASCII text.
    QCOMPARE(y.money("TB_BANK", bank, "BALANCE"), Amt(balance.toLatin1()));
    QCOMPARE(y.differences(), QStringList());
}

// Deleting a row from the middle recomputes the running balances after it. Before the delete, the
// account stands at 500+200+100.50=800.50. Once the 200 is removed, the later row and the account
// both show 600.50.
void TstRelated::deleteKeepsLaterRows() {
    LedgerYear& y = *g_year;
    const qint64 main = y.AddMain(QStringLiteral("ลบกลาง %1").arg(++g_case));
    const qint64 bank = y.AddBank(QStringLiteral("M-%1").arg(g_case), B(500));
    const qint64 loose = LooseRow(y, bank, "25681105", B(200));
    y.Receipt({main, 0}, "25681120", Amt("100.50"), 1, bank);
    QCOMPARE(y.money("TB_BANK", bank, "BALANCE"), Amt("800.50"));
    // The confirmation question names the row by its bill number and date.
    QCOMPARE(PassbookDeleteQuestion(*Find(PassbookLines(y.db(), bank), loose)),
             QStringLiteral("ลบ \"X1 ลว.5 พ.ย.68\" ใช่หรือไม่ ?"));
    DeletePassbookRow(y.db(), loose);
    const QList<TPassbookLine> left = PassbookLines(y.db(), bank);
    QCOMPARE(left.size(), 2);
    QCOMPARE(left[1].DateText, QStringLiteral("25681120"));
    QCOMPARE(left[1].Balance, Amt("600.50"));
    QCOMPARE(y.money("TB_BANK", bank, "BALANCE"), Amt("600.50"));
    QCOMPARE(y.differences(), QStringList());
}

QTEST_GUILESS_MAIN(TstRelated)
#include "tst_related.moc"
