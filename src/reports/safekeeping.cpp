// Report 12, the record by which the head of the unit takes the cash left at
// the end of a day into safekeeping: the cash of every activity on the day,
// the total in figures and in words, the head's signature, the finance
// officer's acknowledgement of the money handed back and the standing note.
// Portrait paper, one day.

#include "common/thai.h"
#include "print/printcontrol.h"
#include "reports/reportsql.h"

#include <QHash>

#include <algorithm>

namespace {

double Heading(TReportRun& run) {
    TPrintControl& c = run.Pc();
    c.SetFont(run.Font(), 14, fsBold, Qt::black);
    const double y = c.GetY();
    c.DrawLine(1, c.ColumnLeft(1), y, c.ColumnRight(3), y);
    run.PrintRow({1, 2, 3}, {1, 1, 1},
                 {QStringLiteral("รายการ"), QStringLiteral("จำนวนเงิน"), QStringLiteral("หมายเหตุ")});
    const double top = c.DrawColumnLines(1, 3, y, true);
    c.SetFont(run.Font(), 14, fsNone, Qt::black);
    return top;
}

} // namespace

void PrintSafekeeping(TReportRun& run) {
    TPrintControl& c = run.Pc();
    TDataUtil& db = run.Db();
    const TReportParams& p = run.Params();
    const TYearSettings& s = run.Settings();
    run.StartProgress(QStringLiteral("พิมพ์สรุปยอดเงินคงเหลือ"),
                      CountRows(db, QStringLiteral("FROM TB_REGIS1")));

    // The cash of every activity after its last line up to the day, read in
    // one pass: key (main, sub), the line's running cash.
    QHash<QPair<qint64, qint64>, Money> cash;
    for (TRowCursor r(
             db, QStringLiteral("SELECT R1ID, R2ID, CASH FROM TB_BUDGET WHERE BILLDATE<=") +
                     QuotedDate(p.DateFrom) + QStringLiteral(" ORDER BY BILLDATE ASC, ID ASC"));
         r.Valid(); r.Next())
        cash[{r.Int(QStringLiteral("R1ID")), r.Int(QStringLiteral("R2ID"))}] =
            r.Amount(QStringLiteral("CASH"));
    QHash<qint64, QList<QPair<qint64, QString>>> subs;
    for (TRowCursor r(db, QStringLiteral("SELECT ID, R1ID, RNAME FROM TB_REGIS2 ORDER BY ID ASC"));
         r.Valid(); r.Next())
        subs[r.Int(QStringLiteral("R1ID"))].append(
            {r.Int(QStringLiteral("ID")), r.Text(QStringLiteral("RNAME"))});

    c.DefineColumns({4.5, 1.2, 1.5});
    c.SetFont(run.Font(), 16, fsBold, Qt::black);
    run.PrintCentered(s.Company.trimmed() + QStringLiteral("    ") + s.Owner.trimmed());
    c.NewLine();
    c.SetFont(run.Font(), 14, fsBold, Qt::black);
    run.PrintCentered(QStringLiteral("บันทึกการรับเงินเพื่อเก็บรักษา"));
    c.NewLine();
    c.SetFont(run.Font(), 14, fsNone, Qt::black);
    run.PrintCentered(QStringLiteral("วันที่  ") + ThaiDateText(false, p.DateFrom));
    c.NewLine();
    c.PrintAt(QStringLiteral("ข้าพเจ้าได้รับเงินงบประมาณคงเหลือตามรายงานดังต่อไปนี้"), 1.2, c.GetY());
    c.NewLine();
    double top = Heading(run);

    const auto pageCheck = [&](double row) {
        if (c.GetY() < c.BottomLimit() - c.TopMargin() && c.Fits(row)) return;
        c.DrawColumnLines(1, 3, top, true);
        c.NewPage();
        top = Heading(run);
    };
    const auto balanceRow = [&](const QString& label, qint64 main, qint64 sub) {
        const Money m = cash.value({main, sub});
        if (!m.isZero()) {
            const QStringList texts{label, AmountCell(m)};
            pageCheck(run.RowHeight({1, 2}, {0, 2}, texts, {1}));
            run.PrintRow({1, 2}, {0, 2}, texts, {1});
        }
        return m;
    };

    Money total;
    int n = 1;
    for (TRowCursor r(db, QStringLiteral("SELECT ID, RNAME FROM TB_REGIS1 ORDER BY ID ASC"));
         r.Valid(); r.Next()) {
        run.Step();
        const qint64 main = r.Int(QStringLiteral("ID"));
        const QString name = r.Text(QStringLiteral("RNAME"));
        const auto own = subs.constFind(main);
        if (own != subs.constEnd()) {
            const QStringList title{QString::number(n) + QStringLiteral(".   ") + name};
            pageCheck(run.RowHeight({1}, {0}, title, {1}));
            const double y0 = c.GetY();
            const int page = c.PageCount();
            run.PrintRow({1}, {0}, title, {1});
            c.SetFont(run.Font(), 14, fsItalic, Qt::black);
            Money subtotal;
            int k = 1;
            for (const auto& sub : *own) {
                const Money m = balanceRow(
                    QStringLiteral("    %1.%2    ").arg(n).arg(k) + sub.second, main, sub.first);
                subtotal += m;
                if (!m.isZero()) ++k;
            }
            total += subtotal;
            c.SetFont(run.Font(), 14, fsNone, Qt::black);
            // The subtotal stands on the main activity's line; when the page
            // turned under its sub-activities, on a line of its own after them.
            if (c.PageCount() == page) {
                const double y1 = c.GetY();
                c.SetY(y0);
                run.PrintRow({2}, {2}, {AmountCell(subtotal)});
                c.SetY(std::max(y1, c.GetY()));
            } else {
                const QStringList texts{QStringLiteral("    รวม  ") + name, AmountCell(subtotal)};
                pageCheck(run.RowHeight({1, 2}, {0, 2}, texts, {1}));
                run.PrintRow({1, 2}, {0, 2}, texts, {1});
            }
            ++n;
        } else {
            const Money m = balanceRow(QString::number(n) + QStringLiteral(".   ") + name, main, 0);
            total += m;
            if (!m.isZero()) ++n;
        }
    }

    const auto signature = [&](const QString& role, const QString& name) {
        // The role's column takes the rest of the line to the right margin,
        // so that the role is not broken in two.
        c.DefineColumns({3.5, 2.0, 1.7});
        run.PrintRow({1, 3}, {2, 0}, {QStringLiteral("ลงชื่อ"), role});
        run.PrintRow({1, 2, 3}, {2, 1, 0},
                     {QStringLiteral("("), name.trimmed(), QStringLiteral(")")});
    };
    // Under the words line: the head's signature, the officer's
    // acknowledgement with its signature, and the standing note.
    const auto closing = [&] {
        c.NewLines(2);
        signature(QStringLiteral("หัวหน้าสถานศึกษา"), s.BossName);
        c.SetY(c.GetY() + c.LineHeight() / 2);
        c.DrawLine(1, c.LeftMargin(), c.GetY(), c.RightLimit(), c.GetY());
        c.SetY(c.GetY() + c.LineHeight() / 2);
        c.DefineColumns({7.3});
        run.PrintRow({1}, {0},
                     {QStringLiteral("                ข้าพเจ้าได้รับเงินจำนวน    ") +
                      PlainAmount(total) +
                      QStringLiteral(
                          "    บาท    คืนจากหัวหน้าสถานศึกษาในวันที่......................................"
                          " เพื่อนำไปจ่ายตามระเบียบของทางราชการ")},
                     {1});
        signature(QStringLiteral("เจ้าหน้าที่การเงิน"), p.FinanceOfficer);
        c.NewLine();
        c.DefineColumns({7.3});
        run.PrintRow({1}, {0},
                     {QStringLiteral("หมายเหตุ    กรณีมีเงินสดเก็บรักษาซึ่งระบุไว้ในรายงานเงินคงเหลือประจำวันแล้ว"
                                     "โรงเรียนไม่มีตู้นิรภัย ให้จัดทำบันทึกการรับเงินเพื่อเก็บรักษาโดยผู้บริหารสถานศึกษา"
                                     "เป็นผู้เก็บรักษาเงินสด และจัดทำบันทึกการรับเงินเพื่อเก็บรักษาไว้เป็นหลักฐาน"
                                     "ประกอบรายงานเงินคงเหลือประจำวัน")},
                     {1});
    };
    c.SetFont(run.Font(), 14, fsBold, Qt::black);
    const QList<int> totalCols{1, 2}, totalAligns{1, 2};
    const QStringList totalTexts{QStringLiteral("รวมทั้งสิ้น"), AmountCell(total)};
    const double totalHeight = run.RowHeight(totalCols, totalAligns, totalTexts);
    c.SetFont(run.Font(), 14, fsNone, Qt::black);
    const double closingHeight = c.Measure(closing);

    // The table is drawn down so that its total stands about 3.3 inches above
    // the page-full limit, and never so far that the closing part leaves the
    // page: a short record keeps total, signatures and note on one page.
    // (The words line stands half a line under the total and the closing
    // part follows from it.)
    const double lowest = c.BottomLimit() - 0.1 - closingHeight - totalHeight - c.LineHeight() / 2;
    const double limit = std::min(c.BottomLimit() - c.TopMargin() - 3.3 - c.LineHeight(), lowest);
    if (c.GetY() < limit) c.SetY(limit);
    // The total and the words line under it stay together under the table.
    if (!c.Fits(totalHeight + 1.5 * c.LineHeight())) pageCheck(c.BottomLimit());
    const double y2 = c.DrawColumnLines(1, 3, top, true);
    c.SetFont(run.Font(), 14, fsBold, Qt::black);
    run.PrintRow(totalCols, totalAligns, totalTexts);
    c.SetFont(run.Font(), 14, fsNone, Qt::black);
    c.DrawColumnLines(2, 2, y2, true);
    // A purse overdrawn on the day can make the total negative: the words
    // routine spells it with "ลบ" in front.
    c.PrintAt(QStringLiteral("จำนวนเงิน (ตัวอักษร)  =") + BahtText(total) + u'=', 0.5,
              c.GetY() + c.LineHeight() / 2);
    // A long list puts both signature blocks and the note on a new page.
    if (c.GetY() > 8.05 || !c.Fits(closingHeight)) c.NewPage();
    closing();
}
