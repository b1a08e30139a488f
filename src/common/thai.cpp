#include "thai.h"

Money TextToMoney(const QString& text) {
    QString t = text;
    t.remove(u',');
    t = t.trimmed();
    if (auto m = Money::parse(t)) return *m;
    return Money();
}
