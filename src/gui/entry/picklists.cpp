/*
 * Fills combo boxes with bank accounts and expense categories, reads the key of the chosen item,
 * and shows a bank balance or activity name in a label. It also opens the bank or category
 * register and then refills the list. Keys are parsed from the item text with ItemKeyNumber, so
 * the lists hold plain strings and a chosen key survives a refill through SelectItemByKey.
 */
#include "gui/entry/picklists.h"

#include "common/errors.h"
#include "common/thai.h"
#include "gui/formconventions.h"
#include "gui/messages.h"
#include "gui/registers/banfrm.h"
#include "gui/registers/matfrm.h"
#include "ledger/ledger.h"
#include "registers/categories.h"

#include <QComboBox>
#include <QLabel>

namespace {

// An empty list gets index -1, so ChosenKey returns 0. A key that is not found falls back to the
// first item: choosing 7 when no item has key 7 leaves index 0.
void Fill(QComboBox* list, const QStringList& items, qint64 choose) {
    list->clear();
    list->addItems(items);
    if (items.isEmpty()) {
        list->setCurrentIndex(-1);
        return;
    }
    if (choose > 0) {
        SelectItemByKey(list, choose);
        if (list->currentIndex() >= 0) return;
    }
    list->setCurrentIndex(0);
}

} // namespace

void FillBankList(TDataUtil& db, QComboBox* list, qint64 choose) {
    Fill(list, BankItems(db), choose);
}

void FillCategoryList(TDataUtil& db, QComboBox* list, qint64 choose) {
    Fill(list, CategoryItems(db), choose);
}

qint64 ChosenKey(const QComboBox* list) {
    // A null list or no selection gives 0; so does item text with no number.
    if (!list || list->currentIndex() < 0) return 0;
    return ItemKeyNumber(list->currentText()).toLongLong();
}

void ShowBankBalance(TDataUtil& db, const QComboBox* list, QLabel* label) {
    const qint64 account = ChosenKey(list);
    const Money balance = account > 0 ? BankBalance(db, account) : Money();
    // A missing account and a zero balance both show "0.00".
    label->setText(balance.isZero() ? QStringLiteral("0.00") : FormatAmount(balance));
}

void ShowActivityName(TDataUtil& db, int level, qint64 id, QLabel* label) {
    // Id 0 shows a fixed text and disables the label.
    if (id == 0) {
        label->setText(QStringLiteral("0..ไม่มีกิจกรรมย่อย"));
        label->setEnabled(false);
        return;
    }
    label->setText(QString::number(id) + QStringLiteral("..") + ActivityName(db, level, id));
    label->setEnabled(true);
}

void OpenBankRegister(TDataUtil& db, int openYear, QComboBox* list, QWidget* parent) {
    try {
        const qint64 before = ChosenKey(list);
        TBanFrm register_(db, openYear, parent);
        register_.Open();
        const qint64 saved = register_.LastSavedId();
        // Reselects the account the register saved last, otherwise the one chosen before; an
        // OrvError is shown instead.
        FillBankList(db, list, saved > 0 ? saved : before);
    } catch (const OrvError& e) {
        Msg::Error(e.message(), parent);
    }
}

void OpenCategoryList(TDataUtil& db, QComboBox* list, QWidget* parent) {
    try {
        const qint64 before = ChosenKey(list);
        TMatFrm categories(db, parent);
        categories.Open(cmExpense);
        const qint64 saved = categories.LastSavedId();
        // Reselects the category saved last in the register, otherwise the one chosen before it
        // opened.
        FillCategoryList(db, list, saved > 0 ? saved : before);
    } catch (const OrvError& e) {
        Msg::Error(e.message(), parent);
    }
}
