/*
 * Drives the balance. Start reads the port number from Software.ini and runs a three-step
 * sequence, paced by oTimerInit every InitStepMs: it logs, opens the port at 9600 baud 7E1, then
 * settles the status. Port data reaches oComm_OnComm, which hands it to receiveCharacter one
 * character at a time. A line completed by CR LF goes to Process_Reply, which first tries the
 * error replies and then reads a weight line into weight, stableWeight, the fault fields and
 * readingCount. The static grammar functions work on a line's three-character prefix and keep no
 * state, and liveness is measured from lastCallTickMs, stamped at each complete line.
 */
#include "balance/ScaleObj.h"

#include "platform/Clock.h"
#include "platform/IniFile.h"
#include "core/Session.h"

#include <QLocale>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace ws::balance {

namespace {

const QString Terminator = QStringLiteral("\r\n");
// An empty text, as opposed to the null "no value" that Parse_Weight refuses.
const QString EmptyText = QStringLiteral("");

// Blanks only: tabs, CR and LF stay.
QString trimBlanks(const QString& text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    // Only the space character counts as a blank, so " S \r\n" becomes "S \r\n" and keeps its CR
    // LF.
    while (first < last && text.at(first) == QLatin1Char(' '))
        ++first;
    while (last > first && text.at(last - 1) == QLatin1Char(' '))
        --last;
    return text.mid(first, last - first);
}

// What the balance sends instead of a weight, as the weight display and the operator are told.
struct ErrorReply {
    QString reply;
    QString state;
    QString message;
};

const QString BalanceError = QStringLiteral("ERROR");
const QString BalanceErrorMessage =
    QStringLiteral("The balance reports an error instead of a weight. Switch it off and on if the error stays.");

// Each reply is compared with the whole line after its CR LF is removed and its outer blanks
// trimmed, so "S I" must match exactly. All three E replies share one state and one message.
const ErrorReply ErrorReplies[] = {
    {QStringLiteral("S I"), QStringLiteral("BUSY"),
     QStringLiteral("The balance is busy and sends no weight. Wait until it shows a weight again.")},
    {QStringLiteral("S +"), QStringLiteral("OVERLOAD"),
     QStringLiteral("The balance reports an overload. Take the load off the pan.")},
    {QStringLiteral("S -"), QStringLiteral("UNDERLOAD"),
     QStringLiteral("The balance reports an underload. Check that the pan is in place, then tare.")},
    {QStringLiteral("ES"), BalanceError, BalanceErrorMessage},
    {QStringLiteral("ET"), BalanceError, BalanceErrorMessage},
    {QStringLiteral("EL"), BalanceError, BalanceErrorMessage},
};

const QString Grams = QStringLiteral("g");
const QString NotGrams = QStringLiteral("NOT GRAMS");
const QString NotGramsMessage =
    QStringLiteral("The balance sends its weights in %1, not in grams. Set the balance to grams (g).");
const QString AnotherUnit = QStringLiteral("another unit");

// The unit a weight line ends with: the last word after the number, if there is one.
QString unitOf(const QString& line, const QString& prefix)
{
    // The prefix's own length is skipped and the rest is trimmed, which also drops the CR LF, then
    // split on spaces: "S S     12.34 g\r\n" gives ["12.34", "g"] and the unit "g". A number with
    // no word after it gives no unit.
    const QStringList words = line.mid(prefix.size()).trimmed().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.size() < 2)
        return QString();
    return words.last();
}

// The port number of a numeric settings value (rounded like an integer conversion), or nothing.
std::optional<int> numericPort(const QString& text)
{
    bool ok = false;
    const double value = QLocale::c().toDouble(text, &ok);
    if (!ok || !std::isfinite(value) || std::fabs(value) > std::numeric_limits<int>::max())
        return std::nullopt;
    // For example "3" gives 3, and "2.5" gives 2 under the default round-to-nearest-even mode;
    // text that is not a number, is infinite or lies beyond int range gives nothing.
    return int(std::nearbyint(value));
}

} // namespace

ScaleObj::ScaleObj(Environment environment, QObject* parent)
    : QObject(parent)
    , env(std::move(environment))
    , oTimerInit(env.clock)
{
    // Both marks start a minute in the past, so Scale_Active answers false and Restart_If_Silent
    // may restart until the first line arrives.
    lastCall = env.clock.now().addSecs(-60);
    lastCallTickMs = env.clock.tickMs() - 60 * 1000;
    if (env.ports)
        oComm = env.ports();
    if (oComm)
        connect(oComm.get(), &SerialPort::dataArrived, this, &ScaleObj::oComm_OnComm);
    connect(&oTimerInit, &SelfTimer::Timer, this, &ScaleObj::oTimerInit_Timer);
}

void ScaleObj::Start()
{
    const QString text = platform::Read_INI(env.programFolder, QStringLiteral("Software.ini"),
                                         QStringLiteral("communication"), QStringLiteral("port"));
    if (const auto number = numericPort(text)) {
        port = *number;
        do_Initialization();
        return;
    }
    // A non-numeric value is kept as text, so no sequence starts here and do_Initialization
    // refuses to start one until setPort gives an integer.
    port = text;
    initializationError = 1;
    initializationMessage = QStringLiteral("Invalid port assignment");
}

QString ScaleObj::Return_Response(const QString& sData)
{
    // A line shorter than two characters has no prefix. Otherwise the first three characters are
    // taken, blanks included, so "S      12.3 g" gives "S  ", which the lookups below trim to "S".
    if (sData.size() < 2)
        return EmptyText;
    return sData.left(3);
}

// Numeric and null prefixes are never in the tables below, so they answer False by falling through.
bool ScaleObj::Valid_Scale_Response(const QString& prefix)
{
    static const QStringList known = {QStringLiteral("S S"), QStringLiteral("S"),
                                      QStringLiteral("S D"), QStringLiteral("SD"),
                                      QStringLiteral("TA")};
    return known.contains(trimBlanks(prefix));
}

bool ScaleObj::Valid_Weight_Response(const QString& prefix)
{
    static const QStringList weights = {QStringLiteral("S S"), QStringLiteral("S"),
                                        QStringLiteral("S D"), QStringLiteral("SD")};
    return weights.contains(trimBlanks(prefix));
}

bool ScaleObj::StableWeight(const QString& prefix)
{
    const QString trimmed = trimBlanks(prefix);
    return trimmed == QLatin1String("S S") || trimmed == QLatin1String("S");
}

QString ScaleObj::Parse_Weight(const QString& sResponse, const QString& sCommand)
{
    if (sResponse.isNull() || sCommand.isNull() || trimBlanks(sResponse).isEmpty())
        return QString();
    // The weight starts right after the prefix and ends before the first " g": with prefix "S S",
    // the line "S S     12.34 g\r\n" gives "     12.34", leading blanks kept. A line without " g",
    // as in another unit, gives null.
    const qsizetype start = trimBlanks(sCommand).isEmpty() ? 0 : sCommand.size();
    const qsizetype end = sResponse.indexOf(QLatin1String(" g"));
    if (end <= start)
        return QString();
    return sResponse.mid(start, end - start);
}

void ScaleObj::do_Initialization()
{
    initializingNow = true;
    errors.clear();
    // Only an integer port starts the timed sequence, with Init_State cleared so that Init_Step
    // begins at its first step; any other value leaves the driver neither initialised nor
    // initialising.
    if (port.typeId() == QMetaType::Int) {
        Init_State.clear();
        Init_Step();
        return;
    }
    initialized = false;
    initializingNow = false;
}

bool ScaleObj::Init_Port()
{
    if (!oComm)
        return false;
    oComm->close();
    return oComm->open(port.toInt(), SerialSettings{9600, QSerialPort::EvenParity,
                                                    QSerialPort::Data7, QSerialPort::OneStop});
}

void ScaleObj::Toggle_Reading(bool bRead)
{
    // Switching reading on runs the whole initialisation again; switching it off only closes the
    // port and leaves the status and flags as they were.
    if (bRead)
        do_Initialization();
    else if (oComm)
        oComm->close();
}

bool ScaleObj::portOpen() const
{
    return oComm && oComm->isOpen();
}

void ScaleObj::Tare_Scale()
{
    env.session.LastActivity = env.clock.now();
    if (initialized && portOpen())
        oComm->write(QByteArrayLiteral("TI\r\n"));
}

bool ScaleObj::Scale_Active() const
{
    // The integer division truncates: 5999 ms of silence counts as 5 s and is still active, while
    // 6000 ms counts as 6 s and is not.
    return (env.clock.tickMs() - lastCallTickMs) / 1000 <= LivenessSeconds;
}

bool ScaleObj::Restart_If_Silent()
{
    // A running sequence is never restarted. With the same truncation, 3999 ms of silence gives 3
    // and waits, while 4000 ms gives 4 and restarts.
    if (initializingNow || (env.clock.tickMs() - lastCallTickMs) / 1000 <= RestartSilenceSeconds)
        return false;
    do_Initialization();
    return true;
}

void ScaleObj::Execute(const QString& sCommand)
{
    if (!portOpen())
        return;
    commandStatus = QStringLiteral("ACTIVE");
    oComm->write((sCommand + Terminator).toLatin1());
}

void ScaleObj::Execute_Command(const QString& commandStr)
{
    // Only IDENTIFY, in any letter case, sets a new command; any other text sends the command
    // stored by an earlier call, after the buffer is emptied so the reply starts a fresh line.
    if (commandStr.toUpper() == QLatin1String("IDENTIFY")) {
        command = QStringLiteral("ID");
        response = QStringLiteral("INR");
    }
    setBuffer(QString());
    Execute(command);
}

void ScaleObj::oComm_OnComm()
{
    // The port may hand over several characters at once; each is taken as its own arrival.
    const QByteArray chunk = oComm->readAvailable();
    for (const char byte : chunk)
        receiveCharacter(QChar::fromLatin1(byte));
}

void ScaleObj::receiveCharacter(QChar c)
{
    // While dropping, only an LF that comes directly after a CR ends the state, and that LF is
    // dropped too.
    if (droppingLine) {
        // Skip the rest of an over-long line; the one after it is read normally.
        droppingLine = !(droppedCR && c == QLatin1Char('\n'));
        droppedCR = c == QLatin1Char('\r');
        return;
    }
    buffer.append(c);
    emit BufferOnChange(buffer);
    // The terminator is checked before the length, so a line whose CR LF ends on the 256th
    // character is still processed.
    if (buffer.endsWith(Terminator)) {
        lastCall = env.clock.now();
        lastCallTickMs = env.clock.tickMs();
        const QString line = buffer;
        Process_Reply(line);
        commandStatus = QStringLiteral("DONE");
        commComplete = true;
        setBuffer(QString());
        emit LineReceived(line);
    } else if (buffer.size() >= MaxLineLength) {
        droppingLine = true;
        droppedCR = c == QLatin1Char('\r');
        const int length = int(buffer.size());
        setBuffer(QString());
        // For example, 256 characters without CR LF emit LineDropped(256). If the overflowing
        // character was a CR, a following LF ends the dropping at once.
        emit LineDropped(length);
    }
}

void ScaleObj::setBuffer(const QString& value)
{
    buffer = value;
    emit BufferOnChange(buffer);
}

void ScaleObj::Process_Reply(const QString& line)
{
    // An error reply skips the weight fields, so Weight and Stable_Weight keep their last values
    // while is_Stable_Weight turns false.
    if (Process_Error_Reply(line))
        return;
    const QString prefix = Return_Response(line);
    // Every weight prefix is also a scale prefix, so only the four weight prefixes pass; TA and
    // unknown lines return with nothing changed.
    if (!Valid_Scale_Response(prefix) || !Valid_Weight_Response(prefix))
        return;
    const QString unit = unitOf(line, prefix);
    if (unit == Grams)
        setFault(QString(), QString());
    else
        setFault(NotGrams, NotGramsMessage.arg(unit.isEmpty() ? AnotherUnit : unit));
    // A reading in another unit is no weight in grams, however settled it is.
    isStableWeight = StableWeight(prefix) && readingFault.isEmpty();
    const QString text = Parse_Weight(line, prefix);
    // stableWeight changes only on a stable reading in grams, while weight follows every weight
    // line, moving or not. setFault emits nothing here, because FaultOnChange is raised only for
    // error replies.
    if (isStableWeight)
        stableWeight = text;
    weight = text;
    weightLine = line;
    // The count rises for every weight line, stable or not, which is why Stable_Since also tests
    // isStableWeight.
    ++readingCount;
    emit WeightOnChange(text);
}

// An error reply ends the stable state: the weight shown before it may no longer be on the pan.
bool ScaleObj::Process_Error_Reply(const QString& line)
{
    const QString reply = trimBlanks(line.chopped(Terminator.size()));
    for (const ErrorReply& known : ErrorReplies) {
        if (reply == known.reply) {
            isStableWeight = false;
            setFault(known.state, known.message);
            emit FaultOnChange(readingFault);
            return true;
        }
    }
    return false;
}

void ScaleObj::setFault(const QString& state, const QString& message)
{
    readingFault = state;
    readingFaultMessage = message;
}

void ScaleObj::oTimerInit_Timer(double)
{
    Init_Step();
}

void ScaleObj::Init_Step()
{
    // Each call runs one step and arms the timer for the next. START logs and starts the timer,
    // INIT_PORT opens the port, and CONFIGURE sets the status and ends the sequence.
    if (Init_State.isEmpty() || Init_State == QLatin1String("START")) {
        status = QStringLiteral("INITIALIZING");
        Log_Event(0, true, QString(), QStringLiteral("Initialization Started"));
        initializingNow = true;
        Init_State = QStringLiteral("INIT_PORT");
        // On the first run the interval is still 0, so enabling does not start the ticks;
        // setInterval then starts them at InitStepMs.
        oTimerInit.setEnabled(true);
        oTimerInit.setInterval(InitStepMs);
    } else if (Init_State == QLatin1String("INIT_PORT")) {
        oTimerInit.setEnabled(false);
        Log_Event(0, true, QString(), QStringLiteral("Assigning Port"));
        if (!Init_Port()) {
            Log_Event(1, true, QStringLiteral("Port Assignment Failure"), QString());
            initializationError = 10;
            initializationMessage = QStringLiteral("Port Assignment Failure");
        } else {
            Log_Event(0, true, QString(), QStringLiteral("Port Assignment Granted"));
            initializationError = 0;
            initializationMessage = QStringLiteral("Initialization successful");
        }
        Init_State = QStringLiteral("CONFIGURE");
        oTimerInit.setEnabled(true);
    } else if (Init_State == QLatin1String("CONFIGURE")) {
        oTimerInit.setEnabled(false);
        // A port that failed to open left error 1 in the list, so this branch ends NOT CONNECTED
        // and does not touch initialized.
        if (errors.isEmpty()) {
            status = QStringLiteral("CONNECTED");
            initialized = true;
        } else {
            status = QStringLiteral("NOT CONNECTED");
        }
        initializingNow = false;
        Init_State.clear();
        // The error count doubles as the event number. A count of 0 logs the success text; a count
        // of 1 logs the failure text and, being already listed, adds no second entry.
        Log_Event(qint16(errors.size()), status != QLatin1String("NOT CONNECTED"),
                  QStringLiteral("Initialization failed"),
                  QStringLiteral("Initialization completed successfully"));
    }
}

void ScaleObj::Log_Event(qint16 errorNumber, bool success, const QString& errorText,
                         const QString& infoText)
{
    const bool known = std::any_of(errors.cbegin(), errors.cend(), [&](const core::oError& e) {
        return e.Number() == errorNumber;
    });
    if (errorNumber >= 1 && !known) {
        core::oError entry;
        entry.setNumber(errorNumber);
        entry.setDescription(errorText);
        errors.append(entry);
    }
    // A nonzero number sends the error text and zero sends the info text, so Log_Event(0, true,
    // "", "Assigning Port") sends "Assigning Port".
    emit EventLog(errorNumber, success, errorNumber != 0 ? errorText : infoText);
}

} // namespace ws::balance
