/*
 * Lays out a sample register through TPrintControl: a centred title block, a five-column table
 * heading, `rows` generated lines, a totals row and a signature block. The item texts repeat in a
 * cycle, and each amount goes in either the receipt or the payment column. Amounts come only from
 * the row index, so every run gives the same figures. Paging is done by hand: after each row the
 * page is checked, and a full page starts over at the same top offset with the heading repeated.
 * The same check runs before the signature.
 */
#include "print/demodocument.h"

#include "common/money.h"
#include "common/thai.h"
#include "print/printcontrol.h"

#include <QStringList>

namespace {
const QString kFont = QStringLiteral("Laksaman");

// Redefines the columns on each call and returns the Y position below the heading, where the first
// row goes.
double TableHeading(TPrintControl& c) {
    c.DefineColumns({1.0, 1.1, 2.9, 1.1, 1.1});
    c.SetFont(kFont, 14, fsBold, Qt::black);
    const double top = c.GetY();
    c.DrawLine(1, c.ColumnLeft(1), top, c.ColumnRight(5), top);
    c.PrintColumnArray({1, 2, 3, 4, 5}, {1, 1, 1, 1, 1},
                       {QStringLiteral("วันที่"), QStringLiteral("ที่เอกสาร"), QStringLiteral("รายการ"),
                        QStringLiteral("รับ"), QStringLiteral("จ่าย")});
    c.DrawColumnLines(1, 5, top, true);
    c.SetFont(kFont, 14, fsNone, Qt::black);
    return c.GetY();
}

void Header(TPrintControl& c) {
    c.SetFont(kFont, 18, fsBold, Qt::black);
    c.PrintCenter(QStringLiteral("ทะเบียนคุมเงินนอกงบประมาณ"));
    c.NewLine();
    c.SetFont(kFont, 15, fsNone, Qt::black);
    c.PrintCenter(QStringLiteral("โรงเรียนบ้านหนองน้ำใส  สังกัด สำนักงานเขตพื้นที่การศึกษาประถมศึกษา"));
    c.NewLine();
    c.PrintCenter(QStringLiteral("ระหว่างวันที่ 1 ตุลาคม 2567 ถึง 30 กันยายน 2568"));
    c.NewLines(2);
}
} // namespace

void ComposeDemoDocument(TPrintControl& c, int rows) {
    c.SetTitle(QStringLiteral("ทะเบียนคุมเงิน"));
    // With automatic paging off, page breaks come only from the IsPageFull checks below.
    c.SetAutoPaging(false);
    c.SetPageNumber(true);
    c.SetMargins(0.5, 0.5, 0.5, 0.5);
    c.SetPageNumberFormat(QStringLiteral("หน้า"), 1, 0.5, kFont, 14, fsNone, QColor(192, 192, 192));
    c.BeginDoc();
    c.SetY(0.8);
    Header(c);
    TableHeading(c);

    const QStringList items = {
        QStringLiteral("รับเงินอุดหนุนค่าจัดการเรียนการสอน"),
        QStringLiteral("จ่ายค่าวัสดุการศึกษาสำหรับห้องเรียนชั้นประถมศึกษาปีที่หก ที่ นั้น นี่ ทั้ง ผู้ น้ำ"),
        QStringLiteral("ดอกเบี้ยเงินฝากธนาคาร"),
        QStringLiteral("จ่ายค่าตอบแทนวิทยากรอบรมครูเรื่องการจัดการเรียนรู้เชิงรุก"),
        QStringLiteral("ยืมเงินทดรองราชการไปราชการ"),
    };
    Money received, paid;
    for (int i = 0; i < rows; ++i) {
        const QString item = items[i % items.size()];
        // Rows whose index modulo 5 is 0 or 2 are receipts. Because the five items also cycle by
        // 5, these rows are always the first and third item texts.
        const bool income = i % 5 == 0 || i % 5 == 2;
        // Example: row 0 gives 1250000 units; row 8 gives 1250000 × (8 % 7 + 1) + 37500 × 8 =
        // 2800000 units.
        const Money amount = Money::fromUnits(qint64(1250000) * (i % 7 + 1) + 37500 * i);
        (income ? received : paid) += amount;
        const double top = c.GetY();
        c.PrintColumnArray({1, 2, 3, 4, 5}, {1, 0, 0, 2, 2},
                           {QStringLiteral("%1 ต.ค. 67").arg(i % 28 + 1),
                            QStringLiteral("บค %1/2568").arg(i + 1), item,
                            income ? FormatAmount(amount) : QString(),
                            income ? QString() : FormatAmount(amount)});
        c.DrawColumnLines(1, 5, top, true);
        // Checked after the row is drawn, so the heading is repeated only when more rows follow on
        // a new page.
        if (c.IsPageFull()) {
            c.NewPage();
            c.SetY(0.8);
            TableHeading(c);
        }
    }
    const double top = c.GetY();
    c.SetFont(kFont, 14, fsBold, Qt::black);
    c.PrintColumnArray({3, 4, 5}, {1, 2, 2},
                       {QStringLiteral("รวม"), FormatAmount(received), FormatAmount(paid)});
    c.DrawColumnLines(1, 5, top, true);
    c.SetFont(kFont, 14, fsNone, Qt::black);
    c.NewLines(2);
    // The same check runs before the signature block, so the page-full case is handled here as
    // well.
    if (c.IsPageFull()) {
        c.NewPage();
        c.SetY(0.8);
    }
    c.PrintLabeledField(QStringLiteral("ลงชื่อ"), QStringLiteral("นางสาวสมศรี ใจดี"), 4.2, c.GetY(),
                        2.8, 2, true);
    c.NewLine();
    c.PrintTextBox(QStringLiteral("เจ้าหน้าที่การเงิน\nผู้จัดทำรายงาน"), 0, 4.6, c.GetY(), 2.8, false);
}
