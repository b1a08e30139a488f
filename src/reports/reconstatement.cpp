// Report 18, the bank reconciliation statement of one current account for
// one month: the bank's balance brought to the unit's by the reconciling
// items of the month, set beside the unit's balance. The month is the one of
// the report's first date, the account the report's record. Portrait, no
// table borders.

#include "common/errors.h"
#include "common/thai.h"
#include "print/printcontrol.h"
#include "registers/reconciliation.h"
#include "reports/reportsql.h"

namespace {

const QString kTitle = QStringLiteral("งบเทียบยอดเงินฝากธนาคาร");

class TReconPrinter {
public:
    explicit TReconPrinter(TReportRun& run) : m_run(run), c(run.Pc()) {}
    void Run();

private:
    void Font(double size, TFontStyles style) { c.SetFont(m_run.Font(), size, style, Qt::black); }
    // One list of items; returns its total. The total stands at the right
    // of the list's last entry.
    Money PrintList(const QList<TChequeItem>& items);
    // A heading at the body's left with a bold word ("หัก", "บวก") before it.
    void MarkedHeading(const QString& mark, const QString& text);
    void Heading(const QString& text);
    // The adjusted balance, the register's balance and the signature.
    void Closing(const TReconStatement& s);
    // A new sheet when rows of the given height would not fit.
    void Room(double height) {
        if (!c.Fits(height)) c.NewPage();
    }

    TReportRun& m_run;
    TPrintControl& c;
};

Money TReconPrinter::PrintList(const QList<TChequeItem>& items) {
    c.DefineColumns({1.0, 2.0, 1.0, 1.0, 0.5, 1.0});
    if (items.isEmpty()) {
        c.PrintColumnArray({2}, {0}, {QStringLiteral("  ---")});
        return Money();
    }
    Money total;
    double last = c.GetY();
    for (const TChequeItem& i : items) {
        total += i.Price;
        // A bank's own entry (a charge, interest) often has no number: its
        // description tells what it is.
        const QString what = i.ChequeNo.trimmed().isEmpty()
                                 ? i.Script.trimmed()
                                 : QStringLiteral("เลขที่เช็ค/ใบโอน  ") + i.ChequeNo.trimmed();
        const auto row = [&] {
            c.PrintColumnArray(
                {2, 3, 4, 5}, {0, 2, 2, 0},
                {what, QStringLiteral("จำนวนเงิน  "), PlainAmount(i.Price), QStringLiteral("บาท")});
        };
        // A long list goes on at the top of the next sheet.
        Room(c.Measure(row));
        last = c.GetY();
        row();
    }
    if (!total.isZero()) {
        const double after = c.GetY();
        c.SetY(last);
        c.PrintColumnArray({6}, {2}, {PlainAmount(total)});
        c.SetY(after);
    }
    return total;
}

void TReconPrinter::MarkedHeading(const QString& mark, const QString& text) {
    const double y = c.GetY();
    c.PrintAt(text, c.ColumnLeft(2) + 0.3, y + 0.09);
    Font(14, fsBold);
    c.SetY(y);
    c.PrintColumnArray({2}, {0}, {mark});
    Font(14, fsNone);
}

void TReconPrinter::Heading(const QString& text) {
    c.NewLine();
    c.DefineColumns({0.5, 5.0, 1.0});
    c.PrintColumnArray({2}, {0}, {text});
}

void TReconPrinter::Run() {
    TDataUtil& db = m_run.Db();
    const TReportParams& p = m_run.Params();
    const TReconMonth month = TReconMonth::Of(p.Record, p.DateFrom);
    QString number;
    {
        TRowCursor b(db, QStringLiteral("SELECT BACC FROM TB_BANK WHERE ID=?"),
                     {QVariant(qlonglong(p.Record))});
        if (p.Record <= 0 || !b.Valid())
            throw OrvError(QStringLiteral("Report: bank account %1 does not exist").arg(p.Record));
        number = b.Text(QStringLiteral("BACC"));
    }
    // The month as stored; a month never opened is shown as its set-up
    // would make it, without writing anything.
    QList<TChequeItem> items = ReconItems(db, month);
    if (items.isEmpty()) items = PassbookCheques(db, month);
    const TReconBalances balances = ReadReconBalances(db, month);
    const TReconStatement s = ComposeReconStatement(items, balances.Statement, balances.Register);
    m_run.StartProgress(kTitle, int(items.size()));

    Font(16, fsBold);
    for (const QString& line :
         {kTitle,
          m_run.Settings().Company.trimmed() + QStringLiteral("    ") +
              m_run.Settings().Owner.trimmed(),
          QStringLiteral("ประเภทกระแสรายวัน   เลขที่บัญชี  ") + number,
          QStringLiteral("ณ  วันที่  ") + ThaiDateText(false, balances.StatementDate)}) {
        m_run.PrintCentered(line);
        c.NewLine();
    }

    Font(14, fsNone);
    c.DefineColumns({0.5, 5.0, 1.0});
    c.PrintColumnArray({3}, {1}, {QStringLiteral("บาท")});
    c.PrintColumnArray({2, 3}, {0, 2},
                       {QStringLiteral("ยอดคงเหลือตามใบแจ้งยอดจากธนาคาร (Bank Statement)"),
                        PlainAmount(s.Statement)});

    // A heading stays with the first line under it.
    const double line = c.LineHeight();
    Room(3 * line);
    MarkedHeading(QStringLiteral("หัก"), QStringLiteral("1.  เช็คสั่งจ่ายที่ยังไม่ได้นำไปขึ้นธนาคาร"));
    PrintList(s.Uncashed);
    Room(3 * line);
    Heading(QStringLiteral("         2.  เงินที่โอนเข้าบัญชีธนาคารแต่โรงเรียนยังไม่บันทึกรับ"));
    PrintList(s.BankIn);

    c.NewLine();
    c.DefineColumns({0.5, 5.0, 1.0});
    Room(3 * line);
    MarkedHeading(QStringLiteral("บวก"),
                  QStringLiteral("1.  เงินที่โรงเรียนบันทึกรับแล้วแต่ธนาคารยังไม่ได้บันทึกรับ"));
    PrintList(s.UnitIn);
    Room(3 * line);
    Heading(QStringLiteral("         2.  เงินที่ธนาคารหักจากบัญชีแต่โรงเรียนยังไม่บันทึกจ่าย"));
    PrintList(s.BankOut);
    for (int i = 0; i < int(items.size()); ++i)
        m_run.Step();

    // The balances and the signature stay together.
    c.NewLine();
    c.DefineColumns({0.5, 5.0, 1.0});
    const auto closing = [&] { Closing(s); };
    Room(c.Measure(closing));
    closing();
}

void TReconPrinter::Closing(const TReconStatement& s) {
    c.DefineColumns({0.5, 5.0, 1.0});
    c.PrintColumnArray(
        {2, 3}, {0, 2},
        {QStringLiteral("ยอดคงเหลือตามบัญชีเงินฝากธนาคารหลังปรับปรุงแล้ว"), PlainAmount(s.Adjusted())});
    c.PrintColumnArray({2, 3}, {0, 2},
                       {QStringLiteral("ยอดคงเหลือตามทะเบียนบัญชีเงินฝาก"), PlainAmount(s.Register)});
    // Balances that disagree mean an item is missing or wrong: the statement
    // says so rather than leaving the reader to compare the two figures.
    if (!s.Difference().isZero()) {
        Font(14, fsBold);
        c.PrintColumnArray({2, 3}, {0, 2},
                           {QStringLiteral("ผลต่าง (ยอดทั้งสองยังไม่เท่ากัน ตรวจสอบรายการกระทบยอด)"),
                            PlainAmount(s.Difference())});
        Font(14, fsNone);
    }

    c.DefineColumns({4.5, 1.8, 1.0});
    c.NewLines(2);
    QString leader;
    c.MakeFiller(QStringLiteral("."), leader, 1.7);
    c.PrintColumnArray({1, 2, 3}, {2, 1, 0},
                       {QStringLiteral("(ลงชื่อ)"), leader, QStringLiteral("ผู้จัดทำ")});
    c.PrintColumnArray({1, 2, 3}, {2, 1, 0}, {QStringLiteral("("), leader, QStringLiteral(")")});
    c.PrintColumnArray({1, 2}, {2, 1}, {QStringLiteral("ตำแหน่ง"), leader});
}

} // namespace

void PrintReconStatement(TReportRun& run) {
    TReconPrinter(run).Run();
}
