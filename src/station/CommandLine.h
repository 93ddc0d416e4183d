#pragma once

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QRect>
#include <QString>

namespace ws::station {

// The station's command line: weighstation [--home DIR] [--windowed WxH[+X+Y]] [--script FILE [--balance-control SOCKET]] [--debug].
class CommandLine {
public:
    CommandLine();

    // False when the arguments cannot be used; errorText() then says why.
    bool parse(const QStringList& arguments);
    QString errorText() const;
    QString helpText() const;
    bool helpRequested() const;

    // The folder to use instead of the executable's, or "".
    QString home() const;
    // The window asked for (its place on the screen and its size), or an empty one for the whole
    // screen.
    QRect windowed() const;
    // An operator script to play, or "".
    QString script() const;
    // The control socket of the balance simulator a script drives, or "".
    QString balanceControl() const;
    // Debug mode: the weighing form's debug check box ticked at start-up.
    bool debug() const;

private:
    QCommandLineParser parser;
    QCommandLineOption homeOption;
    QCommandLineOption windowedOption;
    QCommandLineOption scriptOption;
    QCommandLineOption balanceControlOption;
    QCommandLineOption debugOption;
    QCommandLineOption helpOption;
    QString error;
    QRect window;
};

} // namespace ws::station
