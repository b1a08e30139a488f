/*
 * Shared pre-booking checks and message text: whether a bank account exists, whether an activity
 * can take new lines, and the document phrase the entry forms append. The field names serve as the
 * labels in width and validation messages raised by the booking code.
 */
#include "entry/bookingchecks.h"

#include "common/errors.h"
#include "common/fiscaldates.h"
#include "common/thai.h"
#include "data/datautil.h"
#include "ledger/ledgerdetail.h"

#include <QSqlQuery>

using namespace ledger_detail;

const QString BillNoField = QStringLiteral("ที่เอกสาร");
const QString ScriptField = QStringLiteral("คำอธิบาย");
const QString ChequeNoField = QStringLiteral("เลขที่เช็ค");
const QString BorrowerField = QStringLiteral("ชื่อผู้ยืม");
const QString LoanNoField = QStringLiteral("เลขใบยืม");

QString DocumentPhrase(const QString& billNo, const QDate& date) {
    return QStringLiteral(" ตามเอกสารเลขที่ ") + billNo + QStringLiteral(" ลว.") +
           ThaiDateText(true, date);
}

bool BankAccountExists(TDataUtil& db, qint64 account) {
    // Ids of 0 or below count as absent without a query.
    if (account <= 0) return false;
    QSqlQuery q = Select(db, QStringLiteral("SELECT ID FROM TB_BANK WHERE ID=?"),
                         {QVariant(qlonglong(account))});
    return q.next();
}

void RequireBookableActivity(TDataUtil& db, qint64 main, qint64 sub) {
    if (main <= 0) throw OrvError(QStringLiteral("ยังไม่ได้เลือกกิจกรรม"));
    QSqlQuery m = Select(db, QStringLiteral("SELECT ID FROM TB_REGIS1 WHERE ID=?"),
                         {QVariant(qlonglong(main))});
    if (!m.next()) throw OrvError(QStringLiteral("ไม่พบกิจกรรมที่เลือก"));
    // A main activity on its own is bookable only while it has no sub-activities.
    if (sub == 0) {
        if (HasSubActivities(db, main)) throw OrvError(QStringLiteral("ยังไม่ได้เลือกกิจกรรมย่อย"));
        return;
    }
    // R1ID ties the sub-activity to main, so a sub-activity belonging to another activity is
    // refused.
    QSqlQuery s = Select(db, QStringLiteral("SELECT ID FROM TB_REGIS2 WHERE ID=? AND R1ID=?"),
                         {QVariant(qlonglong(sub)), QVariant(qlonglong(main))});
    if (!s.next()) throw OrvError(QStringLiteral("ไม่พบกิจกรรมย่อยที่เลือกในกิจกรรมนี้"));
}
