// The state-revenue register (report 11), read back from its pages: three
// revenue types to a page group, each movement under its own type's three
// columns, month and year-to-date totals, a type alone in the last group,
// and types without movements. Built once per engine (embedded, Firebird
// server, MariaDB).

#include "reportkit.h"

#include "entry/staterevenue.h"
#include "ledger/ledger.h"

#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using rt::D;

namespace {

const rt::Grid Cols{{0.6, 0.75, 2.1, 0.6, 0.6, 0.6, 0.6, 0.6, 0.6, 0.6, 0.6, 0.6, 0.7, 0.6}};

struct Kinds {
    qint64 k[4] = {};
};

void Receive(LedgerYear& y, qint64 kind, const char* no, const char* date, Money amount) {
    TRevenueReceipt r;
    r.Kind = kind;
    r.BillNo = QString::fromUtf8(no);
    r.Date = D(date);
    r.Script = QStringLiteral("รับ ") + QString::fromUtf8(no);
    r.Amount = amount;
    r.Purse = rpCash;
    SaveRevenueReceipt(y.db(), LedgerYear::Year, -1, r);
}

// Four types. Type 1: 100 received in November, 40 remitted in December.
// Type 2: 50 in November, 20 more in January. Type 3 never moves. Type 4:
// 30 in November.
Kinds Build(LedgerYear& y) {
    Kinds n;
    const char* names[] = {"ค่าปรับ", "ขายเอกสาร", "ดอกเบี้ย", "อื่น ๆ"};
    for (int i = 0; i < 4; ++i)
        n.k[i] = y.AddRevenueKind(QString::fromUtf8(names[i]));
    Receive(y, n.k[0], "ร1", "25681105", B(100));
    Receive(y, n.k[1], "ร2", "25681106", B(50));
    Receive(y, n.k[3], "ร3", "25681107", B(30));
    TRevenueRemittance m;
    m.BillNo = QStringLiteral("ส1");
    m.Date = D("25681203");
    m.Script = QStringLiteral("ส่งคลัง");
    m.Shares = {{n.k[0], B(40), true}};
    SaveRevenueRemittance(y.db(), LedgerYear::Year, m);
    Receive(y, n.k[1], "ร4", "25690105", B(20));
    return n;
}

// The table rows of a page (cells trimmed, joined by "|"), below the
// sub-headings.
QStringList TableRows(const TPrintControl& c, int page) {
    QStringList out;
    bool in = false;
    for (const rt::Row& r : rt::Rows(c, page)) {
        QStringList cells = Cols.Cells(r);
        for (QString& s : cells)
            s = s.trimmed();
        if (cells.value(12) == QStringLiteral("ประเภท")) {
            in = true;
            continue;
        }
        if (in) out << cells.join(u'|');
    }
    return out;
}

TReportParams Register11() {
    return TReportParams::Numbered(11, D("25681001"), D("25690930"));
}

} // namespace

class TstRevenueRegister : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { LEDGER_SELECT_ENGINE(); }
    void cleanupTestCase() { LEDGER_STOP_ENGINE(); }
    void threeTypesToAPage();
    void typesWithoutMovements();
    void noTypes();
    void commandLineWritesThePdf();
};

void TstRevenueRegister::threeTypesToAPage() {
    LedgerYear y;
    Build(y);
    rt::CountingProgress progress;
    const auto c = rt::Compose(rt::Env(y, &progress), Register11());
    if (qEnvironmentVariableIsSet("ORV_DUMP")) {
        qDebug().noquote() << rt::Dump(*c);
        for (const rt::Row& r : rt::Rows(*c, 1))
            for (const auto& run : r.runs)
                qDebug() << run.x << run.text;
    }
    QVERIFY(ReportLandscape(Register11()));
    QVERIFY(ReportAvailable(Register11()));
    QCOMPARE(progress.caption, QStringLiteral("พิมพ์เงินรายได้แผ่นดิน"));
    QCOMPARE(progress.steps, 2 * 5); // five movements, two page groups
    QVERIFY2(c->PageCount() == 2, qPrintable(rt::Dump(*c)));

    // Group 1: the first three types' names head their columns.
    const std::vector<rt::Row> first = rt::Rows(*c, 1);
    QVERIFY(rt::FindRow(first, QStringLiteral("ทะเบียนคุมเงินรายได้แผ่นดิน")) >= 0);
    for (const char* name : {"ค่าปรับ", "ขายเอกสาร", "ดอกเบี้ย", "รวมทุก"})
        QVERIFY2(rt::FindRow(first, QString::fromUtf8(name)) >= 0, name);
    QCOMPARE(rt::FindRow(first, QStringLiteral("อื่น ๆ")), -1);
    const QStringList expected1 = {
        "5 พ.ย.68|ร1|รับ ร1|100.00||100.00|||||||100.00|",
        "6 พ.ย.68|ร2|รับ ร2||||50.00||50.00||||150.00|",
        "||รวมเดือนพฤศจิกายน 2568|100.00||100.00|50.00||50.00||||150.00|",
        "||รวมแต่ต้นปี|100.00||100.00|50.00||50.00||||150.00|",
        "3 ธ.ค.68|ส1|ส่งคลัง||40.00|60.00|||||||140.00|",
        "||รวมเดือนธันวาคม 2568||40.00|60.00|||||||60.00|",
        "||รวมแต่ต้นปี|100.00|40.00|60.00|50.00||50.00||||110.00|",
        "5 ม.ค.69|ร4|รับ ร4||||20.00||70.00||||160.00|",
        "||รวมเดือนมกราคม 2569||||20.00||70.00||||70.00|",
        "||รวมแต่ต้นปี|100.00|40.00|60.00|70.00||70.00||||130.00|",
    };
    QCOMPARE(TableRows(*c, 1), expected1);

    // Group 2: the fourth type alone, on a page of its own.
    const std::vector<rt::Row> second = rt::Rows(*c, 2);
    QVERIFY(rt::FindRow(second, QStringLiteral("อื่น ๆ")) >= 0);
    QCOMPARE(rt::FindRow(second, QStringLiteral("ค่าปรับ")), -1);
    // The sub-headings of all three type columns are printed, the empty ones too.
    const rt::Row& sub = second[size_t(rt::FindRow(second, QStringLiteral("ประเภท")))];
    QCOMPARE(std::count_if(sub.runs.begin(), sub.runs.end(),
                           [](const auto& r) { return r.text == QStringLiteral("คงเหลือ"); }),
             3);
    const QStringList expected2 = {
        "7 พ.ย.68|ร3|รับ ร3|30.00||30.00|||||||180.00|",
        "||รวมเดือนพฤศจิกายน 2568|30.00||30.00|||||||30.00|",
        "||รวมแต่ต้นปี|30.00||30.00|||||||30.00|",
    };
    QCOMPARE(TableRows(*c, 2), expected2);
    // Month and year lines are bold.
    QVERIFY(second[size_t(rt::FindRow(second, QStringLiteral("รวมแต่ต้นปี")))].bold());
}

void TstRevenueRegister::typesWithoutMovements() {
    LedgerYear y;
    for (const char* name : {"ก", "ข", "ค", "ง", "จ"})
        y.AddRevenueKind(QString::fromUtf8(name));
    const auto c = rt::Compose(rt::Env(y), Register11());
    QCOMPARE(c->PageCount(), 2);
    for (int p = 1; p <= 2; ++p) {
        QVERIFY(rt::FindRow(rt::Rows(*c, p), QStringLiteral("ทะเบียนคุมเงินรายได้แผ่นดิน")) >= 0);
        QCOMPARE(TableRows(*c, p), QStringList());
    }
}

void TstRevenueRegister::noTypes() {
    LedgerYear y;
    const auto c = rt::Compose(rt::Env(y), Register11());
    for (int p = 1; p <= c->PageCount(); ++p)
        QCOMPARE(rt::FindRow(rt::Rows(*c, p), QStringLiteral("ทะเบียนคุมเงินรายได้แผ่นดิน")), -1);
}

// "orvanta report 2569 11 --pdf FILE" on a year's folder (the PDF is kept in
// ORV_PDF_DIR when that is set, to be looked at).
void TstRevenueRegister::commandLineWritesThePdf() {
    if (LedgerYear::Engine() != tdtEmbed) QSKIP("the command opens the folder's own database");
    LedgerYear y;
    Build(y);
    const QString folder = QFileInfo(y.db().ConnectedDatabase()).absolutePath();
    y.db().Disconnect();
    QTemporaryDir out;
    const QString dir =
        qEnvironmentVariableIsSet("ORV_PDF_DIR") ? qEnvironmentVariable("ORV_PDF_DIR") : out.path();
    const QString pdf = dir + QStringLiteral("/report11.pdf");
    QProcess p;
    p.start(BuildProgramFolder() + QStringLiteral("/orvanta"),
            {"--data-dir", folder, "report", "2569", "11", "--pdf", pdf});
    QVERIFY(p.waitForFinished(120000));
    QVERIFY2(p.exitCode() == 0, p.readAllStandardError().constData());
    QCOMPARE(QString::fromUtf8(p.readAllStandardOutput()).trimmed(),
             pdf + QStringLiteral(": 2 pages"));
}

QTEST_MAIN(TstRevenueRegister)
#include "tst_revenueregister.moc"
