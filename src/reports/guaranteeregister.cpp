// Report 9, the register of contract guarantees: every guarantee in record
// order with its receipt, its deposit or return, the contract's end and its
// state, and the total of the guarantees not yet returned. Landscape paper.

#include "common/thai.h"
#include "print/printcontrol.h"
#include "reports/reportsql.h"

namespace {

const QString kTitle = QStringLiteral("ทะเบียนเงินรับฝากประกันสัญญา");

// Column widths in inches. The date columns are wide enough for a two-digit
// day in the report font ("20 พ.ค.69") and the kind for its longest name,
// taken from the contract party's column (whose names wrap); the upper
// heading spans the same edges.
const QList<double> kHeading = {0.4, 1.4, 1.05, 2.4, 2.4, 0.8, 0.9, 0.9};
const QList<double> kTable = {0.4, 1.4, 1.05, 0.8, 0.8, 0.8, 0.8, 0.8, 0.8, 0.8, 0.9, 0.9};

const char* const kKinds[] = {"ไม่ได้ระบุ", "เงินสด", "ตั๋วสัญญาใช้เงิน", "เช็คธนาคาร"};
const char* const kStates[] = {"ไม่ทราบ", "ถืออยู่", "ฝากต้นสังกัด", "ถอนแล้ว"};

QString Name(const char* const (&names)[4], qint64 i) {
    return i >= 0 && i < 4 ? QString::fromUtf8(names[i]) : QString();
}
QString DateCell(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return QString();
    const QDate d = TextToDate(t);
    return d.isValid() ? ThaiDateText(true, d) : QString();
}

class TGuaranteePrinter {
public:
    explicit TGuaranteePrinter(TReportRun& run) : m_run(run), c(run.Pc()) {}
    void Run();

private:
    // The two-level heading at the cursor; returns the top of the rows.
    double Heading();
    void Font(double size, TFontStyles style) { c.SetFont(m_run.Font(), size, style, Qt::black); }

    TReportRun& m_run;
    TPrintControl& c;
};

double TGuaranteePrinter::Heading() {
    Font(16, fsBold);
    const double top = c.GetY();
    c.DefineColumns(kHeading);
    c.DrawLine(1, c.ColumnLeft(1), top, c.ColumnRight(8), top);
    m_run.PrintRow({4, 5, 6, 7}, {1, 1, 1, 1},
                   {QStringLiteral("รายการรับ"), QStringLiteral("รายการส่งฝาก/ไถ่ถอน"),
                    QStringLiteral("วันครบ"), QStringLiteral("วันที่ผู้เบิกจ่าย")});
    const double y1 = c.DrawColumnLines(1, 8, top, false);
    c.DrawLine(1, c.ColumnLeft(4), c.GetY(), c.ColumnRight(5), c.GetY());
    c.SetY(y1 - c.LineHeight() / 2);
    c.PrintColumnArray({1, 2, 3, 8}, {1, 1, 1, 1},
                       {QStringLiteral("ที่"), QStringLiteral("รายการ"), QStringLiteral("ประเภท"),
                        QStringLiteral("หมายเหตุ")});
    c.SetY(y1);
    c.DefineColumns(kTable);
    m_run.PrintRow({4, 5, 6, 7, 8, 9, 10, 11}, {1, 1, 1, 1, 1, 1, 1, 1},
                   {QStringLiteral("วดป."), QStringLiteral("เอกสาร"), QStringLiteral("จำนวนเงิน"),
                    QStringLiteral("วดป."), QStringLiteral("เอกสาร"), QStringLiteral("จำนวนเงิน"),
                    QStringLiteral("กำหนด"), QStringLiteral("เงินคืนผู้มีสิทธิ")});
    const double rowsTop = c.DrawColumnLines(1, 12, y1, true);
    Font(14, fsNone);
    return rowsTop;
}

void TGuaranteePrinter::Run() {
    TDataUtil& db = m_run.Db();
    m_run.StartProgress(QStringLiteral("พิมพ์ทะเบียนเงินรับฝากประกันสัญญา"),
                        CountRows(db, QStringLiteral("FROM TB_INSURE")));
    m_run.PrintHeader(kTitle, false);
    double rowsTop = Heading();
    Money total;
    int n = 0;
    TRowCursor r(db, QStringLiteral("SELECT * FROM TB_INSURE ORDER BY ID ASC"));
    const auto newPage = [&] {
        c.DrawColumnLines(1, 12, rowsTop, true);
        c.NewPage();
        rowsTop = Heading();
    };
    for (; r.Valid(); r.Next()) {
        m_run.Step();
        ++n;
        const qint64 state = r.Int(QStringLiteral("RESERV"));
        const QString sdate = r.Text(QStringLiteral("SDATE")),
                      edate = r.Text(QStringLiteral("EDATE"));
        const QString contractEnd = edate == sdate ? QStringLiteral("-") : DateCell(edate);
        QString returned;
        if (state == 3) {
            const qint64 stamp = r.Int(QStringLiteral("RESERV4"));
            returned = stamp != 0 ? DateCell(QString::number(stamp))
                                  : DateCell(r.Text(QStringLiteral("WITHDATE")));
        }
        QString retDate, retNo, retAmount;
        const QString withNo = r.Text(QStringLiteral("WITHNO"));
        if ((state == 2 || state == 3) && !withNo.isEmpty()) {
            retDate = DateCell(r.Text(QStringLiteral("WITHDATE")));
            retNo = withNo;
            retAmount = AmountCell(r.Amount(QStringLiteral("PAY")));
        }
        const Money receive = r.Amount(QStringLiteral("RECEIVE"));
        // The contract party wraps in its cell; the rest is set smaller when it must.
        const QList<int> cols{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12},
            aligns{1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
        const QStringList texts{QString::number(n) + QStringLiteral("."),
                                r.Text(QStringLiteral("SCRIPT")),
                                Name(kKinds, r.Int(QStringLiteral("TBILL"))),
                                DateCell(r.Text(QStringLiteral("BILLDATE"))),
                                r.Text(QStringLiteral("BILLNO")),
                                AmountCell(receive),
                                retDate,
                                retNo,
                                retAmount,
                                contractEnd,
                                returned,
                                Name(kStates, state)};
        if (c.GetY() >= c.BottomLimit() - c.TopMargin() ||
            !c.Fits(m_run.RowHeight(cols, aligns, texts, {2})))
            newPage();
        m_run.PrintRow(cols, aligns, texts, {2});
        if (state != 3) total += receive;
    }
    // The total stays under the table.
    if (!c.Fits(c.LineHeight())) newPage();
    const double y2 = c.DrawColumnLines(1, 12, rowsTop, true);
    m_run.PrintRow({2, 6}, {1, 2}, {QStringLiteral("รวมเงิน"), AmountCell(total)});
    c.DrawColumnLines(6, 6, y2, true);
}

} // namespace

void PrintGuaranteeRegister(TReportRun& run) {
    TGuaranteePrinter(run).Run();
}
