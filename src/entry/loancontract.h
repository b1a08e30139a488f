#pragma once

// The item list of a loan contract as TB_8500.DETAIL stores it: for each item
// with a description, the description, ";" and the amount as plain decimal
// text, items joined by "|". Descriptions are typed by users, so the two
// separators inside them are replaced before packing ("|" by "/", ";" by
// ","), and a list that does not fit the column is refused before anything
// is written.

#include "common/money.h"

#include <QList>
#include <QString>

struct TContractItem {
    QString Description;
    Money Amount;
};

constexpr int ContractDetailWidth = 250; // TB_8500.DETAIL

// The stored text; items with a blank description are left out.
QString PackContractItems(const QList<TContractItem>& items);
// The items of a stored text (unreadable amounts count as 0).
QList<TContractItem> UnpackContractItems(const QString& detail);
// The total of the amounts, blank descriptions included.
Money ContractTotal(const QList<TContractItem>& items);
// Why the items cannot be stored; empty when they can.
QString ContractItemsProblem(const QList<TContractItem>& items);

// --- the contract row (TB_8500) ---------------------------------------------------

#include <QDate>

#include <optional>

class TDataUtil;

struct TLoanContract {
    qint64 Id = -1;  // -1 while not stored
    qint64 Line = 0; // the advance's payment line (BDID); 0 until the payment is saved
    qint64 Main = 0;
    qint64 Sub = 0;
    qint64 LoanNo = 0; // BLNO
    QDate Date;        // XDATE
    QDate DueDate;     // EDATE
    QString Name, Position, Unit, Province, BorrowedFrom, Purpose;
    int Days = 15; // XDAY
    QList<TContractItem> Items;
    Money Total() const { return ContractTotal(Items); }
};

// The standard items of a new contract.
QList<TContractItem> StandardContractItems();
// A new contract for the payment form's hand-over: the loan number and
// borrower as typed there, the agency as the borrower's unit, 15 days, the
// standard items.
TLoanContract NewLoanContract(qint64 line, qint64 main, qint64 sub, const QString& loanNo,
                              const QString& borrower, const QString& agency, const QDate& today);
// The contract of a saved payment line (the first by record number), or of
// a record number; nothing when there is none.
std::optional<TLoanContract> LoanContractOfLine(TDataUtil& db, qint64 line);
std::optional<TLoanContract> LoanContractById(TDataUtil& db, qint64 id);

// Why the contract cannot be stored (a text or the item list too long);
// empty when it can.
QString LoanContractProblem(const TLoanContract& c);
// Stores the contract in one transaction and returns its record number: an
// update of its row, or an insert (a payment line that has a contract row
// already updates that one, so that a saved advance has one contract). The
// loan-contract counter (System/BudNo) becomes its number. Raises OrvError
// (Thai, nothing written) for LoanContractProblem and for a contract date
// outside the open year (the due date may lie after it).
qint64 SaveLoanContract(TDataUtil& db, int openYear, TLoanContract& c);
