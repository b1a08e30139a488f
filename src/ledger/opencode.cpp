/*
 * Checks and stores the program-open codes. Each code is hashed into libsodium's argon2id string
 * form, and a stored value is verified against that hash or, when it lacks the argon2id prefix,
 * compared as plain text. Every master check reads the installation setting through
 * MasterCodeSetting, which writes a hash on first read and replaces any plain value it finds.
 * Login and the code form accept either the master code or the year's code, and StoreYearCode puts
 * the year's hash both in the year database and in the data module's current settings.
 */
#include "opencode.h"

#include "common/errors.h"
#include "common/installsettings.h"
#include "data/datamodule.h"

#include <sodium.h>

const char* const MasterCodeKey = "Security/MasterCode";

const QString WrongCodeMessage = QStringLiteral("ใส่รหัสไม่ถูกต้อง โปรดตรวจสอบ");
const QString SetCodeQuestion = QStringLiteral("ต้องการตั้งรหัสเปิดโปรแกรมใช่หรือไม่ ?");
const QString WrongOldCodeMessage = QStringLiteral("ใส่รหัสเก่าไม่ถูกต้อง ใส่ใหม่");
const QString RepeatMismatchMessage = QStringLiteral("ทวนรหัสใหม่ไม่ถูกต้อง ใส่ใหม่");
const QString CodeSetMessage = QStringLiteral("ตั้งค่าเสร็จแล้ว จะมีผลเมื่อเปิดโปรแกรมครั้งต่อไป");

namespace {

// sodium_init runs once per process through the function-local static. A failed start is
// remembered, so every later hashing call throws instead of using the library unprepared.
void EnsureSodium() {
    static const bool ready = sodium_init() >= 0;
    if (!ready) throw OrvError(QStringLiteral("<HashCode>: the hashing library could not start"));
}

const QString kDefaultMaster = QStringLiteral("TRUM");

} // namespace

bool IsCodeHash(const QString& stored) {
    return stored.startsWith(QLatin1String("$argon2id$"));
}

// Each call draws a fresh salt, so hashing the same code twice gives different strings; compare
// codes with StoredCodeMatches, never with ==.
QString HashCode(const QString& code) {
    if (code.isEmpty()) return QString();
    EnsureSodium();
    const QByteArray pw = code.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str_alg(
            out, pw.constData(), quint64(pw.size()), crypto_pwhash_OPSLIMIT_INTERACTIVE,
            crypto_pwhash_MEMLIMIT_INTERACTIVE, crypto_pwhash_ALG_ARGON2ID13) != 0)
        throw OrvError(QStringLiteral("<HashCode>: out of memory"));
    // The result is an ASCII string ended by NUL inside the fixed buffer, hence the Latin-1
    // conversion.
    return QString::fromLatin1(out);
}

bool StoredCodeMatches(const QString& typed, const QString& stored) {
    // A value without the argon2id prefix, an empty one included, is compared character for
    // character with no trimming or case folding.
    if (!IsCodeHash(stored)) return typed == stored;
    if (typed.isEmpty()) return false;
    EnsureSodium();
    const QByteArray h = stored.toLatin1();
    const QByteArray pw = typed.toUtf8();
    return crypto_pwhash_str_verify(h.constData(), pw.constData(), quint64(pw.size())) == 0;
}

QString MasterCodeSetting() {
    auto s = InstallSettings();
    const QString key = QString::fromLatin1(MasterCodeKey);
    // When the key is missing, the hash of the built-in default is written and used at once.
    if (!s->contains(key)) {
        const QString h = HashCode(kDefaultMaster);
        // A damaged settings file is left as it is (its warning is shown
        // at start); the initial code still holds for this run.
        KeepInstallSetting(key, h);
        return h;
    }
    // Trimmed, so a value of only spaces counts as empty and disables the master code.
    const QString v = s->value(key).toString().trimmed();
    if (!v.isEmpty() && !IsCodeHash(v)) {
        // A code typed into the file by hand: stored hashed from now on.
        const QString h = HashCode(v.toUpper());
        KeepInstallSetting(key, h);
        return h;
    }
    return v;
}

void SetMasterCode(const QString& code) {
    WriteInstallSetting(QString::fromLatin1(MasterCodeKey), HashCode(code.trimmed().toUpper()));
}

bool MasterCodeMatches(const QString& entry) {
    const QString stored = MasterCodeSetting();
    if (stored.isEmpty() || entry.isEmpty()) return false;
    return StoredCodeMatches(entry, stored);
}

bool LoginAccepted(const QString& typed, const QString& storedCode) {
    if (MasterCodeMatches(typed.trimmed().toUpper())) return true;
    return StoredCodeMatches(typed, storedCode);
}

TCodeCheck CheckCodeChange(bool oldEnabled, const QString& oldText, const QString& newText,
                           const QString& repeat, const QString& storedCode) {
    // Short-circuits: the master code is tried before the year's code, and neither is tried when
    // no code is set.
    const bool oldRight = !oldEnabled || MasterCodeMatches(oldText.toUpper()) ||
                          StoredCodeMatches(oldText, storedCode);
    if (!oldRight) return TCodeCheck::WrongOld;
    // Compared exactly; only StoreYearCode trims the new code.
    if (repeat != newText) return TCodeCheck::RepeatMismatch;
    return TCodeCheck::Ok;
}

QString CodeCheckMessage(TCodeCheck check) {
    switch (check) {
    case TCodeCheck::WrongOld:
        return WrongOldCodeMessage;
    case TCodeCheck::RepeatMismatch:
        return RepeatMismatchMessage;
    case TCodeCheck::Ok:
        break;
    }
    return QString();
}

void StoreYearCode(TDatFrm& dm, const QString& newCode) {
    // Not upper-cased, unlike the master code, so the year's code stays case-sensitive.
    const QString stored = HashCode(newCode.trimmed());
    dm.Config().WriteString(QStringLiteral("System"), QStringLiteral("Password"), stored);
    dm.Settings().Password = stored;
}
