#include "LabdbTool.h"

#include <QCoreApplication>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    ws::labdb::LabdbTool tool(out, err);
    const int status = tool.run(app.arguments().mid(1));
    out.flush();
    err.flush();
    return status;
}
