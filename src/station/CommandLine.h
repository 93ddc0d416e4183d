#pragma once

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QSize>
#include <QString>

namespace ws::station {

// The station's command line: weighstation [--home DIR] [--windowed WxH].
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
    // The window size asked for, or an invalid size for the whole screen.
    QSize windowed() const;

private:
    QCommandLineParser parser;
    QCommandLineOption homeOption;
    QCommandLineOption windowedOption;
    QCommandLineOption helpOption;
    QString error;
    QSize windowSize;
};

} // namespace ws::station
