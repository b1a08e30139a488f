#pragma once

// The change history of the open year (data/history.h): the list of changes,
// and for the one chosen its values before and after side by side, the
// changed ones marked. Opened for one ledger line (its own changes and its
// side records') from the line menu, or for the whole year with filters by
// date, user and activity.

#include "data/history.h"

#include <QDialog>
#include <QList>

class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;
class TDataUtil;
class TDateField;

class THisFrm : public QDialog {
    Q_OBJECT
public:
    // line > 0: the history of that ledger line; 0: the whole year.
    THisFrm(TDataUtil& db, qint64 line, QWidget* parent = nullptr);

    QTableWidget* List() const { return m_list; }
    QTableWidget* Values() const { return m_values; }
    TDateField* From() const { return m_from; }
    TDateField* To() const { return m_to; }
    QComboBox* Users() const { return m_users; }
    QComboBox* Activities() const { return m_activities; }
    const QList<THistoryEntry>& Entries() const { return m_entries; }

    // Reads the entries the filters keep again.
    void Reload();

private:
    void ShowEntry(int row);

    TDataUtil& m_db;
    qint64 m_line;
    QList<THistoryEntry> m_entries;
    QTableWidget* m_list = nullptr;
    QTableWidget* m_values = nullptr;
    TDateField* m_from = nullptr;
    TDateField* m_to = nullptr;
    QComboBox* m_users = nullptr;
    QComboBox* m_activities = nullptr;
    QLabel* m_count = nullptr;
};

// The captions.
extern const QString HistoryLineCaption; // "ประวัติการแก้ไข"
extern const QString HistoryYearCaption; // "ประวัติการแก้ไขข้อมูล"
