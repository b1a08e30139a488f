#pragma once

// A written workbook read back by openpyxl (the system's python3 with
// python3-openpyxl, an independent reader) through readxlsx.py: the cells of
// the first sheet with their values and styles, merges and column widths.

#include "common/money.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace sheet {

struct Cell {
    QString value; // text, or a number with four decimals
    bool number = false;
    bool bold = false;
    bool italic = false;
    QString format;
    QString align;
    QString valign;
    QString borders; // of "LRTB"
};

struct Book {
    QString error;
    QStringList sheets;
    QHash<QString, Cell> cells;
    QStringList merges;
    QHash<QString, double> widths;
    int maxRow = 0;

    bool ok() const { return error.isEmpty(); }
    bool has(const QString& ref) const { return cells.contains(ref); }
    Cell cell(const QString& ref) const { return cells.value(ref); }
    QString text(const QString& ref) const { return cells.value(ref).value; }
    // The amount of a number cell; 0 for an empty cell.
    Money amount(const QString& ref) const {
        const Cell c = cells.value(ref);
        if (c.value.isEmpty()) return Money();
        return Money::parse(c.value).value_or(Money::fromBaht(-999999999));
    }
    // The texts of one row (1-based) over columns A.. (count columns).
    QStringList row(int r, int count) const {
        QStringList out;
        for (int c = 0; c < count; ++c)
            out << text(QStringLiteral("%1%2").arg(QChar(u'A' + c)).arg(r));
        return out;
    }
};

inline Book Read(const QString& file) {
    Book b;
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(ORV_READXLSX), file});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        b.error = QStringLiteral("reader failed: ") + QString::fromUtf8(p.readAllStandardError());
        return b;
    }
    const QJsonObject o = QJsonDocument::fromJson(p.readAllStandardOutput()).object();
    for (const auto& s : o.value(QLatin1String("sheets")).toArray())
        b.sheets << s.toString();
    const QJsonObject cells = o.value(QLatin1String("cells")).toObject();
    for (auto it = cells.begin(); it != cells.end(); ++it) {
        const QJsonObject c = it.value().toObject();
        b.cells.insert(
            it.key(),
            Cell{c.value(QLatin1String("v")).toString(), c.value(QLatin1String("n")).toBool(),
                 c.value(QLatin1String("bold")).toBool(), c.value(QLatin1String("italic")).toBool(),
                 c.value(QLatin1String("fmt")).toString(), c.value(QLatin1String("h")).toString(),
                 c.value(QLatin1String("vert")).toString(),
                 c.value(QLatin1String("borders")).toString()});
    }
    for (const auto& m : o.value(QLatin1String("merges")).toArray())
        b.merges << m.toString();
    const QJsonObject widths = o.value(QLatin1String("widths")).toObject();
    for (auto it = widths.begin(); it != widths.end(); ++it)
        b.widths.insert(it.key(), it.value().toDouble());
    b.maxRow = o.value(QLatin1String("maxRow")).toInt();
    if (b.sheets.isEmpty()) b.error = QStringLiteral("no sheets");
    return b;
}

} // namespace sheet
