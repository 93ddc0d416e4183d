/*
 * Runs the labdb tool on the process's standard streams and returns its status as the exit code,
 * hiding terminal echo while an account add command reads a password from stdin.
 */
#include "LabdbTool.h"

#include <QCoreApplication>

#include <termios.h>
#include <unistd.h>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    QTextStream in(stdin);
    const QStringList args = app.arguments().mid(1);
    // A password typed at a terminal is not shown.
    termios typed{};
    // Echo is hidden only for a command shaped like "account alice add", and only when stdin is a
    // terminal whose settings could be read into typed.
    const bool hidden = args.value(0) == QLatin1String("account") && args.value(2) == QLatin1String("add")
        && isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &typed) == 0;
    if (hidden) {
        termios quiet = typed;
        quiet.c_lflag &= tcflag_t(~ECHO);
        tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
        err << "Password: ";
        err.flush();
    }
    ws::labdb::LabdbTool tool(out, err, &in);
    const int status = tool.run(args);
    if (hidden) {
        // The saved settings bring echo back after the run.
        tcsetattr(STDIN_FILENO, TCSANOW, &typed);
        err << "\n";
    }
    out.flush();
    err.flush();
    return status;
}
