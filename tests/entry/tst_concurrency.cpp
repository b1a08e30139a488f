// Several sessions booking into one year at once, as several PCs sharing a
// year on a server do: no booking's effect on a stored balance is lost, a
// booking that collides is refused whole or booked again by the operation,
// and the consistency check is clean afterwards.

#include "common/errors.h"
#include "common/thai.h"
#include "data/rowlocks.h"
#include "entry/payment.h"
#include "entry/receipt.h"
#include "ledger/ledger.h"
#include "ledger/maintenance.h"
#include "ledgerfixture.h"
#include "year/closing.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QSet>
#include <QTest>

#include <latch>
#include <mutex>
#include <thread>

namespace {

const QDate kFirstDay(2025, 10, 1); // 1 Oct 2568, the year's first day

// An activity, an account with an opening balance and a category of its own,
// and cash enough for every payment.
struct Shared {
    LedgerYear& y;
    Act act;
    qint64 bank = 0;
    qint64 category = 0;
    explicit Shared(LedgerYear& year, const QString& name) : y(year) {
        act = {y.AddMain(name), 0};
        bank = y.AddBank(name, B(100000));
        category = y.insert("TB_MATH", {{"MNAME", name}, {"BALANCE", 0}, {"FLAGS", 0}});
        y.Receipt(act, QStringLiteral("25681001"), B(500000), rkCash);
    }
    TReceipt receipt(const QString& billNo, const QDate& day, Money amount, bool toBank) const {
        TReceipt r;
        r.Main = act.main;
        r.BillNo = billNo;
        r.Date = day;
        r.Script = QStringLiteral("รับเงิน");
        r.Amount = amount;
        r.Kind = toBank ? rkBank : rkCash;
        r.Bank = toBank ? bank : 0;
        return r;
    }
    TPayment payment(const QString& billNo, const QDate& day, Money amount, bool byCheque) const {
        TPayment p;
        p.Main = act.main;
        p.BillNo = billNo;
        p.Date = day;
        p.Script = QStringLiteral("จ่ายเงิน");
        p.Amount = amount;
        p.Method = byCheque ? pmCheque : pmCash;
        p.Bank = byCheque ? bank : 0;
        p.ChequeNo = byCheque ? QStringLiteral("CHQ") : QString();
        p.Category = category;
        return p;
    }
    Money bankBalance() { return y.money("TB_BANK", bank, "BALANCE"); }
};

// What one session's landed bookings add up to.
struct Landed {
    QSet<QString> billNos;
    Money cash, bank, spent;
    int bankRows = 0;
    int refused = 0;
    QStringList errors;
};

} // namespace

class TstConcurrency : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void bookAtOnce();
    void readCommitSave_data();
    void readCommitSave();
    void yearWideRefusedWhileAnotherWrites_data();
    void yearWideRefusedWhileAnotherWrites();
    void bookingRefusedWhileTheYearIsHeld();
    void carryForwardStaysThroughAWalk();
    void lockWaitGivesUp_data();
    void lockWaitGivesUp();
    void bookingRefusedDuringAClosing();

private:
    std::unique_ptr<LedgerYear> y;
};

void TstConcurrency::initTestCase() {
    LEDGER_SELECT_ENGINE();
    y = std::make_unique<LedgerYear>();
}

void TstConcurrency::cleanupTestCase() {
    y.reset();
    LEDGER_STOP_ENGINE();
}

// Four sessions book receipts and payments, cash and bank, many of them dated
// before bookings already made, into one activity, account and category at
// the same moment.
void TstConcurrency::bookAtOnce() {
    Shared s(*y, QStringLiteral("พร้อมกัน"));
    constexpr int kSessions = 4;
    constexpr int kEach = 25;
    std::vector<Landed> landed(kSessions);
    std::mutex opening; // a year opens its layout and lists one session at a time
    std::latch ready(kSessions);
    std::vector<std::thread> sessions;
    for (int t = 0; t < kSessions; ++t) {
        sessions.emplace_back([&, t] {
            Landed& mine = landed[size_t(t)];
            try {
                std::unique_ptr<TDatFrm> dm;
                {
                    std::lock_guard<std::mutex> lock(opening);
                    dm = y->OpenSession();
                }
                TDataUtil& db = dm->Data();
                QRandomGenerator random(quint32(1000 + t));
                ready.arrive_and_wait();
                for (int i = 0; i < kEach; ++i) {
                    const QString billNo = QStringLiteral("S%1-%2").arg(t).arg(i);
                    // Anywhere in the first half of the year: most land before
                    // lines booked already, so the walks start in the middle.
                    const QDate day = kFirstDay.addDays(random.bounded(180));
                    const Money amount = Money::fromBaht(1 + random.bounded(900)) + Amt("0.25");
                    const int kind = random.bounded(4);
                    try {
                        if (kind < 2) {
                            SaveReceipt(db, LedgerYear::Year, -1,
                                        s.receipt(billNo, day, amount, kind == 1));
                            (kind == 1 ? mine.bank : mine.cash) += amount;
                        } else {
                            SavePayment(db, LedgerYear::Year, -1,
                                        s.payment(billNo, day, amount, kind == 3));
                            (kind == 3 ? mine.bank : mine.cash) -= amount;
                            mine.spent += amount;
                        }
                        if (kind == 1 || kind == 3) ++mine.bankRows;
                        mine.billNos.insert(billNo);
                    } catch (const TCollisionError& e) {
                        ++mine.refused;
                        if (e.message() != CollisionMessage) mine.errors << e.message();
                    }
                }
            } catch (const std::exception& e) {
                mine.errors << QString::fromUtf8(e.what());
            }
        });
    }
    for (std::thread& t : sessions)
        t.join();

    Landed all;
    for (const Landed& l : landed) {
        all.billNos += l.billNos;
        all.cash += l.cash;
        all.bank += l.bank;
        all.spent += l.spent;
        all.bankRows += l.bankRows;
        all.refused += l.refused;
        all.errors += l.errors;
    }
    QVERIFY2(all.errors.isEmpty(), qPrintable(all.errors.join(u'\n')));
    qInfo("%lld bookings landed, %d refused after every attempt", qlonglong(all.billNos.size()),
          all.refused);
    QCOMPARE(int(all.billNos.size()) + all.refused, kSessions * kEach);

    // Every booking landed whole, once, or not at all.
    QStringList stored = RowTexts(
        y->db(), QStringLiteral("SELECT BILLNO FROM TB_BUDGET WHERE R1ID=%1 AND BILLNO LIKE 'S%' "
                                "ORDER BY BILLNO")
                     .arg(s.act.main));
    QStringList expected = all.billNos.values();
    expected.sort();
    QCOMPARE(stored, expected);
    QCOMPARE(y->count(QStringLiteral("SELECT COUNT(*) FROM TB_DEPOSIT WHERE BKID=%1 AND RESERV>0")
                          .arg(s.bank)),
             qint64(all.bankRows));
    QCOMPARE(s.bankBalance(), B(100000) + all.bank);
    QCOMPARE(y->money("TB_MATH", s.category, "BALANCE"), all.spent);
    QCOMPARE(y->regis(1, s.act.main), (LedgerYear::P{B(500000) + all.cash, all.bank, Money()}));
    QCOMPARE(y->orphans(), QStringList());
    QCOMPARE(y->differences(), QStringList());
}

void TstConcurrency::readCommitSave_data() {
    QTest::addColumn<bool>("retried");
    QTest::newRow("the operation books again") << true;
    QTest::newRow("in the caller's transaction") << false;
}

// Clerk B's booking starts and reads the account; clerk A books 1,000.00 into
// it and is done; then B saves 500.00. B's save lands on top of A's, or is
// refused whole and leaves A's alone; it never overwrites A's.
void TstConcurrency::readCommitSave() {
    QFETCH(bool, retried);
    Shared s(*y, QStringLiteral("ลำดับ %1").arg(retried));
    std::unique_ptr<TDatFrm> clerkB = y->OpenSession();
    TDataUtil& b = clerkB->Data();
    const TReceipt fromA = s.receipt(QStringLiteral("A"), kFirstDay.addDays(40), B(1000), true);
    const TReceipt fromB = s.receipt(QStringLiteral("B"), kFirstDay.addDays(20), B(500), true);

    bool aBooked = false;
    int attempts = 0;
    auto bookB = [&] {
        ++attempts;
        TTransaction tx(b);
        QCOMPARE(BankBalance(b, s.bank), aBooked ? B(101000) : B(100000));
        if (!aBooked) {
            SaveReceipt(y->db(), LedgerYear::Year, -1, fromA);
            aBooked = true;
        }
        SaveReceipt(b, LedgerYear::Year, -1, fromB);
        tx.Commit();
    };
    bool bLanded = true;
    if (retried) {
        RetryOnCollision(b, bookB);
        QVERIFY(attempts <= 2);
    } else {
        try {
            TTransaction outer(b);
            bookB();
            outer.Commit();
        } catch (const TCollisionError& e) {
            QCOMPARE(e.message(), CollisionMessage);
            bLanded = false;
        }
    }
    QVERIFY(aBooked);
    QCOMPARE(s.bankBalance(), bLanded ? B(101500) : B(101000));
    QCOMPARE(y->count(QStringLiteral("SELECT COUNT(*) FROM TB_BUDGET WHERE R1ID=%1 AND BILLNO='B'")
                          .arg(s.act.main)),
             qint64(bLanded ? 1 : 0));
    QCOMPARE(y->count(QStringLiteral("SELECT COUNT(*) FROM TB_DEPOSIT WHERE BKID=%1 AND RESERV>0")
                          .arg(s.bank)),
             qint64(bLanded ? 2 : 1));
    QCOMPARE(y->regis(1, s.act.main).bank, bLanded ? B(1500) : B(1000));
    QCOMPARE(y->differences(), QStringList());
}

void TstConcurrency::yearWideRefusedWhileAnotherWrites_data() {
    QTest::addColumn<int>("operation");
    QTest::newRow("recompute every balance") << 0;
    QTest::newRow("erase the year") << 1;
    QTest::newRow("close the year") << 2;
}

// A year-wide operation is refused, with nothing done, while another session
// has the year open for writing; a session that only reads does not count.
void TstConcurrency::yearWideRefusedWhileAnotherWrites() {
    QFETCH(int, operation);
    Shared s(*y, QStringLiteral("ทั้งปี %1").arg(operation));
    auto run = [&] {
        switch (operation) {
        case 0:
            RecalcAll(y->db(), {});
            break;
        case 1:
            EraseAll(y->db(), {});
            break;
        default:
            CloseYear(y->db(), LedgerYear::Year, LedgerYear::Year + 1,
                      DefaultClosingHeader(LedgerYear::Year));
            break;
        }
    };
    std::unique_ptr<TDatFrm> reader = y->OpenSession(true);
    std::unique_ptr<TDatFrm> writer = y->OpenSession();
    const QStringList before = y->snapshot();
    try {
        run();
        QFAIL("the year-wide operation ran while another session had the year open");
    } catch (const OrvError& e) {
        QCOMPARE(e.message(), YearInUseMessage);
    }
    QCOMPARE(y->snapshot(), before);
    // The other session still books: it was refused nothing.
    SaveReceipt(writer->Data(), LedgerYear::Year, -1,
                s.receipt(QStringLiteral("W"), kFirstDay, B(10), false));
    QCOMPARE(y->regis(1, s.act.main).cash, B(500010));
    // With only a reading session left, the operation runs.
    writer.reset();
    if (operation == 0) {
        run();
        QCOMPARE(y->differences(), QStringList());
    }
}

// While a session holds the year for a year-wide operation, a session that
// opened the year meanwhile is refused its bookings, whole; once the year is
// let go, it books.
void TstConcurrency::bookingRefusedWhileTheYearIsHeld() {
    Shared s(*y, QStringLiteral("ระหว่างปิด"));
    std::unique_ptr<TDatFrm> clerk;
    const TReceipt r = s.receipt(QStringLiteral("H"), kFirstDay.addDays(3), B(700), true);
    {
        TYearWide held(y->db());
        clerk = y->OpenSession();
        try {
            SaveReceipt(clerk->Data(), LedgerYear::Year, -1, r);
            QFAIL("a booking landed while another session held the year");
        } catch (const OrvError& e) {
            QCOMPARE(e.message(), YearBusyMessage);
        }
        QCOMPARE(
            y->count(QStringLiteral("SELECT COUNT(*) FROM TB_BUDGET WHERE R1ID=%1 AND BILLNO='H'")
                         .arg(s.act.main)),
            qint64(0));
        QCOMPARE(s.bankBalance(), B(100000));
        // The holder's own bookings go on.
        SaveReceipt(y->db(), LedgerYear::Year, -1,
                    s.receipt(QStringLiteral("OWN"), kFirstDay, B(1), false));
    }
    SaveReceipt(clerk->Data(), LedgerYear::Year, -1, r);
    QCOMPARE(s.bankBalance(), B(100700));
    QCOMPARE(y->differences(), QStringList());
}

// A clerk who opens the year while it is being closed cannot book into it:
// the booking would stay in the closed year only.
void TstConcurrency::bookingRefusedDuringAClosing() {
    Shared s(*y, QStringLiteral("ปิดบัญชี"));
    QString refusal;
    TClosingHooks hooks;
    hooks.AfterLayout = [&](TDataUtil&) {
        std::unique_ptr<TDatFrm> clerk = y->OpenSession();
        try {
            SaveReceipt(clerk->Data(), LedgerYear::Year, -1,
                        s.receipt(QStringLiteral("LATE"), kFirstDay.addDays(5), B(300), false));
        } catch (const OrvError& e) {
            refusal = e.message();
        }
    };
    CloseYear(y->db(), LedgerYear::Year, LedgerYear::Year + 1,
              DefaultClosingHeader(LedgerYear::Year), hooks);
    QCOMPARE(refusal, YearBusyMessage);
    QCOMPARE(y->count(QStringLiteral("SELECT COUNT(*) FROM TB_BUDGET WHERE BILLNO='LATE'")),
             qint64(0));
}

// An account whose stored balance lost money its passbook does not explain
// (what a lost update leaves): a booking dated on the year's first day walks
// the whole passbook, and the difference stays where the check sees it; the
// carry-forward row keeps the opening balance, and the recomputation mends
// the account, not the opening.
void TstConcurrency::carryForwardStaysThroughAWalk() {
    Shared s(*y, QStringLiteral("ยกมาคงเดิม"));
    SaveReceipt(y->db(), LedgerYear::Year, -1,
                s.receipt(QStringLiteral("C1"), kFirstDay.addDays(30), B(1000), true));
    y->exec(QStringLiteral("UPDATE TB_BANK SET BALANCE=BALANCE-1000 WHERE ID=?"),
            {QVariant(qlonglong(s.bank))});
    SaveReceipt(y->db(), LedgerYear::Year, -1,
                s.receipt(QStringLiteral("C2"), kFirstDay, B(500), true));

    const QString carryRows =
        QStringLiteral("SELECT COUNT(*) FROM TB_DEPOSIT WHERE BKID=%1 AND RESERV<0").arg(s.bank);
    const qint64 carry = y->count(
        QStringLiteral("SELECT MIN(ID) FROM TB_DEPOSIT WHERE BKID=%1 AND RESERV<0").arg(s.bank));
    QCOMPARE(y->count(carryRows), qint64(1));
    QCOMPARE(y->money("TB_DEPOSIT", carry, "BALANCE"), B(100000));
    QCOMPARE(s.bankBalance(), B(100500));
    QCOMPARE(y->differences(),
             QStringList{QStringLiteral("TB_BANK %1 BALANCE: stored 100500.0000, expected "
                                        "101500.0000")
                             .arg(s.bank)});
    RecalcAll(y->db(), {});
    QCOMPARE(y->count(carryRows), qint64(1));
    QCOMPARE(y->money("TB_DEPOSIT", carry, "BALANCE"), B(100000));
    QCOMPARE(s.bankBalance(), B(101500));
    QCOMPARE(y->differences(), QStringList());
}

void TstConcurrency::lockWaitGivesUp_data() {
    QTest::addColumn<bool>("account"); // the account held, else the activity
    QTest::newRow("an account held") << true;
    QTest::newRow("an activity held") << false;
}

// Another session keeps the account or the activity under lock and does not
// let go: the booking waits the set time on each attempt, then gives up with
// the collision message and writes nothing.
void TstConcurrency::lockWaitGivesUp() {
    QFETCH(bool, account);
    Shared s(*y, QStringLiteral("รอล็อก %1").arg(account));
    const TLockSettings kept = LockSettings();
    LockSettings() = TLockSettings{.WaitSeconds = 1, .Attempts = 2};
    std::unique_ptr<TDatFrm> clerk = y->OpenSession(); // connects with the short wait
    LockSettings() = kept;
    const QStringList before = y->snapshot();
    {
        TTransaction holder(y->db());
        LockForWrite(y->db(), account ? TWriteSet{.Accounts = {s.bank}}
                                      : TWriteSet{.Activities = {s.act.main}});
        LockSettings() = TLockSettings{.WaitSeconds = 1, .Attempts = 2};
        QString refusal;
        QElapsedTimer timer;
        timer.start();
        try {
            SaveReceipt(clerk->Data(), LedgerYear::Year, -1,
                        s.receipt(QStringLiteral("WAIT"), kFirstDay.addDays(9), B(250), account));
        } catch (const OrvError& e) {
            refusal = e.message();
        }
        LockSettings() = kept;
        // Known fault: on Firebird a row another session holds WITH LOCK,
        // without having written it, does not stop this booking.
        if (!y->OnMySQL())
            QEXPECT_FAIL("", "Firebird: a held row does not make the booking wait", Abort);
        QCOMPARE(refusal, CollisionMessage);
        // Both attempts waited; none hung.
        QVERIFY2(timer.elapsed() >= 1500 && timer.elapsed() < 12000,
                 qPrintable(QString::number(timer.elapsed())));
    }
    QCOMPARE(y->snapshot(), before);
    QCOMPARE(y->differences(), QStringList());
}

QTEST_GUILESS_MAIN(TstConcurrency)
#include "tst_concurrency.moc"
