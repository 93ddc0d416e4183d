/*
 * Implements the labdb command line over a laboratory database file. run picks a subcommand by its
 * first word and hands it the remaining words. Each subcommand removes its options with
 * takeOption, takeFlag or takeCount and then insists on an exact number of words left, so a
 * misplaced option, or a value option given twice, shows up as a leftover word and earns the usage
 * text. Database files are opened through openDatabase, which writes the reason to err on failure.
 * Commands answer 0 when done, 1 when the database or the operation failed, and 2 for wrong usage;
 * serve stays in the Qt event loop until the application quits.
 */
#include "LabdbTool.h"

#include "core/Laboratory.h"
#include "labdb/DemoLaboratory.h"
#include "labdb/LabDatabase.h"
#include "labdb/RackProcedures.h"
#include "tds/TdsServer.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QHostAddress>

#include <pwd.h>
#include <unistd.h>

namespace ws::labdb {

namespace {

// The value following an option ("--home DIR"), removed from the list with its option.
std::optional<QString> takeOption(QStringList& args, const QString& name)
{
    // Only the first occurrence is taken. An option at the very end, with no value after it,
    // yields nothing and stays in the list. The value is taken as given, even when it starts with
    // "--".
    const qsizetype i = args.indexOf(name);
    if (i < 0 || i + 1 >= args.size())
        return std::nullopt;
    const QString value = args.at(i + 1);
    args.remove(i, 2);
    return value;
}

bool takeFlag(QStringList& args, const QString& name)
{
    // Removes every copy of the flag, so giving it twice is the same as giving it once.
    return args.removeAll(name) > 0;
}

// A whole number above 0 given with an option, or the default; nothing when it is not one.
std::optional<int> takeCount(QStringList& args, const QString& name, int byDefault)
{
    const std::optional<QString> given = takeOption(args, name);
    // When nothing was taken, an option still present must have been last with no value, which is
    // an error; an absent option gets the default. For example, "serve db --login-timeout" gives
    // nullopt for --login-timeout.
    if (!given)
        return args.contains(name) ? std::nullopt : std::optional<int>(byDefault);
    bool numeric = false;
    const int value = given->toInt(&numeric);
    // A non-number and a value of 0 or less both give nothing, so "--write-timeout 0" is refused
    // rather than turned into the default.
    return numeric && value > 0 ? std::optional<int>(value) : std::nullopt;
}

} // namespace

// The streams are held by reference and must outlive the tool; in may be null.
LabdbTool::LabdbTool(QTextStream& out, QTextStream& err, QTextStream* in)
    : out(out)
    , err(err)
    , in(in)
{
}

QString LabdbTool::usage()
{
    // The demo laboratory's code comes from core::LabCode, so the text is joined from two literals
    // around it.
    return QStringLiteral(
        "Usage: labdb COMMAND PATH [ARGUMENTS]\n"
        "\n"
        "The embedded laboratory database of the weighing station.\n"
        "\n"
        "  labdb create PATH [--demo] [--large] [--home DIR]\n"
        "      Creates a new database file (an existing file is never overwritten).\n"
        "      --demo   fills it with the demo laboratory ")
        + core::LabCode
        + QStringLiteral(" (see docs/demo-laboratory.md)\n"
        "      --large  the demo plus a large laboratory: 10,000 racks, 200,000 samples\n"
        "      --home   folder under which the batch-file folders are made (default: the\n"
        "               database file's folder)\n"
        "  labdb exec PATH \"STATEMENT\"\n"
        "      Runs one statement exactly as a station sends it. Prints a line of column names,\n"
        "      one tab-separated line per row, then each error entry as Error[N] text.\n"
        "      Exit status 0 when the statement ran, 1 when it raised an error.\n"
        "  labdb journal PATH [--last N] [--clear]\n"
        "      Shows the statements received (time, text, outcome), or empties the journal.\n"
        "  labdb fault PATH add KIND [--match TEXT] [--number N] [--message TEXT] [--times N]\n"
        "                            [--after-rows N | --later-result]\n"
        "      Plays a fault on every statement whose text contains TEXT (any case; all\n"
        "      statements when no --match), for N statements (default: until cleared).\n"
        "      KIND: timeout  the statement raises the driver's time-out (-2147217871), not run;\n"
        "                     served over the network, it stalls until the client cancels\n"
        "            error    the statement raises error N with TEXT, not run\n"
        "            warning  the statement runs and leaves error entry N with TEXT\n"
        "            open     opening a connection fails with error N and TEXT\n"
        "      --after-rows N   (timeout, error) the statement runs and its first N rows are\n"
        "                       sent before the fault\n"
        "      --later-result   (timeout, error) the statement's whole result is sent, and the\n"
        "                       fault follows as a result of its own\n"
        "  labdb fault PATH list\n"
        "  labdb fault PATH clear [ID]\n"
        "      Removes one fault, or all of them.\n"
        "  labdb rack PATH release RACK --reason TEXT\n"
        "      Frees a rack (by id or description) that a station holds, for a station that\n"
        "      ended without giving it back. The statement journal keeps who did it (the\n"
        "      system user), the rack, its holder and the reason. Exit status 1 when there\n"
        "      is no such rack.\n"
        "  labdb account PATH add NAME\n"
        "      Adds an account that may log in over the network (or gives it a new password).\n"
        "      The password is read from the standard input; only a hash of it is kept.\n"
        "  labdb account PATH list\n"
        "  labdb account PATH remove NAME\n"
        "  labdb serve PATH [--listen ADDRESS] [--port N] [--max-connections N]\n"
        "                   [--max-connections-per-address N] [--login-timeout S]\n"
        "                   [--statement-timeout S] [--write-timeout S]\n"
        "                   [--idle-transaction-timeout S] [--memory-budget MB]\n"
        "      Answers over TDS 7.4, so that a station connects through unixODBC and FreeTDS\n"
        "      (Driver=FreeTDS;Server=...;Port=...;TDS_Version=7.4;UID=...;PWD=...) as to the\n"
        "      laboratory's server. Listens on 127.0.0.1, port 1433, unless told otherwise\n"
        "      (port 0: any free port, printed). The traffic is not encrypted: this is a\n"
        "      training and test stand-in, never a laboratory's database.\n"
        "      --max-connections N  clients served at once (default 256); one more is told\n"
        "                           so at its login (error 17809) and the connection closed;\n"
        "                           the last quarter of the places is kept for addresses\n"
        "                           that have logged in before\n"
        "      --max-connections-per-address N  clients from one address at once\n"
        "                           (default 16); one more is closed at once\n"
        "      --login-timeout S    a connection not logged in after S seconds is closed\n"
        "                           (default 10), and so is one whose message, once begun,\n"
        "                           has not arrived whole after S seconds; a logged-in\n"
        "                           connection may stay idle\n"
        "      --statement-timeout S  a batch still running S seconds after it arrived\n"
        "                           ends with an error, and the connection goes on\n"
        "                           (default 60)\n"
        "      --write-timeout S    a client that takes nothing of an answer for S seconds\n"
        "                           is dropped (default 30)\n"
        "      --idle-transaction-timeout S  a client's transaction left idle for S\n"
        "                           seconds is rolled back and its connection closed\n"
        "                           (default 60)\n"
        "      --memory-budget MB   memory for the clients (default 256): half for what\n"
        "                           they send and the reading of their batches, half for\n"
        "                           the database engine; a batch beyond it is refused\n"
        "                           (error 701)\n"
        "      A statement waits for another client's lock as long as it may run (after\n"
        "      SET LOCK_TIMEOUT N: N milliseconds, then error 1222). Failed logins are\n"
        "      noted on the standard error (time, address, name); an address that fails\n"
        "      more than 5 times within a minute is refused at once for a second, a second\n"
        "      longer with each further failure (at most 30 seconds). Other refused\n"
        "      connections are noted once a minute per address, and so is a transaction\n"
        "      rolled back for being idle.\n"
        "\n"
        "A running station sees faults at its next statement: they are kept in the database file.\n");
}

int LabdbTool::run(const QStringList& args)
{
    // Help is looked for among all the words, so "labdb exec --help" prints the usage too. With no
    // words at all the usage is printed, but the status is 2.
    if (args.isEmpty() || args.contains(QStringLiteral("--help")) || args.contains(QStringLiteral("-h"))) {
        out << usage();
        return args.isEmpty() ? 2 : 0;
    }
    // The command word is not passed on, so each subcommand sees the database path as its first
    // word.
    const QString command = args.first();
    const QStringList rest = args.mid(1);
    if (command == QLatin1String("create"))
        return create(rest);
    if (command == QLatin1String("exec"))
        return exec(rest);
    if (command == QLatin1String("journal"))
        return journal(rest);
    if (command == QLatin1String("fault"))
        return fault(rest);
    if (command == QLatin1String("account"))
        return account(rest);
    if (command == QLatin1String("rack"))
        return rack(rest);
    if (command == QLatin1String("serve"))
        return serve(rest);
    return wrongUsage(QStringLiteral("Unknown command \"%1\".").arg(command));
}

int LabdbTool::wrongUsage(const QString& message)
{
    // The usage goes to err after the message; status 2 marks wrong usage, as opposed to a failed
    // operation.
    err << message << "\n\n" << usage();
    return 2;
}

// Returns null on failure after the reason has already gone to err, so callers only need to return
// 1.
std::unique_ptr<LabDatabase> LabdbTool::openDatabase(const QString& path)
{
    QString reason;
    std::unique_ptr<LabDatabase> db = LabDatabase::open(path, &reason);
    if (!db)
        err << reason << "\n";
    return db;
}

int LabdbTool::create(const QStringList& given)
{
    QStringList args = given;
    // --large implies --demo, because the large laboratory is added on top of the demo one.
    const bool large = takeFlag(args, QStringLiteral("--large"));
    const bool demo = takeFlag(args, QStringLiteral("--demo")) || large;
    const QString home = takeOption(args, QStringLiteral("--home")).value_or(QString());
    // Once the options are removed, exactly the path must remain. A leftover word starting with
    // "--" is not taken for a path, so "create --home" is refused instead of making a file named
    // --home.
    if (args.size() != 1 || args.first().startsWith(QLatin1String("--")))
        return wrongUsage(QStringLiteral("create needs one database path."));
    QString reason;
    // home reaches only the demo branch and is an empty string when --home is not given.
    std::unique_ptr<LabDatabase> db = demo ? DemoLaboratory::create(args.first(), home, &reason)
                                           : LabDatabase::create(args.first(), &reason);
    if (!db) {
        err << reason << "\n";
        return 1;
    }
    // The large set is added to the same open database after the demo laboratory has been created.
    if (large)
        DemoLaboratory::addLarge(*db, 10000, 200000);
    out << "Created " << args.first() << (large ? " (demo and large laboratory)" : demo ? " (demo laboratory)" : "")
        << "\n";
    return 0;
}

QString LabdbTool::shown(const QVariant& value)
{
    // NULL is written as a word, so an empty string and a null value print differently.
    if (value.isNull())
        return QStringLiteral("NULL");
    // Date-times get a fixed form with milliseconds instead of QVariant's own text.
    QString text = value.typeId() == QMetaType::QDateTime
        ? value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"))
        : value.toString();
    // The backslash is escaped first so the later escapes stay unambiguous: a real tab becomes
    // backslash-t, while a backslash already followed by t becomes two backslashes and a t. Each
    // row therefore stays on one line, with exactly one tab between cells.
    text.replace(u'\\', QLatin1String("\\\\")).replace(u'\t', QLatin1String("\\t")).replace(u'\n', QLatin1String("\\n"))
        .replace(u'\r', QLatin1String("\\r"));
    return text;
}

int LabdbTool::exec(const QStringList& args)
{
    // The statement must arrive as one word, so a shell caller has to quote it.
    if (args.size() != 2)
        return wrongUsage(QStringLiteral("exec needs a database path and one statement."));
    std::unique_ptr<LabDatabase> db = openDatabase(args.at(0));
    if (!db)
        return 1;
    const ExecutionResult result = db->execute(args.at(1));
    // A raised statement prints no table, and a result without columns prints no header line.
    if (!result.raised && !result.table.columns.isEmpty()) {
        out << result.table.columns.join(u'\t') << "\n";
        for (const QVariantList& row : result.table.rows) {
            QStringList cells;
            for (const QVariant& value : row)
                cells.append(shown(value));
            out << cells.join(u'\t') << "\n";
        }
    }
    // Error entries are printed even when the statement ran, so warnings follow the rows; only
    // raised decides the status.
    for (const db::DbError& error : result.errors)
        out << "Error[" << error.number << "] " << error.description << "\n";
    return result.raised ? 1 : 0;
}

int LabdbTool::journal(const QStringList& given)
{
    QStringList args = given;
    const bool clear = takeFlag(args, QStringLiteral("--clear"));
    // --last defaults to the text "0", which passes the number check. Negative or non-numeric
    // values are refused along with a wrong word count.
    const QString last = takeOption(args, QStringLiteral("--last")).value_or(QStringLiteral("0"));
    bool numeric = false;
    const int limit = last.toInt(&numeric);
    if (args.size() != 1 || !numeric || limit < 0)
        return wrongUsage(QStringLiteral("journal needs one database path (and --last N with N a whole number)."));
    std::unique_ptr<LabDatabase> db = openDatabase(args.first());
    if (!db)
        return 1;
    // --clear wins: --last is still checked, but no entries are printed.
    if (clear) {
        db->journal().clear();
        out << "Journal cleared\n";
        return 0;
    }
    // The statement goes through shown, so a multi-line statement keeps its entry on one line.
    for (const JournalEntry& entry : db->journal().entries(limit))
        out << entry.at.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")) << '\t' << shown(entry.statement) << '\t'
            << entry.outcome << "\n";
    return 0;
}

int LabdbTool::fault(const QStringList& args)
{
    // The action is checked before the database is opened, so a misspelled action never touches
    // the file.
    if (args.size() < 2)
        return wrongUsage(QStringLiteral("fault needs a database path and add, list or clear."));
    const QString action = args.at(1);
    if (action != QLatin1String("add") && action != QLatin1String("list") && action != QLatin1String("clear"))
        return wrongUsage(QStringLiteral("Unknown fault action \"%1\".").arg(action));
    std::unique_ptr<LabDatabase> db = openDatabase(args.at(0));
    if (!db)
        return 1;
    if (action == QLatin1String("add"))
        return faultAdd(*db, args.mid(2));
    if (action == QLatin1String("list")) {
        // Seven tab-separated columns, matching the seven fields written for each fault below; a
        // fault without a remaining count shows "always".
        out << "ID\tKIND\tMATCH\tNUMBER\tMESSAGE\tREMAINING\tPLACE\n";
        for (const LabFault& f : db->faults().list())
            out << f.id << '\t' << LabFault::kindName(f.kind) << '\t' << f.match << '\t' << f.number << '\t'
                << f.message << '\t' << (f.remaining ? QString::number(*f.remaining) : QStringLiteral("always")) << '\t'
                << placeOf(f) << "\n";
        return 0;
    }
    // id stays 0 when no id follows clear. A given id must be above 0, so 0 never names a single
    // fault. The number of faults removed is printed either way.
    qlonglong id = 0;
    if (args.size() > 2) {
        bool numeric = false;
        id = args.at(2).toLongLong(&numeric);
        if (!numeric || id <= 0)
            return wrongUsage(QStringLiteral("A fault is named by its whole-number id."));
    }
    out << "Removed " << db->faults().clear(id) << " fault(s)\n";
    return 0;
}

int LabdbTool::faultAdd(LabDatabase& db, const QStringList& given)
{
    QStringList args = given;
    // The options are taken first, so exactly the kind word must be left.
    const std::optional<QString> match = takeOption(args, QStringLiteral("--match"));
    const std::optional<QString> number = takeOption(args, QStringLiteral("--number"));
    const std::optional<QString> message = takeOption(args, QStringLiteral("--message"));
    const std::optional<QString> times = takeOption(args, QStringLiteral("--times"));
    const std::optional<QString> afterRows = takeOption(args, QStringLiteral("--after-rows"));
    const bool laterResult = takeFlag(args, QStringLiteral("--later-result"));
    if (args.size() != 1)
        return wrongUsage(QStringLiteral("fault add needs one kind: timeout, error, warning or open."));
    const std::optional<LabFault::Kind> kind = LabFault::kindFromName(args.first());
    if (!kind)
        return wrongUsage(QStringLiteral("Unknown fault kind \"%1\".").arg(args.first()));
    // The kind supplies the starting number and message; only the options that were given replace
    // them.
    LabFault fault = LabFault::withDefaults(*kind);
    fault.match = match.value_or(QString());
    bool ok = true;
    // ok starts true so that an absent --number passes the check below.
    if (number)
        fault.number = number->toInt(&ok);
    if (!ok)
        return wrongUsage(QStringLiteral("--number needs a whole number."));
    if (message)
        fault.message = *message;
    // A count of 0 or less is refused, so a stored count is at least 1.
    if (times) {
        const int count = times->toInt(&ok);
        if (!ok || count <= 0)
            return wrongUsage(QStringLiteral("--times needs a whole number above 0."));
        fault.remaining = count;
    }
    // Only timeout and error (Raise) faults accept these options, and never both at once. This
    // check runs before --after-rows is parsed, so the message about the kind wins over one about
    // a bad count.
    if (afterRows || laterResult) {
        if (*kind != LabFault::Timeout && *kind != LabFault::Raise)
            return wrongUsage(QStringLiteral("--after-rows and --later-result go with timeout and error faults."));
        if (afterRows && laterResult)
            return wrongUsage(QStringLiteral("A fault comes either after some rows or in a later result."));
    }
    if (afterRows) {
        const int count = afterRows->toInt(&ok);
        // Unlike --times, 0 is allowed here: no rows are sent before the fault.
        if (!ok || count < 0)
            return wrongUsage(QStringLiteral("--after-rows needs a whole number, 0 or more."));
        fault.afterRows = count;
    }
    fault.laterResult = laterResult;
    // add answers the new fault's id, which is what list shows and clear takes.
    out << "Fault " << db.faults().add(fault) << " added\n";
    return 0;
}

QString LabdbTool::placeOf(const LabFault& fault)
{
    // laterResult is tested before afterRows; faultAdd refuses to set both.
    if (fault.laterResult)
        return QStringLiteral("later result");
    if (fault.afterRows)
        return QStringLiteral("after %1 row(s)").arg(*fault.afterRows);
    return QStringLiteral("instead");
}

int LabdbTool::account(const QStringList& args)
{
    // value(1) gives an empty string when there is no second word, so the checks below need no
    // size test first.
    const QString action = args.value(1);
    const bool named = action == QLatin1String("add") || action == QLatin1String("remove");
    // add and remove need path, action and name, three words; list needs exactly two. Anything
    // else, including a missing action, is wrong usage.
    if (args.size() != (named ? 3 : 2) || (!named && action != QLatin1String("list")))
        return wrongUsage(QStringLiteral("account needs a database path and add NAME, list or remove NAME."));
    std::unique_ptr<LabDatabase> db = openDatabase(args.at(0));
    if (!db)
        return 1;
    if (action == QLatin1String("list")) {
        for (const QString& name : db->accounts().names())
            out << name << "\n";
        return 0;
    }
    const QString name = args.at(2);
    if (action == QLatin1String("remove")) {
        if (!db->accounts().remove(name)) {
            err << "There is no account \"" << name << "\".\n";
            return 1;
        }
        out << "Account " << name << " removed\n";
        return 0;
    }
    // Only the first line of input is the password. With no input stream, or an empty line, the
    // account is left as it was.
    const QString password = in ? in->readLine() : QString();
    if (password.isEmpty()) {
        err << "No password was given on the standard input; the account is unchanged.\n";
        return 1;
    }
    db->accounts().set(name, password);
    out << "Account " << name << " set\n";
    return 0;
}

int LabdbTool::rack(const QStringList& given)
{
    QStringList args = given;
    // The reason is trimmed, so one made only of spaces counts as missing.
    const QString reason = takeOption(args, QStringLiteral("--reason")).value_or(QString()).trimmed();
    // With --reason removed, exactly the path, release and the rack must remain.
    if (args.size() != 3 || args.at(1) != QLatin1String("release"))
        return wrongUsage(QStringLiteral("rack needs a database path, release and a rack id or description."));
    // Both checks come before the database is opened, so a refused call never touches the file.
    if (reason.isEmpty())
        return wrongUsage(QStringLiteral("rack release needs --reason TEXT: why the rack is freed. It goes into the "
                                         "statement journal with the rack, its holder and who freed it."));
    std::unique_ptr<LabDatabase> db = openDatabase(args.at(0));
    if (!db)
        return 1;
    // The journal records the effective user's login name, or the numeric id when the user
    // database has no entry.
    const passwd* user = ::getpwuid(::geteuid());
    const QString by = user ? QString::fromLocal8Bit(user->pw_name) : QString::number(::geteuid());
    // The procedure's message goes to out when the rack was found and to err otherwise, and the
    // status follows the same test.
    const RackRelease released = RackProcedures::release(*db, args.at(2), by, reason);
    (released.found ? out : err) << released.message << "\n";
    return released.found ? 0 : 1;
}

int LabdbTool::serve(const QStringList& given)
{
    QStringList args = given;
    // The listen address defaults to loopback; any other address is warned about further down.
    const QString listen = takeOption(args, QStringLiteral("--listen")).value_or(QStringLiteral("127.0.0.1"));
    const QString portText = takeOption(args, QStringLiteral("--port")).value_or(QStringLiteral("1433"));
    bool numeric = false;
    // The port's range is checked only after the limits are parsed. Port 0 passes, and the port
    // actually bound is printed.
    const int port = portText.toInt(&numeric);
    const tds::ServerLimits defaults;
    // Each limit starts from the ServerLimits defaults and can only be replaced by a whole number
    // above 0.
    const std::optional<int> maxConnections = takeCount(args, QStringLiteral("--max-connections"), defaults.maxConnections);
    const std::optional<int> loginTimeout = takeCount(args, QStringLiteral("--login-timeout"), defaults.loginTimeoutSeconds);
    const std::optional<int> statementTimeout
        = takeCount(args, QStringLiteral("--statement-timeout"), defaults.statementTimeoutSeconds);
    const std::optional<int> writeTimeout = takeCount(args, QStringLiteral("--write-timeout"), defaults.writeTimeoutSeconds);
    const std::optional<int> perAddress
        = takeCount(args, QStringLiteral("--max-connections-per-address"), defaults.maxConnectionsPerAddress);
    const std::optional<int> idleTransaction
        = takeCount(args, QStringLiteral("--idle-transaction-timeout"), defaults.idleTransactionTimeoutSeconds);
    const std::optional<int> memoryBudget = takeCount(args, QStringLiteral("--memory-budget"), defaults.memoryBudgetMb);
    // One message covers all the limits, and a bad limit is reported before a bad port or word
    // count.
    if (!maxConnections || !loginTimeout || !statementTimeout || !writeTimeout || !perAddress || !idleTransaction
        || !memoryBudget)
        return wrongUsage(QStringLiteral("--max-connections, --max-connections-per-address, --memory-budget and the "
                                         "time-outs need a whole number above 0."));
    // The counts had to be taken before this test: their options and values are gone from args,
    // leaving only the path.
    if (args.size() != 1 || !numeric || port < 0 || port > 65535)
        return wrongUsage(QStringLiteral("serve needs one database path (and --port N with N from 0 to 65535)."));
    // QHostAddress parses only literal addresses, so a host name such as localhost gives a null
    // address and is refused here.
    const QHostAddress address(listen);
    if (address.isNull())
        return wrongUsage(QStringLiteral("\"%1\" is not an IP address.").arg(listen));
    std::unique_ptr<LabDatabase> db = openDatabase(args.first());
    if (!db)
        return 1;
    // Having no accounts is only a warning; the server still starts.
    if (db->accounts().names().isEmpty())
        err << "No account can log in yet: add one with labdb account " << args.first() << " add NAME\n";
    // This handle stays open while serving: when the last handle on the file closes, its
    // write-ahead log is written back and removed, which would cost every short session.
    if (!address.isLoopback())
        err << "Warning: listening on " << listen << ": the traffic is not encrypted, passwords included. "
            << "labdb serve is a training and test stand-in, never a laboratory's database.\n";
    tds::ServerLimits limits;
    limits.maxConnections = *maxConnections;
    limits.loginTimeoutSeconds = *loginTimeout;
    limits.statementTimeoutSeconds = *statementTimeout;
    limits.writeTimeoutSeconds = *writeTimeout;
    limits.maxConnectionsPerAddress = *perAddress;
    limits.idleTransactionTimeoutSeconds = *idleTransaction;
    limits.memoryBudgetMb = *memoryBudget;
    // The server's log lines go to err and are flushed each time, so they appear while the event
    // loop runs.
    tds::TdsServer server(args.first(), limits, [this](const QString& line) {
        err << line << "\n";
        err.flush();
    });
    // errorString holds the reason for the failure; nothing has been printed to out yet.
    if (!server.listen(address, quint16(port))) {
        err << "Cannot listen on " << listen << " port " << port << ": " << server.errorString() << "\n";
        return 1;
    }
    // err is flushed before the Serving line, so earlier warnings come first when both streams
    // reach the same terminal.
    err.flush();
    out << "Serving " << args.first() << " on " << listen << " port " << server.serverPort() << "\n";
    out.flush();
    // Runs until the application quits; db and server live in this stack frame for the whole
    // session.
    return QCoreApplication::exec();
}

} // namespace ws::labdb
