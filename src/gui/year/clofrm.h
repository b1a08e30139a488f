#pragma once

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QTabWidget;
class QTableWidget;
class QToolButton;
class TDataUtil;
class TDateField;
class TPanel;

// The year-end closing window "ปิดบัญชีประจำปี": shows what the open year
// carries into the next (six read-only tabs) and, on "บันทึก", closes the
// year into the next year's database after its checks and questions.
class TCloFrm : public QDialog {
    Q_OBJECT
public:
    TCloFrm(TDataUtil& db, int openYear, QWidget* parent = nullptr);

    // Fills the tabs and the header.
    void Load();
    // Load, then show modally.
    int Open();

    // After a successful closing with CheckBox1 ticked the window closes
    // (accepted) and this is the new year to switch to; 0 otherwise.
    int NewYearToOpen() const { return m_newYear; }

    // --- handlers ------------------------------------------------------------------
    void SpeedButton1Click(); // close the window
    void SpeedButton2Click(); // the closing

    // --- controls, for tests ----------------------------------------------------------
    QLineEdit* Edit1() const { return m_billNo; }
    TDateField* Date1() const { return m_date; }
    QLineEdit* Edit2() const { return m_script; }
    QLineEdit* Edit3() const { return m_year; }
    QCheckBox* CheckBox1() const { return m_open; }
    QTabWidget* PageControl1() const { return m_pages; }
    // 0 OGrid, 1 RGrid, 2 IGrid, 3 WGrid, 4 VGrid, 5 KGrid.
    QTableWidget* Grid(int tab) const;
    QToolButton* SpeedButton(int n) const { return n == 1 ? m_cancel : m_save; }

private:
    TDataUtil& m_db;
    int m_openYear;
    int m_newYear = 0;
    TPanel* m_header;
    QLineEdit* m_billNo;
    TDateField* m_date;
    QLineEdit* m_script;
    QLineEdit* m_year;
    QCheckBox* m_open;
    QTabWidget* m_pages;
    QList<QTableWidget*> m_grids;
    QToolButton* m_cancel;
    QToolButton* m_save;
};
