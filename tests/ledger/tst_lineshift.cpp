// Back-dated bookings, edits and deletes move the running purses of the later
// lines and the running balances of the later passbook rows by their change
// alone. After every step of each case the stored values must equal a full
// recomputation (the consistency check), on every engine: lines sharing a
// date with others, lines moved in date, purse or activity, lines in
// sub-activities, passbook rows before and after a carry-forward row, and a
// later line missing its running purses.

#include "common/errors.h"
#include "common/thai.h"
#include "data/datautil.h"
#include "data/transaction.h"
#include "entry/payment.h"
#include "entry/receipt.h"
#include "ledger/ledger.h"
#include "ledger/linedelete.h"
#include "ledger/lineshift.h"
#include "ledgerfixture.h"
#include "registers/bankaccounts.h"

#include <QTest>

namespace {

// Names of the lines and activities of the fixture below.
enum Target : int {
    LCash,
    LBank,
    LSameDate,
    LCheque,
    LGoven,
    LLate,
    LSubBank,
    LSubCash,
    LOtherSub,
    LFirstDay,
    Booked
};
enum ActName : int { ActPlain, ActSubA, ActSubB };

struct Step {
    enum Kind { Insert, Cheque, Amount, Purse, Date, Move, Delete, ClearPurses } kind = Insert;
    int target = 0;     // the line (a Target, or Booked + n for the n-th line inserted by the case)
    int act = ActPlain; // Insert, Move
    QString date = {};  // Insert, Date
    Money amount = {};  // Insert, Amount
    int purse = rkCash; // Insert, Purse: rkCash, rkBank, rkParent
    int bank = 0;       // Insert, Purse with rkBank: 0 the account with an opening, 1 the one whose
                        // carry-forward came later
};
using Steps = QList<Step>;

Step Ins(int act, const char* date, qint64 baht, int purse = rkCash, int bank = 0) {
    return {.kind = Step::Insert,
            .act = act,
            .date = QString::fromLatin1(date),
            .amount = B(baht),
            .purse = purse,
            .bank = bank};
}
Step Amount(int target, Money amount) {
    return {.kind = Step::Amount, .target = target, .amount = amount};
}
Step Amount(int target, qint64 baht) {
    return Amount(target, B(baht));
}
// A cheque payment from the account with an opening, booked as a new line.
Step Cheque(int act, const char* date, qint64 baht) {
    return {.kind = Step::Cheque,
            .act = act,
            .date = QString::fromLatin1(date),
            .amount = B(baht),
            .purse = rkBank};
}
// A bank receipt of an amount finer than a satang, which an engine may
// keep to fewer decimals than it was given.
Step InsFine(int act, const char* date, const char* amount) {
    return {.kind = Step::Insert,
            .act = act,
            .date = QString::fromLatin1(date),
            .amount = Amt(amount),
            .purse = rkBank};
}
Step Purse(int target, int purse, int bank = 0) {
    return {.kind = Step::Purse, .target = target, .purse = purse, .bank = bank};
}
Step Redate(int target, const char* date) {
    return {.kind = Step::Date, .target = target, .date = QString::fromLatin1(date)};
}
Step Move(int target, int act) {
    return {.kind = Step::Move, .target = target, .act = act};
}
Step Del(int target) {
    return {.kind = Step::Delete, .target = target};
}
Step ClearPurses(int target) {
    return {.kind = Step::ClearPurses, .target = target};
}

} // namespace

Q_DECLARE_METATYPE(Steps)

class TstLineShift : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { LEDGER_SELECT_ENGINE(); }
    void cleanupTestCase() { LEDGER_STOP_ENGINE(); }
    void laterValuesEqualFullRecomputation_data();
    void laterValuesEqualFullRecomputation();
};

void TstLineShift::laterValuesEqualFullRecomputation_data() {
    QTest::addColumn<Steps>("steps");
    QTest::newRow("back-dated receipts into each purse")
        << Steps{Ins(ActPlain, "25681005", 10), Ins(ActPlain, "25681003", 11, rkBank),
                 Ins(ActPlain, "25681004", 12, rkParent)};
    QTest::newRow("receipts on a date that has lines")
        << Steps{Ins(ActPlain, "25681101", 3, rkBank), Ins(ActPlain, "25681101", 4),
                 Ins(ActSubA, "25681120", 6, rkBank)};
    QTest::newRow("receipt at the end, then before it")
        << Steps{Ins(ActPlain, "25690301", 8), Ins(ActPlain, "25690228", 9, rkBank)};
    QTest::newRow("receipts on the first day, beside the carry-forward rows")
        << Steps{Ins(ActPlain, "25681001", 13, rkBank), Ins(ActSubA, "25681001", 14, rkBank, 1),
                 Ins(ActSubB, "25681001", 15)};
    QTest::newRow("amounts of early lines")
        << Steps{Amount(LCash, 250), Amount(LBank, 75), Amount(LCheque, 5), Amount(LSubBank, 1)};
    QTest::newRow("amount of a line sharing its date")
        << Steps{Amount(LSameDate, 1), Amount(LSameDate, 700)};
    QTest::newRow("purses") << Steps{Purse(LCash, rkBank), Purse(LCash, rkParent),
                                     Purse(LBank, rkCash), Purse(LGoven, rkBank, 1),
                                     Purse(LSubBank, rkBank, 1)};
    QTest::newRow("dates") << Steps{Redate(LGoven, "25681002"), Redate(LBank, "25690110"),
                                    Redate(LCheque, "25681101"), Redate(LCash, "25681101"),
                                    Redate(LLate, "25681001")};
    QTest::newRow("activities") << Steps{Move(LCash, ActSubA), Move(LSubCash, ActSubB),
                                         Move(LOtherSub, ActPlain)};
    QTest::newRow("deletes of early lines")
        << Steps{Del(LCash), Del(LSameDate), Del(LBank), Del(LCheque)};
    QTest::newRow("deletes in sub-activities") << Steps{Del(LSubBank), Del(LOtherSub)};
    QTest::newRow("before a carry-forward row") << Steps{Amount(LFirstDay, 90),
                                                         Ins(ActPlain, "25681001", 16, rkBank, 1),
                                                         Redate(LFirstDay, "25681002"),
                                                         Redate(LFirstDay, "25681001"),
                                                         Del(LFirstDay),
                                                         Del(Booked)};
    QTest::newRow("a later line without its running purses")
        << Steps{ClearPurses(LLate),  Ins(ActPlain, "25681005", 10),
                 ClearPurses(LGoven), Amount(LCash, 1),
                 ClearPurses(LLate),  Del(LSameDate)};
    // A cheque dated before the money that covers it leaves the passbook
    // below zero for a while, where an engine rounds a half away from zero.
    QTest::newRow("amounts finer than a satang")
        << Steps{Cheque(ActPlain, "25681010", 350), InsFine(ActPlain, "25681005", "0.0050"),
                 Amount(Booked + 1, Amt("0.0150")), InsFine(ActSubA, "25681001", "10.0055"),
                 Amount(LBank, Amt("50.0050")),     Del(Booked + 1)};
    QTest::newRow("mixed") << Steps{Ins(ActPlain, "25681101", 5, rkBank),
                                    Amount(Booked, 6),
                                    Redate(Booked, "25681010"),
                                    Purse(Booked, rkParent),
                                    Move(Booked, ActSubB),
                                    Del(Booked),
                                    Del(LLate)};
}

void TstLineShift::laterValuesEqualFullRecomputation() {
    QFETCH(Steps, steps);
    LedgerYear y;
    TDataUtil& db = y.db();
    const qint64 plainMain = y.AddMain(QStringLiteral("เลื่อนยอด"));
    const qint64 subMain = y.AddMain(QStringLiteral("เลื่อนยอดมีย่อย"));
    const Act acts[] = {{plainMain, 0},
                        {subMain, y.AddSub(subMain, QStringLiteral("ย่อย ก"))},
                        {subMain, y.AddSub(subMain, QStringLiteral("ย่อย ข"))}};
    const qint64 banks[] = {y.AddBank("LS-1", B(300)), y.AddBank("LS-2")};
    y.Opening(acts[ActPlain], B(500), Money(), B(200));
    QList<qint64> lines(Booked);
    lines[LCash] = y.Receipt(acts[ActPlain], "25681010", B(100));
    lines[LBank] = y.Receipt(acts[ActPlain], "25681101", B(50), rkBank, banks[0]);
    lines[LSameDate] = y.Receipt(acts[ActPlain], "25681101", B(7));
    lines[LCheque] = y.Expense(acts[ActPlain], "25681101", B(20), 1, banks[0]);
    lines[LGoven] = y.Receipt(acts[ActPlain], "25681215", B(40), rkParent);
    lines[LLate] = y.Expense(acts[ActPlain], "25690105", B(30), 2);
    lines[LSubBank] = y.Receipt(acts[ActSubA], "25681020", B(60), rkBank, banks[0]);
    lines[LSubCash] = y.Receipt(acts[ActSubA], "25681120", B(5));
    lines[LOtherSub] = y.Receipt(acts[ActSubB], "25681105", B(9));
    // A passbook row on the first day with a lower record number than the
    // carry-forward row the account's opening money makes afterwards.
    lines[LFirstDay] = y.Receipt(acts[ActPlain], "25681001", B(80), rkBank, banks[1]);
    TBankAccount opened = ReadBankAccount(db, banks[1]);
    opened.Opening = B(500);
    SaveBankAccount(db, LedgerYear::Year, banks[1], opened);
    QCOMPARE(y.differences(), QStringList());

    int n = 0;
    for (const Step& s : steps) {
        ++n;
        const qint64 line =
            s.kind == Step::Insert || s.kind == Step::Cheque ? 0 : lines.value(s.target);
        try {
            switch (s.kind) {
            case Step::Insert: {
                TReceipt r;
                r.Main = acts[s.act].main;
                r.Sub = acts[s.act].sub;
                r.Date = TextToDate(s.date);
                r.Amount = s.amount;
                r.Kind = s.purse;
                if (s.purse == rkBank) r.Bank = banks[s.bank];
                lines << SaveReceipt(db, LedgerYear::Year, -1, r);
                break;
            }
            case Step::Cheque:
                lines << y.Expense(acts[s.act], s.date, s.amount, 1, banks[s.bank]);
                break;
            case Step::Amount:
            case Step::Date:
                if (std::optional<TPayment> p = LoadPayment(db, line)) {
                    if (s.kind == Step::Amount)
                        p->Amount = s.amount;
                    else
                        p->Date = TextToDate(s.date);
                    SavePayment(db, LedgerYear::Year, line, *p);
                    break;
                }
                [[fallthrough]];
            case Step::Purse: {
                std::optional<TReceipt> r = LoadReceipt(db, line);
                QVERIFY2(r,
                         qPrintable(
                             QStringLiteral("step %1: line %2 is not a receipt").arg(n).arg(line)));
                if (s.kind == Step::Amount)
                    r->Amount = s.amount;
                else if (s.kind == Step::Date)
                    r->Date = TextToDate(s.date);
                else {
                    r->Kind = s.purse;
                    r->Bank = s.purse == rkBank ? banks[s.bank] : 0;
                }
                SaveReceipt(db, LedgerYear::Year, line, *r);
                break;
            }
            case Step::Move: {
                // No form moves a line to another activity; the ledger
                // operation under the bookings takes it all the same.
                TTransaction tx(db);
                const TLineState before = LineState(db, line);
                y.exec(QStringLiteral("UPDATE TB_BUDGET SET R1ID=?, R2ID=? WHERE ID=?"),
                       {acts[s.act].main, acts[s.act].sub, line});
                RecalcLineChange(db, before, line);
                tx.Commit();
                break;
            }
            case Step::Delete:
                DeleteLine(db, line, LedgerYear::Year);
                break;
            case Step::ClearPurses:
                y.exec(QStringLiteral(
                           "UPDATE TB_BUDGET SET CASH=NULL, BANK=NULL, GOVEN=NULL WHERE ID=?"),
                       {line});
                continue; // the next step is to mend it
            }
        } catch (const OrvError& e) {
            QFAIL(qPrintable(QStringLiteral("step %1 failed: %2").arg(n).arg(e.message())));
        }
        const QStringList differences = y.differences();
        if (!differences.isEmpty())
            QFAIL(qPrintable(QStringLiteral("after step %1:\n%2")
                                 .arg(n)
                                 .arg(differences.mid(0, 12).join(u'\n'))));
    }
}

QTEST_MAIN(TstLineShift)
#include "tst_lineshift.moc"
