/*
 * Runs Xvfb at the given screen size, 24 bits deep and without TCP listening, and learns which
 * display it took from the number it writes on its standard output. start must have succeeded
 * before environment is used, because display stays empty until then. The destructor terminates
 * the server and waits up to five seconds for it.
 */
#include "support/VirtualDisplay.h"

#include <QDeadlineTimer>

VirtualDisplay::VirtualDisplay(const QSize& screen)
    : screen(screen)
{
}

VirtualDisplay::~VirtualDisplay()
{
    server.terminate();
    server.waitForFinished(5000);
}

bool VirtualDisplay::start(QString* reason)
{
    // -displayfd: the server takes a free display and writes its number once it accepts clients.
    server.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                                          QStringLiteral("0"),
                                          QStringLiteral("%1x%2x24").arg(screen.width()).arg(screen.height()),
                                          QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    // reason is dereferenced without a check, so callers must always pass a valid pointer; each
    // failure path writes it.
    if (!server.waitForStarted(10000)) {
        *reason = QStringLiteral("Xvfb did not start: %1").arg(server.errorString());
        return false;
    }
    // Reads in 200 ms steps until a newline arrives, 20 seconds pass or the server exits; the
    // newline ends the number, so a number split across reads is never taken early.
    const QDeadlineTimer guard(20000);
    QByteArray said;
    while (!said.contains('\n') && !guard.hasExpired() && server.state() == QProcess::Running) {
        server.waitForReadyRead(200);
        said += server.readAllStandardOutput();
    }
    if (!said.contains('\n')) {
        *reason = QStringLiteral("Xvfb named no display: %1").arg(QString::fromLocal8Bit(server.readAllStandardError()));
        return false;
    }
    // Output "99\n" gives the display ":99".
    display = QStringLiteral(":") + QString::fromLatin1(said.trimmed());
    return true;
}

QProcessEnvironment VirtualDisplay::environment() const
{
    // Starts from the whole system environment so the program inherits everything else, overriding
    // only the display and the platform.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), display);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    return environment;
}
