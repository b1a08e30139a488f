/*
 * Turns a year database into one self-checking file and back. WriteYearCopy reads every table
 * inside one TTransaction into a payload stream. It then writes the magic bytes, a format version,
 * the year taken from the database file name, the payload and its SHA-256 into a QSaveFile.
 * ReadCopy checks all of that before it decodes a single row, so BuildFromYearCopy creates and
 * fills a database only from a copy read whole. Amount columns travel as whole Money units rather
 * than database decimals, and every cell carries a presence byte so NULL survives the round trip.
 */
#include "data/yearcopy.h"

#include "common/errors.h"
#include "common/money.h"
#include "data/datautil.h"
#include "data/dialect.h"
#include "data/query.h"
#include "data/schema.h"
#include "data/transaction.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSqlRecord>

namespace {

// Written after the magic bytes; ReadCopy refuses any other value, so a change to the payload
// layout must raise it.
constexpr quint32 kVersion = 1;
// Writer and reader both pin the stream version, so QVariant and container encodings stay the same
// whatever Qt the program is built with.
constexpr auto kStreamVersion = QDataStream::Qt_6_4;

// Per-column tag stored in the copy: Amount cells hold Money units as qlonglong and are turned
// back into database values on build, while Plain cells pass through as read.
enum CellKind : quint8 { Plain = 0, Amount = 1 };

// Matches the catalogue's type text exactly and only in upper case; any other spelling is copied
// as Plain.
bool IsAmountType(const QString& type) {
    return type == QLatin1String("DECIMAL") || type == QLatin1String("NUMERIC");
}

// The trailing four digits of a database name, e.g. "B2567" gives 2567; a name not ending in four
// digits gives 0, the same value YearCopyYear returns for an unreadable file.
int YearOfName(const QString& name) {
    static const QRegularExpression digits(QStringLiteral("(\\d{4})$"));
    const auto m = digits.match(name);
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

// One table in the copy: sequence is -1 for a table without an ID column, kinds runs parallel to
// columns, and each row holds one QVariant per column, with a null QVariant for NULL.
struct TTableCopy {
    QString name;
    qint64 sequence = -1;
    QStringList columns;
    QList<quint8> kinds;
    QList<QVariantList> rows;
};

struct TCopy {
    int year = 0;
    QList<TTableCopy> tables;
};

QByteArray MagicBytes() {
    return QByteArray(YearCopyMagic);
}

// Reads and checks the whole file; raises OrvError when it is not a sound copy.
TCopy ReadCopy(const QString& file) {
    // Every failure below raises OrvError, so a caller either gets a complete copy or none.
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        throw OrvError(
            QStringLiteral("<YearCopy>: Cannot read \"%1\": %2").arg(file, f.errorString()));
    const QByteArray magic = MagicBytes();
    // The magic is read raw, before the QDataStream exists, so the stream starts right after it,
    // exactly where the writer's own stream began.
    if (f.read(magic.size()) != magic)
        throw OrvError(QStringLiteral("<YearCopy>: \"%1\" is not a year copy").arg(file));
    QDataStream in(&f);
    in.setVersion(kStreamVersion);
    quint32 version = 0;
    qint32 year = 0;
    QByteArray payload, digest;
    in >> version >> year >> payload >> digest;
    // A short read, another version, bytes after the digest or a digest mismatch refuses the file
    // before the payload is decoded.
    if (in.status() != QDataStream::Ok || version != kVersion || !f.atEnd() ||
        QCryptographicHash::hash(payload, QCryptographicHash::Sha256) != digest)
        throw OrvError(QStringLiteral("<YearCopy>: \"%1\" is damaged or incomplete").arg(file));
    TCopy copy;
    copy.year = year;
    QDataStream p(payload);
    p.setVersion(kStreamVersion);
    qint32 tables = 0;
    p >> tables;
    // The loops stop as soon as the stream fails, so a huge bogus count cannot spin through
    // garbage; the check after the loop then turns the short result into the error.
    for (qint32 t = 0; t < tables && p.status() == QDataStream::Ok; ++t) {
        TTableCopy table;
        qint64 rows = 0;
        p >> table.name >> table.sequence >> table.columns >> table.kinds >> rows;
        // A table whose kinds and columns differ in count ends the loop early; copy.tables then
        // falls short of tables and the file is refused below.
        if (table.kinds.size() != table.columns.size()) break;
        for (qint64 r = 0; r < rows && p.status() == QDataStream::Ok; ++r) {
            QVariantList row;
            row.reserve(table.columns.size());
            for (qsizetype c = 0; c < table.columns.size(); ++c) {
                quint8 present = 0;
                QVariant v;
                p >> present;
                // A present byte of 0 has no value after it, mirroring the writer.
                if (present) p >> v;
                row << (present ? v : QVariant());
            }
            table.rows << row;
        }
        copy.tables << table;
    }
    // p.atEnd() also refuses a payload with bytes left over after the last declared table.
    if (p.status() != QDataStream::Ok || copy.tables.size() != tables || !p.atEnd())
        throw OrvError(QStringLiteral("<YearCopy>: \"%1\" is damaged or incomplete").arg(file));
    return copy;
}

} // namespace

void WriteYearCopy(TDataUtil& du, const QString& file) {
    QByteArray payload;
    {
        QDataStream out(&payload, QIODevice::WriteOnly);
        out.setVersion(kStreamVersion);
        // Every table read in one transaction: one snapshot of the year, even
        // while another connection books.
        TTransaction read(du);
        // The catalogue is read inside the transaction too, so the columns written match the rows
        // read.
        const TCatalogue cat = du.Catalogue();
        // Tables are written in sorted order, and numbered tables in ID order below, so the same
        // data always gives the same payload.
        QStringList names = cat.tables.keys();
        names.sort();
        out << qint32(names.size());
        for (const QString& name : names) {
            const QList<TCatalogue::Column>& columns = cat.tables.value(name);
            QStringList columnNames;
            QList<quint8> kinds;
            for (const TCatalogue::Column& c : columns) {
                // Column names are upper-cased here; BuildFromYearCopy checks them against its
                // catalogue and names them in its INSERT in that form.
                columnNames << c.name.toUpper();
                kinds << quint8(IsAmountType(c.type) ? Amount : Plain);
            }
            const bool numbered = cat.HasColumn(name, QStringLiteral("ID"));
            // Only tables with an ID column carry their numbering; -1 tells the builder there is
            // nothing to restore.
            const qint64 sequence = numbered ? du.GetSequence(name) : -1;
            // The whole table is gathered first because its row count must be written before its
            // rows.
            QList<QVariantList> rows;
            QSqlQuery q =
                Select(du, QStringLiteral("SELECT ") + columnNames.join(QStringLiteral(", ")) +
                               QStringLiteral(" FROM ") + name +
                               (numbered ? QStringLiteral(" ORDER BY ID") : QString()));
            while (q.next()) {
                QVariantList row;
                for (qsizetype i = 0; i < columnNames.size(); ++i) {
                    const QVariant v = q.value(int(i));
                    // NULL stays NULL whatever the column kind; only non-null amounts are
                    // converted to units.
                    if (v.isNull() || kinds.at(i) == Plain)
                        row << v;
                    else
                        row << QVariant(qlonglong(Money::fromSqlValue(v).units()));
                }
                rows << row;
            }
            out << name << sequence << columnNames << kinds << qint64(rows.size());
            for (const QVariantList& row : rows)
                for (const QVariant& v : row) {
                    // Each cell is a presence byte, followed by the value only when it is not
                    // NULL.
                    out << quint8(v.isNull() ? 0 : 1);
                    if (!v.isNull()) out << v;
                }
        }
        // Commit only ends the read transaction; if anything above throws, the guard rolls it back
        // as it leaves the block.
        read.Commit();
        if (out.status() != QDataStream::Ok)
            throw OrvError(QStringLiteral("<YearCopy>: Cannot compose the copy"));
    }
    // QSaveFile writes to a temporary file and replaces file only on commit(), so a throw before
    // commit leaves nothing at file.
    QSaveFile f(file);
    // A commit would replace an existing file, so an existing target is refused instead.
    if (QFile::exists(file))
        throw OrvError(QStringLiteral("<YearCopy>: \"%1\" already exists").arg(file));
    if (!f.open(QIODevice::WriteOnly))
        throw OrvError(
            QStringLiteral("<YearCopy>: Cannot write \"%1\": %2").arg(file, f.errorString()));
    f.write(MagicBytes());
    QDataStream out(&f);
    out.setVersion(kStreamVersion);
    // The year comes from the connected database's name: the last path part without its extension,
    // e.g. "/data/B2567.db" gives "B2567" and so 2567.
    out << kVersion
        << qint32(YearOfName(du.ConnectedDatabase().section(u'/', -1).section(u'.', 0, 0)))
        << payload << QCryptographicHash::hash(payload, QCryptographicHash::Sha256);
    // The stream status is checked before commit(); when either fails, the temporary file is
    // discarded.
    if (out.status() != QDataStream::Ok || !f.commit())
        throw OrvError(
            QStringLiteral("<YearCopy>: Cannot write \"%1\": %2").arg(file, f.errorString()));
}

bool IsYearCopy(const QString& file) {
    return IsYearCopyFile(file);
}

int YearCopyYear(const QString& file) {
    // The cheap prefix test runs first; only then is the whole file read and its checksum
    // verified, so a damaged copy also yields 0.
    if (!IsYearCopy(file)) return 0;
    try {
        return ReadCopy(file).year;
    } catch (const OrvError&) {
        return 0;
    }
}

void BuildFromYearCopy(TDataUtil& du, const QString& file, const QString& built) {
    // The file is read and checked in full before the database is created, so a bad copy never
    // makes a database.
    const TCopy copy = ReadCopy(file);
    du.OpenDatabase(built, QString::fromLatin1(SchemaScriptResource), true);
    try {
        // The new database is brought to the current layout first, so the column check and the
        // INSERTs below run against the latest catalogue.
        RunMigrations(du);
        // Every column of the copy must have its place: a copy from a newer
        // program would otherwise lose what this one does not know.
        const TCatalogue cat = du.Catalogue();
        for (const TTableCopy& t : copy.tables) {
            for (const QString& c : t.columns)
                if (!cat.HasColumn(t.name, c))
                    throw OrvError(
                        QStringLiteral(
                            "<YearCopy>: The copy holds %1.%2, which this program does not know")
                            .arg(t.name, c));
        }
        // Marked as still being built until the rows are in (the marker goes
        // with the copy's own settings in the same transaction), so a year
        // left behind half-filled is never opened.
        InsertRow(du, QStringLiteral("TB_CONFIG"),
                  {{"SECTOR", QStringLiteral("System")},
                   {"ITEMS", YearBuildingItem},
                   {"VALS", QStringLiteral("1")}});
        {
            // All deletes and inserts share one transaction: either every table holds the copy's
            // rows or, on any throw, none does.
            TTransaction tx(du);
            for (const TTableCopy& t : copy.tables) {
                // Every table of the copy is emptied, even one the copy has no rows for, so rows
                // put there by the schema script or migrations do not remain beside the copy's.
                Run(du, QStringLiteral("DELETE FROM ") + t.name);
                if (t.rows.isEmpty()) continue;
                // Columns the copy lacks (an older program's) get the empty
                // values the program itself stores.
                QStringList columns = t.columns;
                // Values for the columns the catalogue has and the copy lacks, in the order they
                // are appended to columns, so they follow each row's own values.
                QVariantList extra;
                for (const TCatalogue::Column& c : cat.tables.value(t.name.toUpper())) {
                    if (t.columns.contains(c.name.toUpper())) continue;
                    columns << c.name.toUpper();
                    // Text columns get a single space; every other column gets 0.
                    extra << (c.text ? QVariant(QStringLiteral(" ")) : QVariant(0));
                }
                QStringList marks;
                for (qsizetype i = 0; i < columns.size(); ++i)
                    marks << QStringLiteral("?");
                QSqlQuery q = Prepare(
                    du, QStringLiteral("INSERT INTO ") + t.name + QStringLiteral(" (") +
                            columns.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") +
                            marks.join(QStringLiteral(", ")) + u')');
                // Amounts go back through Money::fromUnits; NULL cells and Plain cells are bound
                // as they came.
                for (const QVariantList& row : t.rows) {
                    QVariantList params;
                    for (qsizetype i = 0; i < row.size(); ++i) {
                        const QVariant& v = row.at(i);
                        if (!v.isNull() && t.kinds.at(i) == Amount)
                            params << Money::fromUnits(v.toLongLong()).toSqlValue();
                        else
                            params << v;
                    }
                    params << extra;
                    ExecPrepared(q, params);
                }
            }
            tx.Commit();
        }
        // Numbering is restored after the commit as the larger of the copied sequence and the
        // highest ID present, e.g. sequence 40 with MAX(ID) 42 sets 42; an empty table's NULL
        // maximum reads as 0.
        for (const TTableCopy& t : copy.tables) {
            if (t.sequence < 0 || !cat.HasColumn(t.name, QStringLiteral("ID"))) continue;
            const qint64 last =
                Scalar(du, QStringLiteral("SELECT MAX(ID) FROM ") + t.name).toLongLong();
            du.SetSequence(t.name, std::max(t.sequence, last));
        }
    } catch (...) {
        du.Disconnect();
        throw;
    }
    du.Disconnect();
}
