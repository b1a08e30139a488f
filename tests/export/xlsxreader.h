/*
 * Read fills one Book by pulling four parts out of the archive through Part and parsing them in a
 * fixed order: workbook names, shared strings, styles, then the first sheet. Shared strings are
 * read before the sheet because a string cell holds only an index into that list. Styles give two
 * lists indexed by a cell's style number, one to a font and one to a number format, which bold and
 * numberFormat follow at query time. ok is set only after the workbook lists a sheet and the sheet
 * parses without error.
 */
#pragma once

// Reads back what a test needs of an .xlsx file, independently of the
// writer: the file is unpacked with unzip and its XML parsed here. Gives the
// sheet names, every cell's text (shared strings resolved, numbers as
// written), whether a cell is a number, its number format and whether its
// font is bold, and the merged ranges of the first sheet.

#include <QHash>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>

namespace xlsx {

// unzip -p writes the named member to standard output; on timeout the bytes are empty, so a
// missing workbook yields no sheet names and Read returns with ok false.
inline QByteArray Part(const QString& file, const QString& part) {
    QProcess p;
    p.start(QStringLiteral("unzip"), {QStringLiteral("-p"), file, part});
    if (!p.waitForFinished(30000)) return {};
    return p.readAllStandardOutput();
}

struct Cell {
    QString text;
    bool number = false;
    // Index into the cellXfs list; 0 when the cell has no s attribute.
    int style = 0;
};

struct Book {
    bool ok = false;
    QStringList sheets;
    QHash<QString, Cell> cells; // "A1" -> cell of the first sheet
    QStringList merges;         // "A1:I1"
    // Parallel lists whose position is the style number a cell carries; numFmts holds only formats
    // declared in numFmt elements, so a built-in id gives an empty string.
    QList<int> xfFont, xfNumFmt;
    QHash<int, QString> numFmts;
    QList<bool> boldFonts;

    QString text(const QString& ref) const { return cells.value(ref).text; }
    bool isNumber(const QString& ref) const { return cells.value(ref).number; }
    // Each index is range-checked, so an unknown style or font reads as not bold. Example: style 2
    // with xfFont[2] = 1 is bold only if boldFonts[1] is true.
    bool bold(const QString& ref) const {
        const int s = cells.value(ref).style;
        return s < xfFont.size() && xfFont[s] < boldFonts.size() && boldFonts[xfFont[s]];
    }
    QString numberFormat(const QString& ref) const {
        const int s = cells.value(ref).style;
        return s < xfNumFmt.size() ? numFmts.value(xfNumFmt[s]) : QString();
    }
    // True for any c element, even one with no value, such as a closing-row cell that carries only
    // a border style.
    bool has(const QString& ref) const { return cells.contains(ref); }
};

inline Book Read(const QString& file) {
    Book b;
    {
        QXmlStreamReader x(Part(file, QStringLiteral("xl/workbook.xml")));
        while (!x.atEnd())
            if (x.readNext() == QXmlStreamReader::StartElement &&
                x.name() == QLatin1String("sheet"))
                b.sheets << x.attributes().value(QLatin1String("name")).toString();
        if (x.hasError() || b.sheets.isEmpty()) return b;
    }
    // Missing or empty sharedStrings.xml leaves this list empty, and string cells then read as
    // empty text.
    QStringList shared;
    {
        QXmlStreamReader x(Part(file, QStringLiteral("xl/sharedStrings.xml")));
        QString current;
        bool inSi = false;
        while (!x.atEnd()) {
            x.readNext();
            if (x.isStartElement() && x.name() == QLatin1String("si")) {
                inSi = true;
                current.clear();
            } else if (x.isStartElement() && x.name() == QLatin1String("t") && inSi) {
                // Several t runs inside one si are joined into one string.
                current += x.readElementText();
            } else if (x.isEndElement() && x.name() == QLatin1String("si")) {
                shared << current;
                inSi = false;
            }
        }
    }
    {
        QXmlStreamReader x(Part(file, QStringLiteral("xl/styles.xml")));
        bool inFonts = false, inXfs = false;
        while (!x.atEnd()) {
            x.readNext();
            if (x.isStartElement()) {
                const auto n = x.name();
                if (n == QLatin1String("numFmt"))
                    b.numFmts.insert(x.attributes().value(QLatin1String("numFmtId")).toInt(),
                                     x.attributes().value(QLatin1String("formatCode")).toString());
                else if (n == QLatin1String("fonts"))
                    inFonts = true;
                else if (n == QLatin1String("font") && inFonts)
                    b.boldFonts << false;
                else if (n == QLatin1String("b") && inFonts && !b.boldFonts.isEmpty())
                    b.boldFonts.last() = true;
                else if (n == QLatin1String("cellXfs"))
                    inXfs = true;
                else if (n == QLatin1String("xf") && inXfs) {
                    // Position in xfFont matches the s index that cells use.
                    b.xfFont << x.attributes().value(QLatin1String("fontId")).toInt();
                    b.xfNumFmt << x.attributes().value(QLatin1String("numFmtId")).toInt();
                }
            } else if (x.isEndElement()) {
                if (x.name() == QLatin1String("fonts")) inFonts = false;
                if (x.name() == QLatin1String("cellXfs")) inXfs = false;
            }
        }
    }
    {
        QXmlStreamReader x(Part(file, QStringLiteral("xl/worksheets/sheet1.xml")));
        QString ref, type;
        int style = 0;
        while (!x.atEnd()) {
            x.readNext();
            if (x.isStartElement() && x.name() == QLatin1String("c")) {
                ref = x.attributes().value(QLatin1String("r")).toString();
                type = x.attributes().value(QLatin1String("t")).toString();
                style = x.attributes().value(QLatin1String("s")).toInt();
                // Inserted before any v is seen, so cells without a value still exist for has.
                b.cells.insert(ref, Cell{QString(), false, style});
            } else if (x.isStartElement() && x.name() == QLatin1String("v")) {
                const QString v = x.readElementText();
                Cell& c = b.cells[ref];
                if (type == QLatin1String("s"))
                    c.text = shared.value(v.toInt());
                else {
                    c.text = v;
                    // A cell with no t attribute counts as a number; other types such as str or b
                    // keep their text but are not numbers.
                    c.number = type.isEmpty() || type == QLatin1String("n");
                }
            } else if (x.isStartElement() && x.name() == QLatin1String("mergeCell")) {
                b.merges << x.attributes().value(QLatin1String("ref")).toString();
            }
        }
        // Only sheet parse errors clear ok here; errors in shared strings or styles are not
        // checked.
        if (x.hasError()) return b;
    }
    b.ok = true;
    return b;
}

} // namespace xlsx
