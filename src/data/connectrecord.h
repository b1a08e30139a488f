#pragma once

// The connection record CONNECT.conf and the engine kinds it names.

#include <QByteArray>
#include <QString>

// Engine kinds, stored as a 32-bit integer in CONNECT.conf.
enum TDataType : qint32 {
    tdtEmbed = 0,    // Firebird embedded: the year database is a file
    tdtFirebird = 1, // Firebird server
    tdtWinMySQL = 2, // MySQL (MariaDB) server
    tdtLXMySQL = 3,  // MySQL on the program's own private MariaDB server (TPrivateMariaDb)
};

// The name of the connection record in the data folder.
inline constexpr const char* ConnectFileName = "CONNECT.conf";

// The contents of CONNECT.conf, the fixed 288-byte connection record.
struct TConnectRecord {
    QString HostName;
    QString UserName;
    QString Password;
    QString Database;
    qint32 DataType = tdtEmbed;

    static constexpr int Size = 288;
    // Decodes a whole record; raises OrvError with a clear message when the
    // data is not a well-formed record.
    static TConnectRecord decode(const QByteArray& bytes, const QString& fileName);
    QByteArray encode() const;
};

// The installation-wide default administrator password of the database
// (used for the embedded engine and when CONNECT.conf is missing).
QString DefaultAdminPassword();
