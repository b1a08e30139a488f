/*
 * Pure helpers for the main window. They turn typed year text into an int, format a line amount
 * for the status bar, and build the line popup and delete-confirmation texts. They also pick an
 * entry form from a ledger record's FLAGS and RESERV fields. None keeps state; each works only on
 * its arguments.
 */
#include "mainlogic.h"

#include "common/thai.h"
#include "data/datautil.h"

#include <QRegularExpression>

#include <limits>

int ParseYearAnswer(const QString& text) {
    // Read like every typed number: cut at the point, commas dropped.
    const qint64 v = TextToInt(text);
    // TextToInt gives a qint64, so a value outside int range, such as 3000000000, gives 0 rather
    // than a wrapped int.
    return v > std::numeric_limits<int>::max() || v < std::numeric_limits<int>::min() ? 0 : int(v);
}

QString LineAmountText(Money amount) {
    static const QString pattern = QStringLiteral("###,###,###,##0.00");
    // A value equal to itself rounded to zero places has no satang part, so 1500 gets the ".-"
    // ending as "1,500.00.-", while 1500.25 fails the test and stays "1,500.25". Zero takes a
    // fixed text instead of going through FormatMoney.
    if (amount.rounded(0) == amount) {
        if (amount.isZero()) return QStringLiteral("0.00.-");
        return FormatMoney(pattern, amount) + QStringLiteral(".-");
    }
    return FormatMoney(pattern, amount);
}

QString LinePopupCaption(bool edit, const QString& billNo) {
    // The bill number is trimmed, so padding stored with it does not show inside the quotes.
    return (edit ? QStringLiteral("แก้ไข") : QStringLiteral("ลบ")) +
           QStringLiteral(" \"เอกสารเลขที่ ") + billNo.trimmed() + u'"';
}

QString LineDeleteQuestion(const QString& billNo, const QStringList& alongside) {
    QString q = LinePopupCaption(false, billNo) + QStringLiteral(" ใช่หรือไม่ ?");
    // Linked records follow a heading, one per line, each after "- ". An empty list leaves only
    // the question.
    if (!alongside.isEmpty())
        q += QStringLiteral("\nจะลบรายการที่ผูกอยู่ไปด้วย:\n- ") + alongside.join(QStringLiteral("\n- "));
    return q;
}

TEntryForm EditFormOf(const QSqlRecord& r) {
    const int flags = r.value(QStringLiteral("FLAGS")).toInt();
    const int r1 = r.value(QStringLiteral("RESERV1")).toInt();
    // Only kinds 1 to 6 are mapped, so Borrowing is never returned here.
    switch (flags) {
    case 1: {
        const bool r3 = r.value(QStringLiteral("RESERV3")).toInt() != 0;
        // Interest needs both RESERV3 and RESERV4 to be non-zero; if either is zero the line opens
        // as a receipt.
        const bool r4 = !Money::fromSqlValue(r.value(QStringLiteral("RESERV4"))).isZero();
        return r3 && r4 ? TEntryForm::Interest : TEntryForm::Receipt;
    }
    case 2:
        return TEntryForm::Payment;
    case 3:
        return TEntryForm::BankMove;
    case 4:
        // RESERV1 is read for every record but only kind 4 uses it.
        return r1 == 0 ? TEntryForm::ParentSend : TEntryForm::ParentTakeBack;
    case 5:
        return TEntryForm::Refund;
    case 6:
        return TEntryForm::Repayment;
    default:
        return TEntryForm::None;
    }
}
