#pragma once

#include <QDialog>
#include <QString>

class QLineEdit;
class QPushButton;

// The login window: asks for the program-open code once per run.
class TLogFrm : public QDialog {
    Q_OBJECT
public:
    explicit TLogFrm(QWidget* parent = nullptr);

    // Empties the box, shows the window modally and tells whether the code
    // (or the master code) was given. Closing or "ยกเลิก" refuses.
    bool Execute(const QString& expectedCode);

    void BitBtn1Click();
    void BitBtn2Click();

    QLineEdit* Edit1() const { return m_edit; }
    QPushButton* OkButton() const { return m_ok; }
    QPushButton* CancelButton() const { return m_cancel; }

private:
    QLineEdit* m_edit;
    QPushButton* m_ok;
    QPushButton* m_cancel;
    QString m_expected;
};

// Makes a password box show "#" for each character.
void MaskWithHash(QLineEdit* edit);
