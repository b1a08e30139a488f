/*
 * Keeps the change history: a caller passes HistorySnapshot texts to RecordChange, which checks
 * that the table is tracked and recording is on, finds the ledger line and activity the row
 * belongs to, and inserts one row tagged with user, session and the current operation.
 * THistoryOperation and THistoryPause change that per-database state only while they are in scope,
 * and RecordChange reads it at each write. ReadHistory turns a filter into a parameterised query.
 * SnapshotValues, ChangedColumns, HistoryDescription and HistoryCsv turn the stored entries back
 * into text for display and export.
 */
#include "data/history.h"

#include "common/money.h"
#include "data/datautil.h"
#include "data/dialect.h"
#include "data/query.h"
#include "data/schema.h"

#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSysInfo>
#include <QUuid>

#include <pwd.h>
#include <unistd.h>

namespace {

// A lineColumn of "ID" means the row is itself the ledger line, so RecordChange uses the row's own
// id as its line.
struct TTracked {
    const char* table;
    const char* lineColumn; // the ledger line a row belongs to
    const char* word;       // what a user calls its records
};
// The ledger and the side records its lines own.
const TTracked kTracked[] = {
    {"TB_BUDGET", "ID", "รายการรับจ่าย"},         {"TB_DEPOSIT", "RESERV", "สมุดบัญชีธนาคาร"},
    {"TB_DEBT", "RESERV", "ลูกหนี้เงินยืม"},         {"TB_DOCUMENT", "BID", "ส่งใช้เงินยืม"},
    {"TB_GOVEN", "RESERV", "เงินฝากต้นสังกัด"},     {"TB_INSURE", "BID", "เงินประกันสัญญา"},
    {"TB_RDETAIL", "RESERV1", "เงินรายได้แผ่นดิน"}, {"TB_BDDEBT", "BD1ID", "ยืมเงินระหว่างกิจกรรม"},
    {"TB_8500", "BDID", "สัญญายืมเงิน"},
};

// A linear, case-insensitive scan. A nullptr means the table is not recorded, for both
// IsHistoryTable and RecordChange.
const TTracked* Tracked(const QString& table) {
    for (const TTracked& t : kTracked)
        if (table.compare(QLatin1String(t.table), Qt::CaseInsensitive) == 0) return &t;
    return nullptr;
}

// Running balances the ledger's walks recompute after every change: the
// history keeps what the user changed, not every balance that shifted.
bool IsRunningBalance(const QString& table, const QString& column) {
    // Only the table name is uppercased; HistorySnapshot already passes uppercased column names.
    const QString t = table.toUpper();
    if (t == QLatin1String("TB_BUDGET"))
        return column == QLatin1String("CASH") || column == QLatin1String("BANK") ||
               column == QLatin1String("GOVEN");
    if (t == QLatin1String("TB_DEPOSIT") || t == QLatin1String("TB_DOCUMENT") ||
        t == QLatin1String("TB_RDETAIL"))
        return column == QLatin1String("BALANCE") || column == QLatin1String("SBALANCE");
    return false;
}

// An empty code means no operation is named. Pauses counts the THistoryPause guards alive on the
// database, so nested pauses stack.
struct TState {
    QString code, caption;
    int pauses = 0;
};
// Per open database: the operation under way and the pauses. Guards are
// scoped, so an entry lives no longer than the database it names.
QHash<const TDataUtil*, TState>& States() {
    // Keyed by the database object's address. An entry appears on the first guard and is erased
    // when neither an operation nor a pause holds it.
    static QHash<const TDataUtil*, TState> states;
    return states;
}

QString JsonValueText(const QJsonValue& v) {
    // QJsonDocument only serialises arrays and objects, so the value is wrapped in a one-element
    // array and the brackets are cut off. For example, the string abc becomes ["abc"], and then
    // "abc" with its quotes kept.
    const QByteArray a = QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(a.mid(1, a.size() - 2));
}

QString AmountText(const QVariant& v) {
    const Money m = Money::fromSqlValue(v);
    // An amount that rounding to two places leaves unchanged is written with two places. A finer
    // one is written in full, so the snapshot stays exact.
    return m.rounded(2) == m ? m.toFixedString(2) : m.toPlainString();
}

qint64 NumberIn(const QJsonObject& o, const char* column) {
    const QJsonValue v = o.value(QLatin1String(column));
    // Only JSON numbers count. A string, null or missing column gives 0, which RecordChange treats
    // as no line or activity.
    return v.isDouble() ? qint64(v.toDouble()) : 0;
}

QString ValueText(const QJsonValue& v) {
    if (v.isNull() || v.isUndefined()) return QString();
    // Snapshots hold whole numbers as doubles, so they print without a fraction. Amounts are
    // strings and pass through unchanged.
    if (v.isDouble()) return QString::number(qint64(v.toDouble()));
    return v.toString();
}

// The order must match the indices ReadHistory reads, 0 to 13.
const char* kColumns =
    "ID, XWHEN, OSUSER, SESSIONID, OPCODE, OPNAME, TABNAME, RECID, LINEID, R1ID, R2ID, KIND, "
    "OLDVALUES, NEWVALUES";

void Insert(TDataUtil& db, const QString& table, qint64 id, qint64 line, qint64 main, qint64 sub,
            int kind, const QString& before, const QString& after, const QString& code,
            const QString& caption) {
    // The local time is stored as text in a fixed format that HistoryTimeText parses and
    // ReadHistory's date filter compares as strings.
    InsertRow(db, QString::fromLatin1(HistoryTable),
              {{QStringLiteral("XWHEN"),
                QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))},
               {QStringLiteral("OSUSER"), HistoryUser()},
               {QStringLiteral("SESSIONID"), HistorySession()},
               {QStringLiteral("OPCODE"), code},
               {QStringLiteral("OPNAME"), caption},
               {QStringLiteral("TABNAME"), table.toUpper()},
               {QStringLiteral("RECID"), qlonglong(id)},
               {QStringLiteral("LINEID"), qlonglong(line)},
               {QStringLiteral("R1ID"), qlonglong(main)},
               {QStringLiteral("R2ID"), qlonglong(sub)},
               {QStringLiteral("KIND"), kind},
               {QStringLiteral("OLDVALUES"), before},
               {QStringLiteral("NEWVALUES"), after}});
}

// A pause blocks recording. Without one, a year whose database lacks the history table still
// records nothing.
bool Recording(TDataUtil& db) {
    const auto it = States().constFind(&db);
    if (it != States().constEnd() && it->pauses > 0) return false;
    return db.TableExists(QString::fromLatin1(HistoryTable));
}

} // namespace

QString HistoryKindWord(int kind) {
    switch (kind) {
    case hkInsert:
        return QStringLiteral("เพิ่ม");
    case hkEdit:
        return QStringLiteral("แก้ไข");
    case hkDelete:
        return QStringLiteral("ลบ");
    default:
        return QStringLiteral("ดำเนินการ");
    }
}

bool IsHistoryTable(const QString& table) {
    return Tracked(table) != nullptr;
}

QString HistoryTableWord(const QString& table) {
    const TTracked* t = Tracked(table);
    return t ? QString::fromUtf8(t->word) : QString();
}

// The year is shifted by 543 to the Buddhist era: "2026-12-17 16:40:05" becomes "17/12/2569
// 16:40:05". Text that does not parse is returned as given.
QString HistoryTimeText(const QString& when) {
    const QDateTime t = QDateTime::fromString(when, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!t.isValid()) return when;
    return QStringLiteral("%1/%2/%3 %4")
        .arg(t.date().day(), 2, 10, QLatin1Char('0'))
        .arg(t.date().month(), 2, 10, QLatin1Char('0'))
        .arg(t.date().year() + 543)
        .arg(t.time().toString(QStringLiteral("HH:mm:ss")));
}

// Indexing creates the entry if needed. Only a guard that finds no code claims it, so the
// outermost operation names every change made inside it. An empty code claims nothing, leaving the
// name to a later guard.
THistoryOperation::THistoryOperation(TDataUtil& db, const QString& code, const QString& caption)
    : m_db(db) {
    TState& s = States()[&db];
    if (s.code.isEmpty()) {
        s.code = code;
        s.caption = caption;
        m_outer = true;
    }
}

// Only the guard that named the operation clears it. The entry survives while a pause still counts
// on it.
THistoryOperation::~THistoryOperation() {
    auto it = States().find(&m_db);
    if (it == States().end() || !m_outer) return;
    it->code.clear();
    it->caption.clear();
    if (it->pauses == 0) States().erase(it);
}

THistoryPause::THistoryPause(TDataUtil& db) : m_db(db) {
    ++States()[&db].pauses;
}

THistoryPause::~THistoryPause() {
    auto it = States().find(&m_db);
    if (it == States().end()) return;
    // The entry goes once the last pause ends, unless an operation still names itself there.
    if (--it->pauses <= 0 && it->code.isEmpty()) States().erase(it);
}

QString HistoryUser() {
    // The account the process runs as; the environment only where the
    // system has no name for it.
    if (const passwd* pw = ::getpwuid(::geteuid()); pw && pw->pw_name && *pw->pw_name)
        return QString::fromLocal8Bit(pw->pw_name);
    // The environment is tried in this order only when the password database has no name for the
    // effective user.
    for (const char* name : {"USER", "LOGNAME", "USERNAME"}) {
        const QString v = qEnvironmentVariable(name).trimmed();
        if (!v.isEmpty()) return v;
    }
    return QStringLiteral("?");
}

QString HistorySession() {
    // Computed once per process, on the first call: the host name, a slash and the first 8
    // characters of a random UUID.
    static const QString session = QSysInfo::machineHostName() + u'/' +
                                   QUuid::createUuid().toString(QUuid::WithoutBraces).left(8);
    return session;
}

QString HistorySnapshot(TDataUtil& db, const QString& table, qint64 id) {
    QSqlQuery q =
        Select(db, QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" WHERE ID=?"),
               {qlonglong(id)});
    if (!q.next()) return QString();
    const TCatalogue& cat = db.Catalogue();
    const QSqlRecord rec = q.record();
    QStringList parts;
    for (int i = 0; i < rec.count(); ++i) {
        const QString name = rec.fieldName(i).toUpper();
        // ID is left out because RECID already holds it.
        if (name == QLatin1String("ID") || IsRunningBalance(table, name)) continue;
        const QVariant v = q.value(i);
        // The catalogue decides the form. Text columns are trimmed, DECIMAL and NUMERIC columns
        // become exact amount text, and anything else, including a column the catalogue does not
        // know, becomes a whole number.
        const TCatalogue::Column* c = cat.FindColumn(table, name);
        const QString type = c ? c->type : QString();
        QJsonValue j;
        if (v.isNull())
            j = QJsonValue::Null;
        else if (c && c->text)
            j = v.toString().trimmed();
        else if (type.startsWith(QLatin1String("DECIMAL")) ||
                 type.startsWith(QLatin1String("NUMERIC")))
            j = AmountText(v);
        else
            j = double(v.toLongLong());
        // The JSON is built by hand because QJsonObject sorts its keys. This way the keys keep the
        // record's column order.
        parts << JsonValueText(name) + u':' + JsonValueText(j);
    }
    return u'{' + parts.join(u',') + u'}';
}

void RecordChange(TDataUtil& db, const QString& table, qint64 id, THistoryKind kind,
                  const QString& before, const QString& after) {
    const TTracked* t = Tracked(table);
    if (!t || !Recording(db)) return;
    // The comparison is on the text, so an edit counts as no change only when the snapshot texts
    // are identical.
    if (kind == hkEdit && before == after) return;
    const QJsonObject o =
        QJsonDocument::fromJson((after.isEmpty() ? before : after).toUtf8()).object();
    qint64 line =
        QLatin1String(t->lineColumn) == QLatin1String("ID") ? id : NumberIn(o, t->lineColumn);
    if (line < 0) line = 0;
    qint64 main = 0, sub = 0;
    // The activity comes from the row's own R1ID/R2ID, then from R1ID_1/R2ID_1, and otherwise from
    // the ledger line's TB_BUDGET row. It stays 0 when none of these is available.
    if (o.contains(QLatin1String("R1ID"))) {
        main = NumberIn(o, "R1ID");
        sub = NumberIn(o, "R2ID");
    } else if (o.contains(QLatin1String("R1ID_1"))) {
        main = NumberIn(o, "R1ID_1");
        sub = NumberIn(o, "R2ID_1");
    } else if (line > 0) {
        QSqlQuery q = Select(db, QStringLiteral("SELECT R1ID, R2ID FROM TB_BUDGET WHERE ID=?"),
                             {qlonglong(line)});
        if (q.next()) {
            main = q.value(0).toLongLong();
            sub = q.value(1).toLongLong();
        }
    }
    // With no guard alive, value() gives an empty state, so the row carries no operation.
    const TState s = States().value(&db);
    Insert(db, table, id, line, main, sub, kind, before, after, s.code, s.caption);
}

void RecordEvent(TDataUtil& db, const QString& code, const QString& caption, const QString& text) {
    // Unlike RecordChange, this ignores pauses. An event is still written while row recording is
    // paused.
    if (!db.TableExists(QString::fromLatin1(HistoryTable))) return;
    Insert(db, QString(), 0, 0, 0, 0, hkEvent, QString(), text, code, caption);
}

QList<THistoryEntry> ReadHistory(TDataUtil& db, const THistoryFilter& f) {
    QList<THistoryEntry> out;
    if (!db.TableExists(QString::fromLatin1(HistoryTable))) return out;
    QStringList where;
    QVariantList params;
    // The ISO date is compared as text against XWHEN. "2026-12-17" sorts before any time on that
    // day.
    if (f.From.isValid()) {
        where << QStringLiteral("XWHEN >= ?");
        params << f.From.toString(Qt::ISODate);
    }
    if (f.To.isValid()) {
        where << QStringLiteral("XWHEN < ?");
        // To is inclusive through the next-day bound. With To set to 2026-12-17, the filter is
        // XWHEN < "2026-12-18", which keeps entries at 23:59:59 on the 17th.
        params << f.To.addDays(1).toString(Qt::ISODate);
    }
    if (!f.User.isEmpty()) {
        where << QStringLiteral("OSUSER = ?");
        params << f.User;
    }
    if (f.Main > 0) {
        where << QStringLiteral("R1ID = ?");
        params << qlonglong(f.Main);
        // Sub only narrows when Main is set, and -1 keeps every sub-activity.
        if (f.Sub >= 0) {
            where << QStringLiteral("R2ID = ?");
            params << qlonglong(f.Sub);
        }
    }
    if (f.Line > 0) {
        where << QStringLiteral("LINEID = ?");
        params << qlonglong(f.Line);
    }
    QSqlQuery q = Select(
        db,
        QStringLiteral("SELECT %1 FROM %2%3 ORDER BY ID ASC")
            .arg(QLatin1String(kColumns), QLatin1String(HistoryTable),
                 where.isEmpty() ? QString()
                                 : QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "))),
        params);
    auto text = [&](int i) { return q.value(i).toString().trimmed(); };
    // A NULL column reads as 0.
    auto number = [&](int i) { return q.value(i).isNull() ? 0 : q.value(i).toLongLong(); };
    while (q.next()) {
        THistoryEntry e;
        e.Id = number(0);
        e.When = text(1);
        e.User = text(2);
        e.Session = text(3);
        e.OpCode = text(4);
        e.OpName = text(5);
        e.Table = text(6);
        e.Record = number(7);
        e.Line = number(8);
        e.Main = number(9);
        e.Sub = number(10);
        e.Kind = int(number(11));
        e.Before = text(12);
        e.After = text(13);
        out << e;
    }
    return out;
}

QStringList HistoryUsers(TDataUtil& db) {
    QStringList users;
    if (!db.TableExists(QString::fromLatin1(HistoryTable))) return users;
    QSqlQuery q = Select(db, QStringLiteral("SELECT DISTINCT OSUSER FROM %1 ORDER BY OSUSER")
                                 .arg(QLatin1String(HistoryTable)));
    while (q.next())
        users << q.value(0).toString().trimmed();
    return users;
}

QList<QPair<QString, QString>> SnapshotValues(const QString& table, const QString& snapshot) {
    QList<QPair<QString, QString>> out;
    if (snapshot.isEmpty()) return out;
    QJsonObject o = QJsonDocument::fromJson(snapshot.toUtf8()).object();
    // Columns come in ExpectedLayout order first. take() removes them, so what is left is appended
    // in QJsonObject's sorted key order.
    for (const TLayoutColumn& c : ExpectedLayout().value(table.toUpper())) {
        if (!o.contains(c.name)) continue;
        out.append({c.name, ValueText(o.take(c.name))});
    }
    for (auto it = o.constBegin(); it != o.constEnd(); ++it)
        out.append({it.key(), ValueText(it.value())});
    return out;
}

QStringList ChangedColumns(const THistoryEntry& e) {
    QStringList changed;
    const auto before = SnapshotValues(e.Table, e.Before), after = SnapshotValues(e.Table, e.After);
    QHash<QString, QString> old;
    for (const auto& [name, value] : before)
        old.insert(name, value);
    for (const auto& [name, value] : after)
        if (e.Kind != hkEdit || old.value(name) != value) changed << name;
    if (e.Kind == hkDelete)
        for (const auto& p : before)
            changed << p.first;
    return changed;
}

QString HistoryDescription(const THistoryEntry& e) {
    // An event's text is stored in NEWVALUES.
    if (e.Kind == hkEvent) return e.After;
    QStringList parts;
    if (e.Kind == hkEdit) {
        QHash<QString, QString> old;
        for (const auto& [name, value] : SnapshotValues(e.Table, e.Before))
            old.insert(name, value);
        for (const auto& [name, value] : SnapshotValues(e.Table, e.After))
            if (old.value(name) != value)
                parts << QStringLiteral("%1: %2 → %3").arg(name, old.value(name), value);
    } else {
        for (const auto& [name, value] :
             SnapshotValues(e.Table, e.Kind == hkDelete ? e.Before : e.After))
            if (!value.isEmpty() && value != QLatin1String("0") && value != QLatin1String("0.00"))
                parts << QStringLiteral("%1: %2").arg(name, value);
    }
    return parts.join(QStringLiteral("; "));
}

namespace {
QString CsvField(const QString& text) {
    // Only fields containing a comma, a quote or a line break are quoted, and inner quotes are
    // doubled: a"b becomes "a""b".
    if (!text.contains(u',') && !text.contains(u'"') && !text.contains(u'\n') &&
        !text.contains(u'\r'))
        return text;
    QString t = text;
    t.replace(QLatin1String("\""), QLatin1String("\"\""));
    return u'"' + t + u'"';
}

// The CSV uses these English codes instead of the Thai words. Any unknown kind is written as
// event.
const char* KindCode(int kind) {
    switch (kind) {
    case hkInsert:
        return "insert";
    case hkEdit:
        return "edit";
    case hkDelete:
        return "delete";
    default:
        return "event";
    }
}
} // namespace

QString HistoryCsv(const QList<THistoryEntry>& entries) {
    QString out = QStringLiteral(
        "id,time,user,session,operation,caption,table,record,line,main,sub,kind,before,after\n");
    for (const THistoryEntry& e : entries) {
        const QStringList fields = {QString::number(e.Id),
                                    e.When,
                                    e.User,
                                    e.Session,
                                    e.OpCode,
                                    e.OpName,
                                    e.Table,
                                    QString::number(e.Record),
                                    QString::number(e.Line),
                                    QString::number(e.Main),
                                    QString::number(e.Sub),
                                    QString::fromLatin1(KindCode(e.Kind)),
                                    e.Before,
                                    e.After};
        QStringList cells;
        for (const QString& f : fields)
            cells << CsvField(f);
        out += cells.join(u',') + u'\n';
    }
    return out;
}
