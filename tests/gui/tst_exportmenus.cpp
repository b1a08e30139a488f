// The main window's spreadsheet entries driven as a user would: the date
// dialog (one day or a range, proposed inside the open year), the save
// dialog, the progress window, the completion message with the file's name;
// cancelling either dialog quietly; a failure said in Thai with the earlier
// file left as it was.

#include "common/fiscaldates.h"
#include "gui/datefield.h"
#include "gui/mainopeners.h"
#include "gui/messages.h"
#include "gui/progressfrm.h"
#include "gui/reports/datefrm.h"
#include "gui/reports/exportmenus.h"
#include "guidriver.h"
#include "ledgerfixture.h"

#include "common/thai.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

Q_DECLARE_METATYPE(TSheetKind)

namespace {

QDate D(const char* text) {
    return TextToDate(QString::fromLatin1(text));
}

// The first part of the workbook file: an .xlsx is a zip archive.
bool IsWorkbook(const QString& file) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) && f.read(2) == "PK";
}

} // namespace

class TstExportMenus : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        y = std::make_unique<LedgerYear>();
        y->Receipt({1, 0}, "25681101", B(100));
        y->Expense({1, 0}, "25681102", B(40), 3);
    }
    void init() { msg = std::make_unique<Msg::ScriptedResponder>(); }
    void cleanup() { msg.reset(); }
    void cleanupTestCase() { y.reset(); }
    void entriesHaveTheirExports();
    void fromTheMenu_data();
    void fromTheMenu();
    void cancelled_data();
    void cancelled();
    void failureIsSaid();

private:
    std::unique_ptr<LedgerYear> y;
    std::unique_ptr<Msg::ScriptedResponder> msg;
};

void TstExportMenus::entriesHaveTheirExports() {
    MainOpeners().DailySpreadsheet = nullptr;
    MainOpeners().CashBookSpreadsheet = nullptr;
    MainOpeners().VoucherSpreadsheet = nullptr;
    RegisterExportMenus();
    QVERIFY(bool(MainOpeners().DailySpreadsheet));
    QVERIFY(bool(MainOpeners().CashBookSpreadsheet));
    QVERIFY(bool(MainOpeners().VoucherSpreadsheet));
}

void TstExportMenus::fromTheMenu_data() {
    QTest::addColumn<TSheetKind>("kind");
    QTest::addColumn<bool>("range");
    QTest::addColumn<QString>("proposed");
    QTest::newRow("daily balance sheet")
        << TSheetKind::Daily << false << "รายงานเงินคงเหลือประจำวัน.xlsx";
    QTest::newRow("cash book") << TSheetKind::CashBook << true << "สมุดเงินสด.xlsx";
    QTest::newRow("voucher register") << TSheetKind::Vouchers << true << "ทะเบียนคุมใบสำคัญคู่จ่าย.xlsx";
}

void TstExportMenus::fromTheMenu() {
    QFETCH(TSheetKind, kind);
    QFETCH(bool, range);
    QFETCH(QString, proposed);
    QCOMPARE(SheetFileName(kind), proposed);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("ส่งเขต")); // no extension: .xlsx is added
    msg->fileAnswers = {file};
    QDate shownFrom, shownTo;
    bool shownRange = false;
    auto dates = gui::OnModal<TDteFrm>([&](TDteFrm* f) {
        shownFrom = f->Date1()->date();
        shownTo = f->Date2()->date();
        shownRange = f->Date2()->isVisible();
        if (range) f->Date1()->setDate(D("25681101"));
        f->OkButton()->click();
    });
    // Today lies after the open year: the dialog proposes the year's last
    // day, a period from the year's first day to it.
    QVERIFY(ExportSheet(y->dm(), kind, nullptr, D("25700105")));
    QVERIFY(*dates);
    QCOMPARE(shownFrom,
             range ? FiscalYearFirstDay(LedgerYear::Year) : FiscalYearLastDay(LedgerYear::Year));
    if (range) QCOMPARE(shownTo, FiscalYearLastDay(LedgerYear::Year));
    QCOMPARE(shownRange, range);
    QCOMPARE(msg->texts(), QStringList{QStringLiteral("บันทึกข้อมูลใน \"") + file +
                                       QStringLiteral(".xlsx\" เสร็จแล้ว")});
    QCOMPARE(msg->records().at(0).kind, Msg::Kind::Information);
    QVERIFY(IsWorkbook(file + QStringLiteral(".xlsx")));
}

void TstExportMenus::cancelled_data() {
    QTest::addColumn<bool>("atTheDates");
    QTest::newRow("date dialog") << true;
    QTest::newRow("save dialog") << false;
}

// Cancelling either dialog ends the export without a message or a file.
void TstExportMenus::cancelled() {
    QFETCH(bool, atTheDates);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("x.xlsx"));
    msg->fileAnswers = {atTheDates ? file : QString()};
    auto dates = gui::OnModal<TDteFrm>([&](TDteFrm* f) {
        if (atTheDates)
            f->CancelButton()->click();
        else
            f->OkButton()->click();
    });
    QVERIFY(!ExportSheet(y->dm(), TSheetKind::CashBook, nullptr, D("25681231")));
    QVERIFY(*dates);
    QCOMPARE(msg->texts(), QStringList());
    QCOMPARE(msg->fileAnswers.size(),
             atTheDates ? 1 : 0); // the save dialog was not asked after a cancel
    QVERIFY(!QFileInfo::exists(file));
}

// A file that cannot be written: said in Thai, the earlier file as it was.
void TstExportMenus::failureIsSaid() {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("ไม่มี/สมุด.xlsx"));
    msg->fileAnswers = {file};
    auto dates = gui::OnModal<TDteFrm>([&](TDteFrm* f) { f->OkButton()->click(); });
    QVERIFY(!ExportSheet(y->dm(), TSheetKind::Daily, nullptr, D("25681231")));
    QVERIFY(*dates);
    const QStringList errors = msg->texts(Msg::Kind::Error);
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors[0].startsWith(QStringLiteral("บันทึกข้อมูลใน \"") + file +
                                  QStringLiteral("\" ไม่สำเร็จ ไฟล์เดิม (ถ้ามี) ยังอยู่ตามเดิม\n")),
             qPrintable(errors[0]));
    QCOMPARE(msg->texts(Msg::Kind::Information), QStringList());
}

QTEST_MAIN(TstExportMenus)
#include "tst_exportmenus.moc"
