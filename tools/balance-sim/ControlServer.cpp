/*
 * Serves the operator's control commands over a local socket. listen first clears a leftover
 * socket file at the path, then starts listening. accept hands each pending client to serve, which
 * gives it its own LineSplitter and passes every complete line through the handler, writing back
 * each non-empty answer followed by a newline.
 */
#include "ControlServer.h"

#include "LineSplitter.h"

#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>

#include <sys/stat.h>

#include <memory>

namespace ws::balancesim {

namespace {

// Longest accepted command line in bytes; anything longer is dropped by the splitter and reported.
constexpr qsizetype maxCommandLength = 4096;

bool isSocketFile(const QString& path)
{
    // lstat judges the path itself, not a symlink's target, so a symlink at the path is never
    // taken for a socket.
    struct stat info {};
    return lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISSOCK(info.st_mode);
}

} // namespace

ControlServer::ControlServer(Handler handler, QObject* parent)
    : QObject(parent)
    , handler(std::move(handler))
    , server(new QLocalServer(this))
{
    // Restricts access to the socket to the user running the simulator.
    server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(server, &QLocalServer::newConnection, this, &ControlServer::accept);
}

ControlServer::~ControlServer()
{
    close();
}

bool ControlServer::listen(const QString& path, QString* error)
{
    if (!clearStaleSocket(path, error))
        return false;
    if (!server->listen(path)) {
        *error = QStringLiteral("cannot listen on %1: %2").arg(path, server->errorString());
        return false;
    }
    return true;
}

void ControlServer::close()
{
    if (server->isListening())
        server->close(); // also removes the socket file
}

// A socket file left behind by a simulator that was killed may be replaced; a live one, or any
// other kind of file, is left alone.
bool ControlServer::clearStaleSocket(const QString& path, QString* error)
{
    // The symlink test lets a dangling symlink, for which exists() is false, go on to the socket
    // check and be refused instead of being treated as free.
    if (!QFileInfo(path).isSymLink() && !QFileInfo::exists(path))
        return true;
    if (!isSocketFile(path)) {
        *error = QStringLiteral("%1 exists and is not a socket; not replaced").arg(path);
        return false;
    }
    QLocalSocket probe;
    // A successful connection within 500 ms means a live server owns the socket.
    probe.connectToServer(path);
    if (probe.waitForConnected(500)) {
        *error = QStringLiteral("%1 is in use by another simulator").arg(path);
        return false;
    }
    // Deletes the stale socket file so the listen that follows can bind the path.
    QLocalServer::removeServer(path);
    return true;
}

void ControlServer::accept()
{
    // One newConnection signal can stand for several clients, so the queue is drained completely.
    while (QLocalSocket* client = server->nextPendingConnection())
        serve(client);
}

void ControlServer::serve(QLocalSocket* client)
{
    // One splitter per client keeps partial lines from different clients apart; the shared_ptr
    // keeps it alive as long as the lambda that captures it.
    auto splitter = std::make_shared<LineSplitter>(maxCommandLength);
    connect(client, &QLocalSocket::disconnected, client, &QObject::deleteLater);
    connect(client, &QLocalSocket::readyRead, this, [this, client, splitter] {
        for (const QByteArray& line : splitter->feed(client->readAll())) {
            const QString answer = handler(QString::fromUtf8(line));
            if (!answer.isEmpty())
                client->write(answer.toUtf8() + '\n');
        }
        // Checked after the complete lines, so one error line is written per read in which a line
        // overflowed.
        if (splitter->takeOverflow())
            client->write(QByteArrayLiteral("error: command line too long; ignored\n"));
        client->flush();
    });
}

} // namespace ws::balancesim
