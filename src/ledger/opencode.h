#pragma once

// The program-open code of a year (setting System/Password of the year
// database) and the installation's master code (installation setting
// Security/MasterCode), both kept as salted one-way hashes (argon2id).
// A year code stored in plain text by an older program is still compared as
// plain text.

#include <QString>

class TDatFrm;

// True for a value produced by HashCode.
bool IsCodeHash(const QString& stored);
// Salted argon2id hash of the code; empty for an empty code.
QString HashCode(const QString& code);
// Whether the typed text is the stored code: hashes are verified, anything
// else is compared as plain text (an empty stored code matches an empty entry).
bool StoredCodeMatches(const QString& typed, const QString& stored);

// --- master code --------------------------------------------------------------------

// The key of the master code in the installation settings.
extern const char* const MasterCodeKey; // "Security/MasterCode"
// The stored master code. The first use writes the hash of "TRUM"; a value an
// administrator typed in plain text is replaced by its hash. Empty: disabled.
QString MasterCodeSetting();
// Stores the hash of the upper-cased, trimmed code; an empty code disables the master code.
void SetMasterCode(const QString& code);
// Whether the entry (compared as given) is the master code; false when disabled.
bool MasterCodeMatches(const QString& entry);

// --- the two windows' rules -------------------------------------------------------

extern const QString WrongCodeMessage; // login: "ใส่รหัสไม่ถูกต้อง โปรดตรวจสอบ"
extern const QString SetCodeQuestion; // "ต้องการตั้งรหัสเปิดโปรแกรมใช่หรือไม่ ?"
extern const QString WrongOldCodeMessage; // "ใส่รหัสเก่าไม่ถูกต้อง ใส่ใหม่"
extern const QString RepeatMismatchMessage; // "ทวนรหัสใหม่ไม่ถูกต้อง ใส่ใหม่"
extern const QString CodeSetMessage; // "ตั้งค่าเสร็จแล้ว จะมีผลเมื่อเปิดโปรแกรมครั้งต่อไป"

// Login: the master code, trimmed and upper-cased, or the year's code exactly as typed.
bool LoginAccepted(const QString& typed, const QString& storedCode);

enum class TCodeCheck { Ok, WrongOld, RepeatMismatch };
// Code form: the old code is right when no code is set (oldEnabled false),
// when it upper-cased (not trimmed) is the master code, or when it is the set
// code as typed; then the repeat must equal the new code.
TCodeCheck CheckCodeChange(bool oldEnabled, const QString& oldText, const QString& newText,
                           const QString& repeat, const QString& storedCode);
// The message of a failed check (empty for Ok).
QString CodeCheckMessage(TCodeCheck check);

// Stores the trimmed new code (hashed; empty removes the code) as the year's
// System/Password and holds it as the current code of the data module.
void StoreYearCode(TDatFrm& dm, const QString& newCode);
