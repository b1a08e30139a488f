#pragma once

#include <QDialog>

class QComboBox;
class QLineEdit;
class QToolButton;
class TDataUtil;
class TPanel;
struct TYearSettings;

// The agency details "ตั้งค่ารายละเอียดหน่วยงาน .-": the parent agency, the
// unit's name and address, its head, the letter-number prefix, the
// state-revenue and guarantee activities and the printing font. A save
// writes the settings of the year and the copies the program holds in
// memory, so the next report heading shows them.
class TOwnFrm : public QDialog {
    Q_OBJECT
public:
    TOwnFrm(TDataUtil& db, TYearSettings& settings, QWidget* parent = nullptr);

    // Loads the form and shows it modally.
    int OpenEntry();
    // What OpenEntry does before showing.
    void Load();

    // --- handlers ------------------------------------------------------------------
    void SpeedButton1Click(); // save
    void SpeedButton2Click(); // close without saving

    QLineEdit* Edit(int n) const { return m_edits.value(n - 1); }
    QComboBox* ComboBox1() const { return m_reward; }
    QComboBox* ComboBox2() const { return m_insure; }
    QComboBox* ComboBox3() const { return m_font; }
    QToolButton* SpeedButton1() const { return m_save; }
    QToolButton* SpeedButton2() const { return m_close; }
    TPanel* Panel1() const { return m_panel1; }

private:
    TDataUtil& m_db;
    TYearSettings& m_settings;
    TPanel* m_panel1;
    QList<QLineEdit*> m_edits;
    QComboBox* m_reward;
    QComboBox* m_insure;
    QComboBox* m_font;
    QToolButton* m_save;
    QToolButton* m_close;
};
