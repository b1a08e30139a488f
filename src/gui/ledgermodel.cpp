/*
 * Serves the ledger lines of one activity to a read-only table view. Load fetches every record at
 * once and swaps them in inside a model reset; each cell is then worked out from the stored
 * QSqlRecord when the view asks for it. The Column enum, FieldNames, Captions and DefaultWidth are
 * matched by index, so a column added to one must be added to all, with ColumnCount kept last.
 * Document number, description and category are shown trimmed and left-aligned. Every other field
 * goes through BudgetCalcField and is right-aligned, except the date, which is centred.
 */
#include "ledgermodel.h"

#include "data/datautil.h"
#include "ledger/activities.h"
#include "ledger/ledger.h"

TLedgerModel::TLedgerModel(QObject* parent) : QAbstractTableModel(parent) {}

const QStringList& TLedgerModel::FieldNames() {
    static const QStringList f = {
        QStringLiteral("BDATE"),     QStringLiteral("BILLNO"),  QStringLiteral("SCRIPT"),
        QStringLiteral("P_RECEIVE"), QStringLiteral("P_DEBT"),  QStringLiteral("MATNAME"),
        QStringLiteral("P_MATCH"),   QStringLiteral("T_MATCH"), QStringLiteral("P_CASH"),
        QStringLiteral("P_BANK"),    QStringLiteral("P_GOVEN"),
    };
    return f;
}

const QStringList& TLedgerModel::Captions() {
    static const QStringList c = {
        QStringLiteral("วันที่"),     QStringLiteral("ที่เอกสาร"), QStringLiteral("รายการ"),
        QStringLiteral("รับ"),      QStringLiteral("ลูกหนี้"),    QStringLiteral("หมวด"),
        QStringLiteral("ค่าใช้จ่าย"), QStringLiteral("รวมจ่าย"),  QStringLiteral("เงินสด"),
        QStringLiteral("ธนาคาร"),  QStringLiteral("ต้นสังกัด"),
    };
    return c;
}

// Script returns 0: the main window skips it when it sets widths and stretches it later. Every
// column not named here is an amount at 80 pixels.
int TLedgerModel::DefaultWidth(int column) {
    switch (column) {
    case BDate:
        return 70;
    case BillNo:
        return 90;
    case Script:
        return 0;
    case MatName:
        return 100;
    default:
        return 80;
    }
}

// The groups cover columns 0–2, 3–7 and 8–10. Each First plus Count meets the next group's First,
// so together they span all eleven columns. THeaderGroups sizes its headings from exactly these
// numbers.
const QList<TLedgerModel::Group>& TLedgerModel::Groups() {
    static const QList<Group> g = {
        {QStringLiteral("รายละเอียดรายการ"), 0, 3},
        {QStringLiteral("รายละเอียดรับ/จ่าย"), 3, 5},
        {QStringLiteral("ยอดคงเหลือ"), 8, 3},
    };
    return g;
}

void TLedgerModel::Clear() {
    beginResetModel();
    m_rows.clear();
    endResetModel();
}

// The lines are read before beginResetModel. If the read throws, no reset has started, and the
// view keeps the old rows.
void TLedgerModel::Load(TDataUtil& db, qint64 main, qint64 sub) {
    const QList<QSqlRecord> rows = LedgerLines(db, main, sub);
    beginResetModel();
    m_rows = rows;
    endResetModel();
}

int TLedgerModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_rows.size());
}

int TLedgerModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

// A row or column out of range gives an empty string. The field name is looked up by column index,
// so FieldNames must stay in step with the enum.
QString TLedgerModel::CellText(int row, int column) const {
    if (row < 0 || row >= m_rows.size() || column < 0 || column >= ColumnCount) return QString();
    const QSqlRecord& r = m_rows.at(row);
    const QString& f = FieldNames().at(column);
    if (column == BillNo || column == Script || column == MatName)
        return r.value(f).toString().trimmed();
    return BudgetCalcField(r, f);
}

QVariant TLedgerModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return QVariant();
    if (role == Qt::DisplayRole) return CellText(index.row(), index.column());
    if (role == Qt::TextAlignmentRole) {
        const int c = index.column();
        if (c == BDate) return int(Qt::AlignCenter);
        if (c == BillNo || c == Script || c == MatName)
            return int(Qt::AlignLeft | Qt::AlignVCenter);
        return int(Qt::AlignRight | Qt::AlignVCenter);
    }
    return QVariant();
}

// Vertical headers, and roles other than display and alignment, fall back to the base class.
QVariant TLedgerModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
        section < ColumnCount)
        return Captions().at(section);
    if (orientation == Qt::Horizontal && role == Qt::TextAlignmentRole) return int(Qt::AlignCenter);
    return QAbstractTableModel::headerData(section, orientation, role);
}

// Gives -1 for a row outside the model.
qint64 TLedgerModel::LineId(int row) const {
    if (row < 0 || row >= m_rows.size()) return -1;
    return m_rows.at(row).value(QStringLiteral("ID")).toLongLong();
}

// A linear scan over the loaded rows. With duplicate IDs the first row wins. It gives -1 when the
// line is not loaded, for example after it was deleted.
int TLedgerModel::RowOfLine(qint64 id) const {
    for (int i = 0; i < m_rows.size(); ++i)
        if (m_rows.at(i).value(QStringLiteral("ID")).toLongLong() == id) return i;
    return -1;
}
