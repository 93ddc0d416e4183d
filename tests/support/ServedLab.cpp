#include "support/ServedLab.h"

#include "labdb/DemoLaboratory.h"

#include <QRegularExpression>
#include <QUuid>

namespace ws::support {

ServedLab::ServedLab()
    : secret(QUuid::createUuid().toString(QUuid::WithoutBraces))
{
    QString reason;
    lab = labdb::DemoLaboratory::create(path(), home.path(), &reason);
    if (!lab) {
        problem = reason;
        return;
    }
    lab->accounts().set(QStringLiteral("station"), secret);
    start();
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

bool ServedLab::start()
{
    server.start(QStringLiteral(WS_LABDB_TOOL), {QStringLiteral("serve"), path(), QStringLiteral("--port"), QStringLiteral("0")});
    static const QRegularExpression serving(QStringLiteral(" port (\\d+)\\n"));
    QByteArray said;
    while (server.waitForReadyRead(10000)) {
        said += server.readAllStandardOutput();
        const QRegularExpressionMatch match = serving.match(QString::fromUtf8(said));
        if (match.hasMatch()) {
            port = match.captured(1).toInt();
            return true;
        }
    }
    problem = QString::fromUtf8(said + server.readAllStandardError());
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
