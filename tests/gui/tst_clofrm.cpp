// The year-end closing window driven as a user would: what it shows, the
// checks and questions before anything is written, a closing that reaches
// the new year's database, and the refusal of a second closing once the new
// year holds bookings of its own.

#include "common/thai.h"
#include "data/datamodule.h"
#include "data/datautil.h"
#include "data/query.h"
#include "gui/datefield.h"
#include "gui/mainopeners.h"
#include "gui/messages.h"
#include "gui/year/clofrm.h"
#include "gui/year/yearforms.h"
#include "ledger/ledger.h"
#include "ledgerfixture.h"
#include "year/closing.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

namespace {

// Reads one cell of a tab's grid, giving an empty string where the grid holds no item.
QString Cell(TCloFrm& f, int tab, int row, int column) {
    const QTableWidgetItem* i = f.Grid(tab)->item(row, column);
    return i ? i->text() : QString();
}

// The year a closing of LedgerYear::Year opens: 2570 for 2569.
const int kNew = LedgerYear::Year + 1;

} // namespace

// init and cleanup give every test a fresh year and a fresh responder; the responder is dropped
// before the year.
class TstCloFrm : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() {
        y = std::make_unique<LedgerYear>();
        msg = std::make_unique<Msg::ScriptedResponder>();
    }
    void cleanup() {
        msg.reset();
        y.reset();
    }

    // Bookings: 700 is received on activity 1 and 900 on activity 2. Then 500 is advanced from
    // activity 2 to a debtor and 200 of it cleared, so the debtor tab shows 500, 200 and the 300
    // still open.
    void showsWhatIsCarried() {
        const qint64 bank = y->AddBank(QStringLiteral("111-1"), B(1500));
        (void)bank;
        y->Receipt({1, 0}, QStringLiteral("25681115"), B(700));
        qint64 debtor = 0;
        y->Receipt({2, 0}, QStringLiteral("25681115"), B(900));
        y->Advance({2, 0}, QStringLiteral("25681201"), B(500), 1, 0, &debtor);
        y->Clearing(debtor, QStringLiteral("25681210"), B(200), 0);
        TCloFrm f(y->db(), LedgerYear::Year);
        f.Load();
        QCOMPARE(f.windowTitle(), QStringLiteral("ปิดบัญชีประจำปี"));
        QCOMPARE(f.Edit3()->text(), QStringLiteral("2570"));
        QCOMPARE(f.Edit2()->text(), QStringLiteral("ปิดบัญชีปี 2569 และยกยอดไปตั้งใหม่ในปี 2570"));
        // 2569 - 543 = 2026, so the proposed date is 1 October 2026, the first day of fiscal year
        // 2570.
        QCOMPARE(f.Date1()->date(), QDate(2569 - 543, 10, 1));
        QVERIFY(!f.CheckBox1()->isChecked());
        QCOMPARE(f.PageControl1()->count(), 6);
        QCOMPARE(f.PageControl1()->tabText(5), QStringLiteral("บัญชีเงินฝากธนาคาร"));
        // Activities appear as main:sub, here main 1 with no sub-activity.
        QCOMPARE(Cell(f, 0, 0, 0), QStringLiteral("1:0"));
        QCOMPARE(Cell(f, 0, 0, 2), QStringLiteral("700.00"));
        QCOMPARE(f.Grid(3)->rowCount(), 1);
        QCOMPARE(Cell(f, 3, 0, 4), QStringLiteral("500.00"));
        QCOMPARE(Cell(f, 3, 0, 5), QStringLiteral("200.00"));
        QCOMPARE(Cell(f, 3, 0, 6), QStringLiteral("300.00"));
        QCOMPARE(Cell(f, 5, 0, 0), QStringLiteral("111-1"));
        QCOMPARE(Cell(f, 5, 0, 2), QStringLiteral("1,500.00"));
    }

    // Three presses. Text that is no year is refused before any question. 2571 is asked about and
    // then refused, since 2569 closes only into 2570. 2570 answered No stops there.
    void wrongYearAndNo() {
        TCloFrm f(y->db(), LedgerYear::Year);
        f.Load();
        f.Edit3()->setText(QStringLiteral("25x"));
        f.SpeedButton2Click();
        QCOMPARE(msg->texts(), QStringList{QStringLiteral("กำหนดปี \"25x\" ผิด กำหนดใหม่")});
        msg->clear();
        f.Edit3()->setText(QStringLiteral("2571"));
        msg->queueAnswers({true});
        f.SpeedButton2Click();
        QCOMPARE(msg->texts(),
                 (QStringList{QStringLiteral("ยืนยันปิดบัญชีปี \"2569\" ไปเปิดใหม่ให้ปี \"2571\" ใช่หรือไม่ ?"),
                              QStringLiteral("ปิดบัญชีปี 2569 ได้เฉพาะไปเปิดใหม่ให้ปี 2570 เท่านั้น")}));
        msg->clear();
        f.Edit3()->setText(QStringLiteral("2570"));
        msg->queueAnswers({false});
        f.SpeedButton2Click();
        QCOMPARE(msg->texts(),
                 QStringList{QStringLiteral("ยืนยันปิดบัญชีปี \"2569\" ไปเปิดใหม่ให้ปี \"2570\" ใช่หรือไม่ ?")});
        // Neither a refusal nor an answer of No may create the new year's database.
        QVERIFY(!y->db().DatabaseExists(TDatFrm::YearDatabaseName(kNew)));
    }

    // The first closing carries the 700 into 2570 under the bill number typed in Edit1. After one
    // booking of its own is added to 2570, a second closing is refused and that booking survives.
    void closesThenRefusesOnceTheNewYearHasBookings() {
        y->Receipt({1, 0}, QStringLiteral("25681115"), B(700));
        {
            TCloFrm f(y->db(), LedgerYear::Year);
            f.Load();
            f.Edit1()->setText(QStringLiteral("ปด 1"));
            msg->queueAnswers({true});
            f.SpeedButton2Click();
            QCOMPARE(
                msg->texts(),
                (QStringList{QStringLiteral("ยืนยันปิดบัญชีปี \"2569\" ไปเปิดใหม่ให้ปี \"2570\" ใช่หรือไม่ ?"),
                             QStringLiteral("ปิดบัญชีเสร็จเรียบร้อยแล้ว")}));
            QCOMPARE(f.NewYearToOpen(), 0);
        }
        // A second data module on the same folder opens the new year's database to read what was
        // carried.
        TDatFrm dm(y->folder());
        dm.OpenYear(kNew);
        QCOMPARE(Rows(dm.Data()), QStringList{QStringLiteral("1|7|ปด 1|700.0000")});
        InsertRow(dm.Data(), QStringLiteral("TB_BUDGET"),
                  {{"R1ID", 1},
                   {"R2ID", 0},
                   {"BILLNO", "R1"},
                   {"BILLDATE", "25691005"},
                   {"SCRIPT", "รับ"},
                   {"RECEIVE", B(5).toSqlValue()},
                   {"FLAGS", 1}});
        // The new year's connection is closed before the form works on the years again.
        dm.Data().Disconnect();
        msg->clear();
        TCloFrm f(y->db(), LedgerYear::Year);
        f.Load();
        msg->queueAnswers({true});
        f.SpeedButton2Click();
        QCOMPARE(
            msg->texts(),
            (QStringList{QStringLiteral("ยืนยันปิดบัญชีปี \"2569\" ไปเปิดใหม่ให้ปี \"2570\" ใช่หรือไม่ ?"),
                         QStringLiteral("ปี 2570 มีรายการที่บันทึกไว้แล้ว 1 รายการ ไม่สามารถปิดบัญชีซ้ำทับได้ "
                                        "ข้อมูลของปี 2570 ยังอยู่ครบตามเดิม")}));
        dm.OpenYear(kNew);
        // FLAGS<>7 counts everything but carried lines, so only the inserted booking is counted.
        QCOMPARE(Scalar(dm.Data(), QStringLiteral("SELECT COUNT(*) FROM TB_BUDGET WHERE FLAGS<>7"))
                     .toInt(),
                 1);
        dm.Data().Disconnect();
    }

    // The new year already exists. Answering Yes then No stops at the question about closing
    // again. Answering Yes twice closes, and the third message names the kept copy; its name ends
    // in a part that varies, hence startsWith.
    void secondClosingAsksAndKeepsBackup() {
        CloseYear(y->db(), LedgerYear::Year, kNew, DefaultClosingHeader(LedgerYear::Year));
        TCloFrm f(y->db(), LedgerYear::Year);
        f.Load();
        f.CheckBox1()->setChecked(true);
        msg->queueAnswers({true, false});
        f.SpeedButton2Click();
        QCOMPARE(msg->texts(),
                 (QStringList{QStringLiteral("ยืนยันปิดบัญชีปี \"2569\" ไปเปิดใหม่ให้ปี \"2570\" ใช่หรือไม่ ?"),
                              QStringLiteral("ตรวจพบแฟ้มข้อมูลปี 2570อยู่ก่อนแล้ว ต้องการปิดบัญชีซ้ำหรือไม่ ?")}));
        msg->clear();
        msg->queueAnswers({true, true});
        f.SpeedButton2Click();
        QCOMPARE(msg->records().size(), 3);
        QVERIFY(msg->texts().at(2).startsWith(QStringLiteral(
            "ปิดบัญชีเสร็จเรียบร้อยแล้ว\nข้อมูลปี 2570 ชุดเดิมเก็บสำรองไว้ในชื่อ ORVANTA2570_BAK_")));
        QCOMPARE(f.NewYearToOpen(), kNew);
        QCOMPARE(f.result(), int(QDialog::Accepted));
    }

    // Clearing the opener first proves that RegisterYearForms is what installs it.
    void menuEntryHasItsWindow() {
        MainOpeners().YearEndClosing = nullptr;
        RegisterYearForms();
        QVERIFY(bool(MainOpeners().YearEndClosing));
    }

private:
    // Lists only carried lines, FLAGS=7 with money in CASH, BANK or GOVEN. Each is formatted as
    // R1ID|FLAGS|trimmed bill number|cash to four places, such as 1|7|ปด 1|700.0000.
    static QStringList Rows(TDataUtil& db) {
        QStringList out;
        QSqlQuery q = Select(
            db, QStringLiteral("SELECT R1ID, FLAGS, BILLNO, CASH FROM TB_BUDGET WHERE FLAGS=7 AND "
                               "(CASH<>0 OR BANK<>0 OR GOVEN<>0) ORDER BY ID"));
        while (q.next())
            out << QStringLiteral("%1|%2|%3|%4")
                       .arg(q.value(0).toString(), q.value(1).toString(),
                            q.value(2).toString().trimmed(),
                            Money::fromSqlValue(q.value(3)).toFixedString(4));
        return out;
    }
    std::unique_ptr<LedgerYear> y;
    std::unique_ptr<Msg::ScriptedResponder> msg;
};

QTEST_MAIN(TstCloFrm)
#include "tst_clofrm.moc"
