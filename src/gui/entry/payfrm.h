#pragma once

#include "entry/payment.h"
#include "gui/entry/entryframe.h"

#include <functional>

class QComboBox;
class TDateField;
class QLabel;
class QLineEdit;
class QToolButton;

// The payment form "บันทึกการจ่ายเงิน": an expense charged to a category or
// an advance to a staff member, paid in cash or by a cheque on a bank account.
class TPayFrm : public TEntryFrame {
    Q_OBJECT
public:
    explicit TPayFrm(const TEntryContext& context, QWidget* parent = nullptr);

    // The loan-contract form, when the program has one: it takes the hand-over
    // (and gives back the loan number and borrower as finally entered) and the
    // payment line (-1 while new), and returns the contract's record number
    // (-1 when it saved nothing). Without it the button "พิมพ์ใบยืม" stays disabled.
    using TLoanContractOpener =
        std::function<qint64(TLoanHandOver& handOver, qint64 line, QWidget* parent)>;
    static TLoanContractOpener& LoanContractForm();

    // --- handlers ------------------------------------------------------------------
    // The description rule (new payments only): on changes of the document
    // number or date and after each click of the radio groups.
    void Edit1Change();
    void RadioGroup1Click();
    void RadioGroup2Click();
    void ComboBox2Change();
    void SpeedButton3Click(); // expense categories
    void SpeedButton4Click(); // bank accounts
    void SpeedButton5Click(); // loan contract

    qint64 ContractId() const { return m_contract; }

    QLineEdit* Edit1() const { return m_billNo; }
    QLineEdit* Edit2() const { return m_amount; }
    QLineEdit* Edit3() const { return m_script; }
    QLineEdit* Edit4() const { return m_borrower; }
    QLineEdit* Edit5() const { return m_loanNo; }
    QLineEdit* Edit6() const { return m_cheque; }
    TDateField* Date1() const { return m_date; }
    QComboBox* ComboBox1() const { return m_category; }
    QComboBox* ComboBox2() const { return m_bank; }
    TRadioGroup* RadioGroup1() const { return m_method; }
    TRadioGroup* RadioGroup2() const { return m_kind; }
    QToolButton* SpeedButton3() const { return m_addCategory; }
    QToolButton* SpeedButton4() const { return m_addBank; }
    QToolButton* SpeedButton5() const { return m_contractButton; }
    QLabel* Label(int n) const;

protected:
    bool LoadEntry() override;
    QString SaveQuestion() const override;
    bool CheckEntry() override;
    qint64 BookEntry() override;

private:
    void ApplyMethod();
    void ApplyKind();
    TPayment Gathered() const;

    qint64 m_contract = -1;
    QLineEdit* m_billNo;
    TDateField* m_date;
    QLineEdit* m_amount;
    QComboBox* m_category;
    QToolButton* m_addCategory;
    TRadioGroup* m_method;
    QComboBox* m_bank;
    QToolButton* m_addBank;
    QLineEdit* m_cheque;
    TRadioGroup* m_kind;
    QLineEdit* m_loanNo;
    QToolButton* m_contractButton;
    QLineEdit* m_borrower;
    QLineEdit* m_script;
    QHash<int, QLabel*> m_labels;
};
