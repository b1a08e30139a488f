// Report 19, the government loan contract (form 8500) of one advance on a
// single portrait page: the heading box, the borrower's request with the
// items, the undertaking and signature, the recommendation and approval, and
// the receipt of the money. It prints the stored contract row the loan
// contract form has just saved.

#include "common/errors.h"
#include "common/thai.h"
#include "entry/loancontract.h"
#include "print/printcontrol.h"
#include "reports/reportsql.h"

#include <algorithm>

namespace {

constexpr double kLineSpacing = 0.72;

class TContractPrinter {
public:
    explicit TContractPrinter(TReportRun& run) : m_run(run), c(run.Pc()) {}

    void Run() {
        const std::optional<TLoanContract> found =
            LoanContractById(m_run.Db(), m_run.Params().Record);
        if (!found)
            throw OrvError(QStringLiteral("Report: loan contract %1 does not exist")
                               .arg(m_run.Params().Record));
        const TLoanContract& k = *found;
        // The stored total counts the amounts of items without a description too.
        TRowCursor price(m_run.Db(), QStringLiteral("SELECT PRICE FROM TB_8500 WHERE ID=?"),
                         {QVariant(k.Id)});
        const Money total = price.Valid() ? price.Amount(QStringLiteral("PRICE")) : k.Total();
        const QString head = m_run.Settings().Position.trimmed();
        const double m = c.RightLimit() / 2 + 0.02;
        QString indent;
        c.MakeFiller(QStringLiteral(" "), indent, 0.5);
        // The form is one sheet: its lines stand closer than the Thai faces'
        // own line height, which keeps room for marks stacked two high.
        c.SetLineSpacing(kLineSpacing);

        // Heading box.
        c.DefineColumns({5.5, 2.0});
        Font(14, fsNone);
        c.PrintRight(QStringLiteral("แบบ 8500"));
        c.NewLine();
        double top = c.GetY();
        c.DrawLine(1, c.ColumnLeft(1), top, c.ColumnRight(2), top);
        c.PrintColumnArray({2}, {1},
                           {QStringLiteral("เลขที่  ") + QString::number(k.LoanNo) + u'/' +
                            QString::number(m_run.Year())});
        c.PrintColumnArray({2}, {1}, {QStringLiteral("วันครบกำหนด")});
        const double y2 = c.GetY();
        c.SetY(top);
        Font(18, fsBold);
        c.PrintColumnArray({1}, {1}, {QStringLiteral("สัญญาการยืมเงิน")});
        Font(14, fsNone);
        c.SetY(y2);
        c.PrintLabeledField(QStringLiteral("ยื่นต่อ"), head, c.ColumnLeft(1) + 0.04, c.GetY(), 3.0, 0,
                            true);
        c.PrintColumnArray({2}, {1},
                           {k.DueDate.isValid() ? ThaiDateText(false, k.DueDate) : QString()});
        c.SetY(c.GetY() + 0.1);
        top = c.DrawColumnLines(1, 2, top, true);
        c.SetY(c.GetY() + 0.1);

        // The request.
        const double x = c.ColumnLeft(1) + 0.04;
        c.PrintLabeledField(QStringLiteral("ข้าพเจ้า"), k.Name, x, c.GetY(), 3.0, 0, true);
        c.PrintLabeledField(QStringLiteral("ตำแหน่ง"), k.Position, m, c.GetY(), 3.0, 0, true);
        c.NewLine();
        c.PrintLabeledField(QStringLiteral("สังกัด"), k.Unit, x, c.GetY(), 3.0, 0, true);
        c.PrintLabeledField(QStringLiteral("จังหวัด"), k.Province, m, c.GetY(), 3.0, 0, true);
        c.NewLine();
        c.PrintLabeledField(QStringLiteral("มีความประสงค์ขอยืมเงินจาก"), k.BorrowedFrom, x, c.GetY(),
                            5.0, 0, true);
        c.NewLine();
        // The purpose's dotted line gives way so that the words after it stay
        // on the paper.
        const QString purpose = QStringLiteral("เพื่อเป็นค่าใช้จ่ายในการ"),
                      follows = QStringLiteral("ดังรายละเอียดต่อไปนี้");
        const double dpi = c.Metrics().xDpi;
        Font(14, fsBold);
        const double labelWidth = c.TextWidth(purpose) / dpi;
        Font(14, fsNone);
        const double room = c.RightLimit() - x - labelWidth - c.TextWidth(follows) / dpi - 0.05;
        c.PrintLabeledField(purpose, k.Purpose, x, c.GetY(), std::min(4.5, room), 0, true);
        c.PrintAt(follows, c.GetX(), c.GetY());
        c.NewLine();
        top = Section(top);

        // Items, with room for six lines.
        int n = 0;
        for (const TContractItem& i : k.Items) {
            if (i.Description.trimmed().isEmpty()) continue;
            ++n;
            c.PrintColumnArray(
                {1, 2}, {0, 1},
                {QStringLiteral("  ") + i.Description.trimmed(), AmountCell(i.Amount)});
        }
        for (; n < 6; ++n)
            c.NewLine();

        // Total.
        const double y = c.DrawColumnLines(1, 2, top, false);
        c.DrawLine(1, c.ColumnLeft(2), y, c.ColumnRight(2), y);
        c.PrintColumnArray({1, 1, 2}, {0, 2, 1},
                           {QStringLiteral("     (ตัวอักษร   ") + BahtText(total) + u')',
                            QStringLiteral("รวมเงิน (บาท)"), AmountCell(total)});
        top = c.DrawColumnLines(1, 2, y, true);

        // The undertaking.
        c.DefineColumns({7.5});
        m_run.PrintRow(
            {1}, {0},
            {indent + QStringLiteral("ข้าพเจ้าสัญญาว่าจะปฏิบัติตามระเบียบของทางราชการทุกประการ   "
                                     "และจะนำใบสำคัญคู่จ่ายที่ถูกต้อง    พร้อมทั้งเงินเหลือจ่าย  (ถ้ามี)")},
            {1});
        m_run.PrintRow(
            {1}, {0},
            {QStringLiteral("ส่งใช้ภายในกำหนดไว้ในระเบียบการเบิกจ่ายเงินจากคลัง  คือ  ภายใน   ") +
             QString::number(k.Days) +
             QStringLiteral("   วันนับแต่วันที่ได้รับเงินนี้    ถ้าข้าพเจ้าไม่ส่งตามกำหนด  "
                            "ข้าพเจ้ายินยอมให้หักเงินเดือน  ค่าจ้าง  เบี้ยหวัด  บำเหน็จ  บำนาญ  "
                            "หรือเงินอื่นใดที่ข้าพเจ้าพึงได้รับจากทางราชการ  ชดใช้จำนวนเงินที่ยืมไปจนครบถ้วนได้ทันที")},
            {1});
        Signature(QStringLiteral("ลายมือชื่อ"), QStringLiteral("ผู้ยืม"), m);
        top = c.DrawColumnLines(1, 1, top, true);

        // Recommendation and approval, in one frame.
        c.SetY(c.GetY() + 0.1);
        c.PrintLabeledField(QStringLiteral("เสนอ"), head, c.ColumnLeft(1) + 0.04, c.GetY(), 3.0, 0,
                            true);
        c.SetY(c.GetY() + 0.2);
        c.PrintColumnArray({1}, {0},
                           {indent +
                            QStringLiteral("ได้ตรวจสอบแล้ว  เห็นสมควรอนุมัติให้ยืมตามใบยืมฉบับนี้ได้  จำนวน  ") +
                            AmountCell(total) + QStringLiteral("  บาท")});
        c.PrintColumnArray({1}, {0}, {u'(' + BahtText(total) + u')'});
        Signature(QStringLiteral("ลงชื่อ"), QString(), m);
        Font(18, fsBold);
        c.PrintColumnArray({1}, {1}, {QStringLiteral("คำอนุมัติ")});
        Font(14, fsNone);
        c.PrintColumnArray({1}, {0},
                           {indent + QStringLiteral("อนุมัติให้ยืมตามเงื่อนไขข้างต้นได้  เป็นเงิน  ") +
                            AmountCell(total) + QStringLiteral("  บาท")});
        c.PrintColumnArray({1}, {0}, {u'(' + BahtText(total) + u')'});
        Signature(QStringLiteral("ลงชื่อผู้อนุมัติ"), QString(), m);
        top = c.DrawColumnLines(1, 1, top, true);

        // The receipt and the activity under it. With a print font larger
        // than the form was drawn for, or many items, they would run off the
        // paper: they go on a second sheet rather than be lost.
        const QString main =
            QString::number(k.Main) + QStringLiteral(" : ") + m_run.ActivityName(1, k.Main);
        const QString sub = k.Sub != 0 ? QStringLiteral(" - ") + QString::number(k.Sub) +
                                             QStringLiteral(" : ") + m_run.ActivityName(2, k.Sub)
                                       : QString();
        const auto receipt = [&] {
            Font(18, fsBold);
            c.PrintColumnArray({1}, {1}, {QStringLiteral("ใบรับเงิน")});
            Font(14, fsNone);
            c.PrintColumnArray({1}, {0},
                               {indent + QStringLiteral("ได้รับเงินยืมจำนวน  ") + AmountCell(total) +
                                QStringLiteral("  บาท  (") + BahtText(total) + u')'});
            c.PrintColumnArray({1}, {0}, {QStringLiteral("ไว้เป็นการถูกต้องแล้ว")});
            Signature(QStringLiteral("ลงชื่อ"), QStringLiteral("ผู้รับเงิน"), m);
            c.DrawColumnLines(1, 1, top, true);
            // Footer: the activity, on the line under the frame.
            c.PrintAt(QStringLiteral("กิจกรรม ") + main, c.LeftMargin(), c.GetY());
            if (!sub.isEmpty()) c.PrintAt(sub, c.GetX(), c.GetY());
            c.NewLine();
        };
        if (!c.Fits(c.Measure(receipt))) {
            c.NewPage();
            top = c.GetY();
            c.DrawLine(1, c.ColumnLeft(1), top, c.ColumnRight(1), top);
        }
        receipt();
    }

private:
    void Font(double size, TFontStyles style) { c.SetFont(m_run.Font(), size, style, Qt::black); }

    // Rules at both sides of the section down to the cursor and across under it.
    double Section(double top) { return c.DrawColumnLines(1, 2, top, true); }

    void Signature(const QString& caption, const QString& suffix, double m) {
        const double y = c.GetY() + 0.1;
        c.SetY(y);
        QString dots, dateDots;
        c.MakeFiller(QStringLiteral("."), dots, 2.0);
        c.MakeFiller(QStringLiteral("."), dateDots, 1.5);
        c.PrintAt(caption + dots + suffix, c.ColumnLeft(1) + 0.5, y);
        c.PrintAt(QStringLiteral("ลงวันที่") + dateDots, m + 1.0, y);
        c.NewLine();
    }

    TReportRun& m_run;
    TPrintControl& c;
};

} // namespace

void PrintLoanContract(TReportRun& run) {
    TContractPrinter(run).Run();
}
