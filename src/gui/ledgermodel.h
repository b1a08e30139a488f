#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QSqlRecord>
#include <QStringList>

class TDataUtil;

// The ledger lines of one activity as the main window's grid shows them, in
// date order: date, document number, description, received, advanced,
// expense category, spent, spent + advanced, and the three running purses.
// Amounts are right-aligned and zero shows as an empty cell. Read-only.
class TLedgerModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column {
        BDate,
        BillNo,
        Script,
        PReceive,
        PDebt,
        MatName,
        PMatch,
        TMatch,
        PCash,
        PBank,
        PGoven,
        ColumnCount
    };

    explicit TLedgerModel(QObject* parent = nullptr);

    // Reads the activity's lines in date order (LedgerLines); main 0
    // empties the model.
    void Load(TDataUtil& db, qint64 main, qint64 sub);
    void Clear();

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    // The whole row of a line, and the row showing a record number (-1 when none).
    const QSqlRecord& Record(int row) const { return m_rows.at(row); }
    qint64 LineId(int row) const;
    int RowOfLine(qint64 id) const;

    // The field each column shows, and the grid's column widths (0: takes the rest).
    static const QStringList& FieldNames();
    static const QStringList& Captions();
    static int DefaultWidth(int column);
    // Column groups of the heading above the grid: (caption, first column, column count).
    struct Group {
        QString Caption;
        int First;
        int Count;
    };
    static const QList<Group>& Groups();
    // The text of a cell.
    QString CellText(int row, int column) const;

private:
    QList<QSqlRecord> m_rows;
};
