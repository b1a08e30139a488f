/*
 * Closes a fiscal year into the next one. CloseYear checks the target year with CheckClosing and
 * InspectClosingTarget, verifies the balances, and reads everything the closed year hands over
 * into one TClosedYear inside a single read transaction. It then builds the new year's database
 * under its build name, marks it as still being built, and has TFiller write all carried rows in
 * one transaction with history paused. Last it publishes the build under the year's name, keeping
 * any year it replaces under a kept name. LoadClosingPreview reads the same TClosedYear to show
 * the user what will be carried.
 */
#include "year/closing.h"
#include "year/yearfiles.h"

#include "common/errors.h"
#include "common/fiscaldates.h"
#include "common/thai.h"
#include "data/config.h"
#include "data/datamodule.h"
#include "data/datautil.h"
#include "data/dialect.h"
#include "data/history.h"
#include "data/query.h"
#include "data/rowlocks.h"
#include "data/schema.h"
#include "data/yearlock.h"
#include "ledger/ledger.h"
#include "ledger/maintenance.h"
#include "ledger/opencode.h"
#include "year/opening.h"

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QSqlRecord>

#include <memory>
#include <optional>

const QString ClosingCaption = QStringLiteral("ปิดบัญชีประจำปี");
const QString ClosingDoneMessage = QStringLiteral("ปิดบัญชีเสร็จเรียบร้อยแล้ว");
const QString ClosingCreateFailed = QStringLiteral("พบข้อผิดพลาดในการสร้างฐานข้อมูลใหม่ ไม่สามารถปิดบัญชีได้");

QString ClosingWrongYearMessage(const QString& typed) {
    return QStringLiteral("กำหนดปี \"%1\" ผิด กำหนดใหม่").arg(typed);
}

QString ClosingNextYearOnlyMessage(int openYear) {
    return QStringLiteral("ปิดบัญชีปี %1 ได้เฉพาะไปเปิดใหม่ให้ปี %2 เท่านั้น").arg(openYear).arg(openYear + 1);
}

QString ClosingQuestion(int openYear, int newYear) {
    return QStringLiteral("ยืนยันปิดบัญชีปี \"%1\" ไปเปิดใหม่ให้ปี \"%2\" ใช่หรือไม่ ?")
        .arg(openYear)
        .arg(newYear);
}

QString ClosingReplaceQuestion(int newYear) {
    return QStringLiteral("ตรวจพบแฟ้มข้อมูลปี %1อยู่ก่อนแล้ว ต้องการปิดบัญชีซ้ำหรือไม่ ?").arg(newYear);
}

// The header dates the opening rows on the first day of the year after openYear; for example,
// openYear 2568 gives FiscalYearFirstDay(2569). BillNo keeps its default.
TClosingHeader DefaultClosingHeader(int openYear) {
    TClosingHeader h;
    h.Date = FiscalYearFirstDay(openYear + 1);
    h.Script = QStringLiteral("ปิดบัญชีปี %1 และยกยอดไปตั้งใหม่ในปี %2").arg(openYear).arg(openYear + 1);
    return h;
}

// Amounts are printed with two decimals. The kept name is added only when the closing replaced an
// existing next year and something was kept of it.
QString TClosingSummary::Text(int openYear, int newYear) const {
    QString s =
        QStringLiteral(
            "year %1 closed into %2: %3 activities (total %4), %5 bank accounts, %6 kinds of "
            "state revenue (%7 opening rows), %8 guarantees, %9 advances, %10 parent-agency items")
            .arg(openYear)
            .arg(newYear)
            .arg(Activities)
            .arg(Total.toFixedString(2))
            .arg(Accounts)
            .arg(RevenueKinds)
            .arg(RevenueRows)
            .arg(Guarantees)
            .arg(Advances)
            .arg(Deposits);
    if (!Backup.isEmpty()) s += QStringLiteral("; the year replaced is kept as %1").arg(Backup);
    return s;
}

namespace {

// The closing's entry in the new year's history.
QString ClosingHistoryText(const TClosingSummary& s, int openYear, int newYear) {
    // FormatAmount is used here rather than the fixed two-decimal text of Text(). RevenueRows is
    // not part of this history entry.
    return QStringLiteral("ปิดบัญชีปี %1 ยกยอดมาปี %2: กิจกรรม %3 รายการ ยอดรวม %4 บาท บัญชีธนาคาร %5 บัญชี "
                          "รายได้แผ่นดิน %6 ประเภท เงินประกันสัญญา %7 รายการ ลูกหนี้เงินยืม %8 รายการ "
                          "เงินฝากต้นสังกัด %9 รายการ")
        .arg(openYear)
        .arg(newYear)
        .arg(s.Activities)
        .arg(FormatAmount(s.Total))
        .arg(s.Accounts)
        .arg(s.RevenueKinds)
        .arg(s.Guarantees)
        .arg(s.Advances)
        .arg(s.Deposits);
}

QVariant IdV(qint64 id) {
    return QVariant(qlonglong(id));
}
QVariant Mv(Money m) {
    return QVariant::fromValue(m);
}

// A table the year's layout lacks counts 0 rather than failing the statement. An empty or null
// where counts every row of the table.
qint64 CountIf(TDataUtil& db, const char* table, const char* where) {
    const QString t = QString::fromLatin1(table);
    if (!db.TableExists(t)) return 0;
    QString s = QStringLiteral("SELECT COUNT(*) FROM ") + t;
    if (where && *where) s += QStringLiteral(" WHERE ") + QString::fromLatin1(where);
    return Scalar(db, s).toLongLong();
}

// Records a user made in a year, beyond what a closing writes.
qint64 OwnRecords(TDataUtil& t) {
    // Each condition leaves out the rows a closing writes itself. TFiller marks carried guarantees
    // with RESERV2=7, advances with RESERV=7, and parent-agency items with FLAGS2=7 and no
    // withdrawal. Bank carry-forward rows get RESERV -1, so only RESERV>=0 deposits count. Tables
    // without such a mark count every row.
    return CountIf(t, "TB_BUDGET", "FLAGS<>7") + CountIf(t, "TB_DEPOSIT", "RESERV>=0") +
           CountIf(t, "TB_RDETAIL", "FLAGS<>7") + CountIf(t, "TB_DOCUMENT", "") +
           CountIf(t, "TB_DEBT", "RESERV<>7") +
           CountIf(t, "TB_GOVEN", "FLAGS2<>7 OR WITHDRAWAL<>0") +
           CountIf(t, "TB_INSURE", "RESERV2<>7") + CountIf(t, "TB_BDDEBT", "") +
           CountIf(t, "TB_CHEQUE", "") + CountIf(t, "TB_8500", "");
}

// One row read from the closed year: its columns except ID, amounts as Money.
struct TRow {
    // Columns keep the order ReadRows read them in. Lookups scan the list and ignore letter case.
    TColumnValues values;
    // A column the row lacks gives an invalid QVariant. text() then gives an empty string, and
    // integer() gives 0.
    QVariant get(const char* name) const {
        for (const auto& [n, v] : values)
            if (n.compare(QLatin1String(name), Qt::CaseInsensitive) == 0) return v;
        return QVariant();
    }
    // The ID is kept apart from values, so InsertCopy never writes the closed year's record
    // number. Each copy gets a fresh ID from InsertRow.
    qint64 id = 0;
    qint64 integer(const char* name) const { return get(name).toLongLong(); }
    // ReadRows has already turned DECIMAL and NUMERIC columns into Money. Any other value, such as
    // a column added by set(), goes through Money::fromSqlValue.
    Money money(const char* name) const {
        const QVariant v = get(name);
        return v.metaType() == QMetaType::fromType<Money>() ? v.value<Money>()
                                                            : Money::fromSqlValue(v);
    }
    QString text(const char* name) const { return get(name).toString().trimmed(); }
    // Replaces the value of an existing column, matched without regard to case. A name the row
    // lacks is appended. InsertCopy drops it again if the target layout has no such column.
    void set(const char* name, const QVariant& value) {
        for (auto& [n, v] : values)
            if (n.compare(QLatin1String(name), Qt::CaseInsensitive) == 0) {
                v = value;
                return;
            }
        values.append({QString::fromLatin1(name), value});
    }
};

// A missing table gives an empty list. Whether a column holds money is decided once per result
// field from the catalogue and indexed by field position. Non-null DECIMAL and NUMERIC values are
// stored as Money, and nulls stay null.
QList<TRow> ReadRows(TDataUtil& db, const QString& table, const QString& order) {
    QList<TRow> rows;
    if (!db.TableExists(table)) return rows;
    QList<bool> money;
    QSqlQuery q =
        Select(db, QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" ORDER BY ") + order);
    const QSqlRecord rec = q.record();
    for (int i = 0; i < rec.count(); ++i) {
        const TCatalogue::Column* c = db.Catalogue().FindColumn(table, rec.fieldName(i));
        money << (c &&
                  (c->type == QLatin1String("DECIMAL") || c->type == QLatin1String("NUMERIC")));
    }
    while (q.next()) {
        TRow r;
        for (int i = 0; i < rec.count(); ++i) {
            // Names are stored in upper case, so the column appears under one spelling whatever
            // case the driver reports.
            const QString name = rec.fieldName(i).toUpper();
            if (name == QLatin1String("ID")) {
                r.id = q.value(i).toLongLong();
                continue;
            }
            const QVariant v = q.value(i);
            r.values.append({name, money[i] && !v.isNull() ? Mv(Money::fromSqlValue(v)) : v});
        }
        rows << r;
    }
    return rows;
}

// Inserts a row read from the closed year; columns the new layout lacks are left out.
qint64 InsertCopy(TDataUtil& t, const QString& table, const TRow& row) {
    // Only columns the target catalogue knows are written. The new record's ID is returned, and
    // callers use it to relink dependent rows.
    TColumnValues values;
    for (const auto& [n, v] : row.values)
        if (t.Catalogue().HasColumn(table, n)) values.append({n, v});
    return InsertRow(t, table, values);
}

// Links one carried activity from its closed-year IDs to its new-year IDs. line is the ID of its
// TB_BUDGET opening row. oldSub and newSub are 0 for a main activity carried without
// sub-activities.
struct TMapEntry {
    qint64 oldMain = 0, oldSub = 0, newMain = 0, newSub = 0, line = 0;
};

// What the closed year hands over, read in one go before anything is written.
struct TClosedYear {
    // A main activity read from TB_REGIS1 and the TB_REGIS2 rows whose R1ID names it.
    struct Activity {
        TRow main;
        QList<TRow> subs;
    };
    QList<Activity> activities;
    struct Revenue {
        qint64 id = 0;
        QString name;
        Money cash, bank;
    };
    QList<Revenue> revenue;
    QList<TRow> guarantees, advances, deposits, accounts;
    // The record numbers of the two special activities, taken from the System settings Reward and
    // Insure. Revenue, Guarantees and Settings look them up in the map of carried activities.
    qint64 reward = 0, insure = 0;
    // Only settings the closed year actually stores are listed, so an unset one is not written as
    // an empty value in the new year.
    QList<QPair<QString, QString>> settings; // "Sector/Item" -> value, only those stored
};

const QString kSystem = QStringLiteral("System");

// The settings a closing carries: the agency details, the print font and
// the opening code.
const QList<QPair<QString, QString>>& CarriedSettings() {
    // Password is carried like the others. HandEnteredSetup skips it when comparing, and
    // ReadClosedYear hashes a plain-text one on the way.
    static const QList<QPair<QString, QString>> carried = {
        {kSystem, QStringLiteral("Company")},
        {kSystem, QStringLiteral("Owner")},
        {kSystem, QStringLiteral("Address")},
        {kSystem, QStringLiteral("BossName")},
        {kSystem, QStringLiteral("Position")},
        {kSystem, QStringLiteral("Number")},
        {QStringLiteral("Print"), QStringLiteral("Font")},
        {kSystem, QStringLiteral("Password")},
    };
    return carried;
}

// Values are trimmed and collected in a set. Duplicates and surrounding blanks therefore never
// make two names differ.
QSet<QString> TrimmedTexts(TDataUtil& db, const QString& statement) {
    QSet<QString> texts;
    QSqlQuery q = Select(db, statement);
    while (q.next())
        texts.insert(q.value(0).toString().trimmed());
    return texts;
}

// What the user set up by hand in the next year (target) that a closing
// from the open year (source) would not write there: activities, bank
// accounts, expense categories and state-revenue types that neither carry
// a closing's opening records, nor are the open year's (by name), nor the
// lists every new year starts with; and, in a year no closing made, agency
// details other than the open year's. One Thai item a kind, empty when none.
QStringList HandEnteredSetup(TDataUtil& source, TDataUtil& target) {
    QStringList found;
    struct Kind {
        const char* table;
        const char* column;
        const char* unmarked; // the rows no closing wrote, as far as they show it
        const QStringList* seeded;
        QString what;
    };
    static const QStringList none;
    // Each row names the table, the name column, a condition that picks rows no closing wrote, the
    // seeded names and the Thai label. TB_MATH has no closing mark, so its condition takes every
    // row and only names and seeds exclude them.
    const Kind kinds[] = {
        {"TB_REGIS1", "RNAME",
         "NOT EXISTS (SELECT 1 FROM TB_BUDGET b WHERE b.FLAGS=7 AND b.R1ID=t.ID)",
         &SeedMainActivities(), QStringLiteral("กิจกรรม")},
        {"TB_REGIS2", "RNAME",
         "NOT EXISTS (SELECT 1 FROM TB_BUDGET b WHERE b.FLAGS=7 AND b.R2ID=t.ID)",
         &SeedSubActivities(), QStringLiteral("กิจกรรมย่อย")},
        {"TB_BANK", "BACC",
         "NOT EXISTS (SELECT 1 FROM TB_DEPOSIT d WHERE d.BKID=t.ID AND d.RESERV<0)", &none,
         QStringLiteral("บัญชีเงินฝากธนาคาร")},
        {"TB_MATH", "MNAME", "1=1", &SeedCategories(), QStringLiteral("หมวดรายจ่าย")},
        {"TB_RREWD", "RNAME",
         "NOT EXISTS (SELECT 1 FROM TB_RDETAIL d WHERE d.RID=t.ID AND d.FLAGS=7)", &none,
         QStringLiteral("ประเภทรายได้แผ่นดิน")},
    };
    for (const Kind& k : kinds) {
        const QString table = QString::fromLatin1(k.table), column = QString::fromLatin1(k.column);
        if (!target.TableExists(table)) continue;
        // For example, target activities A, B and C, where B is also in the open year and C is
        // seeded, leave {A}. That kind then adds one item with a count of 1.
        QSet<QString> mine =
            TrimmedTexts(target, QStringLiteral("SELECT t.%1 FROM %2 t WHERE %3")
                                     .arg(column, table, QString::fromLatin1(k.unmarked)));
        if (source.TableExists(table))
            mine -= TrimmedTexts(source, QStringLiteral("SELECT %1 FROM %2").arg(column, table));
        for (const QString& seeded : *k.seeded)
            mine.remove(seeded);
        if (!mine.isEmpty()) found << QStringLiteral("%1 %2 รายการ").arg(k.what).arg(mine.size());
    }
    // A year a closing made holds the details as that closing wrote them,
    // which a correction in the open year since then makes differ.
    if (CountIf(target, "TB_BUDGET", "FLAGS=7") > 0) return found;
    // Only settings the next year stores with a non-blank value are compared. The first one that
    // differs from the open year's after trimming adds the single agency-details item and ends the
    // loop.
    TConfig from(source), to(target);
    for (const auto& [sector, item] : CarriedSettings()) {
        if (item == QLatin1String("Password")) continue; // stored hashed, never the same text twice
        const QString mine = to.ReadString(sector, item, QString());
        if (to.LastStatus() != TConfig::Found || mine.trimmed().isEmpty()) continue;
        const QString theirs = from.ReadString(sector, item, QString());
        if (mine.trimmed() != theirs.trimmed()) {
            found << QStringLiteral("รายละเอียดหน่วยงาน");
            break;
        }
    }
    return found;
}

// The defaults "7" and "8" are the texts handed to OpeningSettingRecord when Reward or Insure is
// not stored.
TClosedYear ReadClosedYear(TDataUtil& db) {
    TClosedYear y;
    TConfig config(db);
    y.reward = OpeningSettingRecord(
        config.ReadString(kSystem, QStringLiteral("Reward"), QStringLiteral("7")));
    y.insure = OpeningSettingRecord(
        config.ReadString(kSystem, QStringLiteral("Insure"), QStringLiteral("8")));
    for (const auto& [sector, item] : CarriedSettings()) {
        QString v = config.ReadString(sector, item, QString());
        if (config.LastStatus() != TConfig::Found) continue;
        // The opening code travels as stored; one still kept in plain text
        // (an older program) is stored hashed on the way.
        if (item == QLatin1String("Password") && !v.isEmpty() && !IsCodeHash(v)) v = HashCode(v);
        y.settings.append({sector + u'/' + item, v});
    }
    // Main activities keep their ID order. Sub-activities are attached in a second pass through an
    // index from main ID to list position.
    for (const TRow& m : ReadRows(db, QStringLiteral("TB_REGIS1"), QStringLiteral("ID ASC"))) {
        TClosedYear::Activity a;
        a.main = m;
        a.subs = {};
        y.activities << a;
    }
    {
        QHash<qint64, int> index;
        for (int i = 0; i < y.activities.size(); ++i)
            index.insert(y.activities[i].main.id, i);
        for (const TRow& s : ReadRows(db, QStringLiteral("TB_REGIS2"), QStringLiteral("ID ASC"))) {
            const auto it = index.constFind(s.integer("R1ID"));
            // A sub-activity of no main activity has no place in the new year.
            if (it != index.constEnd()) y.activities[*it].subs << s;
        }
    }
    // The holdings of each revenue kind, split between cash and bank the way
    // the daily report counts them.
    for (const TRow& k : ReadRows(db, QStringLiteral("TB_RREWD"), QStringLiteral("ID ASC"))) {
        TClosedYear::Revenue r;
        r.id = k.id;
        r.name = k.text("RNAME");
        // The revenue kind's detail rows in bill-date and then ID order, each with the budget row
        // it refers to. RevenuePurses splits the holdings into cash and bank from them.
        QSqlQuery q =
            Select(db,
                   QStringLiteral(
                       "SELECT b.RESERV1 AS BD1, b.RESERV2 AS BD2, b.RESERV4, r.FLAGS AS RFLAGS, "
                       "r.RESERV2 AS RPURSE, r.RECEIVE AS RAMOUNT, r.PAY AS RPAY, "
                       "r.SAMOUNT AS RSHARE FROM TB_RDETAIL r LEFT OUTER "
                       "JOIN TB_BUDGET b ON r.RESERV1=b.ID WHERE r.RID=? "
                       "ORDER BY r.BILLDATE ASC, r.ID ASC"),
                   {IdV(k.id)});
        const TCashBank held = RevenuePurses(q);
        r.cash = held.Cash;
        r.bank = held.Bank;
        y.revenue << r;
    }
    // Guarantees not withdrawn.
    for (const TRow& g : ReadRows(db, QStringLiteral("TB_INSURE"), QStringLiteral("ID ASC")))
        if (g.integer("RESERV") != 3) y.guarantees << g;
    // Advances still owed.
    for (const TRow& d : ReadRows(db, QStringLiteral("TB_DEBT"), QStringLiteral("ID ASC")))
        if (!(d.money("RECEIVE") - d.money("CASH") - d.money("DOCU")).isZero()) y.advances << d;
    // Items with the parent agency with something left after withdrawals.
    for (const TRow& g : ReadRows(db, QStringLiteral("TB_GOVEN"), QStringLiteral("ID ASC")))
        if (g.money("RECEIVE") - g.money("WITHDRAWAL") > Money()) y.deposits << g;
    // Accounts are ordered by account number, then ID, and are carried in that order.
    y.accounts = ReadRows(db, QStringLiteral("TB_BANK"), QStringLiteral("BACC ASC, ID ASC"));
    return y;
}

// Writes the closed year into the new database t inside the caller's transaction. Run's order
// matters: Activities fills m_map and m_mains, which every later step relies on to relink records.
// A throw from any step leaves the caller's transaction uncommitted.
class TFiller {
public:
    TFiller(TDataUtil& t, const TClosedYear& y, const TClosingHeader& h, int newYear,
            const TClosingProgress& p)
        : m_t(t), m_y(y), m_h(h), m_year(newYear), m_progress(p) {}

    TClosingSummary Run() {
        Activities();
        Revenue();
        Guarantees();
        Advances();
        Deposits();
        Accounts();
        Settings();
        return m_s;
    }

private:
    // Progress is reported only when the caller gave a callback.
    void Step(const QString& caption, int step, int total) {
        if (m_progress) m_progress(caption, step, total);
    }

    // Each opening line counts as one activity in the summary and adds its cash, bank and
    // parent-agency amounts to Total. A main activity with three sub-activities therefore counts
    // three.
    qint64 OpeningLine(qint64 main, qint64 sub, Money cash, Money bank, Money goven) {
        m_s.Total += cash + bank + goven;
        ++m_s.Activities;
        return InsertRow(m_t, QStringLiteral("TB_BUDGET"),
                         {{"R1ID", IdV(main)},
                          {"R2ID", IdV(sub)},
                          {"BILLNO", m_h.BillNo},
                          {"BILLDATE", DateToText(m_h.Date)},
                          {"SCRIPT", m_h.Script},
                          {"CASH", Mv(cash)},
                          {"BANK", Mv(bank)},
                          {"GOVEN", Mv(goven)},
                          {"FLAGS", int(bfOpening)}});
    }

    // A main activity without sub-activities gets its own opening line, with sub 0. One with
    // sub-activities gets lines only for its sub-activities, from their own amounts.
    void Activities() {
        const QString caption = QStringLiteral("ยกยอดกิจกรรม");
        int step = 0;
        Step(caption, 0, int(m_y.activities.size()));
        for (const TClosedYear::Activity& a : m_y.activities) {
            Step(caption, ++step, int(m_y.activities.size()));
            const qint64 n1 = InsertCopy(m_t, QStringLiteral("TB_REGIS1"), a.main);
            m_mains.insert(a.main.id, n1);
            if (a.subs.isEmpty()) {
                const qint64 line = OpeningLine(n1, 0, a.main.money("CASH"), a.main.money("BANK"),
                                                a.main.money("GOVEN"));
                m_map << TMapEntry{a.main.id, 0, n1, 0, line};
                continue;
            }
            // s is a copy, so rewriting R1ID to the new main ID leaves the snapshot unchanged for
            // any later reader.
            for (TRow s : a.subs) {
                const qint64 oldSub = s.id;
                s.set("R1ID", IdV(n1));
                const qint64 n2 = InsertCopy(m_t, QStringLiteral("TB_REGIS2"), s);
                const qint64 line =
                    OpeningLine(n1, n2, s.money("CASH"), s.money("BANK"), s.money("GOVEN"));
                m_map << TMapEntry{a.main.id, oldSub, n1, n2, line};
            }
        }
    }

    // A linear search through the map. It matches the closed-year main and sub IDs exactly, so
    // (main, 0) finds only a main activity carried without sub-activities.
    const TMapEntry* Find(qint64 main, qint64 sub) const {
        for (const TMapEntry& e : m_map)
            if (e.oldMain == main && e.oldSub == sub) return &e;
        return nullptr;
    }

    // The entry of a record's activity; refused when it has none (its
    // activity is gone, or it was kept on a main activity that has
    // sub-activities): carrying it elsewhere would move money between
    // activities, leaving it out would lose it.
    const TMapEntry& Required(const TRow& r, const QString& what) const {
        if (const TMapEntry* e = Find(r.integer("R1ID"), r.integer("R2ID"))) return *e;
        throw OrvError(QStringLiteral("%1 เลขที่ \"%2\" (%3) ไม่ได้อยู่ในกิจกรรมที่มีอยู่ ไม่สามารถยกไปปีใหม่ได้ "
                                      "ให้แก้ไขกิจกรรมของรายการนี้ในปีที่ปิดก่อน")
                           .arg(what, r.text("BILLNO"), r.text("SCRIPT")));
    }

    void Revenue() {
        // The reward activity's opening line links the revenue details. It is 0 when that activity
        // was not carried on a line of its own.
        const TMapEntry* e = Find(m_y.reward, 0);
        const qint64 openingLine = e ? e->line : 0;
        for (const TClosedYear::Revenue& r : m_y.revenue) {
            // The kind's balance is the sum of both purses. RecalcRevenue then brings the kind's
            // figures up to date from the detail rows written below.
            const qint64 kind =
                InsertRow(m_t, QStringLiteral("TB_RREWD"),
                          {{"RNAME", r.name}, {"BALANCE", Mv(r.cash + r.bank)}, {"FLAGS", 0}});
            ++m_s.RevenueKinds;
            // Purse 1 holds cash and purse 2 holds bank, and a zero amount writes no row. For
            // example, cash 0 and bank 500 give one detail row, in purse 2.
            for (const auto& [purse, amount] : {std::pair{1, r.cash}, std::pair{2, r.bank}}) {
                if (amount.isZero()) continue;
                InsertRow(m_t, QStringLiteral("TB_RDETAIL"),
                          {{"RID", IdV(kind)},
                           {"RNAME", r.name.left(100)},
                           {"BILLNO", m_h.BillNo},
                           {"BILLDATE", DateToText(m_h.Date)},
                           {"SCRIPT", m_h.Script},
                           {"RECEIVE", Mv(amount)},
                           {"PAY", Mv(Money())},
                           {"RESERV1", IdV(openingLine)},
                           {"RESERV2", purse},
                           {"RESERV3", 0},
                           {"RESERV4", 0},
                           {"FLAGS", int(bfOpening)}});
                ++m_s.RevenueRows;
            }
            RecalcRevenue(m_t, kind);
        }
    }

    // The guarantee is relinked to the new activity IDs and opening line. RESERV2 is set to 7, the
    // mark OwnRecords leaves out.
    void Guarantees() {
        for (TRow g : m_y.guarantees) {
            // A guarantee kept outside any carried activity belongs to the
            // guarantee-money activity.
            const TMapEntry* e = Find(g.integer("R1ID"), g.integer("R2ID"));
            if (!e) e = Find(m_y.insure, 0);
            // Only when neither its own activity nor the guarantee activity was carried does the
            // closing stop, with Required's message.
            if (!e) e = &Required(g, QStringLiteral("เงินประกันสัญญา"));
            g.set("R1ID", IdV(e->newMain));
            g.set("R2ID", IdV(e->newSub));
            g.set("BID", IdV(e->line));
            g.set("RESERV2", 7);
            InsertCopy(m_t, QStringLiteral("TB_INSURE"), g);
            ++m_s.Guarantees;
        }
    }

    void Advances() {
        for (TRow d : m_y.advances) {
            const TMapEntry& e = Required(d, QStringLiteral("ลูกหนี้เงินยืม"));
            // Carried at what is still owed, with no repayments: the
            // repayments of the new year rebuild the advance from its own
            // clearings alone.
            const Money owed = d.money("RECEIVE") - d.money("CASH") - d.money("DOCU");
            d.set("R1ID", IdV(e.newMain));
            d.set("R2ID", IdV(e.newSub));
            d.set("RESERV", 7);
            d.set("RECEIVE", Mv(owed));
            d.set("CASH", Mv(Money()));
            d.set("DOCU", Mv(Money()));
            // The repayment references are cleared along with the repaid amounts, so the carried
            // advance shows no clearing from the closed year.
            for (const char* c : {"CNUMB", "CDATE", "DNUMB", "DDATE"})
                d.set(c, QString());
            InsertCopy(m_t, QStringLiteral("TB_DEBT"), d);
            ++m_s.Advances;
        }
    }

    void Deposits() {
        for (const TRow& g : m_y.deposits) {
            const TMapEntry& e = Required(g, QStringLiteral("เงินฝากต้นสังกัด"));
            // The row is built from listed columns rather than copied. RECEIVE is the remainder
            // after withdrawals, WITHDRAWAL starts at zero, and RESERV points at the activity's
            // opening line.
            InsertRow(m_t, QStringLiteral("TB_GOVEN"),
                      {{"R1ID", IdV(e.newMain)},
                       {"R2ID", IdV(e.newSub)},
                       {"BILLNO", g.text("BILLNO")},
                       {"BILLDATE", g.text("BILLDATE")},
                       {"SCRIPT", g.text("SCRIPT")},
                       {"RECEIVE", Mv(g.money("RECEIVE") - g.money("WITHDRAWAL"))},
                       {"FLAGS1", g.integer("FLAGS1")},
                       {"FLAGS2", 7},
                       {"RESERV", IdV(e.line)},
                       {"WITHDRAWAL", Mv(Money())}});
            ++m_s.Deposits;
        }
    }

    void Accounts() {
        for (const TRow& a : m_y.accounts) {
            const Money balance = a.money("BALANCE");
            const qint64 bank = InsertRow(m_t, QStringLiteral("TB_BANK"),
                                          {{"BACC", a.text("BACC")},
                                           {"BNAME", a.text("BNAME")},
                                           {"BALANCE", Mv(balance)},
                                           {"FLAGS", 0}});
            // An account with a zero balance gets no carry-forward row. RESERV -1 is what
            // OwnRecords and HandEnteredSetup recognise as the closing's own row.
            if (!balance.isZero()) {
                // The balance lies in the account's carry-forward row, the
                // one the passbook is derived from.
                InsertRow(m_t, QStringLiteral("TB_DEPOSIT"),
                          {{"BKID", IdV(bank)},
                           {"BILLNO", m_h.BillNo},
                           {"BILLDATE", FiscalYearStartText(m_year)},
                           {"SCRIPT", QStringLiteral("ยอดยกมา")},
                           {"RECEIVE", Mv(Money())},
                           {"PAY", Mv(Money())},
                           {"BALANCE", Mv(balance)},
                           {"RESERV", -1}});
            }
            ++m_s.Accounts;
        }
    }

    // Keys are split at their first slash back into sector and item. No carried sector name
    // contains a slash.
    void Settings() {
        TConfig config(m_t);
        for (const auto& [key, value] : m_y.settings) {
            const qsizetype slash = key.indexOf(u'/');
            config.WriteString(key.left(slash), key.mid(slash + 1), value);
        }
        // The special activities under their new record numbers; 0 when the
        // closed year's setting named no activity.
        config.WriteString(kSystem, QStringLiteral("Reward"),
                           QString::number(m_mains.value(m_y.reward, 0)));
        config.WriteString(kSystem, QStringLiteral("Insure"),
                           QString::number(m_mains.value(m_y.insure, 0)));
    }

    // The year, the header and the progress callback are held by reference. A TFiller must not
    // outlive the objects CloseYear passes in.
    TDataUtil& m_t;
    const TClosedYear& m_y;
    const TClosingHeader& m_h;
    int m_year;
    const TClosingProgress& m_progress;
    // Filled by Activities. m_map is used for relinking, and m_mains maps old main IDs to new ones
    // for Settings.
    QList<TMapEntry> m_map;
    QHash<qint64, qint64> m_mains;
    TClosingSummary m_s;
};

} // namespace

// The same read as a closing, in its own read transaction. Rows show the closed year's IDs, not
// the ones a closing would give.
TClosingPreview LoadClosingPreview(TDataUtil& db) {
    TTransaction read(db);
    const TClosedYear y = ReadClosedYear(db);
    read.Commit();
    TClosingPreview p;
    const QString pattern = QStringLiteral("###,###,###,##0.00");
    auto amount = [&](Money m) { return FormatMoney(pattern, m); };
    auto date = [](const QString& text) {
        return text.trimmed().isEmpty() ? QString() : DateTextDisplay(text);
    };
    auto activity = [&](int level, qint64 id) {
        return id == 0 ? QString()
                       : QString::number(id) + QStringLiteral("..") + ActivityName(db, level, id);
    };
    for (const TClosedYear::Activity& a : y.activities) {
        const QString main = QString::number(a.main.id);
        // Keys are "main:sub". ":0" marks a main activity carried on its own line, and ":-1" a
        // heading row with blank amounts whose sub-activities follow, each keyed by its own ID.
        if (a.subs.isEmpty()) {
            p.Activities << QStringList{main + QStringLiteral(":0"), a.main.text("RNAME"),
                                        amount(a.main.money("CASH")), amount(a.main.money("BANK")),
                                        amount(a.main.money("GOVEN"))};
            continue;
        }
        p.Activities << QStringList{main + QStringLiteral(":-1"), a.main.text("RNAME"), QString(),
                                    QString(), QString()};
        for (const TRow& s : a.subs)
            p.Activities << QStringList{
                main + u':' + QString::number(s.id), QStringLiteral("  - ") + s.text("RNAME"),
                amount(s.money("CASH")), amount(s.money("BANK")), amount(s.money("GOVEN"))};
    }
    for (const TClosedYear::Revenue& r : y.revenue)
        p.Revenue << QStringList{QString::number(r.id), r.name, amount(r.cash + r.bank)};
    // A state text is looked up by the RESERV value as an index. QStringList::value gives an empty
    // text for a value outside the list.
    const QStringList kinds = GuaranteeStateItems();
    for (const TRow& g : y.guarantees)
        p.Guarantees << QStringList{QString::number(g.id),
                                    date(g.text("BILLDATE")),
                                    g.text("BILLNO"),
                                    g.text("SCRIPT"),
                                    amount(g.money("RECEIVE")),
                                    date(g.text("EDATE")),
                                    GuaranteeKindItem(int(g.integer("TBILL"))),
                                    kinds.value(int(g.integer("RESERV")))};
    for (const TRow& d : y.advances) {
        const Money repaid = d.money("CASH") + d.money("DOCU");
        p.Advances << QStringList{QString::number(d.id),
                                  date(d.text("BILLDATE")),
                                  d.text("BILLNO"),
                                  d.text("SCRIPT"),
                                  amount(d.money("RECEIVE")),
                                  amount(repaid),
                                  amount(d.money("RECEIVE") - repaid),
                                  activity(1, d.integer("R1ID")),
                                  activity(2, d.integer("R2ID"))};
    }
    const QStringList depositKinds = DepositKindItems();
    for (const TRow& g : y.deposits)
        p.Deposits << QStringList{QString::number(g.id),
                                  date(g.text("BILLDATE")),
                                  g.text("BILLNO"),
                                  g.text("SCRIPT"),
                                  amount(g.money("RECEIVE") - g.money("WITHDRAWAL")),
                                  depositKinds.value(int(g.integer("FLAGS1"))),
                                  activity(1, g.integer("R1ID")),
                                  activity(2, g.integer("R2ID"))};
    for (const TRow& a : y.accounts)
        p.Accounts << QStringList{a.text("BACC"), a.text("BNAME"), amount(a.money("BALANCE"))};
    return p;
}

// Opens the next year over a separate connection. A year that does not exist returns the state
// untouched. A stored build marker means Unfinished. Otherwise the year's own records are counted,
// and hand-entered setup is looked for only when there are none. Either one makes it InUse, and
// neither leaves it Replaceable.
TClosingTargetState InspectClosingTarget(TDataUtil& db, int newYear) {
    TClosingTargetState s;
    auto probe = SameInstallation(db);
    const QString name = TDatFrm::YearDatabaseName(newYear);
    if (!probe->DatabaseExists(name)) return s;
    probe->OpenDatabase(name, QString(), false);
    TConfig config(*probe);
    config.ReadString(kSystem, YearBuildingItem, QString());
    if (config.LastStatus() == TConfig::Found) {
        s.State = TClosingTarget::Unfinished;
    } else {
        s.Records = OwnRecords(*probe);
        if (s.Records == 0) s.Setup = HandEnteredSetup(db, *probe);
        s.State = s.Records > 0 || !s.Setup.isEmpty() ? TClosingTarget::InUse
                                                      : TClosingTarget::Replaceable;
    }
    probe->Disconnect();
    return s;
}

// The checks run in order: only the following year may be the target, then a year in use refuses,
// then a replaceable year on an engine that cannot rename refuses. An Unfinished year passes, and
// CloseYear drops it.
QString CheckClosing(TDataUtil& db, int openYear, int newYear) {
    if (newYear != openYear + 1) return ClosingNextYearOnlyMessage(openYear);
    const TClosingTargetState t = InspectClosingTarget(db, newYear);
    // InUse with no records can only come from hand-entered setup, so this message lists the setup
    // kinds instead of a record count.
    if (t.State == TClosingTarget::InUse && t.Records == 0)
        return QStringLiteral("ปี %1 มีข้อมูลตั้งต้นที่บันทึกไว้เองแล้ว (%2) ไม่สามารถปิดบัญชีซ้ำทับได้ "
                              "ข้อมูลของปี %1 ยังอยู่ครบตามเดิม")
            .arg(newYear)
            .arg(t.Setup.join(QStringLiteral(", ")));
    if (t.State == TClosingTarget::InUse)
        return QStringLiteral("ปี %1 มีรายการที่บันทึกไว้แล้ว %2 รายการ ไม่สามารถปิดบัญชีซ้ำทับได้ "
                              "ข้อมูลของปี %1 ยังอยู่ครบตามเดิม")
            .arg(newYear)
            .arg(t.Records);
    if (t.State == TClosingTarget::Replaceable && !db.Dialect().CanRenameDatabase())
        return QStringLiteral("ปี %1 มีฐานข้อมูลอยู่แล้วบนเครื่องแม่ข่าย ซึ่งไม่สามารถย้ายเก็บเป็นสำเนาได้ "
                              "ให้ผู้ดูแลระบบย้ายฐานข้อมูลปี %1 ออกก่อน จึงจะปิดบัญชีซ้ำได้")
            .arg(newYear);
    return QString();
}

TClosingSummary CloseYear(TDataUtil& db, int openYear, int newYear, const TClosingHeader& header,
                          const TClosingHooks& hooks) {
    // Nothing is booked into the year while its balances are carried.
    TYearWide year(db);
    const QString refused = CheckClosing(db, openYear, newYear);
    if (!refused.isEmpty()) throw OrvError(refused);
    // CheckClosing has inspected the year already; this second inspection supplies the state that
    // decides the drop and the replacement below.
    const TClosingTargetState target = InspectClosingTarget(db, newYear);
    {
        // Balances carried must be the true ones.
        const QList<TDifference> diffs = CheckConsistency(db, [](const QString&, int, int) {});
        if (!diffs.isEmpty())
            throw OrvError(QStringLiteral("ยอดเงินที่บันทึกไว้ในปี %1 ไม่ตรงกับการคำนวณใหม่ %2 รายการ "
                                          "ให้คำนวณยอดคงเหลือใหม่ก่อนปิดบัญชี")
                               .arg(openYear)
                               .arg(diffs.size()));
    }
    TClosedYear closed;
    {
        // One snapshot of the closed year; nothing is written to it.
        TTransaction read(db);
        closed = ReadClosedYear(db);
        read.Commit();
    }

    auto t = SameInstallation(db);
    const TDialect& dialect = t->Dialect();
    const QString name = TDatFrm::YearDatabaseName(newYear);
    const QString built = dialect.BuildName(name);
    // The build name equals the year's name on an engine that cannot rename databases. The year is
    // then built in place and never published.
    const bool inPlace = built == name;
    // A creator of the same year in another process (the desktop program
    // opening it) would drop or publish this build under its feet.
    TYearCreationLock lock(t->Path(), name);
    // What a closing that did not finish left behind is taken away first.
    if (inPlace ? target.State == TClosingTarget::Unfinished : t->DatabaseExists(built))
        dialect.DropFailedDatabase(*t, built);
    // A next year that is there already (without bookings of its own) is
    // replaced: no other session may have it open for writing, nor book
    // into it, until the new one is in its place.
    std::unique_ptr<TDataUtil> next = SameInstallation(db);
    std::optional<TYearWide> nextHeld;
    // Missing is the state returned for an absent year, so a next year is held only when
    // inspection found one and it still exists.
    if (target.State != TClosingTarget::Missing && next->DatabaseExists(name)) {
        next->SetDatabase(name);
        next->ConnectDB();
        nextHeld.emplace(*next);
    }
    bool created = false;
    TClosingSummary summary;
    // The layout's creation shows its progress too.
    t->SetProgress(bool(hooks.Progress));
    t->OnProgress = hooks.Progress;
    try {
        // created is set only after OpenDatabase has made the database from the schema script. The
        // failure path uses it to drop nothing it did not make.
        t->OpenDatabase(built, QString::fromLatin1(SchemaScriptResource), true);
        created = true;
        // The layout of the current program (the columns the copies need),
        // but none of the seeded lists.
        RunMigrations(*t);
        // Until the filling commits the year is marked as still being built.
        InsertRow(
            *t, QStringLiteral("TB_CONFIG"),
            {{"SECTOR", kSystem}, {"ITEMS", YearBuildingItem}, {"VALS", QStringLiteral("1")}});
        if (hooks.AfterLayout) hooks.AfterLayout(*t);
        {
            TTransaction tx(*t);
            {
                // The new year's history starts with the closing itself,
                // not with every row it carried.
                THistoryPause pause(*t);
                TFiller filler(*t, closed, header, newYear, hooks.Progress);
                summary = filler.Run();
            }
            // Recorded after the pause ends, so the closing is one history entry. The marker is
            // deleted in the same transaction, so the year becomes complete exactly when it
            // commits.
            RecordEvent(*t, QStringLiteral("closing"), QStringLiteral("ปิดบัญชีประจำปี"),
                        ClosingHistoryText(summary, openYear, newYear));
            Run(*t, QStringLiteral("DELETE FROM TB_CONFIG WHERE SECTOR=? AND ITEMS=?"),
                {kSystem, YearBuildingItem});
            tx.Commit();
        }
        // All connections to the build and to the old next year are closed before publishing
        // renames them.
        t->Disconnect();
        nextHeld.reset();
        next->Disconnect();
        if (!inPlace) {
            const bool replace = target.State != TClosingTarget::Missing;
            // A kept name is chosen only when an existing next year is replaced. It is cleared
            // again if publishing left nothing under it.
            if (replace) summary.Backup = KeptYearName(*t, name);
            dialect.PublishDatabase(*t, built, name, summary.Backup);
            // An empty schema under the year's name had nothing to keep.
            if (replace && !t->DatabaseExists(summary.Backup)) summary.Backup.clear();
        }
    } catch (...) {
        // The progress display is reset before cleanup, and the original exception is rethrown
        // whatever the cleanup does.
        if (hooks.Progress) hooks.Progress(QString(), 0, 0);
        try {
            nextHeld.reset();
            if (next->Connected()) next->Disconnect();
            if (t->Connected()) t->Disconnect();
            // Only what this closing made: built under the year's own name
            // (a server that cannot rename) it is dropped only once created here.
            if (created || (!inPlace && t->DatabaseExists(built)))
                dialect.DropFailedDatabase(*t, built);
        } catch (...) {
            // The marker keeps a year left behind from being opened.
        }
        throw;
    }
    if (hooks.Progress) hooks.Progress(QString(), 0, 0);
    return summary;
}
