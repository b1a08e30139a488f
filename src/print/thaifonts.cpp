/*
 * Maps Tahoma and MS Sans Serif onto one list of Thai fonts, and picks the first font of that list
 * that is installed.
 */
#include "print/thaifonts.h"

#include <QFont>
#include <QFontDatabase>
#include <QStringList>

namespace {
const QStringList& ThaiFallbacks() {
    static const QStringList fallbacks = {QStringLiteral("Loma"), QStringLiteral("Garuda"),
                                          QStringLiteral("Tlwg Typo")};
    return fallbacks;
}
} // namespace

void InstallThaiFontSubstitutions() {
    QFont::insertSubstitutions(QStringLiteral("Tahoma"), ThaiFallbacks());
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"), ThaiFallbacks());
}

QString ThaiScreenFontFamily() {
    const QStringList families = QFontDatabase::families();
    // Follows list order, so Loma wins when several are installed.
    for (const QString& f : ThaiFallbacks())
        if (families.contains(f)) return f;
    return QString();
}
