/*
 * Tests TConfig, the sector/item/value store kept in TB_CONFIG, against a fresh database made for
 * every test slot. Reads fall back to a caller's default and report NotFound, Found or QueryFailed
 * through LastStatus. Writes update an existing row rather than add a second one. Stored text is
 * trimmed, integers and money are read and written as typed values, and a write after a failed
 * lookup is refused.
 */
#include "common/errors.h"
#include "common/thai.h"
#include "data/config.h"
#include "data/datautil.h"
#include "support/testsupport.h"

#include <QTest>

class TstConfig : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void defaultsWriteAndUpdate();
    void trimmingAndEmptyValues();
    void typedValues();
    void itemTextSetting();
    void failedLookupNeverWrites();

private:
    std::unique_ptr<TestFolder> m_dir;
    std::unique_ptr<TDataUtil> m_db;
    std::unique_ptr<TConfig> m_cfg;
    // Counts every TB_CONFIG row, so a test can tell an update (count unchanged) from an insert
    // (count up by one).
    int rows() { return m_db->ScalarValue("SELECT COUNT(*) FROM TB_CONFIG").toInt(); }
};

void TstConfig::init() {
    // init runs before each test slot, so every test starts in a new folder with an empty
    // TB_CONFIG.
    m_dir = std::make_unique<TestFolder>();
    m_db = MakeDataUtil(m_dir->path());
    QVERIFY(m_db->OpenDatabase("C", QString(), true));
    // Creates TB_CONFIG with just the three columns that TConfig and the raw INSERT below use.
    m_db->RunSchemaScript(
        {"#NTB_CONFIG", "SECTOR VARCHAR(50)", "ITEMS VARCHAR(50)", "VALS VARCHAR(250)", "#E"});
    m_cfg = std::make_unique<TConfig>(*m_db);
}

void TstConfig::cleanup() {
    // Torn down in reverse order of creation: the TConfig built on *m_db goes first, and the
    // database goes before its folder is removed.
    m_cfg.reset();
    m_db.reset();
    m_dir.reset();
}

void TstConfig::defaultsWriteAndUpdate() {
    QCOMPARE(m_cfg->ReadString("System", "Company", "def"), QStringLiteral("def"));
    QCOMPARE(m_cfg->LastStatus(), int(TConfig::NotFound));
    m_cfg->WriteString("System", "Company", QStringLiteral("โรงเรียนบ้านนา"));
    QCOMPARE(rows(), 1);
    QCOMPARE(m_cfg->ReadString("System", "Company", "def"), QStringLiteral("โรงเรียนบ้านนา"));
    QCOMPARE(m_cfg->LastStatus(), int(TConfig::Found));
    m_cfg->WriteString("System", "Company", "second");
    // Writing the same sector and item a second time updates the row, so the count stays at 1.
    QCOMPARE(rows(), 1);
    QCOMPARE(m_cfg->ReadString("System", "Company", "def"), QStringLiteral("second"));
    // Sector and key both count; values are data, never SQL.
    m_cfg->WriteString("Print", "Company", "x' OR '1'='1");
    QCOMPARE(rows(), 2);
    QCOMPARE(m_cfg->ReadString("System", "Company", "def"), QStringLiteral("second"));
    QCOMPARE(m_cfg->ReadString("Print", "Company", "def"), QStringLiteral("x' OR '1'='1"));
}

void TstConfig::trimmingAndEmptyValues() {
    m_db->QueryExecSQL(
        "INSERT INTO TB_CONFIG (SECTOR, ITEMS, VALS) VALUES ('System', 'Owner', '  spaced  ')");
    // A row put in by raw SQL with padding comes back trimmed.
    QCOMPARE(m_cfg->ReadString("System", "Owner", "def"), QStringLiteral("spaced"));
    m_cfg->WriteString("System", "Empty", "   ");
    // A value of only spaces trims to empty, yet the row was found, so the readers give empty, 0
    // and zero Money rather than their defaults; only a missing item yields the default.
    QCOMPARE(m_cfg->ReadString("System", "Empty", "def"), QString());
    QCOMPARE(m_cfg->ReadInteger("System", "Empty", 42), qint64(0));
    QCOMPARE(m_cfg->ReadMoney("System", "Empty", Money::fromBaht(9)), Money());
    QCOMPARE(m_cfg->ReadInteger("System", "Missing", 42), qint64(42));
    QCOMPARE(m_cfg->ReadMoney("System", "Missing", Money::fromBaht(9)), Money::fromBaht(9));
}

void TstConfig::typedValues() {
    m_cfg->WriteInteger("System", "BudNo", 17);
    QCOMPARE(m_cfg->ReadInteger("System", "BudNo", 0), qint64(17));
    m_cfg->WriteMoney("Check", "Balance", *Money::parse(u"1234.5678"));
    // The money value is stored as its text with all four decimal places kept.
    QCOMPARE(m_cfg->ReadString("Check", "Balance", ""), QStringLiteral("1234.5678"));
    QCOMPARE(m_cfg->ReadMoney("Check", "Balance", Money()), *Money::parse(u"1234.5678"));
    m_cfg->WriteString("System", "BudNo", "abc");
    // Stored text that is not a number makes ReadInteger throw an OrvError naming that text,
    // instead of returning the default.
    try {
        m_cfg->ReadInteger("System", "BudNo", 0);
        QFAIL("a non-number was read as an integer");
    } catch (const OrvError& e) {
        QVERIFY(e.message().contains("abc"));
    }
}

void TstConfig::itemTextSetting() {
    m_cfg->WriteString("System", "Insure", QStringLiteral("8..เงินรับฝากประกันสัญญา"));
    // ItemKeyNumber and TextToInt turn the stored item text into 8, the number in front of the
    // dots.
    QCOMPARE(TextToInt(ItemKeyNumber(m_cfg->ReadString("System", "Insure", "0"))), qint64(8));
}

void TstConfig::failedLookupNeverWrites() {
    // A TConfig over a table that does not exist, so every lookup query fails.
    TConfig broken(*m_db, "TB_MISSING");
    QCOMPARE(broken.ReadString("System", "Company", "def"), QStringLiteral("def"));
    QCOMPARE(broken.LastStatus(), int(TConfig::QueryFailed));
    try {
        broken.WriteString("System", "Company", "x");
        QFAIL("a write after a failed lookup went ahead");
    } catch (const OrvError& e) {
        QVERIFY(e.message().contains("System/Company"));
    }
    // No row reached TB_CONFIG: the refused write left nothing behind.
    QCOMPARE(rows(), 0);
}

QTEST_GUILESS_MAIN(TstConfig)
#include "tst_config.moc"
