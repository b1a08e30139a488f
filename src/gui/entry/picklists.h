#pragma once

// The pick lists and small displays the entry forms share.

#include <QString>

class QComboBox;
class QLabel;
class QWidget;
class TDataUtil;

// Bank accounts: record number ".." account number " :: " account name, by
// account number. The account `choose` is chosen when listed, else the first.
void FillBankList(TDataUtil& db, QComboBox* list, qint64 choose = -1);
// Expense categories: record number ".." name, by record number; `choose` as above.
void FillCategoryList(TDataUtil& db, QComboBox* list, qint64 choose = -1);
// The record number of the chosen item, 0 when none is chosen.
qint64 ChosenKey(const QComboBox* list);
// The balance of the chosen account ("0.00" with none or a zero balance).
void ShowBankBalance(TDataUtil& db, const QComboBox* list, QLabel* label);
// Record number ".." name of a main (1) or sub-activity (2); record number 0
// shows "0..ไม่มีกิจกรรมย่อย" and disables the label.
void ShowActivityName(TDataUtil& db, int level, qint64 id, QLabel* label);

// Opens the bank-account register modally, then refills the list choosing
// the account saved last in it (else the one chosen before, else the first).
void OpenBankRegister(TDataUtil& db, int openYear, QComboBox* list, QWidget* parent);
// The same for the expense-category list.
void OpenCategoryList(TDataUtil& db, QComboBox* list, QWidget* parent);
