/*
 * Builds and runs the search over ledger lines. Each given criterion adds one SQL condition and
 * its parameter to two lists kept in step, and the conditions are joined with AND. Each result row
 * becomes a TFoundLine carrying its activity names and a purse description. The purse text comes
 * from passing one baht through ApplyLineRule with the line's kind fields, so it follows the same
 * rules as the balance walks. SearchableLineKinds supplies the kind names for the menus and for
 * the tab-separated text output.
 */
#include "ledger/findlines.h"

#include "common/errors.h"
#include "data/datautil.h"
#include "data/dialect.h"
#include "data/query.h"
#include "ledger/ledger.h"

#include <QSqlQuery>

const QString FindNothingGiven = QStringLiteral("กรุณาระบุเงื่อนไขการค้นหาอย่างน้อยหนึ่งข้อ");
const QString FindAmountRange = QStringLiteral("จำนวนเงินต่ำสุดต้องไม่มากกว่าจำนวนเงินสูงสุด");

namespace {

const QString kCash = QStringLiteral("เงินสด");
const QString kBank = QStringLiteral("เงินฝากธนาคาร");
const QString kGoven = QStringLiteral("เงินฝากต้นสังกัด");

// An amount bound as exact decimal text, compared as a decimal on every engine.
const QString kAmountParam = QStringLiteral("CAST(? AS DECIMAL(18,4))");

} // namespace

bool TFindCriteria::IsEmpty() const {
    // Text made only of blanks counts as not given, matching FindLines, which trims before use.
    // BillExact or Sub set on their own still leave the criteria empty.
    return BillNo.trimmed().isEmpty() && Text.trimmed().isEmpty() && !MinAmount && !MaxAmount &&
           DateFrom.isEmpty() && DateTo.isEmpty() && Main == 0 && Kind == 0 && Account == 0;
}

const QList<TLineKindName>& SearchableLineKinds() {
    // The list is built on the first call and shared afterwards. Its order is the menu order, and
    // LineKindName searches it from the start.
    static const QList<TLineKindName> kinds = {
        {bfReceipt, QStringLiteral("รับเงิน / ดอกเบี้ยเงินฝาก")},
        {bfPayment, QStringLiteral("จ่ายเงิน / ยืมเงิน")},
        {bfBankMove, QStringLiteral("ฝาก/ถอนเงินฝากธนาคาร")},
        {bfParentMove, QStringLiteral("ส่งฝาก/ถอนคืนต้นสังกัด")},
        {bfRefund, QStringLiteral("รับคืนเงินจ่ายไม่หมด")},
        {bfRepayment, QStringLiteral("ส่งใช้เงินยืม")},
        {bfOpening, QStringLiteral("ยอดยกมา")},
        {bfGuarantee, QStringLiteral("เงินประกันสัญญา")},
        {bfRevenue, QStringLiteral("เงินรายได้แผ่นดิน")},
        {bfBorrowIn, QStringLiteral("รับเงินยืมจากกิจกรรมอื่น")},
        {bfBorrowOut, QStringLiteral("ให้กิจกรรมอื่นยืม / ส่งคืนเงินยืม")},
    };
    return kinds;
}

QString LineKindName(int kind) {
    for (const TLineKindName& k : SearchableLineKinds())
        if (k.Kind == kind) return k.Name;
    // A kind that is not in the list gets an empty name, so its kind column in the text output is
    // empty.
    return QString();
}

QString LinePurseText(int flags, int reserv1, int reserv2, int flagX) {
    // What the kind's rule does with one baht tells where money comes from
    // and goes to.
    TLineEffect e;
    e.Flags = flags;
    e.Reserv1 = reserv1;
    e.Reserv2 = reserv2;
    e.FlagX = flagX;
    // One baht in Receive, Debt and Reserv4 covers every kind: receipts read Receive, payments
    // read Debt, and the other kinds read Reserv4. Match stays zero and is never used, because
    // Debt is not zero.
    e.Receive = e.Debt = e.Reserv4 = Money::fromBaht(1);
    TPurses p;
    ApplyLineRule(p, e);
    QStringList into, outOf;
    // The purses are checked in the fixed order Cash, Bank, Goven, so the names keep that order
    // within each side.
    for (const auto& [purse, name] :
         {std::pair{p.Cash, kCash}, std::pair{p.Bank, kBank}, std::pair{p.Goven, kGoven}}) {
        if (purse.isNegative())
            outOf << name;
        else if (!purse.isZero())
            into << name;
    }
    // For example, a bank move with Reserv1 0 leaves Cash at -1 and Bank at +1, giving the cash
    // name, an arrow, then the bank name. A receipt into cash gives only the cash name.
    if (!into.isEmpty() && !outOf.isEmpty())
        return outOf.join(QStringLiteral(", ")) + QStringLiteral(" → ") +
               into.join(QStringLiteral(", "));
    return (into + outOf).join(QStringLiteral(", "));
}

QList<TFoundLine> FindLines(TDataUtil& db, const TFindCriteria& c) {
    // Checked before any SQL is built, so an empty search raises an error instead of listing the
    // whole year.
    if (c.IsEmpty()) throw OrvError(FindNothingGiven);
    if (c.MinAmount && c.MaxAmount && *c.MinAmount > *c.MaxAmount) throw OrvError(FindAmountRange);

    QStringList where;
    QVariantList params;
    const TDialect& dialect = db.Dialect();
    if (!c.BillNo.trimmed().isEmpty()) {
        // Mode 3 is for an exact document number and mode 2 is for a contained one. The dialect
        // writes the condition and returns, in param, the value to bind at that position.
        QString param;
        where << dialect.SearchCondition(QStringLiteral("TRIM(b.BILLNO)"), c.BillExact ? 3 : 2,
                                         c.BillNo.trimmed(), param);
        params << param;
    }
    if (!c.Text.trimmed().isEmpty()) {
        QString param;
        where << dialect.SearchCondition(QStringLiteral("b.SCRIPT"), 2, c.Text.trimmed(), param);
        params << param;
    }
    // Opening lines carry balances, not an amount of their own.
    if (c.MinAmount || c.MaxAmount) {
        where << QStringLiteral("b.FLAGS <> ?");
        params << int(bfOpening);
    }
    // An amount bound excludes opening lines first. Equal bounds then become one equality test
    // instead of two range tests, so the condition list and the parameter list stay in the same
    // order.
    if (c.MinAmount && c.MaxAmount && *c.MinAmount == *c.MaxAmount) {
        where << QStringLiteral("b.RESERV4 = ") + kAmountParam;
        // The amount goes in as decimal text and is cast on the server. For example, 100.5 is cast
        // to DECIMAL(18,4) and matches a stored 100.5000 exactly.
        params << c.MinAmount->toSqlValue();
    } else {
        if (c.MinAmount) {
            where << QStringLiteral("b.RESERV4 >= ") + kAmountParam;
            params << c.MinAmount->toSqlValue();
        }
        if (c.MaxAmount) {
            where << QStringLiteral("b.RESERV4 <= ") + kAmountParam;
            params << c.MaxAmount->toSqlValue();
        }
    }
    // Dates are compared as stored text. For YYYYMMDD strings of the same width, text order is
    // date order.
    if (!c.DateFrom.isEmpty()) {
        where << QStringLiteral("b.BILLDATE >= ?");
        params << c.DateFrom;
    }
    if (!c.DateTo.isEmpty()) {
        where << QStringLiteral("b.BILLDATE <= ?");
        params << c.DateTo;
    }
    if (c.Main != 0) {
        where << QStringLiteral("b.R1ID = ?");
        params << qlonglong(c.Main);
        // Sub is used only together with Main. A Sub of 0 keeps the main activity's own lines.
        if (c.Sub) {
            where << QStringLiteral("b.R2ID = ?");
            params << qlonglong(*c.Sub);
        }
    }
    if (c.Kind != 0) {
        where << QStringLiteral("b.FLAGS = ?");
        params << c.Kind;
    }
    // EXISTS keeps a single result row per line, even when several passbook rows of the account
    // point to it.
    if (c.Account != 0) {
        where << QStringLiteral(
            "EXISTS (SELECT d.ID FROM TB_DEPOSIT d WHERE d.RESERV = b.ID AND d.BKID = ?)");
        params << qlonglong(c.Account);
    }

    // The R2ID <> 0 join condition keeps a main activity's own line from picking up a sub-activity
    // name. The WHERE list is never empty here, because every criterion that IsEmpty checks adds a
    // condition.
    QSqlQuery q = Select(
        db,
        QStringLiteral(
            "SELECT b.ID, b.BILLDATE, b.BILLNO, b.SCRIPT, b.R1ID, b.R2ID, b.FLAGS, b.RESERV1, "
            "b.RESERV2, b.FLAGX, b.RESERV4, r1.RNAME, r2.RNAME "
            "FROM TB_BUDGET b LEFT JOIN TB_REGIS1 r1 ON r1.ID = b.R1ID "
            "LEFT JOIN TB_REGIS2 r2 ON r2.ID = b.R2ID AND b.R2ID <> 0 WHERE ") +
            where.join(QStringLiteral(" AND ")) + QStringLiteral(" ORDER BY b.BILLDATE, b.ID"),
        params);
    QList<TFoundLine> rows;
    while (q.next()) {
        TFoundLine f;
        f.Id = q.value(0).toLongLong();
        f.Date = q.value(1).toString().trimmed();
        f.BillNo = q.value(2).toString().trimmed();
        f.Script = q.value(3).toString().trimmed();
        f.Main = q.value(4).toLongLong();
        f.Sub = q.value(5).toLongLong();
        f.Kind = q.value(6).toInt();
        f.Amount = Money::fromSqlValue(q.value(10));
        f.Activity = q.value(11).toString().trimmed();
        const QString sub = q.value(12).toString().trimmed();
        // The sub-activity name is appended only for a sub-activity line whose name row was found.
        if (f.Sub != 0 && !sub.isEmpty()) f.Activity += QStringLiteral(" - ") + sub;
        f.Purse = LinePurseText(f.Kind, q.value(7).toInt(), q.value(8).toInt(), q.value(9).toInt());
        rows << f;
    }
    return rows;
}

QStringList FoundLinesText(const QList<TFoundLine>& rows) {
    QStringList lines{
        QStringLiteral("date\tdocument\tactivity\tkind\tamount\tpurse\tdescription\tid")};
    // Tabs and newlines in free text become spaces, so each row stays one line with the same
    // column count. The date, kind, amount and purse columns are not cleaned.
    const auto clean = [](QString s) { return s.replace(u'\t', u' ').replace(u'\n', u' '); };
    // Amounts are written with exactly two decimals, whatever the stored scale.
    for (const TFoundLine& f : rows)
        lines << QStringList{f.Date,
                             clean(f.BillNo),
                             clean(f.Activity),
                             LineKindName(f.Kind),
                             f.Amount.toFixedString(2),
                             f.Purse,
                             clean(f.Script),
                             QString::number(f.Id)}
                     .join(u'\t');
    return lines;
}
