/*
 * Brings a year database up to the current layout, fills an empty year with the default lists, and
 * describes the layout every year must have. RunMigrations adds each missing table from the column
 * lists below, each missing column, and then the lookup indexes. ExpectedLayout combines the
 * built-in schema script with those same table lists and with kAddedColumns. LayoutDifference
 * compares the engine's catalogue with that combination. RunMigrations spells its added columns
 * out itself and does not read kAddedColumns, so the two must be changed together.
 */
#include "schema.h"

#include "data/datautil.h"
#include "data/dialect.h"

#include <QFile>

#include <algorithm>

// Key of the System setting that marks a year whose building is unfinished.
const QString YearBuildingItem = QStringLiteral("Building");
const QString IncompleteYearMessage =
    QStringLiteral("ฐานข้อมูลของปีนี้สร้างจากการปิดบัญชีที่ยังไม่เสร็จ ไม่สามารถเปิดใช้งานได้ "
                   "ให้ปิดบัญชีปีก่อนหน้าใหม่อีกครั้ง");

namespace {

// Testing before adding is what lets RunMigrations run again on an up-to-date year without
// changing anything.
void AddIfMissing(TDataUtil& db, const QString& table, const QString& field, const QString& type) {
    if (!db.FieldExists(table, field)) db.AddField(table, field, type);
}

// Produces the lines the schema script runner reads for one table: "#N" followed by the table
// name, one column definition per line, then "#E". ID is not among the columns; ExpectedLayout
// counts an ID INTEGER for every table opened with #N.
QStringList TableScript(const QString& table, const QStringList& columns) {
    QStringList lines{QStringLiteral("#N") + table};
    lines += columns;
    lines << QStringLiteral("#E");
    return lines;
}

// The tables the migrations add, and the columns they add to others (kept
// in step with RunMigrations; a test compares a new year with the layout
// these make up).
const QStringList kBdDebtColumns{
    "R1ID_1 INTEGER",     "R2ID_1 INTEGER",      "R1NM_1 VARCHAR(200)", "R2NM_1 VARCHAR(200)",
    "R1ID_2 INTEGER",     "R2ID_2 INTEGER",      "R1NM_2 VARCHAR(200)", "R2NM_2 VARCHAR(200)",
    "BILLNO VARCHAR(20)", "BILLDATE VARCHAR(8)", "SCRIPT VARCHAR(200)", "CASH DECIMAL(10,4)",
    "PAYDATE VARCHAR(8)", "PAYNO VARCHAR(20)",   "TYPES INTEGER",       "BD1ID INTEGER",
    "BD2ID INTEGER",      "FLAGS INTEGER"};
const QStringList kChequeColumns{
    "DPID INTEGER",        "BKID INTEGER",         "BKNO VARCHAR(30)",    "BILLNO VARCHAR(20)",
    "BILLDATE VARCHAR(8)", "CHEQUENO VARCHAR(30)", "SCRIPT VARCHAR(200)", "PRICE DECIMAL(10,4)",
    "XMONTH INTEGER",      "XYEAR INTEGER",        "ACCEPT INTEGER",      "XFLAGS INTEGER",
    "FLAGS INTEGER"};
const QStringList k8500Columns{
    "R1ID INTEGER",         "R2ID INTEGER",        "BDID INTEGER",          "XDAY INTEGER",
    "XDATE VARCHAR(8)",     "EDATE VARCHAR(8)",    "BLNO INTEGER",          "NAME VARCHAR(150)",
    "POSIT VARCHAR(200)",   "UNITS VARCHAR(200)",  "PROVINCE VARCHAR(150)", "PURPOSE VARCHAR(250)",
    "FORTHAT VARCHAR(250)", "PRICE DECIMAL(10,4)", "DETAIL VARCHAR(250)",   "DATE1 VARCHAR(8)",
    "DATE2 VARCHAR(8)",     "DATE3 VARCHAR(8)",    "DATE4 VARCHAR(8)",      "FLAGS INTEGER"};
// The change history (data/history.h): one row a change, never edited.
const QStringList kHistoryColumns{
    "XWHEN VARCHAR(19)",      "OSUSER VARCHAR(60)",  "SESSIONID VARCHAR(80)",
    "OPCODE VARCHAR(30)",     "OPNAME VARCHAR(100)", "TABNAME VARCHAR(20)",
    "RECID INTEGER",          "LINEID INTEGER",      "R1ID INTEGER",
    "R2ID INTEGER",           "KIND INTEGER",        "OLDVALUES VARCHAR(4000)",
    "NEWVALUES VARCHAR(4000)"};
// A column that a migration adds to an existing table, written as its name, a space and its type.
struct AddedColumn {
    const char* table;
    const char* definition;
};
// Read only by ExpectedLayout, which adds an entry only when its table has no column of that name
// yet. It must name the same columns as the AddField calls in RunMigrations.
constexpr AddedColumn kAddedColumns[] = {
    {"TB_BUDGET", "MATNAME VARCHAR(150)"},   {"TB_RDETAIL", "SBALANCE DECIMAL(10,4)"},
    {"TB_RDETAIL", "RESERV1 INTEGER"},       {"TB_RDETAIL", "RESERV2 INTEGER"},
    {"TB_RDETAIL", "RESERV3 INTEGER"},       {"TB_RDETAIL", "RESERV4 INTEGER"},
    {"TB_DEBT", "BILLNO2 VARCHAR(20)"},      {"TB_DEPOSIT", "CHECKNO VARCHAR(20)"},
    {"TB_DEPOSIT", "USECHECK INTEGER"},      {"TB_DEPOSIT", "PAYCHECK INTEGER"},
    {"TB_BUDGET", "FLAGX INTEGER"},          {"TB_8500", "XDAY INTEGER"},
    {"TB_BDDEBT", "BD3ID INTEGER"},          {"TB_BDDEBT", "BD4ID INTEGER"},
    {"TB_RDETAIL", "SAMOUNT DECIMAL(10,4)"},
};

// Indexes on the columns the ledger looks rows up by. Without them every
// recomputation of one activity scans the whole ledger.
struct IndexDef {
    const char* name;
    const char* table;
    const char* columns;
};
// The columns text is passed as it stands to CreateIndex. Existence is tested by index name only,
// so changing the columns under an existing name does not rebuild that index.
constexpr IndexDef kIndexes[] = {
    {"IX_BUDGET_ACTIVITY", "TB_BUDGET", "R1ID, R2ID"}, {"IX_BUDGET_DATE", "TB_BUDGET", "BILLDATE"},
    {"IX_BUDGET_AMOUNT", "TB_BUDGET", "RESERV4"}, // finding lines by amount
    {"IX_DEPOSIT_BANK", "TB_DEPOSIT", "BKID"},         {"IX_DEPOSIT_LINE", "TB_DEPOSIT", "RESERV"},
    {"IX_REGIS2_MAIN", "TB_REGIS2", "R1ID"},           {"IX_HISTORY_LINE", "TB_HISTORY", "LINEID"},
    {"IX_HISTORY_WHEN", "TB_HISTORY", "XWHEN"},
};

// SeedLists uses this to seed a list only when its table has no rows at all.
qint64 RowCount(TDataUtil& db, const QString& table) {
    return db.ScalarValue(QStringLiteral("SELECT COUNT(*) FROM ") + table).toLongLong();
}

} // namespace

// The order of these lists is the record-number order that seeding produces. The entry at index 10
// becomes the parent of every seeded sub-activity.
const QStringList& SeedMainActivities() {
    static const QStringList list = {
        QStringLiteral("เงินอุดหนุนการจัดการศึกษาขั้นพื้นฐาน - รายหัว"),
        QStringLiteral("เงินอุดหนุนปัจจัยพื้นฐาน"),
        QStringLiteral("เงินอุดหนุนอาหารกลางวัน"),
        QStringLiteral("เงินอุดหนุนโรงเรียนในฝัน"),
        QStringLiteral("เงินอุดหนุนสนับสนุน อบต."),
        QStringLiteral("เงินอุดหนุนอื่น ๆ"),
        QStringLiteral("เงินรายได้แผ่นดิน"),
        QStringLiteral("เงินรับฝากประกันสัญญา"),
        QStringLiteral("เงินนอกงบประมาณอื่น ๆ"),
        QStringLiteral("เงินภาษีหัก ณ ที่จ่าย"),
        QStringLiteral("เงินรายได้สถานศึกษา"),
        QStringLiteral("เงินอุดหนุนโครงการเรียนฟรี 15 ปี อย่างมีคุณภาพ"),
        QStringLiteral("เงินนอกงบประมาณประกันสังคม"),
        QStringLiteral("เงินอุดหนุนนักเรียนประจำพักนอน"),
    };
    return list;
}

const QStringList& SeedSubActivities() {
    static const QStringList list = {
        QStringLiteral("บำรุงการศึกษา - ระดมทรัพยากร"),
        QStringLiteral("รายได้จากการหาประโยชน์ในทรัพย์สินฯ"),
        QStringLiteral("บริจาคไม่ระบุวัตถุประสงค์"),
        QStringLiteral("บริจาคค่าอาหารกลางวัน"),
        QStringLiteral("บริจาคทุนการศึกษา"),
        QStringLiteral("บริจาคเพื่อการเรียนการสอน"),
        QStringLiteral("บริจาคบำรุงอาคารสถานที่"),
        QStringLiteral("บริจาคค่าวัสดุ อุปกรณ์ ครุภัณฑ์"),
        QStringLiteral("เงินใช้จ่ายเพื่อกิจการอาหารกลางวัน"),
        QStringLiteral("เงินบำรุงลูกเสือ เนตรนารี ยุวกาชาด"),
        QStringLiteral("เงินจัดการเรียนการสอน 2 ภาษา"),
        QStringLiteral("เงินจัดการเรียนการสอนวิทย์-คณิตฯ"),
        QStringLiteral("เงินผ้าป่าการศึกษา"),
        QStringLiteral("เงินกองทุน"),
        QStringLiteral("เงินมูลนิธิ"),
        QStringLiteral("เงินอื่น ๆ"),
    };
    return list;
}

const QStringList& SeedCategories() {
    static const QStringList list = {
        QStringLiteral("ลูกจ้างชั่วคราว"),   QStringLiteral("ค่าตอบแทน"),     QStringLiteral("ค่าใช้สอย"),
        QStringLiteral("ค่าวัสดุ"),         QStringLiteral("ค่าสาธารณูปโภค"), QStringLiteral("ค่าครุภัณฑ์"),
        QStringLiteral("ค่าที่ดินสิ่งก่อสร้าง"),
    };
    return list;
}

// The steps run in a fixed order and each one tests before changing. Steps 5 and 10 test one
// column and then add all the columns of the step, so those columns are treated as arriving
// together.
void RunMigrations(TDataUtil& db) {
    // 1
    AddIfMissing(db, QStringLiteral("TB_BUDGET"), QStringLiteral("MATNAME"),
                 QStringLiteral("VARCHAR(150)"));
    // 2
    AddIfMissing(db, QStringLiteral("TB_RDETAIL"), QStringLiteral("SBALANCE"),
                 QStringLiteral("DECIMAL(10,4)"));
    // Each of the four columns is tested on its own.
    for (const char* f : {"RESERV1", "RESERV2", "RESERV3", "RESERV4"})
        AddIfMissing(db, QStringLiteral("TB_RDETAIL"), QString::fromLatin1(f),
                     QStringLiteral("INTEGER"));
    // 3
    if (!db.TableExists(QStringLiteral("TB_BDDEBT"))) {
        db.RunSchemaScript(TableScript(QStringLiteral("TB_BDDEBT"), kBdDebtColumns));
    }
    // 4
    AddIfMissing(db, QStringLiteral("TB_DEBT"), QStringLiteral("BILLNO2"),
                 QStringLiteral("VARCHAR(20)"));
    // 5: one test on CHECKNO for all three columns
    if (!db.FieldExists(QStringLiteral("TB_DEPOSIT"), QStringLiteral("CHECKNO"))) {
        db.AddField(QStringLiteral("TB_DEPOSIT"), QStringLiteral("CHECKNO"),
                    QStringLiteral("VARCHAR(20)"));
        db.AddField(QStringLiteral("TB_DEPOSIT"), QStringLiteral("USECHECK"),
                    QStringLiteral("INTEGER"));
        db.AddField(QStringLiteral("TB_DEPOSIT"), QStringLiteral("PAYCHECK"),
                    QStringLiteral("INTEGER"));
    }
    // 6
    if (!db.TableExists(QStringLiteral("TB_CHEQUE"))) {
        db.RunSchemaScript(TableScript(QStringLiteral("TB_CHEQUE"), kChequeColumns));
    }
    // 7
    AddIfMissing(db, QStringLiteral("TB_BUDGET"), QStringLiteral("FLAGX"),
                 QStringLiteral("INTEGER"));
    // 8
    if (!db.TableExists(QStringLiteral("TB_8500"))) {
        db.RunSchemaScript(TableScript(QStringLiteral("TB_8500"), k8500Columns));
    }
    // 9
    AddIfMissing(db, QStringLiteral("TB_8500"), QStringLiteral("XDAY"), QStringLiteral("INTEGER"));
    // 10
    if (!db.FieldExists(QStringLiteral("TB_BDDEBT"), QStringLiteral("BD3ID"))) {
        db.AddField(QStringLiteral("TB_BDDEBT"), QStringLiteral("BD3ID"),
                    QStringLiteral("INTEGER"));
        db.AddField(QStringLiteral("TB_BDDEBT"), QStringLiteral("BD4ID"),
                    QStringLiteral("INTEGER"));
    }
    // 11: each type's part of a state-revenue transfer of several types
    AddIfMissing(db, QStringLiteral("TB_RDETAIL"), QStringLiteral("SAMOUNT"),
                 QStringLiteral("DECIMAL(10,4)"));
    // 12: the change history
    if (!db.TableExists(QStringLiteral("TB_HISTORY"))) {
        db.RunSchemaScript(TableScript(QStringLiteral("TB_HISTORY"), kHistoryColumns));
    }
    // Lookup indexes (they change no data).
    for (const IndexDef& ix : kIndexes) {
        const QString name = QString::fromLatin1(ix.name), table = QString::fromLatin1(ix.table);
        if (!db.IndexExists(name)) db.CreateIndex(name, table, QString::fromLatin1(ix.columns));
    }
}

// All three lists are seeded in one transaction, so a failure leaves none of them half filled.
// Each table is seeded only when it is empty, so a year that has its own lists keeps them.
void SeedLists(TDataUtil& db) {
    TTransaction tx(db);
    // Stays 0 when TB_REGIS1 already had rows; sub-activities seeded in that case get R1ID 0.
    qint64 mainForSubs = 0;
    if (RowCount(db, QStringLiteral("TB_REGIS1")) == 0) {
        const QStringList& mains = SeedMainActivities();
        for (int i = 0; i < mains.size(); ++i) {
            // The record number the insert hands out: on a shared server
            // another client's insert may come between an insert and a look
            // at the table's counter.
            const qint64 id = db.InsertReturningId(QStringLiteral("TB_REGIS1"),
                                                   {QStringLiteral("RNAME"), QStringLiteral("CASH"),
                                                    QStringLiteral("BANK"), QStringLiteral("GOVEN"),
                                                    QStringLiteral("FLAGS")},
                                                   {mains[i], 0, 0, 0, 0});
            // Index 10 is the eleventh main activity, and every seeded sub-activity is placed
            // under its record number.
            if (i == 10) mainForSubs = id;
        }
    }
    if (RowCount(db, QStringLiteral("TB_REGIS2")) == 0) {
        for (const QString& name : SeedSubActivities()) {
            db.QueryExecSQL(
                QStringLiteral("INSERT INTO TB_REGIS2 (R1ID, RNAME, CASH, BANK, GOVEN, FLAGS) "
                               "VALUES (?, ?, 0, 0, 0, 0)"),
                {QVariant(qlonglong(mainForSubs)), name});
        }
    }
    if (RowCount(db, QStringLiteral("TB_MATH")) == 0) {
        for (const QString& name : SeedCategories())
            db.QueryExecSQL(
                QStringLiteral("INSERT INTO TB_MATH (MNAME, BALANCE, FLAGS) VALUES (?, 0, 0)"),
                {name});
    }
    // Without this Commit, the transaction's destructor rolls back every insert above.
    tx.Commit();
}

namespace {

// The kind of value a column type holds, the same on every engine: the
// script's Firebird types and the engines' catalogue names.
QString TypeFamily(const QString& type) {
    // Examples: "VARCHAR(20)" and "varchar" give text, "DECIMAL(10,4)" and "NUMERIC" give decimal,
    // and "INTEGER", "INT64", "BIGINT" and "SMALLINT" give integer. Any other type is compared by
    // its upper-cased, trimmed name.
    const QString t = type.trimmed().toUpper();
    if (t.startsWith(QLatin1String("VARCHAR")) || t.startsWith(QLatin1String("CHAR")) ||
        t.endsWith(QLatin1String("TEXT")) || t == QLatin1String("CSTRING"))
        return QStringLiteral("text");
    if (t.startsWith(QLatin1String("DECIMAL")) || t.startsWith(QLatin1String("NUMERIC")))
        return QStringLiteral("decimal");
    if (t.startsWith(QLatin1String("INT")) || t.endsWith(QLatin1String("INT")) ||
        t == QLatin1String("INTEGER"))
        return QStringLiteral("integer");
    return t;
}

void AddDefinition(TLayout& layout, const QString& table, const QString& definition) {
    const QString d = definition.trimmed();
    // Splits at the first space: "CASH DECIMAL(10,4)" gives the name CASH and the type
    // DECIMAL(10,4). Text with no space gives blank -1, so the whole text becomes both the name
    // and the type.
    const qsizetype blank = d.indexOf(u' ');
    layout[table].append({d.left(blank).toUpper(), d.mid(blank + 1).trimmed()});
}

} // namespace

const TLayout& ExpectedLayout() {
    static const TLayout layout = [] {
        TLayout l;
        // When the resource cannot be opened, the layout is empty for the rest of the run because
        // the static is set only once. LayoutDifference then reports no difference.
        QFile script(QString::fromLatin1(SchemaScriptResource));
        if (!script.open(QIODevice::ReadOnly | QIODevice::Text)) return l;
        QString table;
        // The script runner's reading: comments dropped, "#N" opens a
        // table, "#E" closes it, any other line is a column.
        for (QString line : QString::fromUtf8(script.readAll()).split(u'\n')) {
            line = line.trimmed();
            // Drops a // comment and everything after it on the line.
            if (const qsizetype c = line.indexOf(QLatin1String("//")); c >= 0)
                line = line.left(c).trimmed();
            if (line.isEmpty()) continue;
            if (line.startsWith(QLatin1String("#N"))) {
                table = line.mid(2).trimmed().toUpper();
                // Every table opened by #N is expected to have an ID INTEGER column, placed first.
                AddDefinition(l, table, QStringLiteral("ID INTEGER"));
            } else if (line.startsWith(QLatin1String("#E"))) {
                table.clear();
            } else if (!table.isEmpty()) {
                // Column lines outside a #N to #E block are ignored.
                AddDefinition(l, table, line);
            }
        }
        for (const auto& [name, columns] :
             {std::pair{"TB_BDDEBT", &kBdDebtColumns}, std::pair{"TB_CHEQUE", &kChequeColumns},
              std::pair{"TB_8500", &k8500Columns}, std::pair{"TB_HISTORY", &kHistoryColumns}}) {
            const QString t = QString::fromLatin1(name);
            // A table the script already defines keeps the script's columns; the list is used only
            // for tables that only the migrations create.
            if (l.contains(t)) continue;
            AddDefinition(l, t, QStringLiteral("ID INTEGER"));
            for (const QString& c : *columns)
                AddDefinition(l, t, c);
        }
        for (const AddedColumn& a : kAddedColumns) {
            const QString t = QString::fromLatin1(a.table), d = QString::fromLatin1(a.definition);
            // The name is the text before the first space. It is compared exactly against names
            // that AddDefinition has upper-cased.
            const QString name = d.section(u' ', 0, 0);
            bool known = false;
            for (const TLayoutColumn& c : l.value(t))
                known = known || c.name == name;
            if (!known) AddDefinition(l, t, d);
        }
        return l;
    }();
    return layout;
}

QString LayoutDifference(TDataUtil& db) {
    const TCatalogue& cat = db.Catalogue();
    // QMap runs through the tables in key order, so the difference reported is the first one in
    // table-name order.
    for (auto it = ExpectedLayout().constBegin(); it != ExpectedLayout().constEnd(); ++it) {
        if (!cat.HasTable(it.key())) return QStringLiteral("table %1 is missing").arg(it.key());
        const QList<TCatalogue::Column> columns = cat.tables.value(it.key());
        for (const TLayoutColumn& want : it.value()) {
            const auto found =
                std::find_if(columns.begin(), columns.end(), [&](const TCatalogue::Column& c) {
                    // Column names match regardless of case, since the catalogue may spell them
                    // differently.
                    return c.name.compare(want.name, Qt::CaseInsensitive) == 0;
                });
            if (found == columns.end())
                return QStringLiteral("column %1.%2 is missing").arg(it.key(), want.name);
            // Only the kind of value is compared, not length or precision: VARCHAR(150) against
            // VARCHAR(200) is no difference.
            if (TypeFamily(found->type) != TypeFamily(want.type))
                return QStringLiteral("column %1.%2 is %3, not %4")
                    .arg(it.key(), want.name, found->type, want.type);
        }
    }
    return QString();
}
