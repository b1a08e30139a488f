#include "reports/dailyholdings.h"

#include "reports/reportsql.h"

TCashBank RevenueHeldOn(TDataUtil& db, const QDate& day, qint64 kind) {
    // Opening rows have no revenue line of their own (they point at the
    // activity's opening line): the outer join keeps them, and RevenuePurses
    // counts their own amounts.
    QString statement = QStringLiteral("SELECT b.RESERV1 AS BD1, b.RESERV2 AS BD2, b.RESERV4, "
                                       "r.FLAGS AS RFLAGS, r.RESERV2 AS RPURSE, "
                                       "r.RECEIVE AS RAMOUNT, r.PAY AS RPAY, r.SAMOUNT AS RSHARE "
                                       "FROM TB_RDETAIL r LEFT OUTER JOIN TB_BUDGET b "
                                       "ON r.RESERV1=b.ID WHERE ");
    if (kind > 0)
        statement += QStringLiteral("r.RID=") + QString::number(kind) + QStringLiteral(" AND ");
    statement += QStringLiteral("r.BILLDATE<=") + QuotedDate(day) +
                 QStringLiteral(" ORDER BY r.BILLDATE ASC, r.ID ASC");
    TRowCursor rows(db, statement);
    return RevenuePurses(rows.Query());
}
