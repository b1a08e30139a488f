/*
 * Qt Test suite that checks TDataUtil, the database access layer, against a real database file
 * made fresh for every test in a temporary folder. init creates a TestFolder, builds the accessor
 * with MakeDataUtil and opens database "T1" with creation allowed. cleanup destroys them in the
 * reverse order. Most tests first build a table from a schema script: "#N" plus a table name, then
 * column lines, then "#E". They then drive inserts, updates, lists, query reopening, searches,
 * type lookups, money, Thai text and transactions through the accessor. Expected failures are
 * checked by the exact OrvError message through EXPECT_ERROR.
 */
#include "common/errors.h"
#include "data/datautil.h"
#include "support/testsupport.h"

#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

// Runs a statement and expects the access layer to raise the given message.
#define EXPECT_ERROR(stmt, msg)                                                                    \
    do {                                                                                           \
        try {                                                                                      \
            stmt;                                                                                  \
            QFAIL("no error raised");                                                              \
        } catch (const OrvError& e) {                                                              \
            QCOMPARE(e.message(), QString(msg));                                                   \
        }                                                                                          \
    } while (0)

// Each private slot is one test case. QtTest calls init before each slot and cleanup after it, so
// no test sees another test's tables or rows.
class TstDataUtil : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void openCreatesFromTemplate();
    void missingTemplateAndFile();
    void schemaScript();
    void schemaScriptTwiceCreatesNothing();
    void sequences();
    void executeDataInsertDefaults();
    void executeDataUpdateAndErrors();
    void emptyStatements();
    void fillList();
    void openQueryLocateAndDelete();
    void searchQuery();
    void fieldTypes();
    void moneyIsExact();
    void thaiTextRoundTrip();
    void transactionsCommitAndRollBack();
    void nestedTransactionFailureRollsBackAll();

private:
    std::unique_ptr<TestFolder> m_dir;
    std::unique_ptr<TDataUtil> m_db;
    void makeTable(const QStringList& script);
    // The table name is joined into the statement text rather than bound, so callers pass only
    // plain fixed identifiers.
    qint64 count(const QString& table) {
        return m_db->ScalarValue("SELECT COUNT(*) FROM " + table).toLongLong();
    }
};

void TstDataUtil::init() {
    m_dir = std::make_unique<TestFolder>();
    m_db = MakeDataUtil(m_dir->path());
    // Passing true lets OpenDatabase create T1.FDB when it is absent; openCreatesFromTemplate
    // relies on that file existing afterwards.
    QVERIFY(m_db->OpenDatabase("T1", QString(), true));
    QVERIFY(m_db->Connected());
}

void TstDataUtil::cleanup() {
    // The accessor is released before the folder, so the database is closed while its file is
    // still in place.
    m_db.reset();
    m_dir.reset();
}

void TstDataUtil::makeTable(const QStringList& script) {
    m_db->RunSchemaScript(script);
}

void TstDataUtil::openCreatesFromTemplate() {
    // The database file is the name given to OpenDatabase plus ".FDB" inside the path. A newly
    // created database has no application tables yet, so TB_BUDGET is absent.
    QVERIFY(QFile::exists(m_dir->file("T1.FDB")));
    QCOMPARE(m_db->ConnectedDatabase(), m_dir->file("T1.FDB"));
    QVERIFY(!m_db->TableExists("TB_BUDGET"));
    // The open event fires after connecting.
    int fired = 0;
    // The handler adds 1 if the accessor is connected when the event fires and 100 otherwise. A
    // final value of 1 therefore shows it fired once, after the connection was made, while
    // reopening an already open database.
    m_db->OnOpenDatabase = [&](TDataUtil& d) { fired += d.Connected() ? 1 : 100; };
    QVERIFY(m_db->OpenDatabase("T1", QString(), true));
    QCOMPARE(fired, 1);
}

void TstDataUtil::missingTemplateAndFile() {
    TestFolder empty;
    TDataUtil db;
    db.SetPath(empty.path());
    // Both the data path and the program folder point at the same empty folder, so the template is
    // missing in both places. That is why the expected message shows the same path twice.
    db.SetProgramFolder(empty.path()); // no template anywhere
    // The message names where it looked.
    const QString missing =
        QString(
            "<CreateDatabase>: File database dummy is not found! (looked for \"%1\" and \"%1\")")
            .arg(empty.file("ORVANTA.FD_"));
    EXPECT_ERROR(db.CreateDatabase("X"), missing);
    // With creation allowed, OpenDatabase reaches the same creation failure and reports it under
    // CreateDatabase's tag.
    EXPECT_ERROR(db.OpenDatabase("X", QString(), true), missing);
    db.SetDatabase("Y");
    // ConnectDB does not create anything: it names the full missing file path under its own tag.
    // The last check confirms that no X.FDB was left behind by the failed creations.
    EXPECT_ERROR(db.ConnectDB(),
                 QString("<ConnectDB>: Database \"%1\" not found!").arg(empty.file("Y.FDB")));
    QVERIFY(!db.Connected());
    QVERIFY(!QFile::exists(empty.file("X.FDB")));
}

void TstDataUtil::schemaScript() {
    // This script shows the parsing rules: lines starting with // and blank lines are skipped,
    // surrounding spaces are trimmed, and a trailing // comment is cut off. A table also gets an
    // ID column that the script never names, so TB_A ends with ID, NAME and AMT, three columns in
    // all, while the commented-out N is never created.
    makeTable({"// a comment line", "", "   #NTB_A   ", "NAME VARCHAR(20)   // the name",
               "  AMT DECIMAL(10,4)", "//N INTEGER", "#E"});
    QVERIFY(m_db->TableExists("TB_A"));
    // Table and field lookups ignore letter case.
    QVERIFY(m_db->TableExists("tb_a"));
    QVERIFY(m_db->FieldExists("TB_A", "ID"));
    QVERIFY(m_db->FieldExists("TB_A", "name"));
    QVERIFY(m_db->FieldExists("TB_A", "AMT"));
    QVERIFY(!m_db->FieldExists("TB_A", "N"));
    QCOMPARE(m_db->TableColumns("TB_A").size(), 3);
    // A failing script line reaches the caller with the engine's message.
    try {
        // An engine rejection reaches the caller as an OrvError, and the check after the catch
        // shows the table is not left behind.
        makeTable({"#NTB_BAD", "X NOSUCHTYPE", "#E"});
        QFAIL("bad column type accepted");
    } catch (const OrvError& e) {
        QVERIFY(!e.message().isEmpty());
    }
    QVERIFY(!m_db->TableExists("TB_BAD"));
}

void TstDataUtil::schemaScriptTwiceCreatesNothing() {
    const QStringList script{"#NTB_A", "NAME VARCHAR(20)", "#E"};
    makeTable(script);
    m_db->QueryExecSQL("INSERT INTO TB_A (NAME) VALUES (?)", {"one"});
    QList<int> steps;
    // With progress on, every callback carries the caption "Creating...". Rerunning the three-line
    // script reports steps 0, 1, 2, 3 and then a closing 3.
    m_db->SetProgress(true);
    m_db->OnProgress = [&](const QString& caption, int step, int total) {
        QCOMPARE(caption, QStringLiteral("Creating..."));
        steps << step;
    };
    makeTable(script);
    // Rerunning the script on an existing table keeps its row, and the sequence stays at 1, so the
    // second run neither recreates the table nor resets its generator.
    QCOMPARE(count("TB_A"), qint64(1));
    QCOMPARE(steps, (QList<int>{0, 1, 2, 3, 3}));
    QCOMPARE(m_db->GetSequence("TB_A"), qint64(1));
}

void TstDataUtil::sequences() {
    makeTable({"#NTB_SEQ", "NAME VARCHAR(20)", "#E"});
    // A newly built table's sequence reads 0, and a table without one reads -1.
    QCOMPARE(m_db->GetSequence("TB_SEQ"), qint64(0));
    QCOMPARE(m_db->GetSequence("TB_NOPE"), qint64(-1));
    const qint64 first = m_db->InsertReturningId("TB_SEQ", {"NAME"}, {"a"});
    QCOMPARE(first, qint64(1));
    QCOMPARE(m_db->GetSequence("tb_seq"), qint64(1));
    // A plain INSERT that leaves out ID still advances the sequence, so IDs are filled on the
    // database side for every insert, not only through InsertReturningId.
    m_db->QueryExecSQL("INSERT INTO TB_SEQ (NAME) VALUES ('b')");
    QCOMPARE(m_db->GetSequence("TB_SEQ"), qint64(2));
    // EmptyTable removes the rows and restarts the sequence, so the next ID is 1 again. After
    // SetSequence(40) the next ID is 41.
    m_db->EmptyTable("TB_SEQ");
    QCOMPARE(count("TB_SEQ"), qint64(0));
    QCOMPARE(m_db->InsertReturningId("TB_SEQ", {"NAME"}, {"c"}), qint64(1));
    m_db->SetSequence("TB_SEQ", 40);
    QCOMPARE(m_db->InsertReturningId("TB_SEQ", {"NAME"}, {"d"}), qint64(41));
}

void TstDataUtil::executeDataInsertDefaults() {
    makeTable({"#NTB_X", "R1ID INTEGER", "NAME VARCHAR(20)", "NOTE VARCHAR(50)",
               "AMT DECIMAL(10,4)", "D VARCHAR(8)", "FLAGS INTEGER", "#E"});
    // AddExecData upper-cases the field name, trims text and stores a date as yyyyMMdd text, so
    // 2014-01-31 becomes "20140131".
    m_db->AddExecData("name", "  สมชาย  ");
    m_db->AddExecData("AMT", Money::fromUnits(12345));
    m_db->AddExecData("D", QDate(2014, 1, 31));
    QCOMPARE(m_db->PendingData().at(0).Name, QStringLiteral("NAME"));
    QCOMPARE(m_db->PendingData().at(0).Value, QStringLiteral("สมชาย"));
    QCOMPARE(m_db->PendingData().at(2).Value, QStringLiteral("20140131"));
    // A condition that is blank after trimming makes ExecuteData insert a new row, after which the
    // pending list is emptied. Columns that were not given are filled: text columns with one
    // space, number columns with 0 rather than NULL, and ID with the next sequence value, 1.
    m_db->ExecuteData("TB_X", "  ");
    QVERIFY(m_db->PendingData().isEmpty());
    QSqlQuery q = m_db->NewQuery();
    QVERIFY(q.exec("SELECT * FROM TB_X"));
    QVERIFY(q.next());
    QCOMPARE(q.value("ID").toInt(), 1);
    QCOMPARE(q.value("NAME").toString(), QStringLiteral("สมชาย"));
    QCOMPARE(q.value("NOTE").toString(), QStringLiteral(" ")); // other text columns: one space
    QCOMPARE(q.value("R1ID").toInt(), 0);                      // other numbers: 0
    QVERIFY(!q.value("R1ID").isNull());
    QCOMPARE(q.value("FLAGS").toInt(), 0);
    QCOMPARE(Money::fromSqlValue(q.value("AMT")), Money::fromUnits(12345));
    QCOMPARE(q.value("D").toString(), QStringLiteral("20140131"));

    // An empty text value is stored as a single space.
    m_db->AddExecData("NAME", "   ");
    m_db->AddExecData("R1ID", 7);
    m_db->ExecuteData("TB_X", QString());
    QCOMPARE(m_db->ScalarValue("SELECT NAME FROM TB_X WHERE R1ID=7").toString(),
             QStringLiteral(" "));
}

void TstDataUtil::executeDataUpdateAndErrors() {
    makeTable({"#NTB_X", "NAME VARCHAR(40)", "AMT DECIMAL(10,4)", "#E"});
    m_db->InsertReturningId("TB_X", {"NAME", "AMT"}, {"a", Money::fromBaht(1).toSqlValue()});
    m_db->InsertReturningId("TB_X", {"NAME", "AMT"}, {"b", Money::fromBaht(2).toSqlValue()});
    m_db->AddExecData("NAME", "");
    m_db->AddExecData("AMT", Money::fromUnits(-5));
    // A non-empty condition turns ExecuteData into an update limited by it, so row 1 keeps "a"
    // while row 2 gets " " and -5 units.
    m_db->ExecuteData("TB_X", "ID=2");
    QCOMPARE(m_db->ScalarValue("SELECT NAME FROM TB_X WHERE ID=2").toString(), QStringLiteral(" "));
    QCOMPARE(Money::fromSqlValue(m_db->ScalarValue("SELECT AMT FROM TB_X WHERE ID=2")),
             Money::fromUnits(-5));
    QCOMPARE(m_db->ScalarValue("SELECT NAME FROM TB_X WHERE ID=1").toString(), QStringLiteral("a"));
    // A value that would break a pasted statement is just data.
    m_db->AddExecData("NAME", "x'; DELETE FROM TB_X; --");
    m_db->ExecuteData("TB_X", "ID=1");
    QCOMPARE(count("TB_X"), qint64(2));
    QCOMPARE(m_db->ScalarValue("SELECT NAME FROM TB_X WHERE ID=1").toString(),
             QStringLiteral("x'; DELETE FROM TB_X; --"));

    m_db->AddExecData("NAME", "z");
    // An unknown table name raises an error that names the table. ClearExecData then empties the
    // pending list.
    EXPECT_ERROR(m_db->ExecuteData("TB_NONE", QString()),
                 "<ExecuteData>: Table \"TB_NONE\" is not found!");
    m_db->ClearExecData();
    QVERIFY(m_db->PendingData().isEmpty());
}

void TstDataUtil::emptyStatements() {
    // A statement that is empty or only spaces is rejected with an error tagged by the method that
    // received it.
    EXPECT_ERROR(m_db->QueryExecSQL("   "), "<QueryExecSQL>: SQL Query not assign!");
    QSqlQuery q = m_db->NewQuery();
    EXPECT_ERROR(m_db->OpenQuery(q, QString()), "<OpenQuery>: SQL Query not assign!");
}

void TstDataUtil::fillList() {
    makeTable({"#NTB_BANK", "BACC VARCHAR(30)", "BNAME VARCHAR(100)", "#E"});
    // Item format, traced from the expected lists: the first entry is the key column, followed by
    // "..". Column entries give their values, and an empty entry adds nothing. The literal entries
    // "> :: " and "-" appear as " :: " and " - " between the values. The surrounding spaces of the
    // stored " 123-4-56789 " do not appear in the item. An empty result gives an empty list.
    QCOMPARE(
        m_db->FillItems("SELECT * FROM TB_BANK ORDER BY ID", {"ID", "BACC", ">  :: ", "BNAME"}),
        QStringList{});
    m_db->InsertReturningId("TB_BANK", {"BACC", "BNAME"}, {" 123-4-56789 ", "ออมทรัพย์"});
    m_db->InsertReturningId("TB_BANK", {"BACC", "BNAME"}, {"999", "กระแสรายวัน"});
    QCOMPARE(m_db->FillItems("SELECT * FROM TB_BANK ORDER BY ID", {"ID", "BACC", "> :: ", "BNAME"}),
             (QStringList{QStringLiteral("1..123-4-56789 :: ออมทรัพย์"),
                          QStringLiteral("2..999 :: กระแสรายวัน")}));
    QStringList items =
        m_db->FillItems("SELECT * FROM TB_BANK ORDER BY ID", {"ID", "", "BNAME", "-", "BACC"});
    QCOMPARE(items, (QStringList{QStringLiteral("1..ออมทรัพย์ - 123-4-56789"),
                                 QStringLiteral("2..กระแสรายวัน - 999")}));
    QCOMPARE(m_db->FillItems("SELECT * FROM TB_BANK ORDER BY ID DESC", {"ID", "BNAME"}),
             (QStringList{QStringLiteral("2..กระแสรายวัน"), QStringLiteral("1..ออมทรัพย์")}));
}

void TstDataUtil::openQueryLocateAndDelete() {
    makeTable({"#NTB_X", "NAME VARCHAR(20)", "#E"});
    for (const char* n : {"a", "b", "c"})
        m_db->InsertReturningId("TB_X", {"NAME"}, {n});
    QSqlQuery q = m_db->NewQuery();
    // The last argument locates the row whose ID is 2, not the second row: the reopen further down
    // asks for 3 when only two rows remain and still lands on "c", whose ID is 3.
    m_db->OpenQuery(q, "SELECT * FROM TB_X ORDER BY ID", {}, 2);
    QCOMPARE(q.value("NAME").toString(), QStringLiteral("b"));
    QVERIFY(TDataUtil::HasRecords(q));
    // -1 deletes the current row; the query is reopened on its statement.
    m_db->DeleteRecord(q, "TB_X", -1);
    QCOMPARE(count("TB_X"), qint64(2));
    QVERIFY(q.isActive());
    QStringList names;
    while (q.next())
        names << q.value("NAME").toString();
    QCOMPARE(names, (QStringList{"a", "c"}));
    // Reopening with an empty statement runs the last one again.
    m_db->OpenQuery(q, QString(), {}, 3);
    QCOMPARE(q.value("NAME").toString(), QStringLiteral("c"));
    // A query without a statement is reopened on the whole table by ID.
    QSqlQuery fresh = m_db->NewQuery();
    // A query that was never opened is reopened on the whole table ordered by ID after row 1 is
    // deleted, which leaves only "c".
    m_db->DeleteRecord(fresh, "TB_X", 1);
    names.clear();
    while (fresh.next())
        names << fresh.value("NAME").toString();
    QCOMPARE(names, (QStringList{"c"}));
    QSqlQuery none = m_db->NewQuery();
    m_db->OpenQuery(none, "SELECT * FROM TB_X WHERE ID=99");
    QVERIFY(!TDataUtil::HasRecords(none));
}

void TstDataUtil::searchQuery() {
    makeTable({"#NTB_X", "NAME VARCHAR(40)", "#E"});
    for (const char* n : {"Somchai", "ค่าวัสดุ", "วัสดุสำนักงาน", "somCHAIyo", "Other"})
        m_db->InsertReturningId("TB_X", {"NAME"}, {QString::fromUtf8(n)});
    QSqlQuery q = m_db->NewQuery();
    // Mode 2 matches the text anywhere and ignores case, so "chai" finds Somchai and somCHAIyo.
    // Mode 0 finds only the name that ends with "วัสดุ", not the one that starts with it.
    m_db->SearchQuery(q, "TB_X", 2, "chai", "NAME");
    QStringList names;
    while (q.next())
        names << q.value("NAME").toString();
    QCOMPARE(names, (QStringList{"Somchai", "somCHAIyo"}));
    m_db->SearchQuery(q, "TB_X", 0, QStringLiteral("วัสดุ"), "NAME");
    names.clear();
    while (q.next())
        names << q.value("NAME").toString();
    QCOMPARE(names, (QStringList{QStringLiteral("ค่าวัสดุ")}));
    // The quote-laden search text matches no row, so it is compared as plain data.
    m_db->SearchQuery(q, "TB_X", 1, "') OR 1=1 --", "NAME");
    QVERIFY(!q.next());
}

void TstDataUtil::fieldTypes() {
    makeTable({"#NTB_T", "S VARCHAR(10)", "C CHAR(2)", "I INTEGER", "M DECIMAL(10,4)",
               "N NUMERIC(9,2)", "D DATE", "F DOUBLE PRECISION", "B BIGINT", "#E"});
    // FieldTypeName gives the base type without size or scale. DOUBLE PRECISION is reported as
    // DOUBLE, and a missing field as "UNKNOWN".
    QCOMPARE(m_db->FieldTypeName("TB_T", "S"), QStringLiteral("VARCHAR"));
    QCOMPARE(m_db->FieldTypeName("TB_T", "C"), QStringLiteral("CHAR"));
    QCOMPARE(m_db->FieldTypeName("TB_T", "I"), QStringLiteral("INTEGER"));
    QCOMPARE(m_db->FieldTypeName("TB_T", "M"), QStringLiteral("DECIMAL"));
    QCOMPARE(m_db->FieldTypeName("TB_T", "N"), QStringLiteral("NUMERIC"));
    QCOMPARE(m_db->FieldTypeName("TB_T", "D"), QStringLiteral("DATE"));
    QCOMPARE(m_db->FieldTypeName("TB_T", "F"), QStringLiteral("DOUBLE"));
    QCOMPARE(m_db->FieldTypeName("TB_T", "B"), QStringLiteral("BIGINT"));
    QCOMPARE(m_db->FieldTypeName("TB_T", "NOPE"), QStringLiteral("UNKNOWN"));
    // FieldKind maps VARCHAR to Text, DECIMAL to Money, INTEGER to Integer and a missing field to
    // None.
    QCOMPARE(m_db->FieldKind("TB_T", "S"), TFieldKind::Text);
    QCOMPARE(m_db->FieldKind("TB_T", "M"), TFieldKind::Money);
    QCOMPARE(m_db->FieldKind("TB_T", "I"), TFieldKind::Integer);
    QCOMPARE(m_db->FieldKind("TB_T", "NOPE"), TFieldKind::None);
    m_db->AddField("TB_T", "EXTRA", "VARCHAR(5)");
    QVERIFY(m_db->FieldExists("TB_T", "EXTRA"));
    // MySQL forms of the script's types.
    QCOMPARE(TDataUtil::MySQLType("DECIMAL(10,4)"), QStringLiteral("DECIMAL(10,2)"));
    QCOMPARE(TDataUtil::MySQLType("INTEGER"), QStringLiteral("INT(11)"));
    QCOMPARE(TDataUtil::MySQLType("VARCHAR(20)"),
             QStringLiteral("VARCHAR(20) CHARACTER SET utf8 COLLATE utf8_general_ci "));
    QCOMPARE(TDataUtil::MySQLType("DATE"),
             QStringLiteral("DATETIME DEFAULT '0000-00-00 00:00:00'"));
    QCOMPARE(TDataUtil::MySQLType("BLOB SUB_TYPE 1"), QStringLiteral("LONGBLOB"));
    QCOMPARE(TDataUtil::MySQLType("DOUBLE PRECISION"), QStringLiteral("DOUBLE(10,2)"));
}

void TstDataUtil::moneyIsExact() {
    makeTable({"#NTB_M", "AMT DECIMAL(10,4)", "#E"});
    // 0.1 plus 0.2 must sum to exactly 0.3, both as Money and in the engine's own comparison.
    // RDB$DATABASE holds one row, so the count is 1 only when the engine's SUM equals 0.3.
    for (const char* t : {"0.1", "0.2"})
        m_db->InsertReturningId("TB_M", {"AMT"}, {Money::parse(QString(t))->toSqlValue()});
    const Money sum = Money::fromSqlValue(m_db->ScalarValue("SELECT SUM(AMT) FROM TB_M"));
    QCOMPARE(sum, *Money::parse(u"0.3"));
    QCOMPARE(sum.toPlainString(), QStringLiteral("0.3"));
    QVERIFY(m_db->ScalarValue(
                    "SELECT COUNT(*) FROM RDB$DATABASE WHERE (SELECT SUM(AMT) FROM TB_M) = 0.3")
                .toInt() == 1);
    // Each value has at most four decimals to fit DECIMAL(10,4). Each must read back equal, and
    // the engine's text cast must match toFixedString(4).
    const QStringList values{"123456789.1234", "-4.35",   "0.29",
                             "999999.9999",    "-0.0001", "123456.7891"};
    for (const QString& v : values) {
        const Money m = *Money::parse(v);
        const qint64 id = m_db->InsertReturningId("TB_M", {"AMT"}, {m.toSqlValue()});
        const Money back =
            Money::fromSqlValue(m_db->ScalarValue("SELECT AMT FROM TB_M WHERE ID=?", {id}));
        QCOMPARE(back, m);
        QCOMPARE(m_db->ScalarValue("SELECT CAST(AMT AS VARCHAR(32)) FROM TB_M WHERE ID=?", {id})
                     .toString(),
                 m.toFixedString(4));
    }
}

void TstDataUtil::thaiTextRoundTrip() {
    makeTable({"#NTB_X", "NAME VARCHAR(50)", "#E"});
    // The Thai text includes combining vowel and tone marks. A bound LIKE pattern finds it, and
    // the match must read back unchanged.
    const QString thai = QStringLiteral("เงินอุดหนุนอาหารกลางวัน ผู้ที่ น้ำ");
    m_db->InsertReturningId("TB_X", {"NAME"}, {thai});
    QCOMPARE(
        m_db->ScalarValue("SELECT NAME FROM TB_X WHERE NAME LIKE ?", {QStringLiteral("%อาหาร%")})
            .toString(),
        thai);
}

void TstDataUtil::transactionsCommitAndRollBack() {
    makeTable({"#NTB_X", "NAME VARCHAR(20)", "#E"});
    {
        // TTransaction is scoped. Commit keeps the work, while leaving the scope through the
        // exception undoes the "lost" row and ends the transaction.
        TTransaction tx(*m_db);
        m_db->InsertReturningId("TB_X", {"NAME"}, {"kept"});
        tx.Commit();
    }
    QCOMPARE(count("TB_X"), qint64(1));
    try {
        TTransaction tx(*m_db);
        m_db->InsertReturningId("TB_X", {"NAME"}, {"lost"});
        m_db->QueryExecSQL("INSERT INTO TB_NOPE (A) VALUES (1)");
        tx.Commit();
        QFAIL("no error");
    } catch (const OrvError&) {
    }
    QVERIFY(!m_db->InTransaction());
    QCOMPARE(count("TB_X"), qint64(1));
    // A reopened connection sees the same.
    m_db->Disconnect();
    m_db->ConnectDB();
    QCOMPARE(count("TB_X"), qint64(1));
}

void TstDataUtil::nestedTransactionFailureRollsBackAll() {
    makeTable({"#NTB_X", "NAME VARCHAR(20)", "#E"});
    {
        TTransaction outer(*m_db);
        m_db->InsertReturningId("TB_X", {"NAME"}, {"outer"});
        {
            // Inside an outer TTransaction, the inner one's Commit only marks its step done. The
            // transaction stays open until the outer Commit saves both rows.
            TTransaction inner(*m_db);
            m_db->InsertReturningId("TB_X", {"NAME"}, {"inner"});
            inner.Commit(); // only marks the inner step done
        }
        QVERIFY(m_db->InTransaction());
        outer.Commit();
    }
    QCOMPARE(count("TB_X"), qint64(2));
    // An inner step that ends without committing spoils the outer one.
    TTransaction outer(*m_db);
    m_db->InsertReturningId("TB_X", {"NAME"}, {"x"});
    {
        TTransaction inner(*m_db);
        m_db->InsertReturningId("TB_X", {"NAME"}, {"y"});
    }
    EXPECT_ERROR(outer.Commit(), "<Transaction>: an inner step failed; nothing was saved");
    QCOMPARE(count("TB_X"), qint64(2));
}

// QTEST_MAIN supplies main. The moc include is needed because the Q_OBJECT class is declared in
// this .cpp file.
QTEST_MAIN(TstDataUtil)
#include "tst_datautil.moc"
