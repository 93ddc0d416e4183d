#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace ws::balancesim {

// The simulator's command-line options.
struct SimOptions {
    // The balance settings given as options, as control commands ("rate 10", "unit g", ...), so that
    // they are checked exactly like commands given later.
    QStringList settings;
    std::optional<quint64> seed;
    QString link;
    QString control;
    QString timestamps;
    bool readStdin = true;
    bool sequence = false;
    // Set when help was asked for; nothing is to run then.
    QString helpText;

    // The options from the arguments (program name first); nullopt with a message on bad input.
    static std::optional<SimOptions> parse(const QStringList& arguments, QString* message);
};

} // namespace ws::balancesim
