#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;
class TDatFrm;

// The code form: sets, changes or removes the program-open code of the open year.
class TPasFrm : public QDialog {
    Q_OBJECT
public:
    explicit TPasFrm(TDatFrm& dm, QWidget* parent = nullptr);

    void SpeedButton1Click();
    void SpeedButton2Click();

    QLineEdit* Edit1() const { return m_old; }
    QLineEdit* Edit2() const { return m_new; }
    QLineEdit* Edit3() const { return m_repeat; }
    QPushButton* SetButton() const { return m_set; }
    QPushButton* CancelButton() const { return m_cancel; }

private:
    TDatFrm& m_dm;
    QLineEdit* m_old;
    QLineEdit* m_new;
    QLineEdit* m_repeat;
    QPushButton* m_set;
    QPushButton* m_cancel;
};

extern const QString NoCodeText; // "ไม่ได้กำหนดรหัส"
