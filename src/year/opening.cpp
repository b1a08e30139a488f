/*
 * Loads, checks and saves the open year's opening records across five tabs: activity opening
 * lines, state revenue held, contract guarantees, advances owed and items with the parent agency.
 * LoadOpening reads the stored opening records into a TOpening for the window. CheckOpening runs
 * TChecker, which returns the first problem as Thai text naming the tab and row, or empty.
 * SaveOpening runs the checker again inside its own transaction and then TSaver. TSaver sums the
 * tab totals, writes the activity lines before the other tabs so their line ids exist, and keeps
 * passbook rows and bank balances in step through PlaceDeposit. It finally recomputes the touched
 * revenue kinds and activities.
 */
#include "year/opening.h"

#include "common/errors.h"
#include "common/fiscaldates.h"
#include "common/thai.h"
#include "data/datautil.h"
#include "data/history.h"
#include "data/query.h"
#include "data/rowlocks.h"
#include "ledger/ledger.h"
#include "ledger/ledgerdetail.h"
#include "registers/fieldlimits.h"

#include <QHash>
#include <QSet>
#include <QSqlQuery>

#include <map>
#include <set>

using namespace ledger_detail;

// Tab captions that start the checker's and saver's refusals; OpeningNoBankAccount refuses bank
// money typed without an account.
const QString OpeningTabActivities = QStringLiteral("ทะเบียนคุมงบประมาณ");
const QString OpeningTabRevenue = QStringLiteral("เงินรายได้แผ่นดิน");
const QString OpeningTabGuarantees = QStringLiteral("เงินประกันสัญญา");
const QString OpeningTabAdvances = QStringLiteral("ลูกหนี้เงินยืม");
const QString OpeningTabDeposits = QStringLiteral("เงินฝากต้นสังกัด");
const QString OpeningNoBankAccount =
    QStringLiteral("มีการตั้งค่าเงินฝากธนาคาร แต่ยังไม่ได้ระบุบัญชีเงินฝากธนาคาร ข้อมูลไม่สมบูรณ์ไม่สามารถบันทึกได้");

namespace {

// Ids are bound as qlonglong so 64-bit record numbers reach the query unchanged.
QVariant Id(qint64 id) {
    return QVariant(qlonglong(id));
}
QVariant Mv(Money m) {
    return QVariant::fromValue(m);
}

// Dates of opening records: Buddhist-era texts; an empty date is stored blank.
QString DateText(const QDate& d) {
    return d.isValid() ? DateToText(d) : QString();
}
// A stored date of either era; blank gives no date.
QDate StoredDate(const QString& text) {
    const QString t = text.trimmed();
    // Only an eight-digit numeric text is parsed; a blank, a shorter text such as "2567101" or one
    // with letters gives an invalid date, which callers treat as no date.
    if (t.isEmpty() || !IsNumeric(t) || t.size() != 8) return QDate();
    return TextToDate(t);
}

// Names indexed by the stored code: guarantee kinds 0 to 3, guarantee states 0 to 3, deposit kinds
// 0 to 2, the same ranges TChecker accepts.
const char* const kGuaranteeKinds[] = {"ไม่ได้ระบุ", "เงินสด", "ตั๋วสัญญาใช้เงิน", "เช็คธนาคาร"};
const char* const kGuaranteeStates[] = {"ไม่ทราบ", "ถืออยู่", "ฝากต้นสังกัด", "ถอนแล้ว"};
const char* const kDepositKinds[] = {"เงินสด", "เช็คธนาคาร", "เอกสาร/ตั๋วสัญญา/ตราสารอื่น"};

// Builds the "{code}..{name}" text of a choice list item, e.g. code 2 gives "2.." followed by its
// name.
QString CodeItem(int code, const char* name) {
    return QString::number(code) + QStringLiteral("..") + QString::fromUtf8(name);
}

using TKey = std::pair<qint64, qint64>; // (main, sub)

// ----------------------------------------------------------------------------
// Checks

class TChecker {
public:
    TChecker(TDataUtil& db, const TOpeningSetup& s, const TOpening& o)
        : m_db(db), m_setup(s), m_o(o) {}
    QString Run();

private:
    // Prefixes a problem with its tab caption and displayed row number.
    static QString At(const QString& tab, int row, const QString& text) {
        return QStringLiteral("แท๊ป \"%1\" บรรทัดที่ %2: %3").arg(tab).arg(row).arg(text);
    }
    // Non-positive ids are refused without a query, so main 0 or the heading marker -1 never count
    // as existing.
    bool MainExists(qint64 main) {
        if (main <= 0) return false;
        QSqlQuery q =
            Select(m_db, QStringLiteral("SELECT ID FROM TB_REGIS1 WHERE ID=?"), {Id(main)});
        return q.next();
    }
    // A sub-activity counts only when its TB_REGIS2 row names this main in R1ID.
    bool SubOf(qint64 main, qint64 sub) {
        QSqlQuery q = Select(m_db, QStringLiteral("SELECT ID FROM TB_REGIS2 WHERE ID=? AND R1ID=?"),
                             {Id(sub), Id(main)});
        return q.next();
    }
    // The table name is joined into the SQL, so callers pass only fixed table names.
    bool Exists(const QString& table, qint64 id) {
        if (id <= 0) return false;
        QSqlQuery q =
            Select(m_db, QStringLiteral("SELECT ID FROM ") + table + QStringLiteral(" WHERE ID=?"),
                   {Id(id)});
        return q.next();
    }
    // An activity that takes records: a main activity without sub-activities
    // or one of the main activity's own sub-activities. Empty when it does.
    QString ActivityProblem(qint64 main, qint64 sub) {
        if (main == 0) return QStringLiteral("ยังไม่ได้เลือกกิจกรรมหลัก");
        if (!MainExists(main)) return QStringLiteral("ไม่พบกิจกรรมหลักที่เลือกในทะเบียน");
        // Sub 0 means the main activity itself, allowed only when it has no sub-activities.
        if (sub == 0) {
            if (HasSubActivities(m_db, main))
                return QStringLiteral("กิจกรรม \"%1\" มีกิจกรรมย่อย ต้องเลือกกิจกรรมย่อย")
                    .arg(ActivityName(m_db, 1, main));
            return QString();
        }
        if (!SubOf(main, sub)) return QStringLiteral("กิจกรรมย่อยที่เลือกไม่ได้อยู่ในกิจกรรมหลักที่เลือก");
        return QString();
    }
    // Date, number, amount and the texts of a detail row.
    QString DetailProblem(const QDate& date, const QString& billNo, Money amount,
                          const QString& text, int textWidth, const QString& textField) {
        if (amount.isNegative()) return QStringLiteral("จำนวนเงินต้องไม่ติดลบ");
        if (!date.isValid()) return QStringLiteral("ยังไม่ได้ระบุวันที่");
        if (billNo.trimmed().isEmpty()) return QStringLiteral("ยังไม่ได้ระบุที่เอกสาร");
        if (amount.isZero()) return QStringLiteral("ยังไม่ได้กำหนดจำนวนเงิน");
        if (!FitsWidth(billNo, Width::BillNo))
            return TooLongMessage(QStringLiteral("ที่เอกสาร"), Width::BillNo);
        if (!FitsWidth(text, textWidth)) return TooLongMessage(textField, textWidth);
        return QString();
    }
    // A stored record of the tab that the row names; empty when it does.
    QString StoredProblem(const QString& table, const QString& marker, qint64 id) {
        if (id == 0) return QString();
        QSqlQuery q = Select(m_db,
                             QStringLiteral("SELECT ID FROM ") + table +
                                 QStringLiteral(" WHERE ID=? AND ") + marker,
                             {Id(id)});
        return q.next() ? QString() : QStringLiteral("ไม่พบรายการที่บันทึกไว้ อาจถูกลบไปแล้ว");
    }

    // References only: the checker must not outlive the database, setup or opening it was built
    // with.
    TDataUtil& m_db;
    const TOpeningSetup& m_setup;
    const TOpening& m_o;
};

// Checks the header, then tabs 1 to 5 in order, and returns the first problem found; empty means
// the whole opening may be saved.
QString TChecker::Run() {
    if (!m_o.Date.isValid()) return QStringLiteral("ยังไม่ได้ระบุวันที่ของเอกสาร");
    // The opening lines and the revenue held are dated in the open year;
    // the records of the other tabs keep the dates of earlier years.
    const int year = m_setup.OpenYear;
    // An OpenYear of 0 or less skips the fiscal-year check of the header date.
    if (year > 0 && !DateInFiscalYear(m_o.Date, year)) return DateOutsideYearMessage(year);
    if (!FitsWidth(m_o.BillNo, Width::BillNo))
        return TooLongMessage(QStringLiteral("ที่เอกสาร"), Width::BillNo);
    if (!FitsWidth(m_o.Script, Width::Script))
        return TooLongMessage(QStringLiteral("คำอธิบาย"), Width::Script);

    // Tab 1.
    std::map<TKey, int> seen;
    for (int i = 0; i < m_o.Activities.size(); ++i) {
        const TOpeningActivity& a = m_o.Activities[i];
        // The displayed row number: the row's own Row when set, else its position plus one.
        const int row = a.Row > 0 ? a.Row : i + 1;
        const QString& tab = OpeningTabActivities;
        const bool typed = !a.Cash.isZero() || !a.Bank.isZero() || a.Account != 0;
        // A negative sub marks the heading row of a main activity with sub-activities, as
        // LoadOpening builds it; it may carry no amounts or account.
        if (a.Sub < 0) {
            if (typed)
                return At(tab, row,
                          QStringLiteral("รายการ \"%1\" เป็นรายการหลัก ควรบันทึกข้อมูลในรายการย่อย")
                              .arg(ActivityName(m_db, 1, a.Main)));
            continue;
        }
        if (a.Main == m_setup.RevenueActivity || a.Main == m_setup.GuaranteeActivity) {
            // Their lines are the totals of their own tabs; what the row shows is ignored.
            continue;
        }
        // The special activities were skipped above, so several rows for them are never reported
        // as repeats.
        const QString p = ActivityProblem(a.Main, a.Sub);
        if (!p.isEmpty()) return At(tab, row, p);
        // When the key is already present, emplace leaves it and returns the existing entry, whose
        // value is the first row.
        const auto [it, fresh] = seen.emplace(TKey{a.Main, a.Sub}, row);
        if (!fresh) return At(tab, row, QStringLiteral("ซ้ำกับบรรทัดที่ %1").arg(it->second));
        if (a.Cash.isNegative() || a.Bank.isNegative())
            return At(tab, row, QStringLiteral("จำนวนเงินต้องไม่ติดลบ"));
        // An account without bank money is allowed; saving then keeps no passbook row for that
        // line.
        if (!a.Bank.isZero() && a.Account == 0) return At(tab, row, OpeningNoBankAccount);
        if (a.Account != 0 && !Exists(QStringLiteral("TB_BANK"), a.Account))
            return At(tab, row, QStringLiteral("ไม่พบบัญชีธนาคารที่เลือก"));
    }

    // Tab 2.
    {
        const QString& tab = OpeningTabRevenue;
        // ids catches the same stored record listed twice; rows catches two rows with identical
        // content, new or stored.
        QHash<qint64, int> ids;
        QHash<QString, int> rows;
        for (int i = 0; i < m_o.Revenue.size(); ++i) {
            const TOpeningRevenue& r = m_o.Revenue[i];
            const int row = r.Row > 0 ? r.Row : i + 1;
            QString p = DetailProblem(r.Date, r.BillNo, r.Amount, r.Script, Width::Script,
                                      QStringLiteral("คำอธิบาย"));
            // Revenue held is dated inside the open year, unlike the records of tabs 3 to 5.
            if (p.isEmpty() && year > 0 && !DateInFiscalYear(r.Date, year))
                p = DateOutsideYearMessage(year);
            // A kind of 0 or one missing from TB_RREWD both report that no kind was chosen.
            if (p.isEmpty() && !Exists(QStringLiteral("TB_RREWD"), r.Kind))
                p = QStringLiteral("ยังไม่ได้เลือกประเภทรายได้");
            if (p.isEmpty() && r.Account != 0 && !Exists(QStringLiteral("TB_BANK"), r.Account))
                p = QStringLiteral("ไม่พบบัญชีธนาคารที่เลือก");
            // Revenue rows hang on the revenue activity's opening line, so that setting must name
            // an existing main activity.
            if (p.isEmpty() && !MainExists(m_setup.RevenueActivity))
                p = QStringLiteral("ยังไม่ได้กำหนดกิจกรรมเงินรายได้แผ่นดิน");
            if (p.isEmpty())
                p = StoredProblem(QStringLiteral("TB_RDETAIL"), QStringLiteral("FLAGS=7"), r.Id);
            if (p.isEmpty() && r.Id != 0 && ids.contains(r.Id))
                p = QStringLiteral("ซ้ำกับบรรทัดที่ %1").arg(ids[r.Id]);
            // Content key of date, trimmed number, kind, trimmed description, amount and account;
            // two rows equal in all six make the second one refused as a repeat of the first.
            const QString key = QStringLiteral("%1|%2|%3|%4|%5|%6")
                                    .arg(DateText(r.Date), r.BillNo.trimmed())
                                    .arg(r.Kind)
                                    .arg(r.Script.trimmed(), r.Amount.toPlainString())
                                    .arg(r.Account);
            if (p.isEmpty() && rows.contains(key))
                p = QStringLiteral("ซ้ำกับบรรทัดที่ %1").arg(rows[key]);
            if (!p.isEmpty()) return At(tab, row, p);
            // Rows are recorded only after they pass, since any problem returns at once.
            if (r.Id != 0) ids.insert(r.Id, row);
            rows.insert(key, row);
        }
    }

    // Tab 3.
    {
        const QString& tab = OpeningTabGuarantees;
        QHash<qint64, int> ids;
        QHash<QString, int> rows;
        for (int i = 0; i < m_o.Guarantees.size(); ++i) {
            const TOpeningGuarantee& g = m_o.Guarantees[i];
            const int row = g.Row > 0 ? g.Row : i + 1;
            QString p = DetailProblem(g.Date, g.BillNo, g.Amount, g.Party, Width::Script,
                                      QStringLiteral("เจ้าของสัญญา"));
            // Kind and state accept codes 0 to 3, including code 0.
            if (p.isEmpty() && (g.Kind < 0 || g.Kind > 3))
                p = QStringLiteral("ยังไม่ได้เลือกประเภทหลักประกัน");
            if (p.isEmpty() && (g.State < 0 || g.State > 3))
                p = QStringLiteral("ยังไม่ได้เลือกสถานะหลักประกัน");
            // New guarantees are booked under the guarantee activity, so the setting must name an
            // existing main activity.
            if (p.isEmpty() && !MainExists(m_setup.GuaranteeActivity))
                p = QStringLiteral("ยังไม่ได้กำหนดกิจกรรมเงินรับฝากประกันสัญญา");
            if (p.isEmpty())
                p = StoredProblem(QStringLiteral("TB_INSURE"), QStringLiteral("RESERV2=7"), g.Id);
            if (p.isEmpty() && g.Id != 0 && ids.contains(g.Id))
                p = QStringLiteral("ซ้ำกับบรรทัดที่ %1").arg(ids[g.Id]);
            // The guarantee key also holds the party, the expiry date, the kind and the state, so
            // the same document with another state is not a repeat.
            const QString key = QStringLiteral("%1|%2|%3|%4|%5|%6|%7")
                                    .arg(DateText(g.Date), g.BillNo.trimmed(), g.Party.trimmed(),
                                         g.Amount.toPlainString(), DateText(g.Expiry))
                                    .arg(g.Kind)
                                    .arg(g.State);
            if (p.isEmpty() && rows.contains(key))
                p = QStringLiteral("ซ้ำกับบรรทัดที่ %1").arg(rows[key]);
            if (!p.isEmpty()) return At(tab, row, p);
            if (g.Id != 0) ids.insert(g.Id, row);
            rows.insert(key, row);
        }
    }

    // Tab 4.
    {
        const QString& tab = OpeningTabAdvances;
        QHash<qint64, int> ids;
        QHash<QString, int> rows;
        for (int i = 0; i < m_o.Advances.size(); ++i) {
            const TOpeningAdvance& a = m_o.Advances[i];
            const int row = a.Row > 0 ? a.Row : i + 1;
            // The borrower's name is measured against its own width, Width::Borrower.
            QString p = DetailProblem(a.Date, a.BillNo, a.Amount, a.Borrower, Width::Borrower,
                                      QStringLiteral("ชื่อผู้ยืม"));
            // Advances go under an activity that takes records, by the same rule as tab 1.
            if (p.isEmpty()) p = ActivityProblem(a.Main, a.Sub);
            if (p.isEmpty())
                p = StoredProblem(QStringLiteral("TB_DEBT"), QStringLiteral("RESERV=7"), a.Id);
            if (p.isEmpty() && a.Id != 0 && ids.contains(a.Id))
                p = QStringLiteral("ซ้ำกับบรรทัดที่ %1").arg(ids[a.Id]);
            const QString key = QStringLiteral("%1|%2|%3|%4|%5|%6")
                                    .arg(DateText(a.Date), a.BillNo.trimmed(), a.Borrower.trimmed(),
                                         a.Amount.toPlainString())
                                    .arg(a.Main)
                                    .arg(a.Sub);
            if (p.isEmpty() && rows.contains(key))
                p = QStringLiteral("ซ้ำกับบรรทัดที่ %1").arg(rows[key]);
            if (!p.isEmpty()) return At(tab, row, p);
            if (a.Id != 0) ids.insert(a.Id, row);
            rows.insert(key, row);
        }
    }

    // Tab 5.
    {
        const QString& tab = OpeningTabDeposits;
        QHash<qint64, int> ids;
        QHash<QString, int> rows;
        for (int i = 0; i < m_o.Deposits.size(); ++i) {
            const TOpeningDeposit& d = m_o.Deposits[i];
            const int row = d.Row > 0 ? d.Row : i + 1;
            QString p = DetailProblem(d.Date, d.BillNo, d.Amount, d.Script, Width::Script,
                                      QStringLiteral("รายละเอียด"));
            // Deposit kinds accept codes 0 to 2 only.
            if (p.isEmpty() && (d.Kind < 0 || d.Kind > 2))
                p = QStringLiteral("ยังไม่ได้เลือกประเภทเงินฝาก");
            if (p.isEmpty()) p = ActivityProblem(d.Main, d.Sub);
            // The revenue activity never holds parent-agency items; the guarantee activity is not
            // refused here.
            if (p.isEmpty() && (d.Main == m_setup.RevenueActivity))
                p = QStringLiteral("เงินรายได้แผ่นดินไม่มีเงินฝากต้นสังกัด");
            if (p.isEmpty())
                p = StoredProblem(QStringLiteral("TB_GOVEN"), QStringLiteral("FLAGS2=7"), d.Id);
            if (p.isEmpty() && d.Id != 0 && ids.contains(d.Id))
                p = QStringLiteral("ซ้ำกับบรรทัดที่ %1").arg(ids[d.Id]);
            const QString key = QStringLiteral("%1|%2|%3|%4|%5|%6|%7")
                                    .arg(DateText(d.Date), d.BillNo.trimmed(), d.Script.trimmed(),
                                         d.Amount.toPlainString())
                                    .arg(d.Kind)
                                    .arg(d.Main)
                                    .arg(d.Sub);
            if (p.isEmpty() && rows.contains(key))
                p = QStringLiteral("ซ้ำกับบรรทัดที่ %1").arg(rows[key]);
            if (!p.isEmpty()) return At(tab, row, p);
            if (d.Id != 0) ids.insert(d.Id, row);
            rows.insert(key, row);
        }
    }
    // Every tab passed.
    return QString();
}

// ----------------------------------------------------------------------------
// Saving

class TSaver {
public:
    TSaver(TDataUtil& db, const TOpeningSetup& s, const TOpening& o)
        : m_db(db), m_setup(s), m_o(o) {}
    void Save();

private:
    // An activity's opening line; id 0 and zero amounts when the activity has none.
    struct Line {
        qint64 id = 0;
        Money cash, bank, goven;
    };
    // The activity's opening line (the first booked), if any.
    Line OpeningLine(qint64 main, qint64 sub) {
        Line l;
        QSqlQuery q = Select(
            m_db,
            QStringLiteral(
                "SELECT ID, CASH, BANK, GOVEN FROM TB_BUDGET WHERE R1ID=? AND R2ID=? AND FLAGS=7 "
                "ORDER BY ID ASC"),
            {Id(main), Id(sub)});
        if (q.next()) l = Line{L(q, 0), M(q, 1), M(q, 2), M(q, 3)};
        return l;
    }
    // Bank money of the account carried into the year: its carry-forward row and balance.
    std::pair<qint64, Money> Carried(qint64 account) {
        QSqlQuery q = Select(
            m_db,
            QStringLiteral(
                "SELECT ID, BALANCE FROM TB_DEPOSIT WHERE BKID=? AND RESERV<0 ORDER BY ID ASC"),
            {Id(account)});
        if (!q.next()) return {0, Money()};
        return {L(q, 0), M(q, 1)};
    }
    // Zero changes and non-positive accounts are skipped; the change is booked against the open
    // year.
    void Adjust(qint64 account, Money delta) {
        if (account <= 0 || delta.isZero()) return;
        QSqlQuery q =
            Select(m_db, QStringLiteral("SELECT ID FROM TB_BANK WHERE ID=?"), {Id(account)});
        if (!q.next()) return; // an account deleted earlier has no balance to move
        AdjustBankBalance(m_db, account, delta, m_setup.OpenYear);
    }
    // Makes the passbook row `row` (0: none) hold `amount` in `account` (0:
    // no row) and moves the accounts by the change. `present` is money of
    // this record already in the account's carried balance without a row of
    // its own: the new row takes it from there instead of raising the account.
    qint64 PlaceDeposit(qint64 row, qint64 account, Money amount, Money present, qint64 main,
                        qint64 sub, const QString& billNo, const QString& dateText, qint64 line);
    // Empty when the kind is missing; the name is copied onto revenue records.
    QString KindName(qint64 kind) {
        QSqlQuery q =
            Select(m_db, QStringLiteral("SELECT RNAME FROM TB_RREWD WHERE ID=?"), {Id(kind)});
        return q.next() ? q.value(0).toString().trimmed() : QString();
    }
    void SaveActivities();
    void SaveRevenue();
    void SaveGuarantees();
    void SaveAdvances();
    void SaveDeposits();
    // Refuses to remove or change the amount of a record with later movements.
    void RequireUnmoved(bool moved, const QString& tab, int row, const QString& billNo,
                        bool removing);

    TDataUtil& m_db;
    const TOpeningSetup& m_setup;
    const TOpening& m_o;
    // The header date as stored text, set at the start of Save.
    QString m_dateText;
    std::map<qint64, qint64>
        m_mains;              // activities to recompute: main, one of its sub-activities (0: none)
    std::set<qint64> m_kinds; // revenue kinds to recompute
    std::map<TKey, Money> m_goven; // parent-agency money per activity
    // Revenue totals split by purse: rows with an account count as bank, the rest as cash.
    Money m_revenueCash, m_revenueBank;
    // Guarantees in state 0 or 1; they become the cash of the guarantee activity's line.
    Money m_guaranteeHeld;
    // Opening line ids of the revenue and guarantee activities, set by SaveActivities and used by
    // the later tabs; they stay 0 when the setting names no activity.
    qint64 m_revenueLine = 0;
    qint64 m_guaranteeLine = 0;
};

// Returns the id of the kept passbook row, or 0 when no row is kept.
qint64 TSaver::PlaceDeposit(qint64 row, qint64 account, Money amount, Money present, qint64 main,
                            qint64 sub, const QString& billNo, const QString& dateText,
                            qint64 line) {
    qint64 oldAccount = 0;
    Money oldAmount;
    // A row id whose row no longer exists is treated as no row, so a fresh row is inserted.
    if (row > 0) {
        QSqlQuery q =
            Select(m_db, QStringLiteral("SELECT BKID, RECEIVE, PAY FROM TB_DEPOSIT WHERE ID=?"),
                   {Id(row)});
        if (q.next()) {
            oldAccount = L(q, 0);
            // The old row's net effect on its account is RECEIVE minus PAY.
            oldAmount = M(q, 1) - M(q, 2);
        } else {
            row = 0;
        }
    }
    // Both the old and the new account are locked before any passbook row changes.
    LockForWrite(m_db, {.Accounts = {oldAccount, account}});
    // A row is kept only with an account and a non-zero amount; otherwise an existing row is
    // deleted and the function returns 0.
    const bool keep = account > 0 && !amount.isZero();
    qint64 result = 0;
    if (keep) {
        // RESERV holds the opening line id; SaveActivities and LoadOpening find the activity's
        // passbook row through it.
        const TColumnValues values = {
            {QStringLiteral("BKID"), qlonglong(account)},
            {QStringLiteral("R1ID"), qlonglong(main)},
            {QStringLiteral("R2ID"), qlonglong(sub)},
            {QStringLiteral("BILLNO"), billNo.trimmed()},
            {QStringLiteral("BILLDATE"), dateText},
            {QStringLiteral("SCRIPT"), m_o.Script.trimmed()},
            {QStringLiteral("RECEIVE"), Mv(amount)},
            {QStringLiteral("PAY"), Mv(Money())},
            {QStringLiteral("RESERV"), qlonglong(line)},
        };
        // Updating in place keeps the row's id, so records pointing at it stay valid.
        if (row > 0) {
            UpdateRow(m_db, QStringLiteral("TB_DEPOSIT"), row, values);
            result = row;
        } else {
            result = InsertRow(m_db, QStringLiteral("TB_DEPOSIT"), values);
        }
    } else if (row > 0) {
        DeleteRows(m_db, QStringLiteral("TB_DEPOSIT"), QStringLiteral("ID=?"), {Id(row)});
    }
    // The old row's effect taken back, the new one's added; an order change
    // alone (a new date) is walked again by the adjustment of the account.
    std::map<qint64, Money> delta;
    if (oldAccount > 0) delta[oldAccount] -= oldAmount;
    if (keep) {
        Money raise = amount;
        // Only a new row can take carried money; an existing row's money is already counted
        // through that row.
        if (row == 0 && present > Money()) {
            // Money already carried in: taken from the carried balance, never
            // more than it holds, so the account is not raised a second time.
            Money take = present < amount ? present : amount;
            const auto [carryRow, carried] = Carried(account);
            if (take > carried) take = carried;
            if (take > Money()) {
                raise -= take;
                const Money rest = carried - take;
                if (rest.isZero())
                    DeleteRows(m_db, QStringLiteral("TB_DEPOSIT"), QStringLiteral("ID=?"),
                               {Id(carryRow)});
                else
                    Run(m_db, QStringLiteral("UPDATE TB_DEPOSIT SET BALANCE=? WHERE ID=?"),
                        {rest.toSqlValue(), Id(carryRow)});
            }
        }
        delta[account] += raise;
    }
    // Each account's net change is applied once.
    for (const auto& [acc, d] : delta) {
        if (!d.isZero()) {
            Adjust(acc, d);
        } else {
            TWriteSink sink(m_db);
            WalkBank(m_db, acc, sink);
        }
    }
    return result;
}

// Row 0 is passed when removing, and that message names only the document number.
void TSaver::RequireUnmoved(bool moved, const QString& tab, int row, const QString& billNo,
                            bool removing) {
    if (!moved) return;
    if (removing)
        throw OrvError(
            QStringLiteral("แท๊ป \"%1\": รายการเอกสารเลขที่ %2 มีรายการเคลื่อนไหวแล้ว ไม่สามารถลบได้")
                .arg(tab, billNo.trimmed()));
    throw OrvError(QStringLiteral("แท๊ป \"%1\" บรรทัดที่ %2: รายการเอกสารเลขที่ %3 มีรายการเคลื่อนไหวแล้ว "
                                  "ไม่สามารถเปลี่ยนจำนวนเงินหรือกิจกรรมได้")
                       .arg(tab)
                       .arg(row)
                       .arg(billNo.trimmed()));
}

// Writes one opening line per activity pair and its passbook row; the line ids of the special
// activities are recorded for the tabs saved after it.
void TSaver::SaveActivities() {
    // The typed rows; the special activities and every activity holding
    // parent-agency items (now or before) are written as well.
    std::map<TKey, const TOpeningActivity*> typed;
    // Heading rows and the special activities are left out; the special activities take their
    // amounts from tabs 2 and 3 instead.
    for (const TOpeningActivity& a : m_o.Activities) {
        if (a.Sub < 0 || a.Main == m_setup.RevenueActivity || a.Main == m_setup.GuaranteeActivity)
            continue;
        typed[{a.Main, a.Sub}] = &a;
    }
    std::set<TKey> keys;
    for (const auto& [k, a] : typed)
        keys.insert(k);
    // Activities with parent-agency items, from the guarantees in state 2 and from the deposits
    // tab.
    for (const auto& [k, m] : m_goven)
        keys.insert(k);
    {
        // Read before SaveDeposits removes records, so an activity whose stored items were all
        // dropped still gets its parent-agency column rewritten to zero.
        QSqlQuery q =
            Select(m_db, QStringLiteral("SELECT R1ID, R2ID FROM TB_GOVEN WHERE FLAGS2=7"));
        while (q.next())
            keys.insert({L(q, 0), L(q, 1)});
    }
    // The special activities are always visited, under sub 0.
    if (m_setup.RevenueActivity > 0) keys.insert({m_setup.RevenueActivity, 0});
    if (m_setup.GuaranteeActivity > 0) keys.insert({m_setup.GuaranteeActivity, 0});

    for (const TKey& k : keys) {
        const auto [main, sub] = k;
        // An activity visited only for parent-agency money keeps the cash and bank of its stored
        // line.
        const Line old = OpeningLine(main, sub);
        Money cash = old.cash, bank = old.bank;
        const Money goven = m_goven.count(k) ? m_goven[k] : Money();
        const TOpeningActivity* a = typed.count(k) ? typed[k] : nullptr;
        const bool revenue = main == m_setup.RevenueActivity;
        const bool guarantee = main == m_setup.GuaranteeActivity;
        if (revenue) {
            cash = m_revenueCash;
            bank = m_revenueBank;
        } else if (guarantee) {
            cash = m_guaranteeHeld;
        } else if (a) {
            cash = a->Cash;
            bank = a->Bank;
        }
        // No line is created for an activity with nothing in it, but an existing line is rewritten
        // even when every amount is zero.
        if (old.id == 0 && cash.isZero() && bank.isZero() && goven.isZero()) continue;

        qint64 line = old.id;
        const TColumnValues values = {
            {QStringLiteral("BILLNO"), m_o.BillNo.trimmed()},
            {QStringLiteral("BILLDATE"), m_dateText},
            {QStringLiteral("SCRIPT"), m_o.Script.trimmed()},
            {QStringLiteral("CASH"), Mv(cash)},
            {QStringLiteral("BANK"), Mv(bank)},
            {QStringLiteral("GOVEN"), Mv(goven)},
        };
        // Updating leaves the activity columns and marker as stored; a new line gets them here.
        if (line > 0) {
            UpdateRow(m_db, QStringLiteral("TB_BUDGET"), line, values);
        } else {
            TColumnValues insert = values;
            insert.append({QStringLiteral("R1ID"), qlonglong(main)});
            insert.append({QStringLiteral("R2ID"), qlonglong(sub)});
            insert.append({QStringLiteral("FLAGS"), int(bfOpening)});
            line = InsertRow(m_db, QStringLiteral("TB_BUDGET"), insert);
        }
        if (revenue) m_revenueLine = line;
        if (guarantee) m_guaranteeLine = line;
        // Keeps the last sub seen per main; Save recomputes each main once through it.
        m_mains[main] = sub;

        // The passbook row of the bank money (the revenue's rows are its records' own).
        if (revenue || guarantee || !a) continue;
        qint64 row = 0;
        {
            QSqlQuery q = Select(
                m_db, QStringLiteral("SELECT ID FROM TB_DEPOSIT WHERE RESERV=? ORDER BY ID ASC"),
                {Id(line)});
            if (q.next()) row = L(q, 0);
            // Extra passbook rows linked to the same line are deleted and their money taken back
            // out of their accounts.
            while (q.next()) {
                // Only one row carries an activity's opening bank money.
                const qint64 extra = L(q, 0);
                QSqlQuery d = Select(
                    m_db, QStringLiteral("SELECT BKID, RECEIVE, PAY FROM TB_DEPOSIT WHERE ID=?"),
                    {Id(extra)});
                if (d.next()) {
                    const qint64 acc = L(d, 0);
                    const Money amount = M(d, 1) - M(d, 2);
                    DeleteRows(m_db, QStringLiteral("TB_DEPOSIT"), QStringLiteral("ID=?"),
                               {Id(extra)});
                    Adjust(acc, -amount);
                }
            }
        }
        // Bank money of an opening line without a passbook row was carried in
        // with the account's balance.
        const Money present = old.id > 0 && row == 0 ? old.bank : Money();
        // E.g. a stored line with 1000 in bank and no passbook row, saved again with 1000 in an
        // account: PlaceDeposit takes the 1000 from that account's carried balance instead of
        // raising the account.
        PlaceDeposit(row, a->Account, bank, present, main, sub, m_o.BillNo, m_dateText, line);
    }
}

// Replaces the stored revenue opening records with tab 2, with one passbook row per bank record
// linked to the revenue activity's line.
void TSaver::SaveRevenue() {
    // Stored columns: RID the kind, RESERV4 the passbook row, RESERV3 the account and RESERV2 the
    // purse.
    struct Stored {
        qint64 kind = 0, deposit = 0, account = 0;
        int purse = 0;
        Money amount;
        QString billNo;
    };
    std::map<qint64, Stored> stored;
    {
        QSqlQuery q = Select(
            m_db, QStringLiteral(
                      "SELECT ID, RID, RESERV2, RESERV3, RESERV4, RECEIVE, BILLNO FROM TB_RDETAIL "
                      "WHERE FLAGS=7 ORDER BY ID ASC"));
        while (q.next())
            stored[L(q, 0)] =
                Stored{L(q, 1), L(q, 4), L(q, 3), I(q, 2), M(q, 5), q.value(6).toString()};
    }
    std::set<qint64> kept;
    for (const TOpeningRevenue& r : m_o.Revenue)
        if (r.Id) kept.insert(r.Id);
    // A stored record missing from the tab loses its passbook row (account 0 deletes it and takes
    // its money back), is deleted, and its kind is recomputed.
    for (const auto& [id, s] : stored) {
        if (kept.count(id)) continue;
        PlaceDeposit(s.deposit, 0, Money(), Money(), 0, 0, QString(), QString(), 0);
        DeleteRows(m_db, QStringLiteral("TB_RDETAIL"), QStringLiteral("ID=?"), {Id(id)});
        m_kinds.insert(s.kind);
    }
    for (int i = 0; i < m_o.Revenue.size(); ++i) {
        const TOpeningRevenue& r = m_o.Revenue[i];
        const QString dateText = DateText(r.Date);
        // Purse 2 for bank when an account is chosen, 1 for cash.
        const int purse = r.Account ? 2 : 1;
        // The checker has confirmed that each non-zero Id is a stored opening record, so this
        // finds the entry read above.
        const Stored* old = r.Id ? &stored[r.Id] : nullptr;
        // A bank amount carried in without a passbook row of its own already lies in the account.
        const Money present = old && old->purse == 2 && old->deposit == 0 ? old->amount : Money();
        // A cash row (account 0) keeps no passbook row; one it had before is removed.
        const qint64 deposit =
            PlaceDeposit(old ? old->deposit : 0, r.Account, r.Amount, present,
                         m_setup.RevenueActivity, 0, r.BillNo, dateText, m_revenueLine);
        const QString kindName = KindName(r.Kind);
        const TColumnValues values = {
            {QStringLiteral("RID"), qlonglong(r.Kind)},
            {QStringLiteral("RNAME"), kindName.left(100)},
            {QStringLiteral("BILLDATE"), dateText},
            {QStringLiteral("BILLNO"), r.BillNo.trimmed()},
            {QStringLiteral("SCRIPT"), r.Script.trimmed()},
            {QStringLiteral("RECEIVE"), Mv(r.Amount)},
            {QStringLiteral("RESERV1"), qlonglong(m_revenueLine)},
            {QStringLiteral("RESERV2"), purse},
            {QStringLiteral("RESERV3"), qlonglong(r.Account)},
            {QStringLiteral("RESERV4"), qlonglong(deposit)},
        };
        // The old kind is recomputed too, because the row's kind may have changed.
        if (old) {
            UpdateRow(m_db, QStringLiteral("TB_RDETAIL"), r.Id, values);
            m_kinds.insert(old->kind);
        } else {
            TColumnValues insert = values;
            insert.append({QStringLiteral("PAY"), Mv(Money())});
            insert.append({QStringLiteral("FLAGS"), int(bfOpening)});
            InsertRow(m_db, QStringLiteral("TB_RDETAIL"), insert);
        }
        m_kinds.insert(r.Kind);
    }
}

// Replaces the stored guarantees with tab 3; a guarantee that has moved can be neither removed nor
// given another amount.
void TSaver::SaveGuarantees() {
    const QString& tab = OpeningTabGuarantees;
    struct Stored {
        Money amount;
        QString billNo;
        bool moved = false;
    };
    std::map<qint64, Stored> stored;
    {
        QSqlQuery q = Select(
            m_db, QStringLiteral(
                      "SELECT ID, RECEIVE, BILLNO, PAY, WITHNO FROM TB_INSURE WHERE RESERV2=7"));
        // Moved means a PAY amount, a withdrawal number, or a TB_BUDGET row of FLAGS 11 pointing
        // at it through RESERV3 (counted just below).
        while (q.next())
            stored[L(q, 0)] =
                Stored{M(q, 1), q.value(2).toString(),
                       !M(q, 3).isZero() || !q.value(4).toString().trimmed().isEmpty()};
    }
    for (auto& [id, s] : stored) {
        QSqlQuery q = Select(
            m_db, QStringLiteral("SELECT COUNT(*) FROM TB_BUDGET WHERE FLAGS=11 AND RESERV3=?"),
            {Id(id)});
        if (q.next() && q.value(0).toLongLong() > 0) s.moved = true;
    }
    std::set<qint64> kept;
    for (const TOpeningGuarantee& g : m_o.Guarantees)
        if (g.Id) kept.insert(g.Id);
    for (const auto& [id, s] : stored) {
        if (kept.count(id)) continue;
        RequireUnmoved(s.moved, tab, 0, s.billNo, true);
        DeleteRows(m_db, QStringLiteral("TB_INSURE"), QStringLiteral("ID=?"), {Id(id)});
    }
    for (int i = 0; i < m_o.Guarantees.size(); ++i) {
        const TOpeningGuarantee& g = m_o.Guarantees[i];
        const int row = g.Row > 0 ? g.Row : i + 1;
        // BID is rewritten on stored guarantees too, so they always point at the current guarantee
        // line.
        TColumnValues values = {
            {QStringLiteral("BID"), qlonglong(m_guaranteeLine)},
            {QStringLiteral("BILLNO"), g.BillNo.trimmed()},
            {QStringLiteral("BILLDATE"), DateText(g.Date)},
            {QStringLiteral("SCRIPT"), g.Party.trimmed()},
            {QStringLiteral("RECEIVE"), Mv(g.Amount)},
            {QStringLiteral("EDATE"), DateText(g.Expiry)},
            {QStringLiteral("TBILL"), g.Kind},
            {QStringLiteral("RESERV"), g.State},
        };
        if (g.Id) {
            const Stored& s = stored[g.Id];
            // A moved guarantee may still change date, party, expiry, kind or state, as long as
            // the amount stays.
            RequireUnmoved(s.moved && s.amount != g.Amount, tab, row, s.billNo, false);
            UpdateRow(m_db, QStringLiteral("TB_INSURE"), g.Id, values);
        } else {
            // A new guarantee is booked under the guarantee activity with its start date equal to
            // its document date and nothing paid out.
            values.append({QStringLiteral("R1ID"), qlonglong(m_setup.GuaranteeActivity)});
            values.append({QStringLiteral("R2ID"), 0});
            values.append({QStringLiteral("SDATE"), DateText(g.Date)});
            values.append({QStringLiteral("PAY"), Mv(Money())});
            values.append({QStringLiteral("RESERV2"), int(bfOpening)});
            InsertRow(m_db, QStringLiteral("TB_INSURE"), values);
        }
    }
}

// Replaces the stored advances with tab 4 under the same removal and amount rules as the
// guarantees.
void TSaver::SaveAdvances() {
    const QString& tab = OpeningTabAdvances;
    struct Stored {
        Money amount;
        QString billNo;
        bool moved = false;
    };
    std::map<qint64, Stored> stored;
    {
        QSqlQuery q = Select(
            m_db,
            QStringLiteral("SELECT ID, RECEIVE, BILLNO, CASH, DOCU FROM TB_DEBT WHERE RESERV=7"));
        // Moved means repaid in cash or by document, or having TB_DOCUMENT rows that name it
        // through DID (counted just below).
        while (q.next())
            stored[L(q, 0)] =
                Stored{M(q, 1), q.value(2).toString(), !M(q, 3).isZero() || !M(q, 4).isZero()};
    }
    for (auto& [id, s] : stored) {
        QSqlQuery q =
            Select(m_db, QStringLiteral("SELECT COUNT(*) FROM TB_DOCUMENT WHERE DID=?"), {Id(id)});
        if (q.next() && q.value(0).toLongLong() > 0) s.moved = true;
    }
    std::set<qint64> kept;
    for (const TOpeningAdvance& a : m_o.Advances)
        if (a.Id) kept.insert(a.Id);
    for (const auto& [id, s] : stored) {
        if (kept.count(id)) continue;
        RequireUnmoved(s.moved, tab, 0, s.billNo, true);
        DeleteRows(m_db, QStringLiteral("TB_DEBT"), QStringLiteral("ID=?"), {Id(id)});
    }
    for (int i = 0; i < m_o.Advances.size(); ++i) {
        const TOpeningAdvance& a = m_o.Advances[i];
        const int row = a.Row > 0 ? a.Row : i + 1;
        TColumnValues values = {
            {QStringLiteral("R1ID"), qlonglong(a.Main)},
            {QStringLiteral("R2ID"), qlonglong(a.Sub)},
            {QStringLiteral("BILLNO"), a.BillNo.trimmed()},
            {QStringLiteral("BILLDATE"), DateText(a.Date)},
            {QStringLiteral("SCRIPT"), a.Borrower.trimmed()},
            {QStringLiteral("RECEIVE"), Mv(a.Amount)},
        };
        if (a.Id) {
            const Stored& s = stored[a.Id];
            // Only the amount is held fixed here; a moved advance may change its activity.
            RequireUnmoved(s.moved && s.amount != a.Amount, tab, row, s.billNo, false);
            UpdateRow(m_db, QStringLiteral("TB_DEBT"), a.Id, values);
            // A moved advance is rebuilt from its repayments so its stored state matches the new
            // values.
            if (s.moved) RebuildDebtor(m_db, a.Id);
        } else {
            // A new advance starts with nothing repaid, in cash or by document.
            values.append({QStringLiteral("RESERV"), int(bfOpening)});
            values.append({QStringLiteral("CASH"), Mv(Money())});
            values.append({QStringLiteral("DOCU"), Mv(Money())});
            InsertRow(m_db, QStringLiteral("TB_DEBT"), values);
        }
    }
}

// Replaces the stored parent-agency items with tab 5; a moved item keeps its amount and activity.
void TSaver::SaveDeposits() {
    const QString& tab = OpeningTabDeposits;
    struct Stored {
        Money amount;
        QString billNo;
        qint64 main = 0, sub = 0;
        bool moved = false;
    };
    std::map<qint64, Stored> stored;
    {
        QSqlQuery q = Select(
            m_db,
            QStringLiteral(
                "SELECT ID, RECEIVE, BILLNO, R1ID, R2ID, WITHDRAWAL FROM TB_GOVEN WHERE FLAGS2=7"));
        // Moved means a withdrawal amount, or a TB_BUDGET row of FLAGS 4 pointing at it through
        // RESERV3 (counted just below).
        while (q.next())
            stored[L(q, 0)] =
                Stored{M(q, 1), q.value(2).toString(), L(q, 3), L(q, 4), !M(q, 5).isZero()};
    }
    for (auto& [id, s] : stored) {
        QSqlQuery q = Select(
            m_db, QStringLiteral("SELECT COUNT(*) FROM TB_BUDGET WHERE FLAGS=4 AND RESERV3=?"),
            {Id(id)});
        if (q.next() && q.value(0).toLongLong() > 0) s.moved = true;
    }
    std::set<qint64> kept;
    for (const TOpeningDeposit& d : m_o.Deposits)
        if (d.Id) kept.insert(d.Id);
    for (const auto& [id, s] : stored) {
        if (kept.count(id)) continue;
        RequireUnmoved(s.moved, tab, 0, s.billNo, true);
        DeleteRows(m_db, QStringLiteral("TB_GOVEN"), QStringLiteral("ID=?"), {Id(id)});
    }
    for (int i = 0; i < m_o.Deposits.size(); ++i) {
        const TOpeningDeposit& d = m_o.Deposits[i];
        const int row = d.Row > 0 ? d.Row : i + 1;
        // SaveActivities ran first and wrote a line for every activity in m_goven; the checker
        // refuses zero amounts, so each row here finds its line.
        const qint64 line = OpeningLine(d.Main, d.Sub).id;
        TColumnValues values = {
            {QStringLiteral("R1ID"), qlonglong(d.Main)},
            {QStringLiteral("R2ID"), qlonglong(d.Sub)},
            {QStringLiteral("BILLNO"), d.BillNo.trimmed()},
            {QStringLiteral("BILLDATE"), DateText(d.Date)},
            {QStringLiteral("SCRIPT"), d.Script.trimmed()},
            {QStringLiteral("RECEIVE"), Mv(d.Amount)},
            {QStringLiteral("FLAGS1"), d.Kind},
            {QStringLiteral("RESERV"), qlonglong(line)},
        };
        if (d.Id) {
            const Stored& s = stored[d.Id];
            RequireUnmoved(s.moved && (s.amount != d.Amount || s.main != d.Main || s.sub != d.Sub),
                           tab, row, s.billNo, false);
            UpdateRow(m_db, QStringLiteral("TB_GOVEN"), d.Id, values);
        } else {
            values.append({QStringLiteral("FLAGS2"), int(bfOpening)});
            values.append({QStringLiteral("WITHDRAWAL"), Mv(Money())});
            InsertRow(m_db, QStringLiteral("TB_GOVEN"), values);
        }
    }
}

// Derives the totals, writes the tabs in order inside one transaction, then recomputes the touched
// revenue kinds and activities before committing.
void TSaver::Save() {
    m_dateText = DateToText(m_o.Date);
    // The totals the special activities and the parent-agency column take.
    for (const TOpeningRevenue& r : m_o.Revenue)
        (r.Account ? m_revenueBank : m_revenueCash) += r.Amount;
    // States 0 and 1 count as held cash, state 2 as parent-agency money of the guarantee activity,
    // state 3 nowhere: 1000 in state 1, 500 in state 2 and 200 in state 3 give held 1000 and
    // parent agency 500.
    for (const TOpeningGuarantee& g : m_o.Guarantees) {
        if (g.State == 0 || g.State == 1)
            m_guaranteeHeld += g.Amount;
        else if (g.State == 2)
            m_goven[{m_setup.GuaranteeActivity, 0}] += g.Amount;
    }
    for (const TOpeningDeposit& d : m_o.Deposits)
        m_goven[{d.Main, d.Sub}] += d.Amount;

    TTransaction tx(m_db);
    // Activities come first: the later tabs need m_revenueLine, m_guaranteeLine and the opening
    // lines of the deposit activities.
    SaveActivities();
    SaveRevenue();
    SaveGuarantees();
    SaveAdvances();
    SaveDeposits();
    for (qint64 kind : m_kinds)
        RecalcRevenue(m_db, kind);
    for (const auto& [main, sub] : m_mains) {
        qint64 any = sub;
        // A special activity is recorded under sub 0; when it has sub-activities its first
        // sub-activity is passed instead.
        if (any == 0 && HasSubActivities(m_db, main)) {
            // Totals of a main activity with sub-activities come from them.
            QSqlQuery q = Select(
                m_db, QStringLiteral("SELECT ID FROM TB_REGIS2 WHERE R1ID=? ORDER BY ID ASC"),
                {Id(main)});
            if (q.next()) any = L(q, 0);
        }
        RecalcActivity(m_db, main, any);
    }
    tx.Commit();
}

} // namespace

// ----------------------------------------------------------------------------

qint64 OpeningSettingRecord(const QString& value) {
    return ItemKeyNumber(value).toLongLong();
}

// Default description of the opening header: the document number followed by the date in Thai
// text.
QString OpeningDescription(const QString& billNo, const QDate& date) {
    return QStringLiteral("บันทึกยอดยกมาตามเอกสารเลขที่ ") + billNo + QStringLiteral(" ลว.") +
           ThaiDateText(true, date);
}

// Offers codes 1 to 3 only, while GuaranteeKindItem below still names a stored code 0.
QStringList GuaranteeKindItems() {
    return {CodeItem(1, kGuaranteeKinds[1]), CodeItem(2, kGuaranteeKinds[2]),
            CodeItem(3, kGuaranteeKinds[3])};
}

// Empty for codes outside 0 to 3.
QString GuaranteeKindItem(int kind) {
    return kind >= 0 && kind <= 3 ? CodeItem(kind, kGuaranteeKinds[kind]) : QString();
}

QStringList GuaranteeStateItems() {
    QStringList l;
    for (int i = 0; i < 4; ++i)
        l << CodeItem(i, kGuaranteeStates[i]);
    return l;
}

QStringList DepositKindItems() {
    QStringList l;
    for (int i = 0; i < 3; ++i)
        l << CodeItem(i, kDepositKinds[i]);
    return l;
}

// Choice lists for the opening window; MainsWithSubs holds each main id that has at least one
// sub-activity, in ascending order.
TOpeningLists LoadOpeningLists(TDataUtil& db) {
    TOpeningLists l;
    l.Banks = BankItems(db);
    l.RevenueKinds = db.FillItems(QStringLiteral("SELECT * FROM TB_RREWD ORDER BY ID ASC"),
                                  {QStringLiteral("ID"), QStringLiteral("RNAME")});
    l.Mains = db.FillItems(QStringLiteral("SELECT * FROM TB_REGIS1 ORDER BY ID ASC"),
                           {QStringLiteral("ID"), QStringLiteral("RNAME")});
    l.Subs = db.FillItems(QStringLiteral("SELECT * FROM TB_REGIS2 ORDER BY ID ASC"),
                          {QStringLiteral("ID"), QStringLiteral("RNAME")});
    QSqlQuery q =
        Select(db, QStringLiteral("SELECT DISTINCT R1ID FROM TB_REGIS2 ORDER BY R1ID ASC"));
    while (q.next())
        l.MainsWithSubs << L(q, 0);
    return l;
}

// Builds the opening as stored: tab 1 lists every activity with its opening line, the other tabs
// list the opening records of their tables.
TOpening LoadOpening(TDataUtil& db, const TOpeningSetup& setup) {
    TOpening o;
    TTransaction tx(db);
    // Balances are opened as at the year's first day, as the closing dates them.
    o.Date = setup.OpenYear > 0 ? FiscalYearFirstDay(setup.OpenYear) : QDate::currentDate();
    {
        QSqlQuery q = Select(
            db,
            QStringLiteral(
                "SELECT BILLNO, BILLDATE, SCRIPT FROM TB_BUDGET WHERE FLAGS=7 ORDER BY ID ASC"));
        // The header comes from the first opening line, with its stored date only when that date
        // is valid; with no lines a default description is built, with an empty document number.
        if (q.next()) {
            o.BillNo = q.value(0).toString().trimmed();
            const QDate d = StoredDate(q.value(1).toString());
            if (d.isValid()) o.Date = d;
            o.Script = q.value(2).toString().trimmed();
        } else {
            o.Script = OpeningDescription(o.BillNo, o.Date);
        }
    }
    // Fills amounts from the first opening line of the pair, if any; the account is the one on the
    // first passbook row linked to that line.
    auto fill = [&](TOpeningActivity& a) {
        QSqlQuery q = Select(
            db,
            QStringLiteral(
                "SELECT ID, CASH, BANK, GOVEN FROM TB_BUDGET WHERE R1ID=? AND R2ID=? AND FLAGS=7 "
                "ORDER BY ID ASC"),
            {Id(a.Main), Id(a.Sub)});
        if (!q.next()) return;
        const qint64 line = L(q, 0);
        a.Cash = M(q, 1);
        a.Bank = M(q, 2);
        a.Goven = M(q, 3);
        // The revenue activity's passbook rows belong to its revenue records, so it shows no
        // account here.
        if (a.Main == setup.RevenueActivity) return;
        QSqlQuery d =
            Select(db, QStringLiteral("SELECT BKID FROM TB_DEPOSIT WHERE RESERV=? ORDER BY ID ASC"),
                   {Id(line)});
        if (d.next()) a.Account = L(d, 0);
    };
    struct Main {
        qint64 id;
        QString name;
    };
    std::vector<Main> mains;
    {
        QSqlQuery q = Select(db, QStringLiteral("SELECT ID, RNAME FROM TB_REGIS1 ORDER BY ID ASC"));
        while (q.next())
            mains.push_back({L(q, 0), q.value(1).toString().trimmed()});
    }
    // Numbering runs across headings and sub-activities: a main with two sub-activities takes row
    // 1 as its heading and rows 2 and 3, and the next main takes row 4.
    int row = 0;
    for (const Main& m : mains) {
        std::vector<Main> subs;
        {
            QSqlQuery q = Select(
                db, QStringLiteral("SELECT ID, RNAME FROM TB_REGIS2 WHERE R1ID=? ORDER BY ID ASC"),
                {Id(m.id)});
            while (q.next())
                subs.push_back({L(q, 0), q.value(1).toString().trimmed()});
        }
        TOpeningActivity a;
        a.Row = ++row;
        a.Main = m.id;
        a.Name = m.name;
        if (subs.empty()) {
            fill(a);
            o.Activities << a;
            continue;
        }
        // The heading row gets sub -1 and no amounts; the checker refuses amounts typed on it.
        a.Sub = -1;
        o.Activities << a;
        for (const Main& s : subs) {
            TOpeningActivity b;
            b.Row = ++row;
            b.Main = m.id;
            b.Sub = s.id;
            b.Name = QStringLiteral("   - ") + s.name;
            fill(b);
            o.Activities << b;
        }
    }
    {
        // The left join finds the account of the record's own passbook row, NULL when it has none.
        QSqlQuery q = Select(
            db, QStringLiteral(
                    "SELECT r.ID, r.BILLDATE, r.BILLNO, r.RID, r.SCRIPT, r.RECEIVE, r.RESERV2, "
                    "r.RESERV3, d.BKID FROM TB_RDETAIL r LEFT OUTER JOIN TB_DEPOSIT d ON "
                    "r.RESERV4=d.ID WHERE r.FLAGS=7 ORDER BY r.RID ASC, r.ID ASC"));
        int n = 0;
        while (q.next()) {
            TOpeningRevenue r;
            r.Row = ++n;
            r.Id = L(q, 0);
            r.Date = StoredDate(q.value(1).toString());
            r.BillNo = q.value(2).toString().trimmed();
            r.Kind = L(q, 3);
            r.Script = q.value(4).toString().trimmed();
            r.Amount = M(q, 5);
            // The row's own passbook row names the account (its RESERV3 when it has none).
            r.Account = L(q, 8) ? L(q, 8) : (I(q, 6) == 2 ? L(q, 7) : 0);
            o.Revenue << r;
        }
    }
    {
        QSqlQuery q = Select(
            db,
            QStringLiteral(
                "SELECT ID, BILLDATE, BILLNO, SCRIPT, RECEIVE, EDATE, TBILL, RESERV FROM TB_INSURE "
                "WHERE RESERV2=7 ORDER BY R1ID ASC, R2ID ASC, ID ASC"));
        int n = 0;
        while (q.next()) {
            TOpeningGuarantee g;
            g.Row = ++n;
            g.Id = L(q, 0);
            g.Date = StoredDate(q.value(1).toString());
            g.BillNo = q.value(2).toString().trimmed();
            g.Party = q.value(3).toString().trimmed();
            g.Amount = M(q, 4);
            g.Expiry = StoredDate(q.value(5).toString());
            g.Kind = I(q, 6);
            g.State = I(q, 7);
            o.Guarantees << g;
        }
    }
    {
        QSqlQuery q =
            Select(db, QStringLiteral(
                           "SELECT ID, BILLDATE, BILLNO, SCRIPT, RECEIVE, R1ID, R2ID FROM TB_DEBT "
                           "WHERE RESERV=7 ORDER BY ID ASC"));
        int n = 0;
        while (q.next()) {
            TOpeningAdvance a;
            a.Row = ++n;
            a.Id = L(q, 0);
            a.Date = StoredDate(q.value(1).toString());
            a.BillNo = q.value(2).toString().trimmed();
            a.Borrower = q.value(3).toString().trimmed();
            a.Amount = M(q, 4);
            a.Main = L(q, 5);
            a.Sub = L(q, 6);
            o.Advances << a;
        }
    }
    {
        QSqlQuery q = Select(
            db,
            QStringLiteral(
                "SELECT ID, BILLDATE, BILLNO, SCRIPT, RECEIVE, FLAGS1, R1ID, R2ID FROM TB_GOVEN "
                "WHERE FLAGS2=7 ORDER BY ID ASC"));
        int n = 0;
        while (q.next()) {
            TOpeningDeposit d;
            d.Row = ++n;
            d.Id = L(q, 0);
            d.Date = StoredDate(q.value(1).toString());
            d.BillNo = q.value(2).toString().trimmed();
            d.Script = q.value(3).toString().trimmed();
            d.Amount = M(q, 4);
            d.Kind = I(q, 5);
            d.Main = L(q, 6);
            d.Sub = L(q, 7);
            o.Deposits << d;
        }
    }
    tx.Commit();
    return o;
}

// Runs the checker inside a transaction and returns its first problem, empty when none.
QString CheckOpening(TDataUtil& db, const TOpeningSetup& setup, const TOpening& opening) {
    TTransaction tx(db);
    const QString problem = TChecker(db, setup, opening).Run();
    tx.Commit();
    return problem;
}

// The history operation, year-wide lock and transaction cover both the check and the save, so the
// save acts on the state just checked.
void SaveOpening(TDataUtil& db, const TOpeningSetup& setup, const TOpening& opening) {
    THistoryOperation history(db, QStringLiteral("opening"), QStringLiteral("รายการเปิดบัญชี"));
    TYearWide year(db);
    TTransaction tx(db);
    const QString problem = TChecker(db, setup, opening).Run();
    // A refused opening throws before TSaver writes anything.
    if (!problem.isEmpty()) throw OrvError(problem);
    TSaver(db, setup, opening).Save();
    tx.Commit();
}
