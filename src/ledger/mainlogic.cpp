/*
 * Answers the main window's questions without touching its widgets: it reads the year box, formats
 * the amount and popup texts, picks a ledger line's entry form from its FLAGS, and looks up
 * activity facts in TB_BUDGET, TB_REGIS1/2 and TB_BDDEBT. The functions do not depend on each
 * other, except the delete question, which builds on the popup caption. Each database function
 * opens a fresh query on every call and builds its SQL by appending numeric record ids. The report
 * menu reads the whole list of main activities before it runs one sub-activity query for each
 * main.
 */
#include "mainlogic.h"

#include "common/thai.h"
#include "data/datautil.h"
#include "ledger/borrowrecord.h"

#include <QRegularExpression>

#include <limits>
#include <QSqlQuery>

int ParseYearAnswer(const QString& text) {
    // Read like every typed number: cut at the point, commas dropped.
    const qint64 v = TextToInt(text);
    // A value outside int's range gives 0 rather than a wrapped number, so "3,000,000,000" reads
    // as 0.
    return v > std::numeric_limits<int>::max() || v < std::numeric_limits<int>::min() ? 0 : int(v);
}

QString LineAmountText(Money amount) {
    static const QString pattern = QStringLiteral("###,###,###,##0.00");
    // Rounding to zero places leaves only whole baht unchanged: 1500 takes this branch and gets
    // the ".-" mark, while 1500.25 does not and falls through to the plain pattern.
    if (amount.rounded(0) == amount) {
        if (amount.isZero()) return QStringLiteral("0.00.-");
        return FormatMoney(pattern, amount) + QStringLiteral(".-");
    }
    return FormatMoney(pattern, amount);
}

QString LinePopupCaption(bool edit, const QString& billNo) {
    return (edit ? QStringLiteral("แก้ไข") : QStringLiteral("ลบ")) + QStringLiteral(" \"เอกสารเลขที่ ") +
           billNo.trimmed() + u'"';
}

QString LineDeleteQuestion(const QString& billNo) {
    return LinePopupCaption(false, billNo) + QStringLiteral(" ใช่หรือไม่ ?");
}

// FLAGS alone picks the form. RESERV1 matters only for kind 4, and RESERV3/RESERV4 only for kind
// 1. Borrowing is never returned here. For example, FLAGS 1 with RESERV3 5 and RESERV4 zero gives
// Receipt.
TEntryForm EditFormOf(const QSqlRecord& r) {
    const int flags = r.value(QStringLiteral("FLAGS")).toInt();
    const int r1 = r.value(QStringLiteral("RESERV1")).toInt();
    switch (flags) {
    case 1: {
        const bool r3 = r.value(QStringLiteral("RESERV3")).toInt() != 0;
        const bool r4 = !Money::fromSqlValue(r.value(QStringLiteral("RESERV4"))).isZero();
        return r3 && r4 ? TEntryForm::Interest : TEntryForm::Receipt;
    }
    case 2: return TEntryForm::Payment;
    case 3: return TEntryForm::BankMove;
    case 4: return r1 == 0 ? TEntryForm::ParentSend : TEntryForm::ParentTakeBack;
    case 5: return TEntryForm::Refund;
    case 6: return TEntryForm::Repayment;
    default: return TEntryForm::None;
    }
}

bool ActivityHasOwnLines(TDataUtil& db, qint64 main) {
    // A record number of zero or less cannot name an activity, so no query is run.
    if (main <= 0) return false;
    QSqlQuery q = db.NewQuery();
    db.OpenQuery(q, QStringLiteral("SELECT ID FROM TB_BUDGET WHERE R1ID=") + QString::number(main) +
                        QStringLiteral(" AND R2ID=0"));
    return TDataUtil::HasRecords(q);
}

// level is pasted into the table name, so 1 reads TB_REGIS1 and 2 reads TB_REGIS2. An id of zero
// or less, or no matching row, returns the default-constructed purses.
TPurses StoredActivityPurses(TDataUtil& db, int level, qint64 id) {
    TPurses p;
    if (id <= 0) return p;
    QSqlQuery q = db.NewQuery();
    db.OpenQuery(q, QStringLiteral("SELECT CASH, BANK, GOVEN FROM TB_REGIS") + QString::number(level) +
                        QStringLiteral(" WHERE ID=") + QString::number(id));
    if (q.first()) {
        p.Cash = Money::fromSqlValue(q.value(0));
        p.Bank = Money::fromSqlValue(q.value(1));
        p.Goven = Money::fromSqlValue(q.value(2));
    }
    return p;
}

// Only open loans (FLAGS=0) in which this activity is the first party (R1ID_1/R2ID_1) count. Rows
// come in ID order, so the lender shown is that of the highest-numbered open loan.
QString BorrowingNotice(TDataUtil& db, qint64 main, qint64 sub) {
    QSqlQuery q = db.NewQuery();
    db.OpenQuery(q, QStringLiteral("SELECT * FROM TB_BDDEBT WHERE R1ID_1=") + QString::number(main) +
                        QStringLiteral(" AND R2ID_1=") + QString::number(sub) +
                        QStringLiteral(" AND FLAGS=0 ORDER BY ID ASC"));
    bool any = false;
    Money sum;
    QString lender;
    QList<qint64> loans;
    if (q.first()) {
        do {
            any = true;
            sum += Money::fromSqlValue(q.value(QStringLiteral("CASH")));
            loans << q.value(QStringLiteral("ID")).toLongLong();
            lender = q.value(QStringLiteral("R1NM_2")).toString().trimmed();
        } while (q.next());
    }
    if (!any) return QString();
    // What is still open: a loan may have been paid back in part.
    for (qint64 loan : loans) sum -= BorrowRepaid(db, loan);
    // Worked case: open loans of 1,000 and 500, with 300 repaid on the first, give "1,200.00".
    return QStringLiteral("มียอดยืมจาก ") + lender + u' ' + FormatMoney(QStringLiteral("###,###,###,##0.00"), sum) +
           QStringLiteral(" บ.");
}

QList<TMenuEntry> ActivityReportMenu(TDataUtil& db, qint64 insure, qint64 reward, bool byCategory) {
    // Tags pack main and sub into one number. For main 3 and sub 7, base 100 gives a group Tag of
    // 300 and a child Tag of 307; base 10000 gives 30000 and 30007.
    const int base = byCategory ? 10000 : 100;
    QList<TMenuEntry> out;
    if (byCategory) {
        out.append({QStringLiteral("รวมเงินนอกงบประมาณแยกตามหมวดรายจ่าย"), 16, false, {}});
        out.append({QString(), 0, true, {}});
    }
    QSqlQuery mains = db.NewQuery();
    db.OpenQuery(mains, QStringLiteral("SELECT ID, RNAME FROM TB_REGIS1 ORDER BY ID ASC"));
    // The main list is read in full before any sub-activity query is opened.
    QList<QPair<qint64, QString>> list;
    if (mains.first()) {
        do list.append({mains.value(0).toLongLong(), mains.value(1).toString().trimmed()});
        while (mains.next());
    }
    for (const auto& [id, name] : list) {
        if (id == insure || id == reward) continue;
        // The entry starts as a plain entry with Sub 0. It becomes a group only when the sub query
        // below finds rows to append as Children.
        TMenuEntry e{name, int(id * base), false, {}, id, 0};
        QSqlQuery subs = db.NewQuery();
        db.OpenQuery(subs, QStringLiteral("SELECT ID, RNAME FROM TB_REGIS2 WHERE R1ID=") + QString::number(id) +
                               QStringLiteral(" ORDER BY ID ASC"));
        if (subs.first()) {
            do e.Children.append({subs.value(1).toString().trimmed(), int(id * base + subs.value(0).toLongLong()),
                                  false, {}, id, subs.value(0).toLongLong()});
            while (subs.next());
        }
        out.append(e);
    }
    return out;
}
