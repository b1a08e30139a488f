#pragma once

#include <QDialog>
#include <QString>

class QButtonGroup;
class QGroupBox;
class QPushButton;
class QRadioButton;

// The two-way condition dialog: a radio group captioned with the question and
// holding two choices, none chosen at first. "ตกลง" without a choice warns
// "ยังไม่ได้เลือกรายการ" and stays open.
class TSelFrm : public QDialog {
    Q_OBJECT
public:
    TSelFrm(const QString& caption, const QString& item1, const QString& item2,
            QWidget* parent = nullptr);

    // The chosen item, 0 or 1; -1 when none (or cancelled).
    int Index() const { return m_index; }
    QGroupBox* RadioGroup() const { return m_group; }
    QRadioButton* Item(int i) const { return i == 0 ? m_item1 : m_item2; }
    QPushButton* OkButton() const { return m_ok; }
    QPushButton* CancelButton() const { return m_cancel; }

    void BitBtn1Click();
    void BitBtn2Click();

private:
    QGroupBox* m_group;
    QRadioButton* m_item1;
    QRadioButton* m_item2;
    QPushButton* m_ok;
    QPushButton* m_cancel;
    int m_index = -1;
};

extern const QString NoChoiceWarning;

// Shows the dialog modally. True with index 0 or 1 when confirmed; false with
// index -1 when cancelled or closed.
bool AskChoice(const QString& caption, const QString& item1, const QString& item2, int& index,
               QWidget* parent = nullptr);
