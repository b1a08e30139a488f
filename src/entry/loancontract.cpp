#include "entry/loancontract.h"

#include "common/thai.h"

namespace {

QString Clean(const QString& description) {
    QString d = description.trimmed();
    d.replace(u'|', u'/');
    d.replace(u';', u',');
    return d;
}

} // namespace

QString PackContractItems(const QList<TContractItem>& items) {
    QStringList rows;
    for (const TContractItem& i : items) {
        const QString d = Clean(i.Description);
        if (d.isEmpty()) continue;
        rows << d + u';' + i.Amount.toPlainString();
    }
    return rows.join(u'|');
}

QList<TContractItem> UnpackContractItems(const QString& detail) {
    QList<TContractItem> items;
    const QString t = detail.trimmed();
    if (t.isEmpty()) return items;
    for (const QString& row : t.split(u'|')) {
        const qsizetype at = row.lastIndexOf(u';');
        if (at < 0) items.append({row.trimmed(), Money()});
        else items.append({row.left(at).trimmed(), TextToMoney(row.mid(at + 1))});
    }
    return items;
}

Money ContractTotal(const QList<TContractItem>& items) {
    Money total;
    for (const TContractItem& i : items) total += i.Amount;
    return total;
}

QString ContractItemsProblem(const QList<TContractItem>& items) {
    const qsizetype length = PackContractItems(items).size();
    if (length <= ContractDetailWidth) return QString();
    return QStringLiteral("รายละเอียดค่าใช้จ่ายในใบยืมยาวเกินไป (%1 ตัวอักษร ใส่ได้ไม่เกิน %2) กรุณาย่อรายการให้สั้นลง")
        .arg(length)
        .arg(ContractDetailWidth);
}
