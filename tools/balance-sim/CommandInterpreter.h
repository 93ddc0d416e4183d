#pragma once

#include "BalanceModel.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace ws::balancesim {

// What one control command did: the text for whoever gave it, bytes to transmit once on the line,
// and whether the simulator is to stop.
struct CommandResult {
    bool ok = true;
    QString reply;
    QByteArray transmit;
    bool quit = false;
};

// Runs the operator's control commands ("load 100", "silence on", ...) against the balance.
class CommandInterpreter {
public:
    explicit CommandInterpreter(BalanceModel& balance);

    // One command line; an empty line does nothing and answers nothing.
    CommandResult execute(const QString& line, double now);
    static QString help();

private:
    struct Command {
        const char* name;
        const char* usage;
        bool takesArgument;
        // Answers nothing when the argument is not acceptable.
        std::optional<CommandResult> (CommandInterpreter::*run)(const QString& argument, double now);
    };
    static const Command commands[];

    std::optional<CommandResult> load(const QString& argument, double now);
    std::optional<CommandResult> remove(const QString& argument, double now);
    std::optional<CommandResult> tare(const QString& argument, double now);
    std::optional<CommandResult> settle(const QString& argument, double now);
    std::optional<CommandResult> noise(const QString& argument, double now);
    std::optional<CommandResult> decimals(const QString& argument, double now);
    std::optional<CommandResult> unit(const QString& argument, double now);
    std::optional<CommandResult> silence(const QString& argument, double now);
    std::optional<CommandResult> error(const QString& argument, double now);
    std::optional<CommandResult> garbage(const QString& argument, double now);
    std::optional<CommandResult> longline(const QString& argument, double now);
    std::optional<CommandResult> rate(const QString& argument, double now);
    std::optional<CommandResult> baud(const QString& argument, double now);
    std::optional<CommandResult> status(const QString& argument, double now);
    std::optional<CommandResult> sent(const QString& argument, double now);
    std::optional<CommandResult> showHelp(const QString& argument, double now);
    std::optional<CommandResult> quit(const QString& argument, double now);

    BalanceModel& balance;
};

} // namespace ws::balancesim
