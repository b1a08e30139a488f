/*
 * Builds a year's layout step by step on a new scratch database and checks each step: the base
 * schema script read from its resource, the migrations that add the later tables, columns and
 * indexes, and the seeding of the three lists. Every test starts from the same empty database made
 * in init and runs the steps in the order the program does: script, then RunMigrations, then
 * SeedLists. Layout turns the result into a comparable text fingerprint read from Firebird's
 * system tables, which the idempotence, expected-layout and difference checks compare against.
 * LayoutDifference is checked on a correct year and on years damaged on purpose.
 */
#include "data/datautil.h"
#include "data/schema.h"
#include "support/testsupport.h"

#include <QFile>
#include <QSqlQuery>
#include <QTest>
#include <QTextStream>

namespace {

// Reads the schema script resource one line per list entry. If the resource cannot be opened, the
// list comes back empty and the tests that run it fail on their table checks instead.
QStringList BaseScript() {
    QFile f(QString::fromLatin1(SchemaScriptResource));
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return {};
    QStringList lines;
    QTextStream ts(&f);
    while (!ts.atEnd())
        lines << ts.readLine();
    return lines;
}

// Every user table with its columns, in order: a fingerprint of the layout.
QStringList Layout(TDataUtil& db) {
    // Columns come first, as "TABLE.COLUMN", sorted by table and then by column position, so a
    // column moved within a table changes the fingerprint. Index lines follow, as "TABLE index
    // NAME". RDB$SYSTEM_FLAG=0 keeps Firebird's own tables and indexes out.
    QStringList out;
    QSqlQuery q = db.NewQuery();
    q.exec("SELECT TRIM(r.RDB$RELATION_NAME), TRIM(f.RDB$FIELD_NAME) FROM RDB$RELATIONS r "
           "JOIN RDB$RELATION_FIELDS f ON f.RDB$RELATION_NAME=r.RDB$RELATION_NAME "
           "WHERE r.RDB$SYSTEM_FLAG=0 ORDER BY 1, f.RDB$FIELD_POSITION");
    while (q.next())
        out << q.value(0).toString() + "." + q.value(1).toString();
    q.exec("SELECT TRIM(RDB$RELATION_NAME) || ' index ' || TRIM(RDB$INDEX_NAME) FROM RDB$INDICES "
           "WHERE RDB$SYSTEM_FLAG=0 ORDER BY 1");
    while (q.next())
        out << q.value(0).toString();
    return out;
}

// The first column of every row the statement returns, as text and in the statement's order.
QStringList Names(TDataUtil& db, const QString& sql) {
    QStringList out;
    QSqlQuery q = db.NewQuery();
    q.exec(sql);
    while (q.next())
        out << q.value(0).toString();
    return out;
}

} // namespace

// Each test gets its own folder and its own newly created database, so no test sees what another
// one built or seeded.
class TstSchema : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void baseScriptCreatesBaseTables();
    void migrationsAddEverythingAndKeepData();
    void secondRunChangesNothing();
    void seedsTheLists();
    void seedsMainOnlyWhenSubsExist();
    void depositTestIsOnChequeNumberAlone();
    void expectedLayoutIsWhatOpeningMakes();
    void layoutDifferences_data();
    void layoutDifferences();

private:
    std::unique_ptr<TestFolder> m_dir;
    std::unique_ptr<TDataUtil> m_db;
};

// The true argument asks OpenDatabase to create the database, so every test starts from an empty
// one named OLD.
void TstSchema::init() {
    m_dir = std::make_unique<TestFolder>();
    m_db = MakeDataUtil(m_dir->path());
    QVERIFY(m_db->OpenDatabase("OLD", QString(), true));
}

// The database object is released before the folder it was opened in.
void TstSchema::cleanup() {
    m_db.reset();
    m_dir.reset();
}

// The base script alone, with no migrations run after it.
void TstSchema::baseScriptCreatesBaseTables() {
    m_db->RunSchemaScript(BaseScript());
    for (const char* t : {"TB_BUDGET", "TB_REGIS1", "TB_REGIS2", "TB_MATH", "TB_BANK", "TB_DEPOSIT",
                          "TB_DEBT", "TB_DOCUMENT", "TB_GOVEN", "TB_INSURE", "TB_RREWD",
                          "TB_RDETAIL", "TB_CONFIG", "TB_CASH", "TB_ACCOUNT"})
        QVERIFY2(m_db->TableExists(t), t);
    // These three tables exist only once the migrations have run.
    for (const char* t : {"TB_BDDEBT", "TB_CHEQUE", "TB_8500"})
        QVERIFY2(!m_db->TableExists(t), t);
    // Migrated columns are not part of the base layout.
    QVERIFY(!m_db->FieldExists("TB_BUDGET", "MATNAME"));
    QVERIFY(!m_db->FieldExists("TB_DEPOSIT", "CHECKNO"));
    // TB_BUDGET.RESERV4 belongs to the base layout, unlike TB_RDETAIL.RESERV4, which a migration
    // adds.
    QVERIFY(m_db->FieldExists("TB_BUDGET", "RESERV4"));
    // Every seeded name fits its column.
    int longest = 0;
    for (const QStringList* l : {&SeedMainActivities(), &SeedSubActivities(), &SeedCategories()})
        for (const QString& s : *l)
            longest = std::max(longest, int(s.size()));
    // Lengths are counted in QString code units over all three seed lists. A longer seed name
    // changes this number, and the column it goes into then has to be checked as well.
    QCOMPARE(longest, 46);
}

// A row with Thai text is stored before the migrations run, so the test shows that altering the
// tables keeps existing data.
void TstSchema::migrationsAddEverythingAndKeepData() {
    m_db->RunSchemaScript(BaseScript());
    m_db->QueryExecSQL(
        "INSERT INTO TB_BUDGET (R1ID, R2ID, SCRIPT, RECEIVE, FLAGS) VALUES (1, 0, ?, 5, 1)",
        {QStringLiteral("รับเงิน")});
    RunMigrations(*m_db);
    const QStringList layout = Layout(*m_db);
    for (const char* c : {"TB_BUDGET.MATNAME",
                          "TB_BUDGET.FLAGX",
                          "TB_RDETAIL.SBALANCE",
                          "TB_RDETAIL.RESERV1",
                          "TB_RDETAIL.RESERV4",
                          "TB_RDETAIL.SAMOUNT",
                          "TB_DEBT.BILLNO2",
                          "TB_DEPOSIT.CHECKNO",
                          "TB_DEPOSIT.USECHECK",
                          "TB_DEPOSIT.PAYCHECK",
                          "TB_BDDEBT.BD1ID",
                          "TB_BDDEBT.BD3ID",
                          "TB_BDDEBT.BD4ID",
                          "TB_CHEQUE.CHEQUENO",
                          "TB_8500.XDAY",
                          "TB_8500.DETAIL",
                          "TB_BUDGET index IX_BUDGET_ACTIVITY",
                          "TB_BUDGET index IX_BUDGET_DATE",
                          "TB_BUDGET index IX_BUDGET_AMOUNT",
                          "TB_DEPOSIT index IX_DEPOSIT_BANK",
                          "TB_DEPOSIT index IX_DEPOSIT_LINE",
                          "TB_REGIS2 index IX_REGIS2_MAIN"})
        QVERIFY2(layout.contains(QString::fromLatin1(c)), c);
    // The borrowing table has exactly its columns, the two later ones last.
    QStringList bd;
    for (const QString& s : layout)
        if (s.startsWith("TB_BDDEBT.")) bd << s.mid(10);
    // Exact order matters here: the migrated BD3ID and BD4ID follow FLAGS at the end of the table.
    QCOMPARE(bd,
             (QStringList{"ID",     "R1ID_1", "R2ID_1", "R1NM_1",   "R2NM_1", "R1ID_2", "R2ID_2",
                          "R1NM_2", "R2NM_2", "BILLNO", "BILLDATE", "SCRIPT", "CASH",   "PAYDATE",
                          "PAYNO",  "TYPES",  "BD1ID",  "BD2ID",    "FLAGS",  "BD3ID",  "BD4ID"}));
    QCOMPARE(m_db->ScalarValue("SELECT SCRIPT FROM TB_BUDGET WHERE ID=1").toString(),
             QStringLiteral("รับเงิน"));
    // The borrowing table is new and holds no row, so its numbering starts at zero.
    QCOMPARE(m_db->GetSequence("TB_BDDEBT"), qint64(0));
}

// The script, migrations and seeding run twice in a row; the second pass must find everything
// already in place and leave the layout and the seeded lists unchanged.
void TstSchema::secondRunChangesNothing() {
    m_db->RunSchemaScript(BaseScript());
    RunMigrations(*m_db);
    SeedLists(*m_db);
    const QStringList layout = Layout(*m_db);
    const QStringList mains = Names(*m_db, "SELECT ID || ':' || RNAME FROM TB_REGIS1 ORDER BY ID");
    m_db->RunSchemaScript(BaseScript());
    RunMigrations(*m_db);
    SeedLists(*m_db);
    QCOMPARE(Layout(*m_db), layout);
    QCOMPARE(Names(*m_db, "SELECT ID || ':' || RNAME FROM TB_REGIS1 ORDER BY ID"), mains);
    // The counts stay at 16 and 7 after the second SeedLists, so seeding does not add the lists a
    // second time.
    QCOMPARE(m_db->ScalarValue("SELECT COUNT(*) FROM TB_REGIS2").toInt(), 16);
    QCOMPARE(m_db->ScalarValue("SELECT COUNT(*) FROM TB_MATH").toInt(), 7);
}

// Seeding into a year that has no lists yet.
void TstSchema::seedsTheLists() {
    m_db->RunSchemaScript(BaseScript());
    RunMigrations(*m_db);
    SeedLists(*m_db);
    QCOMPARE(Names(*m_db, "SELECT RNAME FROM TB_REGIS1 ORDER BY ID"), SeedMainActivities());
    // Numbering starts at 1, not 0.
    QCOMPARE(Names(*m_db, "SELECT ID FROM TB_REGIS1 ORDER BY ID").first(), QStringLiteral("1"));
    QCOMPARE(m_db->ScalarValue("SELECT RNAME FROM TB_REGIS1 WHERE ID=7").toString(),
             QStringLiteral("เงินรายได้แผ่นดิน"));
    QCOMPARE(m_db->ScalarValue("SELECT RNAME FROM TB_REGIS1 WHERE ID=8").toString(),
             QStringLiteral("เงินรับฝากประกันสัญญา"));
    QCOMPARE(Names(*m_db, "SELECT RNAME FROM TB_REGIS2 ORDER BY ID"), SeedSubActivities());
    // All sub-activities hang under main activity 11 when both lists are seeded together.
    QCOMPARE(Names(*m_db, "SELECT DISTINCT R1ID FROM TB_REGIS2"), QStringList{"11"});
    QCOMPARE(Names(*m_db, "SELECT MNAME FROM TB_MATH ORDER BY ID"), SeedCategories());
    QCOMPARE(
        m_db->ScalarValue(
                "SELECT COUNT(*) FROM TB_REGIS1 WHERE CASH=0 AND BANK=0 AND GOVEN=0 AND FLAGS=0")
            .toInt(),
        14);
    QCOMPARE(m_db->ScalarValue("SELECT COUNT(*) FROM TB_MATH WHERE BALANCE=0 AND FLAGS=0").toInt(),
             7);
}

// A year that already has one sub-activity of its own still gets the main list, but its
// sub-activity list is left alone.
void TstSchema::seedsMainOnlyWhenSubsExist() {
    m_db->RunSchemaScript(BaseScript());
    RunMigrations(*m_db);
    m_db->QueryExecSQL("INSERT INTO TB_REGIS2 (R1ID, RNAME, CASH, BANK, GOVEN, FLAGS) VALUES (3, "
                       "'own', 0, 0, 0, 0)");
    SeedLists(*m_db);
    QCOMPARE(m_db->ScalarValue("SELECT COUNT(*) FROM TB_REGIS1").toInt(), 14);
    QCOMPARE(Names(*m_db, "SELECT RNAME FROM TB_REGIS2"), QStringList{"own"});

    // Sub-activities seeded into a year whose main list was already there
    // hang under main activity 0.
    m_db->QueryExecSQL("DELETE FROM TB_REGIS2");
    SeedLists(*m_db);
    // With the main list already present, the seeded sub-activities get R1ID 0 instead of 11.
    QCOMPARE(Names(*m_db, "SELECT DISTINCT R1ID FROM TB_REGIS2"), QStringList{"0"});
    QCOMPARE(m_db->ScalarValue("SELECT COUNT(*) FROM TB_REGIS2").toInt(), 16);
}

// A year that already has CHECKNO gets neither USECHECK nor PAYCHECK from the migrations. The
// decision for all three deposit columns rests on CHECKNO alone.
void TstSchema::depositTestIsOnChequeNumberAlone() {
    m_db->RunSchemaScript(BaseScript());
    m_db->AddField("TB_DEPOSIT", "CHECKNO", "VARCHAR(20)");
    RunMigrations(*m_db);
    QVERIFY(m_db->FieldExists("TB_DEPOSIT", "CHECKNO"));
    QVERIFY(!m_db->FieldExists("TB_DEPOSIT", "USECHECK"));
    QVERIFY(!m_db->FieldExists("TB_DEPOSIT", "PAYCHECK"));
}

// The layout a restored copy is checked against is exactly what the script
// and the migrations make: no table or column more, none less, each with the
// type the script gives it.
void TstSchema::expectedLayoutIsWhatOpeningMakes() {
    // Index lines are dropped because ExpectedLayout lists only columns. Both lists are sorted
    // because ExpectedLayout is walked in key order, not in the database's column order.
    m_db->RunSchemaScript(BaseScript());
    RunMigrations(*m_db);
    QStringList made, expected;
    for (const QString& l : Layout(*m_db))
        if (!l.contains(" index ")) made << l;
    for (auto it = ExpectedLayout().constBegin(); it != ExpectedLayout().constEnd(); ++it)
        for (const TLayoutColumn& c : it.value())
            expected << it.key() + "." + c.name;
    made.sort();
    expected.sort();
    QCOMPARE(expected, made);
    QCOMPARE(LayoutDifference(*m_db), QString());
}

// Each row is a list of statements that damage a migrated year, and the exact text
// LayoutDifference must return for it. An empty text means no difference is reported.
void TstSchema::layoutDifferences_data() {
    QTest::addColumn<QStringList>("change");
    QTest::addColumn<QString>("difference");
    QTest::newRow("a table missing")
        << QStringList{"DROP TABLE TB_CASH"} << "table TB_CASH is missing";
    QTest::newRow("a base column missing")
        << QStringList{"ALTER TABLE TB_BANK DROP BNAME"} << "column TB_BANK.BNAME is missing";
    QTest::newRow("an amount held as text")
        << QStringList{"ALTER TABLE TB_MATH DROP BALANCE",
                       "ALTER TABLE TB_MATH ADD BALANCE VARCHAR(20)"}
        << "column TB_MATH.BALANCE is VARCHAR, not DECIMAL(10,4)";
    QTest::newRow("a number held as a double")
        << QStringList{"ALTER TABLE TB_BUDGET DROP FLAGX",
                       "ALTER TABLE TB_BUDGET ADD FLAGX DOUBLE PRECISION"}
        << "column TB_BUDGET.FLAGX is DOUBLE, not INTEGER";
    // An extra column of the user's own is not reported: only missing tables and columns and wrong
    // types count.
    QTest::newRow("more columns than ours")
        << QStringList{"ALTER TABLE TB_BANK ADD NOTE VARCHAR(10)"} << QString();
}

// The damage is applied only after the migrations, so it is not repaired before LayoutDifference
// looks.
void TstSchema::layoutDifferences() {
    QFETCH(QStringList, change);
    QFETCH(QString, difference);
    m_db->RunSchemaScript(BaseScript());
    RunMigrations(*m_db);
    for (const QString& statement : change)
        m_db->QueryExecSQL(statement);
    QCOMPARE(LayoutDifference(*m_db), difference);
}

QTEST_GUILESS_MAIN(TstSchema)
#include "tst_schema.moc"
