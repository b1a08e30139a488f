#pragma once

#include <QString>

// Whether a TCP connection to host:port can be made within timeoutMs. Empty
// when it can; else why not ("timed out", "Connection refused", ...). Used
// before the database clients connect: the Firebird client waits minutes for
// a host that does not answer, and then names a wrong cause.
QString ProbeTcpServer(const QString& host, quint16 port, int timeoutMs);
