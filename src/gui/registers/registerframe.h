#pragma once

// The window every small register shares: a list page with a read-only grid
// and an edit page with the fields, and a bottom bar whose first and third
// buttons are "เพิ่ม"/"ลบ" while listing and "บันทึก"/"ยกเลิก" while editing;
// the close button "ยกเลิก" at the right end shows while listing only.
// A register says how to fill its grid, load, save and delete a record.

#include <QDialog>
#include <QList>
#include <QStringList>

class QGridLayout;
class QLabel;
class QTabWidget;
class QTableWidget;
class QToolButton;

class TRegisterFrame : public QDialog {
    Q_OBJECT
public:
    explicit TRegisterFrame(QWidget* parent = nullptr);

    // --- handlers ----------------------------------------------------------------
    // Edit the grid's current record (nothing on an empty list).
    void DBGrid1DblClick();
    // Listing: add a record. Editing: save it.
    void SpeedButton1Click();
    // Listing: delete the current record after asking. Editing: cancel.
    void SpeedButton3Click();
    // Close the window.
    void SpeedButton2Click();

    bool Listing() const { return m_listing; }
    // The record being edited, -1 for a new one or none.
    qint64 EditedId() const { return m_edited; }
    // The record saved last while the window was open (-1 none): callers
    // choose it in their pick lists afterwards.
    qint64 LastSavedId() const { return m_lastSaved; }
    // The record of the grid's current row, -1 without one.
    qint64 CurrentId() const;
    // Puts the grid's cursor on the record (the first row when it is not listed).
    void Locate(qint64 id);
    // Refills the grid and puts the cursor on the record.
    void Reopen(qint64 locate);

    QTabWidget* PageControl1() const { return m_pages; }
    QWidget* TabSheet1() const { return m_listPage; }
    QWidget* TabSheet2() const { return m_editPage; }
    QTableWidget* DBGrid1() const { return m_grid; }
    QToolButton* SpeedButton1() const { return m_button1; }
    QToolButton* SpeedButton2() const { return m_button2; }
    QToolButton* SpeedButton3() const { return m_button3; }

protected:
    // Grid columns: titles, width percentages (0 takes the rest) and whether
    // the column holds amounts (right-aligned).
    void SetColumns(const QStringList& titles, const QList<int>& percentages,
                    const QList<bool>& amounts);
    void AddRow(qint64 id, const QStringList& cells);
    // The edit page's field grid.
    QGridLayout* EditLayout() const { return m_editLayout; }
    void SetListMode(bool listing);

    virtual void FillGrid() = 0;
    virtual void StartAdd() = 0;
    virtual void StartEdit(qint64 id) = 0;
    // Writes the record (id -1: a new one, set to its record number); false
    // when a check refused it (the message has been shown).
    virtual bool SaveRecord(qint64& id) = 0;
    virtual QString DeleteQuestion(qint64 id) = 0;
    // Raises OrvError when the record cannot be deleted.
    virtual void DeleteRecord(qint64 id) = 0;
    virtual QWidget* FirstField() const = 0;

    bool eventFilter(QObject* obj, QEvent* e) override;

private:
    void FitGrid();

    QTabWidget* m_pages;
    QWidget* m_listPage;
    QWidget* m_editPage;
    QTableWidget* m_grid;
    QGridLayout* m_editLayout;
    QToolButton* m_button1;
    QToolButton* m_button2;
    QToolButton* m_button3;
    QList<int> m_percentages;
    QList<bool> m_amounts;
    bool m_listing = true;
    qint64 m_edited = -1;
    qint64 m_lastSaved = -1;
};
