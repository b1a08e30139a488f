#pragma once

// Messages of an error met at one record (an amount out of range, most
// often), naming the record so that the user can find and correct it.

#include <QString>

class TDataUtil;

// "<message> (รายการเลขที่ N, วันที่ d, เลขที่เอกสาร X, กิจกรรม Y)"; the
// parts that are empty are left out.
QString InRecordMessage(const QString& message, qint64 id, const QString& date = QString(),
                        const QString& document = QString(), const QString& activity = QString());

// The message with the ledger line (TB_BUDGET) named by its record number,
// date, document number and activity, as far as they can be read.
QString LedgerLineMessage(TDataUtil& db, qint64 line, const QString& message);
