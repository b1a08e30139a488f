/*
 * Reads and writes CONNECT.conf as a fixed 288-byte record: four length-prefixed strings for host,
 * user, password and database, then the engine kind as a little-endian 32-bit integer at offset
 * 284. decode checks the size, each length byte and the kind before it fills a TConnectRecord, and
 * encode lays out the same offsets. DefaultAdminPassword keeps its value in the installation
 * settings.
 */
#include "data/connectrecord.h"

#include "common/errors.h"
#include "common/installsettings.h"

#include <algorithm>

namespace {

// Text of a length-prefixed field of CONNECT.conf, trimmed of characters at
// or below the space.
QString ShortString(const QByteArray& rec, int offset, int capacity) {
    const int len = quint8(rec.at(offset));
    // decode has already refused longer lengths, and the clamp still keeps mid within the field.
    const int n = std::min(len, capacity);
    QByteArray raw = rec.mid(offset + 1, n);
    int b = 0, e = raw.size();
    // Bytes at or below 32 are cut before UTF-8 decoding, at both ends of the field.
    while (b < e && quint8(raw.at(b)) <= 32)
        ++b;
    while (e > b && quint8(raw.at(e - 1)) <= 32)
        --e;
    return QString::fromUtf8(raw.mid(b, e - b));
}

void PutShortString(QByteArray& rec, int offset, int capacity, const QString& text) {
    QByteArray b = text.toUtf8().left(capacity);
    // The length byte counts UTF-8 bytes, not characters. Bytes after the text keep the zero fill
    // from encode.
    rec[offset] = char(b.size());
    for (int i = 0; i < b.size(); ++i)
        rec[offset + 1 + i] = b.at(i);
}

} // namespace

TConnectRecord TConnectRecord::decode(const QByteArray& bytes, const QString& fileName) {
    if (bytes.size() != Size) {
        throw OrvError(QStringLiteral("<LoadConnectSettings>: File \"%1\" is not a connection "
                                      "record (%2 bytes, expected %3)!")
                           .arg(fileName)
                           .arg(bytes.size())
                           .arg(Size));
    }
    struct Field {
        int offset, capacity;
    };
    // Each field takes one length byte plus its capacity: 0+51=51, 51+41=92, 92+41=133 and
    // 133+151=284, where the engine kind starts.
    const Field fields[] = {{0, 50}, {51, 40}, {92, 40}, {133, 150}};
    for (const Field& f : fields) {
        if (quint8(bytes.at(f.offset)) > f.capacity) {
            throw OrvError(QStringLiteral("<LoadConnectSettings>: File \"%1\" is damaged "
                                          "(field at offset %2 is too long)!")
                               .arg(fileName)
                               .arg(f.offset));
        }
    }
    TConnectRecord r;
    r.HostName = ShortString(bytes, 0, 50);
    r.UserName = ShortString(bytes, 51, 40);
    r.Password = ShortString(bytes, 92, 40);
    r.Database = ShortString(bytes, 133, 150);
    const auto* p = reinterpret_cast<const uchar*>(bytes.constData() + 284);
    // Assembled byte by byte, low byte first, so the host's byte order does not matter.
    r.DataType =
        qint32(quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24);
    // Only 0 to 3 (tdtEmbed to tdtLXMySQL) are accepted.
    if (r.DataType < tdtEmbed || r.DataType > tdtLXMySQL) {
        throw OrvError(QStringLiteral("<LoadConnectSettings>: File \"%1\" names an unknown "
                                      "engine kind %2!")
                           .arg(fileName)
                           .arg(r.DataType));
    }
    return r;
}

QByteArray TConnectRecord::encode() const {
    // Zero filled, so unused field bytes are written as zeros.
    QByteArray rec(Size, '\0');
    PutShortString(rec, 0, 50, HostName);
    PutShortString(rec, 51, 40, UserName);
    PutShortString(rec, 92, 40, Password);
    PutShortString(rec, 133, 150, Database);
    const quint32 v = quint32(DataType);
    for (int i = 0; i < 4; ++i)
        rec[284 + i] = char((v >> (8 * i)) & 0xff);
    return rec;
}

QString DefaultAdminPassword() {
    auto s = InstallSettings();
    const QString key = QStringLiteral("Database/AdminPassword");
    if (!s->contains(key)) {
        // First run of this installation: the initial value, kept in the
        // settings file so the administrator can change it. A damaged file
        // is left as it is; the initial value holds for this run.
        const QString initial = QStringLiteral("pinecrest");
        KeepInstallSetting(key, initial);
        return initial;
    }
    // The stored value is returned as text, whatever it holds.
    return s->value(key).toString();
}

// ----------------------------------------------------------------------------
