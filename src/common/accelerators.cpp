/*
 * Adds, strips and assigns " (&K)" caption accelerators; WithAccelerator strips first, so
 * re-keying a caption replaces its suffix rather than stacking a second one.
 */
#include "common/accelerators.h"

#include <QRegularExpression>

QString WithAccelerator(const QString& caption, QChar key) {
    return WithoutAccelerator(caption) + QStringLiteral(" (&") + key + QLatin1Char(')');
}

QString WithoutAccelerator(const QString& text) {
    static const QRegularExpression suffix(QStringLiteral(" \\(&.\\)$"));
    QString t = text;
    t.remove(suffix);
    // Escaped "&&" is parked as \x01, so only lone ampersands are removed and each "&&" ends as
    // one "&".
    t.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    t.remove(QLatin1Char('&'));
    t.replace(QStringLiteral("\x01"), QStringLiteral("&"));
    return t;
}

QChar MenuAcceleratorKey(int index) {
    static const QString keys = QStringLiteral("123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    return index >= 0 && index < keys.size() ? keys.at(index) : QChar();
}
