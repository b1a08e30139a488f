// Every booking keeps to the open fiscal year, whoever calls it (a window, a
// command, an import): a date outside the year or no date at all is refused
// with the Thai message and nothing written; the year's first and last days
// are booked. Built once per engine (embedded, Firebird server, MariaDB).

#include "common/errors.h"
#include "common/fiscaldates.h"
#include "data/datautil.h"
#include "entry/bankmove.h"
#include "entry/borrowing.h"
#include "entry/loancontract.h"
#include "entry/parentdeposit.h"
#include "entry/payment.h"
#include "entry/receipt.h"
#include "entry/staterevenue.h"
#include "ledgerfixture.h"

#include <QTest>

#include <functional>

namespace {

constexpr int kYear = LedgerYear::Year;

// One world for every case (a refused case writes nothing, a booked one
// leaves enough for the others): an activity with 9,000 in cash that
// borrowed 1,000 from a lender with 5,000 more, a bank account of 5,000, an
// expense category and a type of state revenue holding 1,000 in cash.
struct World {
    // The ids come from the fixture inserts; borrowing keeps the constructor's loan so that the
    // repayment case has something to repay.
    LedgerYear y;
    Act act, lender;
    qint64 bank = 0, category = 0, revenue = 0, borrowing = 0;
    // The order matters: cash is received before the lender lends, and the revenue receipt dated
    // the year's first day gives the revenue kind the cash that the transfer (300) and the
    // remittance (200) draw on.
    World() {
        act = {y.AddMain(QStringLiteral("ทดสอบวันที่")), 0};
        lender = {y.AddMain(QStringLiteral("ผู้ให้ยืม")), 0};
        bank = y.AddBank(QStringLiteral("900-1"), B(5000));
        category = y.insert(
            "TB_MATH", {{"MNAME", QStringLiteral("หมวดทดสอบวันที่")}, {"BALANCE", 0}, {"FLAGS", 0}});
        revenue = y.AddRevenueKind(QStringLiteral("ค่าปรับ"));
        y.Receipt(act, QStringLiteral("25681001"), B(9000), 0);
        // The lender receives 6,000 and lends 1,000, which leaves the 5,000 that later borrowing
        // cases use.
        y.Receipt(lender, QStringLiteral("25681001"), B(6000), 0);
        borrowing = SaveBorrowing(y.db(), kYear, loan(QDate(2025, 10, 2)));
        SaveRevenueReceipt(y.db(), kYear, -1, revenueReceipt(QDate(2025, 10, 1)));
    }
    TBorrowing loan(const QDate& date) const {
        TBorrowing b;
        b.Main = act.main;
        b.LenderMain = lender.main;
        b.BillNo = QStringLiteral("ยืม 1");
        b.Date = date;
        b.Script = QStringLiteral("ยืมเงิน");
        b.Amount = B(1000);
        return b;
    }
    TRevenueReceipt revenueReceipt(const QDate& date) const {
        TRevenueReceipt r;
        r.Kind = revenue;
        r.BillNo = QStringLiteral("ร 1");
        r.Date = date;
        r.Script = QStringLiteral("รับค่าปรับ");
        r.Amount = B(1000);
        return r;
    }
    // An entry of 100 on the activity: the fields the entry kinds share.
    template <class T> T entry(const QDate& date) const {
        T t;
        t.Main = act.main;
        t.BillNo = QStringLiteral("ที่ 9");
        t.Date = date;
        t.Script = QStringLiteral("รายการทดสอบ");
        t.Amount = B(100);
        return t;
    }
    // Books one kind of entry dated `date`.
    void book(const QString& kind, const QDate& date) {
        TDataUtil& db = y.db();
        const QString no = QStringLiteral("ที่ 9");
        if (kind == QLatin1String("receipt")) {
            SaveReceipt(db, kYear, -1, entry<TReceipt>(date));
        } else if (kind == QLatin1String("payment")) {
            TPayment p = entry<TPayment>(date);
            p.Category = category;
            SavePayment(db, kYear, -1, p);
        } else if (kind == QLatin1String("bank deposit")) {
            TBankMove m = entry<TBankMove>(date);
            m.Bank = bank;
            SaveBankMove(db, kYear, -1, m);
        } else if (kind == QLatin1String("parent send")) {
            SaveParentSend(db, kYear, -1, entry<TParentSend>(date));
        } else if (kind == QLatin1String("borrowing")) {
            SaveBorrowing(db, kYear, loan(date));
        } else if (kind == QLatin1String("borrowing paid back")) {
            // 400 is paid back in cash against the 1,000 borrowed in the constructor.
            SaveRepayment(
                db, kYear,
                TBorrowPayBack{borrowing, no, date, QStringLiteral("คืนเงินยืม"), B(400), bpCash});
        } else if (kind == QLatin1String("loan contract")) {
            TLoanContract c =
                NewLoanContract(0, act.main, act.sub, QStringLiteral("7"),
                                QStringLiteral("นายสมชาย"), QStringLiteral("โรงเรียน"), date);
            SaveLoanContract(db, kYear, c);
        } else if (kind == QLatin1String("revenue receipt")) {
            SaveRevenueReceipt(db, kYear, -1, revenueReceipt(date));
        } else if (kind == QLatin1String("revenue to the bank")) {
            TRevenueTransfer t;
            t.BillNo = no;
            t.Date = date;
            t.Script = QStringLiteral("ฝากรายได้");
            t.Bank = bank;
            t.Shares = {{revenue, B(300), false}};
            SaveRevenueTransfer(db, kYear, t);
        } else if (kind == QLatin1String("revenue remitted")) {
            TRevenueRemittance r;
            r.BillNo = no;
            r.Date = date;
            r.Script = QStringLiteral("ส่งรายได้");
            r.Shares = {{revenue, B(200), true}};
            SaveRevenueRemittance(db, kYear, r);
        } else {
            QFAIL("unknown kind of booking");
        }
    }
};

} // namespace

class TstBookingDates : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The engine has to be selected before the World is built, because its constructor writes to
    // the database; cleanup tears down in the reverse order.
    void initTestCase() {
        LEDGER_SELECT_ENGINE();
        m_world = std::make_unique<World>();
    }
    void cleanupTestCase() {
        m_world.reset();
        LEDGER_STOP_ENGINE();
    }
    void onlyDatesOfTheYearAreBooked_data();
    void onlyDatesOfTheYearAreBooked();

private:
    // One World serves every row in order, so each booked row adds to the data the later rows see.
    std::unique_ptr<World> m_world;
};

// Ten kinds times six dates make 60 rows; the open year runs from 2025-10-01 to 2026-09-30.
void TstBookingDates::onlyDatesOfTheYearAreBooked_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("error"); // empty: booked
    // A dated entry outside the year gets the year's own message, while a null QDate gets
    // BadDateMessage instead.
    const QString outside = DateOutsideYearMessage(kYear);
    const struct {
        const char* name;
        QDate date;
        QString error;
    } dates[] = {
        {"the day before the year", QDate(2025, 9, 30), outside},
        {"the day after the year", QDate(2026, 10, 1), outside},
        {"a year later", QDate(2026, 12, 17), outside},
        {"no date", QDate(), BadDateMessage},
        {"the year's first day", QDate(2025, 10, 1), QString()},
        {"the year's last day", QDate(2026, 9, 30), QString()},
    };
    for (const char* kind :
         {"receipt", "payment", "bank deposit", "parent send", "borrowing", "borrowing paid back",
          "loan contract", "revenue receipt", "revenue to the bank", "revenue remitted"})
        for (const auto& d : dates)
            QTest::addRow("%s, %s", kind, d.name) << QString::fromLatin1(kind) << d.date << d.error;
}

// The message of the OrvError is captured, and stays empty when nothing is thrown, so one
// comparison covers both refusal and success; any other exception type is left to propagate.
void TstBookingDates::onlyDatesOfTheYearAreBooked() {
    QFETCH(QString, kind);
    QFETCH(QDate, date);
    QFETCH(QString, error);
    World& w = *m_world;
    const QStringList before = w.y.snapshot();
    QString raised;
    try {
        w.book(kind, date);
    } catch (const OrvError& e) {
        raised = e.message();
    }
    QCOMPARE(raised, error);
    if (!error.isEmpty()) {
        // A refusal must leave the snapshot unchanged, meaning nothing was written.
        QCOMPARE(w.y.snapshot(), before);
        return;
    }
    // A booking must change something and still leave no orphans and no ledger differences.
    QVERIFY(w.y.snapshot() != before);
    QCOMPARE(w.y.orphans() + w.y.differences(), QStringList());
}

QTEST_MAIN(TstBookingDates)
#include "tst_bookingdates.moc"
