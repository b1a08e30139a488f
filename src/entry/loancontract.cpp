/*
 * Packs a loan contract's expense items into the one delimited text that TB_8500.DETAIL holds,
 * reads that text back, totals the items and checks the packed length. It also reads, builds,
 * checks and stores the contract row itself. SaveLoanContract first checks field widths, then the
 * packed item length, then the year. It then finds the row to write, by record number or else by
 * payment line, and updates or inserts it. Last, it records the loan number in the System/BudNo
 * counter, all in one transaction. ReadContract and kContractSelect depend on the same column
 * order.
 */
#include "entry/loancontract.h"

#include "common/thai.h"

namespace {

// Keeps a typed description from breaking the packed format: a "|" would split the row and a ";"
// would move the amount boundary. For example " Taxi | hotel; " becomes "Taxi / hotel,".
QString Clean(const QString& description) {
    QString d = description.trimmed();
    d.replace(u'|', u'/');
    d.replace(u';', u',');
    return d;
}

} // namespace

QString PackContractItems(const QList<TContractItem>& items) {
    QStringList rows;
    for (const TContractItem& i : items) {
        const QString d = Clean(i.Description);
        // Checked after cleaning, so an item whose description is only spaces is also dropped,
        // whatever its amount.
        if (d.isEmpty()) continue;
        // Each item becomes one row of description, ";" and the amount text. Two items A and B
        // give "A;<amount>|B;<amount>".
        rows << d + u';' + i.Amount.toPlainString();
    }
    return rows.join(u'|');
}

QList<TContractItem> UnpackContractItems(const QString& detail) {
    QList<TContractItem> items;
    const QString t = detail.trimmed();
    // Empty or whitespace-only text gives an empty list rather than a single blank item.
    if (t.isEmpty()) return items;
    for (const QString& row : t.split(u'|')) {
        // The last ";" separates description from amount. Cleaning leaves only one ";" in a packed
        // row. A row with none, such as text typed straight into the column, becomes a description
        // with a zero amount.
        const qsizetype at = row.lastIndexOf(u';');
        if (at < 0)
            items.append({row.trimmed(), Money()});
        else
            items.append({row.left(at).trimmed(), TextToMoney(row.mid(at + 1))});
    }
    return items;
}

Money ContractTotal(const QList<TContractItem>& items) {
    Money total;
    // Every item counts, including those with a blank description that PackContractItems leaves
    // out.
    for (const TContractItem& i : items)
        total += i.Amount;
    return total;
}

QString ContractItemsProblem(const QList<TContractItem>& items) {
    // Measured on the packed text, so blank items are already dropped and separators already
    // replaced. For example, a packed length of 260 against ContractDetailWidth 250 gives the
    // message with 260 and 250.
    const qsizetype length = PackContractItems(items).size();
    if (length <= ContractDetailWidth) return QString();
    return QStringLiteral(
               "รายละเอียดค่าใช้จ่ายในใบยืมยาวเกินไป (%1 ตัวอักษร ใส่ได้ไม่เกิน %2) กรุณาย่อรายการให้สั้นลง")
        .arg(length)
        .arg(ContractDetailWidth);
}

// --- the contract row -------------------------------------------------------------

#include "common/errors.h"
#include "data/config.h"
#include "data/datautil.h"
#include "data/history.h"
#include "data/query.h"
#include "entry/bookingchecks.h"
#include "ledger/ledgerdetail.h"
#include "registers/fieldlimits.h"

#include <QSqlQuery>

using namespace ledger_detail;

namespace {

// XDATE and EDATE hold the Christian-era year; either era reads back.
QString ContractDateText(const QDate& d) {
    // An invalid date is stored as empty text, and ReadContract leaves the date null when it reads
    // empty text back.
    return d.isValid() ? d.toString(QStringLiteral("yyyyMMdd")) : QString();
}

// Column positions follow kContractSelect, so both must change together. Column 11 (PURPOSE) fills
// BorrowedFrom and column 12 (FORTHAT) fills Purpose, the same pairing SaveLoanContract writes.
TLoanContract ReadContract(const QSqlQuery& q) {
    TLoanContract c;
    c.Id = L(q, 0);
    c.Line = L(q, 1);
    c.Main = L(q, 2);
    c.Sub = L(q, 3);
    c.LoanNo = L(q, 4);
    const QString x = q.value(5).toString().trimmed(), e = q.value(6).toString().trimmed();
    // An empty date column leaves the date null rather than parsing empty text.
    if (!x.isEmpty()) c.Date = TextToDate(x);
    if (!e.isEmpty()) c.DueDate = TextToDate(e);
    c.Name = q.value(7).toString().trimmed();
    c.Position = q.value(8).toString().trimmed();
    c.Unit = q.value(9).toString().trimmed();
    c.Province = q.value(10).toString().trimmed();
    c.BorrowedFrom = q.value(11).toString().trimmed();
    c.Purpose = q.value(12).toString().trimmed();
    c.Items = UnpackContractItems(q.value(13).toString());
    c.Days = I(q, 14);
    return c;
}

// The trailing space lets callers append a WHERE clause directly.
const QString kContractSelect = QStringLiteral("SELECT ID, BDID, R1ID, R2ID, BLNO, XDATE, EDATE, "
                                               "NAME, POSIT, UNITS, PROVINCE, PURPOSE, FORTHAT, "
                                               "DETAIL, XDAY FROM TB_8500 ");

} // namespace

QList<TContractItem> StandardContractItems() {
    // Four named items start at zero, plus one blank row for the user to fill in. The blank row is
    // not stored unless it gets a description.
    return {{QStringLiteral("ค่าเบี้ยเลี้ยง"), Money()},
            {QStringLiteral("ค่าใช้จ่ายในการเดินทางไปราชการ"), Money()},
            {QStringLiteral("ค่าพาหนะ"), Money()},
            {QStringLiteral("ค่าที่พัก"), Money()},
            {QString(), Money()}};
}

TLoanContract NewLoanContract(qint64 line, qint64 main, qint64 sub, const QString& loanNo,
                              const QString& borrower, const QString& agency, const QDate& today) {
    TLoanContract c;
    // A non-positive line is stored as 0, meaning the payment is not saved yet. LoanContractOfLine
    // returns nothing for 0.
    c.Line = line > 0 ? line : 0;
    c.Main = main;
    c.Sub = sub;
    // Text that does not parse as an integer gives loan number 0.
    c.LoanNo = loanNo.trimmed().toLongLong();
    c.Name = borrower.trimmed();
    c.Unit = agency.trimmed();
    c.Date = today;
    // The due date and Days both start at 15 days, so they agree on a new contract.
    c.DueDate = today.addDays(15);
    c.Days = 15;
    c.Items = StandardContractItems();
    return c;
}

std::optional<TLoanContract> LoanContractOfLine(TDataUtil& db, qint64 line) {
    // An unsaved line (0 or below) has no contract, which makes SaveLoanContract insert a new row.
    if (line <= 0) return std::nullopt;
    QSqlQuery q = Select(db, kContractSelect + QStringLiteral("WHERE BDID=? ORDER BY ID ASC"),
                         {QVariant(qlonglong(line))});
    if (!q.next()) return std::nullopt;
    return ReadContract(q);
}

std::optional<TLoanContract> LoanContractById(TDataUtil& db, qint64 id) {
    QSqlQuery q =
        Select(db, kContractSelect + QStringLiteral("WHERE ID=?"), {QVariant(qlonglong(id))});
    if (!q.next()) return std::nullopt;
    return ReadContract(q);
}

QString LoanContractProblem(const TLoanContract& c) {
    // Each field with its column width and the Thai label used in the message. Fields are checked
    // in this order, and only the first one too long is reported.
    const struct {
        const QString& text;
        int width;
        const char* field;
    } texts[] = {{c.Name, 150, "ชื่อผู้ยืม"},
                 {c.Position, 200, "ตำแหน่ง"},
                 {c.Unit, 200, "สังกัด"},
                 {c.Province, 150, "จังหวัด"},
                 {c.BorrowedFrom, 250, "ขอยืมจาก"},
                 {c.Purpose, 250, "เพื่อเป็น คชจ.ในการ"}};
    for (const auto& t : texts)
        if (!FitsWidth(t.text, t.width))
            return QStringLiteral("ช่อง \"%1\" ยาวเกินไป ใส่ได้ไม่เกิน %2 ตัวอักษร")
                .arg(QString::fromUtf8(t.field))
                .arg(t.width);
    // The text fields come first, so the item-list message appears only when every field fits.
    return ContractItemsProblem(c.Items);
}

qint64 SaveLoanContract(TDataUtil& db, int openYear, TLoanContract& c) {
    THistoryOperation history(db, QStringLiteral("loan-contract"),
                              QStringLiteral("รายละเอียดใบยืมเงิน"));
    const QString problem = LoanContractProblem(c);
    // All checks run before the transaction opens, so a refused contract writes nothing.
    if (!problem.isEmpty()) throw OrvError(problem);
    RequireDateInYear(c.Date, openYear);
    TTransaction tx(db);
    if (c.Id <= 0 || !LoanContractById(db, c.Id)) {
        c.Id = -1;
        if (const auto stored = LoanContractOfLine(db, c.Line)) c.Id = stored->Id;
    }
    const TColumnValues values = {
        {QStringLiteral("XDATE"), ContractDateText(c.Date)},
        {QStringLiteral("EDATE"), ContractDateText(c.DueDate)},
        {QStringLiteral("BLNO"), qlonglong(c.LoanNo)},
        {QStringLiteral("NAME"), c.Name.trimmed()},
        {QStringLiteral("POSIT"), c.Position.trimmed()},
        {QStringLiteral("UNITS"), c.Unit.trimmed()},
        {QStringLiteral("PROVINCE"), c.Province.trimmed()},
        {QStringLiteral("PURPOSE"), c.BorrowedFrom.trimmed()},
        {QStringLiteral("FORTHAT"), c.Purpose.trimmed()},
        {QStringLiteral("PRICE"), QVariant::fromValue(c.Total())},
        {QStringLiteral("DETAIL"), PackContractItems(c.Items)},
        {QStringLiteral("XDAY"), c.Days},
    };
    // An update leaves BDID, R1ID and R2ID as stored, so an existing row keeps its payment line
    // and activity.
    if (c.Id > 0) {
        UpdateRow(db, QStringLiteral("TB_8500"), c.Id, values);
    } else {
        TColumnValues insert = values;
        insert.append({QStringLiteral("BDID"), qlonglong(c.Line)});
        insert.append({QStringLiteral("R1ID"), qlonglong(c.Main)});
        insert.append({QStringLiteral("R2ID"), qlonglong(c.Sub)});
        c.Id = InsertRow(db, QStringLiteral("TB_8500"), insert);
    }
    // The counter takes this contract's number inside the same transaction, so it changes only if
    // the row is stored.
    TConfig(db).WriteInteger(QStringLiteral("System"), QStringLiteral("BudNo"), c.LoanNo);
    tx.Commit();
    return c.Id;
}
