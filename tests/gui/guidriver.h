#pragma once

// Helpers for tests that drive real windows under the offscreen platform.

#include <QApplication>
#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

namespace gui {

// Runs `act` on the first modal window of type D (and the given object
// name, when one is given) that is shown, from inside
// its own event loop. Returns a flag that turns true once `act` has run.
// Gives up after a generous number of event-loop turns, so a window that
// never shows does not hang the test.
template <class D>
std::shared_ptr<bool> OnModal(std::function<void(D*)> act, const QString& objectName = QString()) {
    auto done = std::make_shared<bool>(false);
    auto* timer = new QTimer(qApp);
    auto tries = std::make_shared<int>(0);
    timer->setInterval(2);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, act, done, tries, objectName] {
        D* d = qobject_cast<D*>(QApplication::activeModalWidget());
        if (d && d->isVisible() && (objectName.isEmpty() || d->objectName() == objectName)) {
            timer->stop();
            timer->deleteLater();
            *done = true;
            QPointer<D> guard(d);
            act(d);
            // A window the action left open is closed after a while, so a
            // failing test ends instead of waiting for input.
            QTimer::singleShot(15000, qApp, [guard] {
                if (guard && guard->isVisible()) guard->close();
            });
            return;
        }
        if (++*tries > 5000) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start();
    return done;
}

// Types text the way an input method commits it (works for Thai, which
// QTest::keyClicks cannot send).
inline void Type(QWidget* w, const QString& text) {
    QInputMethodEvent e;
    e.setCommitString(text);
    QCoreApplication::sendEvent(w, &e);
}

// Points HOME and the XDG folders at a private folder so that nothing a test
// runs writes into the real home.
inline void PrivateHome(const QString& folder) {
    qputenv("HOME", folder.toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (folder + QStringLiteral("/.config")).toLocal8Bit());
    qputenv("XDG_DATA_HOME", (folder + QStringLiteral("/.local/share")).toLocal8Bit());
    qputenv("XDG_CACHE_HOME", (folder + QStringLiteral("/.cache")).toLocal8Bit());
}

} // namespace gui
