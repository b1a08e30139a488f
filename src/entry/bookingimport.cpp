/*
 * Imports receipts and payments from CSV text. ParseCsv splits the text into records that keep the
 * line each starts on. ImportBookings checks the header, and ReadRow turns each later record into
 * a TRow or a Thai reason. Book passes a good row to SavePayment or SaveReceipt as a new line.
 * Rows are booked one by one, so a refused row neither stops the import nor undoes the rows before
 * it, and each refusal reaches the callback as it happens.
 */
#include "entry/bookingimport.h"

#include "common/errors.h"
#include "common/fiscaldates.h"
#include "common/money.h"
#include "data/history.h"
#include "entry/payment.h"
#include "entry/receipt.h"

#include <QRegularExpression>

// Compared against the first record's fields joined by commas and trimmed, so the names must match
// exactly and in this order.
const QString ImportHeader =
    QStringLiteral("date,document,activity,kind,purse,amount,account,category,description");

QList<TCsvRecord> ParseCsv(const QString& text) {
    QList<TCsvRecord> records;
    TCsvRecord current;
    QString field;
    // quoted means inside a quoted field; fieldStarted means the field already has characters,
    // after which a quote is kept as text.
    bool quoted = false, fieldStarted = false;
    int line = 1;
    current.Line = 1;
    auto endField = [&] {
        current.Fields << field;
        field.clear();
        fieldStarted = false;
    };
    auto endRecord = [&] {
        // Only a lone blank field counts as a blank line; a record of several empty fields such as
        // "," is kept and refused later for its field count.
        endField();
        // A blank line is no record.
        if (!(current.Fields.size() == 1 && current.Fields.front().trimmed().isEmpty()))
            records << current;
        current = TCsvRecord{};
        // line has already moved past the newline, so the next record starts on it.
        current.Line = line;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            if (c == u'"') {
                // A doubled quote inside quotes is one literal quote: "a""b" gives a"b.
                if (i + 1 < text.size() && text.at(i + 1) == u'"') {
                    field += u'"';
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                // A newline inside quotes stays in the field but is still counted, so later
                // records report their true line numbers.
                if (c == u'\n') ++line;
                field += c;
            }
        } else if (c == u'"' && !fieldStarted) {
            // Only a quote at the start of a field opens quoting; text after a closing quote, as
            // in "ab"cd, is appended, giving abcd.
            quoted = fieldStarted = true;
        } else if (c == u',') {
            endField();
        } else if (c == u'\n') {
            ++line;
            endRecord();
        } else if (c != u'\r') {
            // Carriage returns outside quotes never reach this line, so CRLF text parses like LF
            // text.
            field += c;
            fieldStarted = true;
        }
    }
    // An unclosed quote refuses the whole text, naming the line where that record began.
    if (quoted)
        throw OrvError(QStringLiteral("บรรทัดที่ %1: เครื่องหมายคำพูด (\") ไม่ได้ปิด").arg(current.Line));
    // A last record without a trailing newline is still taken.
    if (fieldStarted || !field.isEmpty() || !current.Fields.isEmpty()) endRecord();
    return records;
}

namespace {

struct TRow {
    QDate date;
    QString document;
    qint64 main = 0, sub = 0;
    bool payment = false;
    bool bank = false;
    Money amount;
    qint64 account = 0;
    qint64 category = 0;
    QString description;
};

// A Buddhist-era date as dd/mm/yyyy or yyyymmdd; invalid for anything else.
QDate ImportDate(const QString& text) {
    static const QRegularExpression typed(QStringLiteral("^(\\d{1,2})/(\\d{1,2})/(\\d{4})$"));
    static const QRegularExpression packed(QStringLiteral("^(\\d{4})(\\d{2})(\\d{2})$"));
    int d = 0, m = 0, y = 0;
    if (const auto t = typed.match(text); t.hasMatch()) {
        d = t.captured(1).toInt();
        m = t.captured(2).toInt();
        y = t.captured(3).toInt();
    } else if (const auto p = packed.match(text); p.hasMatch()) {
        y = p.captured(1).toInt();
        m = p.captured(2).toInt();
        d = p.captured(3).toInt();
    } else {
        return QDate();
    }
    // Years below kFirstFiscalYear give an invalid date.
    if (y < kFirstFiscalYear) return QDate();
    // Years are Buddhist era: "05/01/2569" or "25690105" gives 5 January 2026; an impossible day
    // or month leaves the QDate invalid.
    return QDate(y - 543, m, d);
}

// A record number: digits only, above 0; 0 when it is none.
qint64 RecordNumber(const QString& text) {
    // At most 18 digits, so the value fits qint64; "0", a sign or empty text gives 0.
    static const QRegularExpression digits(QStringLiteral("^\\d{1,18}$"));
    return digits.match(text).hasMatch() ? text.toLongLong() : 0;
}

// The row as the form would take it, or the reason it cannot be.
QString ReadRow(const QStringList& f, int openYear, TRow& r) {
    if (f.size() != 9) return QStringLiteral("ต้องมี 9 ช่อง แต่พบ %1 ช่อง").arg(f.size());
    const QString date = f[0].trimmed(), activity = f[2].trimmed(), kind = f[3].trimmed().toLower(),
                  purse = f[4].trimmed().toLower(), amount = f[5].trimmed(),
                  account = f[6].trimmed(), category = f[7].trimmed();
    r.date = ImportDate(date);
    if (!r.date.isValid()) return BadDateMessage;
    if (!DateInFiscalYear(r.date, openYear)) return DateOutsideYearMessage(openYear);
    r.document = f[1].trimmed();
    // "12" gives main 12 with no sub-activity and "12/3" gives main 12, sub 3; "12/", "0/3" and
    // "12/3/4" are refused.
    const QStringList parts = activity.split(u'/');
    r.main = RecordNumber(parts.front());
    r.sub = parts.size() == 2 ? RecordNumber(parts.back()) : 0;
    if (r.main <= 0 || parts.size() > 2 || (parts.size() == 2 && r.sub <= 0))
        return QStringLiteral("กิจกรรม \"%1\" ไม่ถูกต้อง (ใส่เลขที่กิจกรรมหลัก หรือ กิจกรรมหลัก/กิจกรรมย่อย)")
            .arg(activity);
    if (kind != QLatin1String("receipt") && kind != QLatin1String("payment"))
        return QStringLiteral("ประเภทรายการ \"%1\" ไม่ถูกต้อง (receipt หรือ payment)")
            .arg(f[3].trimmed());
    r.payment = kind == QLatin1String("payment");
    if (purse != QLatin1String("cash") && purse != QLatin1String("bank"))
        return QStringLiteral("ประเภทเงิน \"%1\" ไม่ถูกต้อง (cash หรือ bank)").arg(f[4].trimmed());
    r.bank = purse == QLatin1String("bank");
    const std::optional<Money> money = Money::parse(amount);
    // Negative amounts are refused here; zero passes this check.
    if (!money || money->isNegative()) return QStringLiteral("จำนวนเงิน \"%1\" ไม่ถูกต้อง").arg(amount);
    r.amount = *money;
    // A bank row needs an account and a cash row must leave it empty; likewise only a payment
    // takes a category.
    if (r.bank) {
        r.account = RecordNumber(account);
        if (r.account <= 0) return QStringLiteral("ยังไม่ได้ระบุบัญชีธนาคาร");
    } else if (!account.isEmpty()) {
        return QStringLiteral("รายการเงินสดไม่ต้องระบุบัญชีธนาคาร");
    }
    if (r.payment) {
        r.category = RecordNumber(category);
        if (r.category <= 0) return QStringLiteral("ยังไม่ได้เลือกหมวดรายจ่าย");
    } else if (!category.isEmpty()) {
        return QStringLiteral("รายการรับเงินไม่ต้องระบุหมวดรายจ่าย");
    }
    r.description = f[8].trimmed();
    return QString();
}

void Book(TDataUtil& db, int openYear, const TRow& r) {
    if (r.payment) {
        TPayment p;
        p.Main = r.main;
        p.Sub = r.sub;
        p.BillNo = r.document;
        p.Date = r.date;
        p.Script = r.description;
        p.Amount = r.amount;
        // A bank payment is booked as a cheque payment.
        p.Method = r.bank ? pmCheque : pmCash;
        p.Bank = r.account;
        p.Category = r.category;
        // -1 makes each row a new line.
        SavePayment(db, openYear, -1, p);
    } else {
        TReceipt rc;
        rc.Main = r.main;
        rc.Sub = r.sub;
        rc.BillNo = r.document;
        rc.Date = r.date;
        rc.Script = r.description;
        rc.Amount = r.amount;
        rc.Kind = r.bank ? rkBank : rkCash;
        rc.Bank = r.account;
        SaveReceipt(db, openYear, -1, rc);
    }
}

} // namespace

TImportResult ImportBookings(TDataUtil& db, int openYear, const QString& text,
                             const std::function<void(const TImportRefusal&)>& refused) {
    THistoryOperation history(db, QStringLiteral("import"), QStringLiteral("นำเข้ารายการรับจ่าย"));
    QString body = text;
    if (body.startsWith(QChar(0xFEFF)))
        body.remove(0, 1); // a byte-order mark some spreadsheets write
    const QList<TCsvRecord> records = ParseCsv(body);
    if (records.isEmpty() || records.front().Line != 1 ||
        records.front().Fields.join(u',').trimmed() != ImportHeader)
        throw OrvError(QStringLiteral("บรรทัดแรกต้องเป็นหัวตาราง \"%1\"").arg(ImportHeader));
    TImportResult result;
    // Record 0 is the header.
    for (qsizetype i = 1; i < records.size(); ++i) {
        const TCsvRecord& rec = records.at(i);
        TRow row;
        QString reason = ReadRow(rec.Fields, openYear, row);
        if (reason.isEmpty()) {
            // Only an OrvError from booking becomes a refusal; any other exception ends the
            // import.
            try {
                Book(db, openYear, row);
                ++result.Booked;
                continue;
            } catch (const OrvError& e) {
                reason = e.message();
            }
        }
        // Refusals carry the record's starting line, the number the user finds in the file.
        result.Refused << TImportRefusal{rec.Line, reason};
        if (refused) refused(result.Refused.back());
    }
    return result;
}
