#pragma once

#include "labdb/LabDatabase.h"

#include <QProcess>
#include <QTemporaryDir>

#include <memory>

namespace ws::support {

// A fresh demo laboratory served by a `labdb serve` process of its own on a free loopback
// port (with the serve options given), with one account whose password is made for the run.
// `lab` looks into the same file (and sets its faults) as another station would.
class ServedLab {
public:
    explicit ServedLab(const QStringList& serveOptions = {});
    ~ServedLab();

    bool isRunning() const { return port != 0; }
    // What starting the server said when it did not start.
    QString failure() const { return problem; }

    // A site's connect string through FreeTDS (the driver named by its file unless another
    // name is given), with the station's account or another.
    QString connectString() const;
    QString connectString(const QString& user, const QString& password,
                          const QString& driver = QStringLiteral(WS_TDSODBC)) const;
    QString password() const { return secret; }
    int serverPort() const { return port; }
    qint64 serverPid() const { return server.processId(); }
    // Whether the server process still runs.
    bool serverAlive() { return server.state() == QProcess::Running && !server.waitForFinished(0); }
    QString path() const;
    // What the server wrote on its standard error so far (its notes of failed logins).
    QString serverLog() const;

    std::unique_ptr<labdb::LabDatabase> lab;

private:
    bool start(const QStringList& serveOptions);

    QTemporaryDir home;
    QProcess server;
    QString secret;
    int port = 0;
    QString problem;
};

} // namespace ws::support
