#pragma once

// Receipts and payments typed elsewhere (a bank statement, a list kept in a
// spreadsheet) booked from a CSV text, each row through the same operation
// and the same checks as the entry forms.
//
// The text is UTF-8, comma-separated, fields optionally in double quotes (a
// doubled quote inside stands for one), and starts with a header line of
// exactly these columns:
//   date,document,activity,kind,purse,amount,account,category,description
// date: Buddhist-era dd/mm/yyyy or yyyymmdd; activity: MAIN or MAIN/SUB
// record numbers; kind: receipt or payment; purse: cash or bank (a bank
// payment is a cheque); account: the bank account's record number for the
// bank purse, else empty; category: the expense category's record number
// for a payment, else empty.

#include <QList>
#include <QString>

#include <functional>

class TDataUtil;

// The header the text must start with.
extern const QString ImportHeader;

struct TImportRefusal {
    int Line = 0;   // in the text, 1 being the header
    QString Reason; // Thai, as the form would say it
};

struct TImportResult {
    int Booked = 0;
    QList<TImportRefusal> Refused;
};

// Splits a CSV text into records, each with the line it starts on. Raises
// OrvError for a quote that is never closed.
struct TCsvRecord {
    int Line = 0;
    QStringList Fields;
};
QList<TCsvRecord> ParseCsv(const QString& text);

// Books every row of the text into the open year, each in a transaction of
// its own (a row that collides with another session is booked again, like a
// form's save). Raises OrvError, with nothing booked, when the header is not
// ImportHeader. A row that the form would refuse is refused with its line
// and reason; the other rows are booked all the same. refused, when set,
// hears of each refusal as it happens.
TImportResult ImportBookings(TDataUtil& db, int openYear, const QString& text,
                             const std::function<void(const TImportRefusal&)>& refused = {});
