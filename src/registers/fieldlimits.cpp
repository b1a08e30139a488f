/*
 * Prepares typed text for storage and checks its length against a column width, building the Thai
 * message that RequireWidth throws.
 */
#include "registers/fieldlimits.h"

#include "common/errors.h"

QString ColumnText(const QString& text) {
    const QString t = text.trimmed();
    return t.isEmpty() ? QStringLiteral(" ") : t;
}

bool FitsWidth(const QString& text, int width) {
    // Counts the UTF-16 units of the trimmed text, so surrounding blanks never count against the
    // width.
    return text.trimmed().size() <= width;
}

QString TooLongMessage(const QString& field, int width) {
    return QStringLiteral("ช่อง \"%1\" ยาวเกินไป ใส่ได้ไม่เกิน %2 ตัวอักษร").arg(field).arg(width);
}

void RequireWidth(const QString& text, int width, const QString& field) {
    if (!FitsWidth(text, width)) throw OrvError(TooLongMessage(field, width));
}
