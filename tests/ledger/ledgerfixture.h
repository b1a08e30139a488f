#pragma once

// A year database in a temporary folder and bookings of every kind of ledger
// line with their side rows, each in one transaction: through the program's
// own operations where it has them (receipts, payments, bank accounts,
// revenue kinds), else written the way the program writes them (plain
// inserts, then the ledger operations).

#include "common/money.h"
#include "data/datamodule.h"
#include "data/datautil.h"
#include "entry/payment.h"
#include "support/testsupport.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <optional>

class TDataUtil;

struct Act {
    qint64 main = 0;
    qint64 sub = 0;
};

inline Money B(qint64 baht) {
    return Money::fromBaht(baht);
}
// "12.34" style amounts.
Money Amt(const char* text);

// The rows of a statement as "a|b|c" texts. The driver hands some engines'
// decimals over as a double: those cells go through Money at once and are
// shown with two decimals, so the same rows read alike on every engine.
QStringList RowTexts(TDataUtil& db, const QString& statement);

class LedgerYear {
public:
    static constexpr int Year = 2569;        // fiscal year: 1 Oct 2568 .. 30 Sep 2569
    static constexpr qint64 Reward = 7;      // seeded state-revenue activity
    static constexpr qint64 Insure = 8;      // seeded guarantee activity
    static constexpr qint64 SchoolMain = 11; // seeded main activity with 16 sub-activities

    LedgerYear();
    ~LedgerYear();

    // The engine the following years open on: the embedded engine (the
    // default), or a private Firebird / MariaDB server of this process,
    // started here on first use. Returns an empty text, or why the engine
    // cannot be used (programs missing: see SkipReason).
    static QString UseEngine(TDataType kind);
    // Empty when the programs an engine needs are installed, else what is missing.
    static QString MissingEngine(TDataType kind);
    // Stops the private server (at the end of a test run).
    static void StopEngine();
    static TDataType Engine();
    static bool OnMySQL() { return Engine() == tdtWinMySQL || Engine() == tdtLXMySQL; }
    // A table of exactly one row, for selecting constants.
    static QString OneRowTable();
    TDataUtil& db();
    // The data module the year is open in (for windows that take one).
    TDatFrm& dm() { return *m_dm; }
    // The data folder and the year's database file.
    QString folder() const { return m_dir.path(); }
    QString file();
    // Closes the connection (so that another process may open the file).
    void close();
    // Another session on the same year, as a second PC would open it: a data
    // module of its own on the same connection settings. Database
    // connections belong to the thread that opens them: open it in the
    // thread that uses it. With reading, a session that only reads (check,
    // reports).
    std::unique_ptr<TDatFrm> OpenSession(bool reading = false);

    // --- registers ---------------------------------------------------------------
    qint64 AddMain(const QString& name);
    qint64 AddSub(qint64 main, const QString& name);
    // A bank account; an opening balance goes into its carry-forward row.
    qint64 AddBank(const QString& number, Money opening = Money());
    qint64 AddRevenueKind(const QString& name);
    // The record number of the n-th (1-based) seeded sub-activity of SchoolMain.
    qint64 SchoolSub(int n);

    // --- bookings ------------------------------------------------------------------
    // Receipt (purse 0 cash, 1 bank, 2 parent agency); bank receipts need an account.
    qint64 Receipt(Act a, const QString& date, Money amount, int purse = 0, qint64 bank = 0);
    qint64 Interest(Act a, const QString& date, Money amount, qint64 bank);
    // The payment Expense and Advance book, for cases that change it first.
    TPayment payment(Act a, const QString& date, Money amount, qint64 category, qint64 bank = 0);
    // Expense paid in cash (bank 0) or by cheque on the account.
    qint64 Expense(Act a, const QString& date, Money amount, qint64 category, qint64 bank = 0);
    // Advance to a staff member; returns the line, the debtor via *debtor.
    qint64 Advance(Act a, const QString& date, Money amount, qint64 category, qint64 bank = 0,
                   qint64* debtor = nullptr, bool withContract = false);
    // Clearing of an advance: kind 0 cash, 1 expense documents.
    qint64 Clearing(qint64 debtor, const QString& date, Money amount, int kind,
                    const QString& no = QString());
    // Bank deposit (direction 0) or withdrawal (1).
    qint64 BankMove(Act a, const QString& date, Money amount, int direction, qint64 bank);
    // Send to the parent agency from cash (source 0) or an account; *deposit gets the TB_GOVEN row.
    qint64 Send(Act a, const QString& date, Money amount, qint64 source = 0,
                qint64* deposit = nullptr);
    // Take back from a parent-agency deposit into cash (target 0) or an account.
    qint64 Withdraw(Act a, const QString& date, qint64 deposit, Money amount, qint64 target = 0,
                    const QString& no = QString());
    qint64 Refund(Act a, const QString& date, Money amount, qint64 category);
    // The activity's opening line; a bank amount with an account gets its deposit row.
    qint64 Opening(Act a, Money cash, Money bank, Money goven, qint64 account = 0);
    // An advance carried in as an opening balance (RESERV 7, no payment line).
    qint64 OpeningAdvance(Act a, Money amount);
    // Borrowing between activities; returns the TB_BDDEBT row.
    qint64 Borrow(Act borrower, Act lender, const QString& date, Money amount, int types = 0);
    void Repay(qint64 record, const QString& date);
    // Kind 11 / 12 lines on the guarantee / revenue activity.
    qint64 GuaranteeLine(const QString& date, int subKind, int purse, Money amount);
    qint64 RevenueLine(const QString& date, int subKind, int purse, Money amount);
    qint64 RevenueRow(qint64 kind, const QString& date, Money receive, Money pay);
    // A plain line of any kind, no side rows, no recomputation.
    qint64 RawLine(Act a, const QString& date, int flags, const QVariantMap& columns = {});

    // --- reading -------------------------------------------------------------------
    Money money(const QString& table, qint64 id, const QString& column);
    bool isNull(const QString& table, qint64 id, const QString& column);
    QVariant value(const QString& table, qint64 id, const QString& column);
    qint64 count(const QString& statement);
    bool exists(const QString& table, qint64 id);
    // Running purses stored in a line, and the totals of an activity row.
    struct P {
        Money cash, bank, goven;
    };
    P line(qint64 id);
    P regis(int level, qint64 id);
    // Every row of every table, as text, for before/after comparisons.
    QStringList snapshot();
    // Rows left pointing at something that is gone; empty when sound.
    QStringList orphans();
    // The consistency check's differences, as text.
    QStringList differences();

    // Makes the next statement of the given kind on a table fail (Firebird
    // trigger raising an exception) when it touches the given record.
    void failOn(const QString& table, const QString& event, qint64 id);
    void clearFailures();

    void exec(const QString& statement, const QVariantList& params = {});
    qint64 insert(const QString& table, const QVariantMap& columns);

private:
    void recalc(Act a, qint64 line);
    TestFolder m_dir;
    std::unique_ptr<TDatFrm> m_dm;
    QStringList m_triggers;
    int m_docNo = 0;
    int m_slot = -1; // the private server this year is on, if any
};

// The engine of the run comes from ORV_TEST_ENGINE (TestEngine); in
// initTestCase this selects it (failing on a name that is no engine, skipping
// the test when the server programs are not installed), in cleanupTestCase it
// stops the server.
#define LEDGER_SELECT_ENGINE()                                                                     \
    do {                                                                                           \
        QString unknown_;                                                                          \
        const TDataType kind_ = TestEngine(&unknown_);                                             \
        QVERIFY2(unknown_.isEmpty(), qPrintable(unknown_));                                        \
        if (kind_ == tdtEmbed) break;                                                              \
        const QString missing_ = LedgerYear::MissingEngine(kind_);                                 \
        if (!missing_.isEmpty()) QSKIP(qPrintable(missing_));                                      \
        const QString why_ = LedgerYear::UseEngine(kind_);                                         \
        QVERIFY2(why_.isEmpty(), qPrintable(why_));                                                \
    } while (0)
#define LEDGER_STOP_ENGINE() LedgerYear::StopEngine()

// QCOMPARE support for the purses.
bool operator==(const LedgerYear::P& a, const LedgerYear::P& b);
char* toString(const LedgerYear::P& p);
