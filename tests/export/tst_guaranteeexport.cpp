// The contract-guarantee register as a spreadsheet, read back from the
// written file: title, unit, headings, one row per guarantee in the
// register's order with its cells, the amount as a number in the money
// pattern, the borders' closing row; the file replaced only when complete;
// and "orvanta export YEAR guarantees --xlsx FILE".

#include "common/errors.h"
#include "export/guaranteeexport.h"
#include "export/xlsxbook.h"
#include "ledgerfixture.h"
#include "registers/guarantees.h"
#include "xlsxreader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

namespace {

qint64 Add(LedgerYear& y, const QString& no, const QDate& date, const QString& party, Money amount,
           int kind, int state) {
    TGuarantee g;
    g.BillNo = no;
    g.Date = date;
    g.From = date;
    g.Until = date.addMonths(6);
    g.Party = party;
    g.Amount = amount;
    g.Kind = kind;
    g.State = state;
    return SaveGuarantee(y.db(), LedgerYear::Year, g);
}

// Three guarantees, entered out of date order; the second one returned.
void Build(LedgerYear& y) {
    Add(y, QStringLiteral("ส2"), QDate(2025, 12, 1), QStringLiteral("หจก.สอง"), Amt("2500.50"),
        gkCheque, gsDeposited);
    const qint64 g = Add(y, QStringLiteral("ส1"), QDate(2025, 11, 6), QStringLiteral("หจก.หนึ่ง"),
                         B(5000), gkCash, gsHeld);
    Add(y, QStringLiteral("ส3"), QDate(2026, 1, 15), QStringLiteral("บริษัทสาม จำกัด"),
        Amt("1234567.89"), gkNote, gsUnknown);
    ReturnGuarantee(y.db(), LedgerYear::Year, g, QStringLiteral("ถ.7/2569"), QDate(2026, 5, 20));
}

QStringList RowTexts(const xlsx::Book& b, int row) {
    QStringList out;
    for (char c = 'A'; c <= 'I'; ++c)
        out << b.text(QStringLiteral("%1%2").arg(QLatin1Char(c)).arg(row));
    return out;
}

QStringList PartFiles(const QString& dir) {
    return QDir(dir).entryList({QStringLiteral("*.part")}, QDir::Files | QDir::Hidden);
}

} // namespace

class TstGuaranteeExport : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void registerCells();
    void emptyRegister();
    void replacesOnlyWhenComplete();
    void commandLine();
};

void TstGuaranteeExport::registerCells() {
    LedgerYear y;
    Build(y);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("ทะเบียนประกันสัญญา.xlsx")); // a Thai file name
    QCOMPARE(ExportGuarantees(y.db(), QStringLiteral("โรงเรียนบ้านทดสอบ"),
                              QStringLiteral("สำนักงานเขตทดสอบ"), file),
             3);
    const xlsx::Book b = xlsx::Read(file);
    QVERIFY(b.ok);
    QCOMPARE(b.sheets, QStringList{QStringLiteral("Insure data")});
    QCOMPARE(b.text("A1"), QStringLiteral("ทะเบียนเงินประกันสัญญา"));
    QCOMPARE(b.text("A2"), QStringLiteral("หน่วย โรงเรียนบ้านทดสอบ  สังกัด สำนักงานเขตทดสอบ"));
    QVERIFY(b.bold("A1"));
    QVERIFY(b.bold("A2"));
    QVERIFY(b.merges.contains(QStringLiteral("A1:I1")));
    QVERIFY(b.merges.contains(QStringLiteral("A2:I2")));
    QCOMPARE(RowTexts(b, 3), (QStringList{"วันที่", "เลขสัญญา", "เจ้าของสัญญา", "จำนวนเงิน", "วันครบกำหนด",
                                          "เลขใบถอน", "วันที่ถอน", "ประเภท", "สถานะ"}));
    QVERIFY(b.bold("D3"));
    // In the register's order: by contract date.
    QCOMPARE(RowTexts(b, 4), (QStringList{"6 พ.ย.68", "ส1", "หจก.หนึ่ง", "5000", "6 พ.ค.69",
                                          "ถ.7/2569", "20 พ.ค.69", "เงินสด", "ถอนแล้ว"}));
    QCOMPARE(RowTexts(b, 5), (QStringList{"1 ธ.ค.68", "ส2", "หจก.สอง", "2500.5", "1 มิ.ย.69", "", "",
                                          "เช็คธนาคาร", "ฝากต้นสังกัด"}));
    QCOMPARE(RowTexts(b, 6), (QStringList{"15 ม.ค.69", "ส3", "บริษัทสาม จำกัด", "1234567.89",
                                          "15 ก.ค.69", "", "", "ตั๋วสัญญาใช้เงิน", "ไม่ทราบ"}));
    for (const char* ref : {"D4", "D5", "D6"}) {
        QVERIFY2(b.isNumber(QString::fromLatin1(ref)), ref);
        QCOMPARE(b.numberFormat(QString::fromLatin1(ref)), QStringLiteral("###,###,###,##0.00"));
        QVERIFY(!b.bold(QString::fromLatin1(ref)));
    }
    QVERIFY(!b.isNumber(QStringLiteral("B4")));
    // The closing row holds no values, only the bottom line of the table.
    QVERIFY(b.has(QStringLiteral("A7")));
    QCOMPARE(RowTexts(b, 7), QStringList(9, QString()));
    QVERIFY(!b.has(QStringLiteral("A8")));
    QCOMPARE(PartFiles(dir.path()), QStringList());
}

void TstGuaranteeExport::emptyRegister() {
    LedgerYear y;
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("g.xlsx"));
    QCOMPARE(ExportGuarantees(y.db(), QStringLiteral("ก"), QStringLiteral("ข"), file), 0);
    const xlsx::Book b = xlsx::Read(file);
    QVERIFY(b.ok);
    QCOMPARE(b.text("C3"), QStringLiteral("เจ้าของสัญญา"));
    QVERIFY(!b.has(QStringLiteral("A5")));
}

// A workbook that is not finished never reaches the target: the file that
// was there stays as it was and no temporary file is left behind.
void TstGuaranteeExport::replacesOnlyWhenComplete() {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("keep.xlsx"));
    {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("the earlier export");
    }
    {
        TXlsxBook book(file);
        book.AddSheet(QStringLiteral("S"));
        book.Text(0, 0, QStringLiteral("ไม่ครบ"));
        QCOMPARE(PartFiles(dir.path()).size(), 1);
        QVERIFY_THROWS_EXCEPTION(OrvError,
                                 book.Text(2000000, 0, QStringLiteral("beyond the last row")));
        // abandoned without Commit
    }
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("the earlier export"));
    f.close();
    QCOMPARE(PartFiles(dir.path()), QStringList());

    // A complete workbook replaces it.
    {
        TXlsxBook book(file);
        book.AddSheet(QStringLiteral("S"));
        book.Text(0, 0, QStringLiteral("ครบ"));
        book.Commit();
    }
    QCOMPARE(xlsx::Read(file).text("A1"), QStringLiteral("ครบ"));
    QCOMPARE(PartFiles(dir.path()), QStringList());

    // A folder that does not exist is refused before anything is written.
    QVERIFY_THROWS_EXCEPTION(OrvError, TXlsxBook(dir.filePath(QStringLiteral("missing/x.xlsx"))));

    // A pipe named as the target is refused and stays a pipe.
    const QString fifo = dir.filePath(QStringLiteral("pipe.xlsx"));
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    try {
        TXlsxBook book(fifo);
        QFAIL("a pipe was taken as the target");
    } catch (const OrvError& e) {
        QCOMPARE(e.message(), QStringLiteral("ไม่สามารถบันทึกลง \"") + fifo +
                                  QStringLiteral("\" ได้ เพราะไม่ใช่แฟ้มข้อมูลธรรมดา (เป็นโฟลเดอร์ อุปกรณ์ "
                                                 "หรือท่อส่งข้อมูล) ให้เลือกชื่อแฟ้มใหม่"));
    }
    struct stat st {};
    QCOMPARE(::lstat(QFile::encodeName(fifo).constData(), &st), 0);
    QVERIFY(S_ISFIFO(st.st_mode));
    QCOMPARE(PartFiles(dir.path()), QStringList());
}

void TstGuaranteeExport::commandLine() {
    LedgerYear y;
    Build(y);
    const QString folder = QFileInfo(y.db().ConnectedDatabase()).absolutePath();
    y.db().Disconnect();
    QTemporaryDir out;
    const QString file = out.filePath(QStringLiteral("guarantees.xlsx"));
    QProcess p;
    p.start(BuildProgramFolder() + QStringLiteral("/orvanta"),
            {"--data-dir", folder, "export", "2569", "guarantees", "--xlsx", file});
    QVERIFY(p.waitForFinished(120000));
    QVERIFY2(p.exitCode() == 0, p.readAllStandardError().constData());
    QCOMPARE(QString::fromUtf8(p.readAllStandardOutput()).trimmed(),
             file + QStringLiteral(": 3 rows"));
    const xlsx::Book b = xlsx::Read(file);
    QVERIFY(b.ok);
    QCOMPARE(b.text("B4"), QStringLiteral("ส1"));
    QCOMPARE(b.text("D6"), QStringLiteral("1234567.89"));

    QProcess bad;
    bad.start(BuildProgramFolder() + QStringLiteral("/orvanta"),
              {"--data-dir", folder, "export", "2569", "nothing", "--xlsx", file});
    QVERIFY(bad.waitForFinished(60000));
    QCOMPARE(bad.exitCode(), 2);
}

QTEST_GUILESS_MAIN(TstGuaranteeExport)
#include "tst_guaranteeexport.moc"
