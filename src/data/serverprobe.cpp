/*
 * Checks whether a TCP connection to a host and port can be opened within a time limit, without
 * sending anything. ProbeTcpServer resolves the name and tries each address in turn; all addresses
 * share one deadline. TryAddress makes a non-blocking connect and waits for it with poll. The
 * result is empty on the first success, otherwise the text of the last failure.
 */
#include "serverprobe.h"

#include <QDeadlineTimer>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

QString ErrnoText(int e) {
    return QString::fromLocal8Bit(std::strerror(e));
}

// One address: empty when it connects within the time left.
QString TryAddress(const addrinfo* a, const QDeadlineTimer& deadline, int timeoutMs) {
    const int fd =
        ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
    if (fd < 0) return ErrnoText(errno);
    QString why;
    if (::connect(fd, a->ai_addr, a->ai_addrlen) != 0) {
        if (errno != EINPROGRESS) {
            why = ErrnoText(errno);
        } else {
            pollfd p{fd, POLLOUT, 0};
            int rc = 0;
            do {
                const qint64 left = deadline.remainingTime();
                // A wait interrupted by a signal is retried with only the time still left. The
                // bound keeps the millisecond count within int, and a deadline that has already
                // passed gives 0, so poll returns at once.
                rc = ::poll(&p, 1, int(qBound(qint64(0), left, qint64(1) << 30)));
            } while (rc < 0 && errno == EINTR);
            if (rc == 0) {
                // Rounds up to whole seconds: a 2500 ms timeout is shown as 3 s.
                why = QStringLiteral("no answer within %1 s").arg((timeoutMs + 999) / 1000);
            } else if (rc < 0) {
                why = ErrnoText(errno);
            } else {
                int err = 0;
                socklen_t len = sizeof err;
                // A socket becoming writable does not mean it connected; SO_ERROR holds the result
                // of the connect.
                if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) != 0) err = errno;
                if (err != 0) why = ErrnoText(err);
            }
        }
    }
    ::close(fd);
    return why;
}

} // namespace

QString ProbeTcpServer(const QString& host, quint16 port, int timeoutMs) {
    const QDeadlineTimer deadline(timeoutMs);
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const QByteArray name = host.toUtf8();
    const QByteArray service = QByteArray::number(port);
    const int rc = ::getaddrinfo(name.constData(), service.constData(), &hints, &found);
    if (rc != 0) return QString::fromLocal8Bit(::gai_strerror(rc));
    QString why = QStringLiteral("no address");
    for (const addrinfo* a = found; a; a = a->ai_next) {
        why = TryAddress(a, deadline, timeoutMs);
        // Stops at the first success, or when the shared deadline has run out.
        if (why.isEmpty() || deadline.hasExpired()) break;
    }
    ::freeaddrinfo(found);
    return why;
}
