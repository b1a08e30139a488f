// The reports of balances and accounts, read back from their pages: bank
// account balances (report 0), one account's movements (report 1), the
// parent-agency deposits (report 2), the balance summary (report 8) and the
// record of money kept for safekeeping (report 12), a negative total among
// them. Built once per engine.

#include "reportkit.h"

#include "common/errors.h"
#include "ledger/ledger.h"

#include <QTest>

using rt::D;

namespace {

constexpr qint64 Wages = 1;

struct Names {
    qint64 act = 0, parent = 0, sub1 = 0, sub2 = 0, bank1 = 0, bank2 = 0, deposit1 = 0,
           deposit2 = 0;
};

// Cash, bank and parent-agency money in one activity, cash in one
// sub-activity and an overdrawn one, two accounts (one unused), and two
// deposits with the parent agency, one of them taken back.
Names Build(LedgerYear& y) {
    Names n;
    n.act = y.AddMain(QStringLiteral("กิจกรรมเงิน"));
    n.parent = y.AddMain(QStringLiteral("มีกิจกรรมย่อย"));
    n.sub1 = y.AddSub(n.parent, QStringLiteral("ย่อยหนึ่ง"));
    n.sub2 = y.AddSub(n.parent, QStringLiteral("ย่อยสอง"));
    n.bank1 = y.AddBank(QStringLiteral("111-1"));
    n.bank2 = y.AddBank(QStringLiteral("222-2"));
    y.Receipt({n.act, 0}, "25681005", B(1000));
    y.Receipt({n.act, 0}, "25681006", B(500), 1, n.bank1);
    y.Send({n.act, 0}, "25681010", B(200), 0, &n.deposit1);
    y.Send({n.act, 0}, "25681011", B(70), 0, &n.deposit2);
    y.Withdraw({n.act, 0}, "25681020", n.deposit2, B(70), 0, QStringLiteral("W9"));
    y.exec("UPDATE TB_GOVEN SET FLAGS2=1 WHERE ID=?", {n.deposit2});
    y.Receipt({n.parent, n.sub1}, "25681007", B(300));
    y.Expense({n.parent, n.sub2}, "25681008", B(50), Wages);
    y.Receipt({n.act, 0}, "25681105", B(999)); // after the safekeeping day
    return n;
}

// The cells of the rows after the row that holds `heading`, trimmed and
// joined by "|".
QStringList TableRows(const TPrintControl& c, int page, const rt::Grid& g, const QString& heading) {
    QStringList out;
    bool in = false;
    for (const rt::Row& r : rt::Rows(c, page)) {
        QStringList cells = g.Cells(r);
        for (QString& s : cells)
            s = s.trimmed();
        if (!in) {
            in = cells.contains(heading);
            continue;
        }
        out << cells.join(u'|');
    }
    return out;
}

// The row of the report whose first cell starts with `label`.
QString RowOf(const TPrintControl& c, const rt::Grid& g, const QString& label) {
    for (int p = 1; p <= c.PageCount(); ++p)
        for (const rt::Row& row : rt::Rows(c, p)) {
            QStringList cells = g.Cells(row);
            for (QString& s : cells)
                s = s.trimmed();
            if (cells.value(0).startsWith(label)) return cells.join(u'|');
        }
    return QString();
}

TReportParams Numbered(int no) {
    return TReportParams::Numbered(no, D("25681001"), D("25690930"));
}

// With ORV_PDF_DIR set, the composed report is kept there as a PDF to be
// looked at, named after the test and its data row.
void Keep(TPrintControl& c) {
    if (!qEnvironmentVariableIsSet("ORV_PDF_DIR")) return;
    QString name = QString::fromLatin1(QTest::currentTestFunction());
    if (QTest::currentDataTag())
        name += u'-' + QString::fromUtf8(QTest::currentDataTag()).replace(u' ', u'_');
    c.SaveAsPdf(qEnvironmentVariable("ORV_PDF_DIR") + u'/' + name + QStringLiteral(".pdf"));
}

} // namespace

class TstBalanceReports : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        printtest::LoadTestFonts();
        LEDGER_SELECT_ENGINE();
    }
    void cleanupTestCase() { LEDGER_STOP_ENGINE(); }
    void bankBalances();
    void manyAccountsBreakPages();
    void bankMovements();
    void parentDeposits();
    void balanceSummary();
    void safekeeping_data();
    void safekeeping();

private:
    rt::SharedYear m_year;
    Names m_names;
    LedgerYear& Year() {
        return m_year.get(QStringLiteral("balances"),
                          [this](LedgerYear& y) { m_names = Build(y); });
    }
};

void TstBalanceReports::bankBalances() {
    LedgerYear& y = Year();
    rt::CountingProgress progress;
    const auto c = rt::Compose(rt::Env(y, &progress), Numbered(0));
    if (qEnvironmentVariableIsSet("ORV_DUMP")) qDebug().noquote() << rt::Dump(*c);
    Keep(*c);
    QVERIFY(!ReportLandscape(Numbered(0)));
    QCOMPARE(c->PageCount(), 1);
    QCOMPARE(progress.caption, QStringLiteral("สรุปบัญชีธนาคาร"));
    QCOMPARE(progress.steps, 2);
    QVERIFY(rt::FindRow(rt::Rows(*c, 1),
                        QStringLiteral("ยอดคงเหลือบัญชีเงินฝากธนาคาร  ปีงบประมาณ  2569")) >= 0);
    // The unused account's zero balance is an empty cell.
    QCOMPARE(TableRows(*c, 1, rt::Grid{{1.5, 3.0, 1.5, 1.3}}, QStringLiteral("ชื่อบัญชีธนาคาร")),
             (QStringList{"111-1|บัญชี 111-1|500.00|", "222-2|บัญชี 222-2||", "|รวมทั้งสิ้น|500.00|"}));
}

void TstBalanceReports::manyAccountsBreakPages() {
    LedgerYear y;
    for (int i = 1; i <= 45; ++i)
        y.AddBank(QStringLiteral("A-%1").arg(i), B(i));
    const auto c = rt::Compose(rt::Env(y), Numbered(0));
    QVERIFY2(c->PageCount() >= 2, qPrintable(rt::Dump(*c)));
    const rt::Grid g{{1.5, 3.0, 1.5, 1.3}};
    int accounts = 0;
    for (int p = 1; p <= c->PageCount(); ++p) {
        const QStringList rows = TableRows(*c, p, g, QStringLiteral("ชื่อบัญชีธนาคาร"));
        for (const QString& r : rows)
            if (r.startsWith(QStringLiteral("A-"))) ++accounts;
        QCOMPARE(rows.last().startsWith(QStringLiteral("|รวมทั้งสิ้น|")), p == c->PageCount());
    }
    QCOMPARE(accounts, 45);
    // 1 + 2 + ... + 45
    QCOMPARE(TableRows(*c, c->PageCount(), g, QStringLiteral("ชื่อบัญชีธนาคาร")).last(),
             QStringLiteral("|รวมทั้งสิ้น|1,035.00|"));
}

void TstBalanceReports::bankMovements() {
    LedgerYear& y = Year();
    TReportParams p = Numbered(1);
    p.Record = m_names.bank1;
    rt::CountingProgress progress;
    const auto c = rt::Compose(rt::Env(y, &progress), p);
    if (qEnvironmentVariableIsSet("ORV_DUMP")) qDebug().noquote() << rt::Dump(*c);
    Keep(*c);
    QVERIFY(ReportLandscape(p));
    QCOMPARE(progress.caption, QStringLiteral("รายละเอียดบัญชีธนาคาร"));
    QCOMPARE(TableRows(*c, 1, rt::Grid{{1.8, 1.5, 3.0, 1.5, 1.3}}, QStringLiteral("เลขบัญชีธนาคาร"))
                 .value(0),
             QStringLiteral("|111-1|บัญชี 111-1|500.00|"));
    QCOMPARE(
        TableRows(*c, 1, rt::Grid{{0.7, 3.2, 0.95, 0.95, 1.1, 2.5, 0.7}}, QStringLiteral("คงเหลือ")),
        (QStringList{"6 ต.ค.68|รายการ|500.00||500.00|กิจกรรมเงิน|"}));

    // An account that does not exist is an error, not an empty report.
    p.Record = 999;
    QVERIFY_THROWS_EXCEPTION(OrvError, rt::Compose(rt::Env(y), p));
}

void TstBalanceReports::parentDeposits() {
    LedgerYear& y = Year();
    const auto c = rt::Compose(rt::Env(y), Numbered(2));
    if (qEnvironmentVariableIsSet("ORV_DUMP")) qDebug().noquote() << rt::Dump(*c);
    Keep(*c);
    QVERIFY(rt::FindRow(rt::Rows(*c, 1), QStringLiteral("บัญชีเงินฝากต้นสังกัด  ปีงบประมาณ  2569")) >= 0);
    QCOMPARE(TableRows(*c, 1, rt::Grid{{0.7, 0.8, 2.4, 0.9, 0.9, 0.8, 0.7, 2.1, 0.8}},
                       QStringLiteral("เลขที่")),
             (QStringList{"10 ต.ค.68|S|ฝากต้นสังกัด|200.00|เงินสด|||กิจกรรมเงิน|ถืออยู่",
                          "11 ต.ค.68|S|ฝากต้นสังกัด|70.00|เงินสด|W9|20 ต.ค.68|กิจกรรมเงิน|ถอนแล้ว"}));
    // A deposit sent before the range is left out, even though taken back in it.
    const auto later =
        rt::Compose(rt::Env(y), TReportParams::Numbered(2, D("25681011"), D("25681031")));
    QCOMPARE(TableRows(*later, 1, rt::Grid{{0.7, 0.8, 2.4, 0.9, 0.9, 0.8, 0.7, 2.1, 0.8}},
                       QStringLiteral("เลขที่"))
                 .size(),
             1);
}

void TstBalanceReports::balanceSummary() {
    LedgerYear& y = Year();
    const auto c = rt::Compose(rt::Env(y), Numbered(8));
    if (qEnvironmentVariableIsSet("ORV_DUMP")) qDebug().noquote() << rt::Dump(*c);
    Keep(*c);
    QVERIFY(!ReportLandscape(Numbered(8)));
    const rt::Grid g{{3.2, 1.0, 1.0, 1.0, 1.0}};
    QVERIFY(rt::FindRow(rt::Rows(*c, 1), QStringLiteral("บัญชีสรุปยอดเงินคงเหลือ  ปีงบประมาณ  2569")) >=
            0);
    // Main activities are numbered in record order after the seeded ones.
    const qint64 n =
        y.count(QStringLiteral("SELECT COUNT(*) FROM TB_REGIS1 WHERE ID<=%1").arg(m_names.act));
    const QString a = QString::number(n), b = QString::number(n + 1);
    QCOMPARE(RowOf(*c, g, a + QStringLiteral(".  กิจกรรมเงิน")),
             a + QStringLiteral(".  กิจกรรมเงิน|1,799.00|500.00|200.00|2,499.00"));
    QCOMPARE(RowOf(*c, g, b + QStringLiteral(".  มีกิจกรรมย่อย")),
             b + QStringLiteral(".  มีกิจกรรมย่อย|250.00|||250.00"));
    QCOMPARE(RowOf(*c, g, b + QStringLiteral(".1  ย่อยหนึ่ง")),
             b + QStringLiteral(".1  ย่อยหนึ่ง|300.00|||300.00"));
    QCOMPARE(RowOf(*c, g, b + QStringLiteral(".2  ย่อยสอง")),
             b + QStringLiteral(".2  ย่อยสอง|(50.00)|||(50.00)"));
    // The grand total counts each main activity once, its sub-activities not again.
    QCOMPARE(RowOf(*c, g, QStringLiteral("รวมทั้งสิ้น")),
             QStringLiteral("รวมทั้งสิ้น|2,049.00|500.00|200.00|2,749.00"));
}

void TstBalanceReports::safekeeping_data() {
    QTest::addColumn<bool>("overdrawn");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("total");
    QTest::addColumn<QString>("words");
    QTest::addColumn<QString>("acknowledged");
    QTest::newRow("money on the day")
        << false << QStringList() << QStringLiteral("1,050.00")
        << QStringLiteral("=หนึ่งพันห้าสิบบาทถ้วน=") << QStringLiteral("1,050.00");
    // Only an overdrawn purse: the total is negative and spelled with "ลบ".
    QTest::newRow("overdrawn") << true << QStringList() << QStringLiteral("(100.00)")
                               << QStringLiteral("=ลบหนึ่งร้อยบาทถ้วน=") << QStringLiteral("-100.00");
}

void TstBalanceReports::safekeeping() {
    QFETCH(bool, overdrawn);
    QFETCH(QString, total);
    QFETCH(QString, words);
    QFETCH(QString, acknowledged);
    std::unique_ptr<LedgerYear> own;
    LedgerYear* y = &Year();
    if (overdrawn) {
        own = std::make_unique<LedgerYear>();
        y = own.get();
        y->Expense({y->AddMain(QStringLiteral("ติดลบ")), 0}, "25681015", B(100), Wages);
    }
    TReportParams p = TReportParams::Numbered(12, D("25681031"), D("25681031"));
    p.FinanceOfficer = QStringLiteral("นางการเงิน ดีมาก");
    const auto c = rt::Compose(rt::Env(*y), p);
    if (qEnvironmentVariableIsSet("ORV_DUMP")) qDebug().noquote() << rt::Dump(*c);
    Keep(*c);
    QVERIFY(!ReportLandscape(p));
    const rt::Grid g{{4.5, 1.2, 1.5}};
    QString text;
    for (int i = 1; i <= c->PageCount(); ++i)
        for (const rt::Row& r : rt::Rows(*c, i))
            text += r.text() + u'\n';
    QVERIFY2(text.contains(QStringLiteral("บันทึกการรับเงินเพื่อเก็บรักษา")), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("วันที่  31 ตุลาคม 2568")));
    QVERIFY(text.contains(QStringLiteral("โรงเรียนบ้านทดสอบ    สำนักงานเขตทดสอบ")));
    QVERIFY(text.contains(words));
    QVERIFY(text.contains(QStringLiteral("ข้าพเจ้าได้รับเงินจำนวน    ") + acknowledged +
                          QStringLiteral("    บาท")));
    QVERIFY(text.contains(QStringLiteral("นายใหญ่ ใจดี")));
    QVERIFY(text.contains(QStringLiteral("นางการเงิน ดีมาก")));
    QCOMPARE(RowOf(*c, g, QStringLiteral("รวมทั้งสิ้น")), QStringLiteral("รวมทั้งสิ้น|") + total + u'|');
    // A short record is one page, down to its standing note (every item of
    // it on the paper: the kit checks that for every report it composes).
    QCOMPARE(c->PageCount(), 1);
    QVERIFY2(text.contains(QStringLiteral("หมายเหตุ    กรณีมีเงินสดเก็บรักษา")), qPrintable(text));
    if (overdrawn) return;
    // The seeded school activity is numbered first (it has sub-activities,
    // none with cash); activities without cash are passed over.
    const rt::Grid items{{4.5, 1.2, 1.5}};
    QStringList rows;
    for (const QString& r : TableRows(*c, 1, items, QStringLiteral("จำนวนเงิน"))) {
        if (r.startsWith(QStringLiteral("รวมทั้งสิ้น"))) break;
        if (r != QStringLiteral("||")) rows << r;
    }
    QCOMPARE(rows.size(), 5);
    QVERIFY2(rows.at(0).startsWith(QStringLiteral("1.   ")) &&
                 rows.at(0).endsWith(QStringLiteral("||")),
             qPrintable(rows.join(u'\n')));
    QCOMPARE(rows.mid(1), (QStringList{"2.   กิจกรรมเงิน|800.00|", "3.   มีกิจกรรมย่อย|250.00|",
                                       "3.1    ย่อยหนึ่ง|300.00|", "3.2    ย่อยสอง|(50.00)|"}));
}

QTEST_MAIN(TstBalanceReports)
#include "tst_balancereports.moc"
