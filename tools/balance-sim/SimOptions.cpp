/*
 * Turns the simulator's command line into a SimOptions value, or into a message saying what is
 * wrong. Qt's parser reads the options. Each balance setting is then written as a control command
 * and run once through a CommandInterpreter on a throwaway BalanceModel, so a bad value is refused
 * with the same reply a later command would get. Only the commands that pass are kept, for the
 * simulator to replay. The remaining options are copied across as plain values.
 */
#include "SimOptions.h"

#include "BalanceModel.h"
#include "CommandInterpreter.h"

#include <QCommandLineParser>

namespace ws::balancesim {

// message must point somewhere, because it is written on every failure. A help request returns
// options holding only helpText, with every other field at its default.
std::optional<SimOptions> SimOptions::parse(const QStringList& arguments, QString* message)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Simulated laboratory balance on a pseudo-terminal. Prints the device path on the first line of "
        "standard output, then takes control commands on standard input (type \"help\")."));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Show this help."));
    // Each balance setting carries a default, so parser.value() always yields some text, and the
    // default itself goes through the same check below.
    const QCommandLineOption rate(QStringLiteral("rate"), QStringLiteral("Lines per second (default 10)."),
                                  QStringLiteral("N"), QStringLiteral("10"));
    const QCommandLineOption decimals(QStringLiteral("decimals"), QStringLiteral("Decimals shown (default 2)."),
                                      QStringLiteral("N"), QStringLiteral("2"));
    const QCommandLineOption unit(QStringLiteral("unit"), QStringLiteral("Unit text (default g)."),
                                  QStringLiteral("TEXT"), QStringLiteral("g"));
    const QCommandLineOption settle(QStringLiteral("settle"),
                                    QStringLiteral("Seconds a new load stays unsettled (default 2)."),
                                    QStringLiteral("SECONDS"), QStringLiteral("2"));
    const QCommandLineOption noise(QStringLiteral("noise"),
                                   QStringLiteral("Scatter of unsettled readings in grams (default 0)."),
                                   QStringLiteral("GRAMS"), QStringLiteral("0"));
    const QCommandLineOption baud(QStringLiteral("baud"),
                                  QStringLiteral("Pace the output like a serial line at N baud, one character at a "
                                                 "time (default 0: unpaced)."),
                                  QStringLiteral("N"), QStringLiteral("0"));
    const QCommandLineOption seed(QStringLiteral("seed"), QStringLiteral("Seed for the noise (repeatable runs)."),
                                  QStringLiteral("N"));
    const QCommandLineOption link(QStringLiteral("link"),
                                  QStringLiteral("Also make PATH a symbolic link to the device (removed on exit)."),
                                  QStringLiteral("PATH"));
    const QCommandLineOption control(QStringLiteral("control"),
                                     QStringLiteral("Take control commands on a Unix socket at PATH."),
                                     QStringLiteral("PATH"));
    const QCommandLineOption timestamps(QStringLiteral("timestamps"),
                                        QStringLiteral("Write the line number and monotonic time in ns of every "
                                                       "continuous line to FILE."),
                                        QStringLiteral("FILE"));
    const QCommandLineOption noStdin(QStringLiteral("no-stdin"),
                                     QStringLiteral("Ignore standard input (run until quit or a signal)."));
    const QCommandLineOption sequence(QStringLiteral("sequence"),
                                      QStringLiteral("Show the line number as the weight of every line."));
    parser.addOptions({help, rate, decimals, unit, settle, noise, baud, seed, link, control, timestamps, noStdin, sequence});

    if (!parser.parse(arguments)) {
        *message = parser.errorText();
        return std::nullopt;
    }
    // Checked before the positional arguments, so help is still shown when stray words follow it.
    if (parser.isSet(help)) {
        SimOptions options;
        options.helpText = parser.helpText();
        return options;
    }
    if (!parser.positionalArguments().isEmpty()) {
        *message = QStringLiteral("unexpected argument: %1").arg(parser.positionalArguments().first());
        return std::nullopt;
    }
    SimOptions options;
    // The scratch model only takes the trial commands; its state is thrown away when parse
    // returns.
    BalanceModel scratch(0);
    CommandInterpreter check(scratch);
    for (const QCommandLineOption* setting : {&rate, &decimals, &unit, &settle, &noise, &baud}) {
        // The option's first name and its value form a command: --rate 25 becomes "rate 25", and
        // an absent --unit becomes "unit g".
        const QString command = setting->names().constFirst() + QLatin1Char(' ') + parser.value(*setting);
        const CommandResult result = check.execute(command, 0.0);
        // The interpreter's reply explains the refusal: with --decimals x the message reads
        // "--decimals x: " followed by that reply.
        if (!result.ok) {
            *message = QStringLiteral("--%1: %2").arg(command, result.reply);
            return std::nullopt;
        }
        // On success, settings holds all six commands in the order of this list, defaults
        // included.
        options.settings.append(command);
    }
    if (parser.isSet(seed)) {
        bool ok = false;
        // A non-number leaves ok false and is refused; without --seed the field stays empty.
        options.seed = parser.value(seed).toULongLong(&ok);
        if (!ok) {
            *message = QStringLiteral("--seed needs a whole number");
            return std::nullopt;
        }
    }
    // Options without a default give an empty string when they are not set.
    options.link = parser.value(link);
    options.control = parser.value(control);
    options.timestamps = parser.value(timestamps);
    options.readStdin = !parser.isSet(noStdin);
    options.sequence = parser.isSet(sequence);
    return options;
}

} // namespace ws::balancesim
