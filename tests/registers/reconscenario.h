#pragma once

// Months of a current account told in a few words, for the reconciliation
// tests and the statement's (report 18) tests: the bookings go through the
// program's own receipt and payment operations, the reconciling items
// through the reconciliation's operations, as the finance officer does.
//
// Every scenario starts with 10,000.00 received into the account on
// 15 February 2569 (no cheque). The month reconciled is March 2569.
//   "pay C100 1000 25690305"  cheque C100 paid out of the account
//   "rcv R300 4000 25690330"  money received into the account with cheque or
//                              transfer number R300 ("-": without a number)
//   "both C100"               after the set-up: item C100 is on the statement too
//   "charge 50"               the bank's charge, not booked by the unit
//   "interest 30"             interest the bank credited, not booked by the unit

#include "entry/payment.h"
#include "entry/receipt.h"
#include "ledgerfixture.h"
#include "registers/reconciliation.h"

#include <QStringList>
#include <QTest>

namespace recon {

inline const QString ChargeText = QStringLiteral("ค่าธรรมเนียมธนาคาร");
inline const QString InterestText = QStringLiteral("ดอกเบี้ยเงินฝาก");
constexpr qint64 Category = 3;

inline TReconMonth March(qint64 account) {
    return TReconMonth{account, 2569, 3};
}

inline Money Baht(const QString& text) {
    return Money::parse(text).value_or(Money());
}

// The account with the bookings of the scenario (not the steps after the set-up).
inline qint64 Book(LedgerYear& y, const QStringList& steps,
                   const QString& number = QStringLiteral("111-2-33333-4"), Act a = {1, 0}) {
    const qint64 account = y.AddBank(number);
    y.Receipt(a, QStringLiteral("25690215"), B(10000), 1, account);
    for (const QString& step : steps) {
        const QStringList w = step.split(u' ');
        if (w.at(0) == QLatin1String("pay")) {
            TPayment p = y.payment(a, w.at(3), Baht(w.at(2)), Category, account);
            p.ChequeNo = w.at(1);
            SavePayment(y.db(), LedgerYear::Year, -1, p);
        } else if (w.at(0) == QLatin1String("rcv")) {
            TReceipt r;
            r.Main = a.main;
            r.Sub = a.sub;
            r.BillNo = QStringLiteral("R") + w.at(3).right(4);
            r.Date = TextToDate(w.at(3));
            r.Script = QStringLiteral("รับเงิน");
            r.Amount = Baht(w.at(2));
            r.Kind = rkBank;
            r.Bank = account;
            r.ChequeNo = w.at(1) == QLatin1String("-") ? QString() : w.at(1);
            SaveReceipt(y.db(), LedgerYear::Year, -1, r);
        }
    }
    return account;
}

// The steps after the set-up, through the reconciliation's operations.
inline void Reconcile(LedgerYear& y, const TReconMonth& m, const QStringList& steps) {
    for (const QString& step : steps) {
        const QStringList w = step.split(u' ');
        if (w.at(0) == QLatin1String("both")) {
            bool found = false;
            for (TChequeItem i : ReconItems(y.db(), m)) {
                if (i.ChequeNo != w.at(1)) continue;
                i.XFlags = crBoth;
                SaveChequeItem(y.db(), m, i.Id, i);
                found = true;
            }
            QVERIFY2(found, qPrintable(step));
        } else if (w.at(0) == QLatin1String("charge") || w.at(0) == QLatin1String("interest")) {
            const bool charge = w.at(0) == QLatin1String("charge");
            TChequeItem i;
            i.BillNo = QStringLiteral("BS03");
            i.DateText = QStringLiteral("25690331");
            i.Script = charge ? ChargeText : InterestText;
            i.Price = Baht(w.at(1));
            i.Flags = charge ? cdOut : cdIn;
            i.XFlags = crBankOnly;
            SaveChequeItem(y.db(), m, -1, i);
        }
    }
}

// What an item is called in the tests: its number, or its description.
inline QStringList Names(const QList<TChequeItem>& items) {
    QStringList out;
    for (const TChequeItem& i : items)
        out << (i.ChequeNo.isEmpty() ? i.Script : i.ChequeNo);
    return out;
}

} // namespace recon
