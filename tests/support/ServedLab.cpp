/*
 * Builds a demo laboratory database in a temporary folder, gives its "station" account a password
 * made from a fresh UUID, and runs the labdb tool's serve command on that same file with port 0 so
 * the server picks a free port. The lab must exist before start, because the server is handed its
 * path. start reads the server's standard output until a line names the port; when nothing does,
 * the output and the error log are kept in problem. port stays 0 whenever nothing is served, and
 * isRunning reads exactly that.
 */
#include "support/ServedLab.h"

#include "labdb/DemoLaboratory.h"

#include <QFile>
#include <QRegularExpression>
#include <QUuid>

namespace ws::support {

ServedLab::ServedLab(const QStringList& serveOptions)
    : secret(QUuid::createUuid().toString(QUuid::WithoutBraces))
{
    QString reason;
    // On failure create returns null and leaves its reason behind; the server is then never
    // started, so port stays 0 and isRunning is false.
    lab = labdb::DemoLaboratory::create(path(), home.path(), &reason);
    if (!lab) {
        problem = reason;
        return;
    }
    lab->accounts().set(QStringLiteral("station"), secret);
    start(serveOptions);
}

ServedLab::~ServedLab()
{
    server.terminate();
    server.waitForFinished(5000);
}

QString ServedLab::path() const
{
    return home.filePath(QStringLiteral("lab.db"));
}

QString ServedLab::serverLog() const
{
    QFile log(home.filePath(QStringLiteral("serve.log")));
    return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
}

bool ServedLab::start(const QStringList& serveOptions)
{
    // Standard error goes to serve.log in the same folder, where serverLog reads it back; standard
    // output stays a pipe so the port line can be read here.
    server.setStandardErrorFile(home.filePath(QStringLiteral("serve.log")));
    server.start(QStringLiteral(WS_LABDB_TOOL),
                 QStringList{QStringLiteral("serve"), path(), QStringLiteral("--port"), QStringLiteral("0")} + serveOptions);
    // Output is gathered across reads because the port line can arrive in pieces. The trailing
    // newline is required so that a number still being written is never taken: a read ending in "
    // port 54" of " port 5432\n" does not match yet.
    static const QRegularExpression serving(QStringLiteral(" port (\\d+)\\n"));
    QByteArray said;
    // Each wait gives up after ten seconds of silence, and it also fails at once when the process
    // has ended, so an early exit leads straight to the failure below.
    while (server.waitForReadyRead(10000)) {
        said += server.readAllStandardOutput();
        const QRegularExpressionMatch match = serving.match(QString::fromUtf8(said));
        if (match.hasMatch()) {
            port = match.captured(1).toInt();
            return true;
        }
    }
    problem = QString::fromUtf8(said) + serverLog();
    return false;
}

QString ServedLab::connectString() const
{
    return connectString(QStringLiteral("station"), secret);
}

QString ServedLab::connectString(const QString& user, const QString& password, const QString& driver) const
{
    return QStringLiteral("Driver=%1;Server=127.0.0.1;Port=%2;TDS_Version=7.4;UID=%3;PWD=%4")
        .arg(driver)
        .arg(port)
        .arg(user, password);
}

} // namespace ws::support
