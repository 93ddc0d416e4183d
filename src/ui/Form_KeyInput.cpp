/*
 * Lets the operator type a line of text on a painted keyboard. The keypad is one picture from
 * KeyPadPicture, with a transparent TouchLabel laid over each key at the rect KeyPadLayout gives
 * it. A touch reaches lbl_Key_Click with that key's index, which reads the key's word from the
 * label's "tag" property and either types it or runs its command. Enter stores the text in sInput
 * and sets bOK; Cancel, Escape and closing set bCancel and clear sInput.
 */
#include "ui/Form_KeyInput.h"

#include "ui/KeyPadLayout.h"
#include "ui/KeyPadPicture.h"
#include "core/Session.h"
#include "ui/TouchLabel.h"
#include "ui/FormHelpers.h"
#include "ui/Palette.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

namespace ws::ui {

namespace {

const char* const tag = "tag";
// The index of CMD_CAPS: the first three rows hold 12, 11 and 12 keys (indices 0 to 34), and it is
// the eleventh key of the fourth row.
constexpr int CapsKey = 45;

QString keyName(int index)
{
    return QStringLiteral("lbl_Key(%1)").arg(index);
}

} // namespace

Form_KeyInput::Form_KeyInput(core::Session& session, const Palette& colours, QWidget* parent)
    : PanelDialog(session, colours, parent)
    , lbl_Desc(new QLabel(this))
    , txt_Input(new QLineEdit(this))
    , img_KeyPad(new QLabel(this))
    , lbl_CAPS(new QLabel(img_KeyPad))
{
    setObjectName(QStringLiteral("Form_KeyInput"));
    lbl_Desc->setObjectName(QStringLiteral("lbl_Desc"));
    txt_Input->setObjectName(QStringLiteral("txt_Input"));
    img_KeyPad->setObjectName(QStringLiteral("img_KeyPad"));
    lbl_CAPS->setObjectName(QStringLiteral("lbl_CAPS"));

    const double scale = pixelsPerUnit();
    img_KeyPad->setPixmap(KeyPadPicture::paint(scale, colours));
    img_KeyPad->setFixedSize(KeyPadLayout::pixelSize(scale));
    buildKeys(scale);

    // The capitals state is shown on the capitals key itself; touches pass through to the key.
    lbl_CAPS->setGeometry(KeyPadLayout::keyRect(CapsKey, scale));
    lbl_CAPS->setAlignment(Qt::AlignCenter);
    lbl_CAPS->setAttribute(Qt::WA_TransparentForMouseEvents);
    QFont capsFont(QStringLiteral("Arial"));
    capsFont.setBold(true);
    // Same sizing as the painted legends, three tenths of the key height; for example, 60 px keys
    // give 18 px text.
    capsFont.setPixelSize(std::max(8, lbl_CAPS->height() * 3 / 10));
    lbl_CAPS->setFont(capsFont);
    // The key labels are created after lbl_CAPS and so stack above it; raise brings the caption
    // back on top.
    lbl_CAPS->raise();

    txt_Input->setMinimumHeight(mm(13));
    txt_Input->setTextMargins(mm(2), 0, mm(2), 0);
    txt_Input->installEventFilter(this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(mm(5), mm(4), mm(5), mm(5));
    layout->setSpacing(mm(3));
    layout->addWidget(lbl_Desc);
    layout->addWidget(txt_Input);
    layout->addWidget(img_KeyPad);
}

double Form_KeyInput::pixelsPerUnit() const
{
    // Real size on the screen (a plain key is 15 mm wide), but never wider than the screen.
    const double natural = pixelsPerMm() * 25.4 / KeyPadLayout::UnitsPerInch;
    // The widest row is 11325 units; on a 1024 px wide screen this gives 1024 * 0.95 / 11325,
    // about 0.086 px per unit, or keys of about 73 px.
    const double fitting = screen()->availableGeometry().width() * 0.95 / KeyPadLayout::size().width();
    return std::min(natural, fitting);
}

void Form_KeyInput::buildKeys(double scale)
{
    for (int i = 0; i < KeyPadLayout::keys().size(); ++i) {
        auto* key = new TouchLabel(keyName(i), img_KeyPad);
        key->setProperty(tag, KeyPadLayout::keys().at(i).word);
        key->setGeometry(KeyPadLayout::keyRect(i, scale));
        key->setAttribute(Qt::WA_TranslucentBackground);
        // Each label keeps its layout index, so lbl_Key[i], keys()[i] and painted cap i are the
        // same key.
        connect(key, &TouchLabel::clicked, this, [this, i] { lbl_Key_Click(i); });
        lbl_Key.append(key);
    }
}

void Form_KeyInput::setPasswordChar(const QString& mask)
{
    if (mask.isEmpty()) {
        txt_Input->setEchoMode(QLineEdit::Normal);
        // This also drops any other style sheet set on txt_Input.
        txt_Input->setStyleSheet(QString());
        return;
    }
    txt_Input->setEchoMode(QLineEdit::Password);
    // Only the first character is used, passed to the style sheet as its code point; for example,
    // "*" becomes 42.
    txt_Input->setStyleSheet(QStringLiteral("lineedit-password-character: %1;").arg(mask.at(0).unicode()));
}

void Form_KeyInput::Form_Load()
{
    // Each showing starts with both flags false and capitals off; text already in txt_Input is
    // kept.
    bOK = false;
    bCancel = false;
    setCaps(QStringLiteral("CAPS off"), QStringLiteral("OFF"));
    // The empty caption leaves the prompt the caller put in lbl_Desc.
    Set_Font(lbl_Desc, QString(), QStringLiteral("Arial Narrow"), colours.points(26), true, colours.clrWhite);
    Set_Font(txt_Input, QString(), QStringLiteral("Arial"), colours.points(22), true, Qt::black);
    txt_Input->setFocus();
}

void Form_KeyInput::lbl_Key_Click(int Index)
{
    if (Index < 0 || Index >= lbl_Key.size())
        return;
    const QString word = lbl_Key.at(Index)->property(tag).toString();
    // Any word without "CMD" is a character; CMD_ALT matches no branch and does nothing.
    if (!word.contains(QLatin1String("CMD")))
        typeCharacter(word);
    else if (word == QLatin1String("CMD_CANCEL"))
        cancel();
    else if (word == QLatin1String("CMD_ENTER"))
        confirm();
    else if (word == QLatin1String("CMD_DELETE"))
        deleteCharacter();
    else if (word == QLatin1String("CMD_SPACE"))
        txt_Input->insert(QStringLiteral(" "));
    else if (word == QLatin1String("CMD_CAPS") && capsOn())
        setCaps(QStringLiteral("CAPS Off"), QStringLiteral("OFF"));
    else if (word == QLatin1String("CMD_CAPS"))
        setCaps(QStringLiteral("CAPS On"), QStringLiteral("ON"));
}

void Form_KeyInput::typeCharacter(const QString& word)
{
    txt_Input->setFocus();
    // Layout letters are capitals, so with capitals off "Q" types "q"; characters without case are
    // unchanged.
    const QString character = word.trimmed();
    txt_Input->insert(capsOn() ? character.toUpper() : character.toLower());
}

void Form_KeyInput::deleteCharacter()
{
    // The keyboard has no backspace: at the end of the text Del takes the last character, so a
    // typing error can be mended without starting again.
    if (!txt_Input->hasSelectedText() && txt_Input->cursorPosition() == txt_Input->text().size())
        txt_Input->backspace();
    else
        txt_Input->del();
}

bool Form_KeyInput::capsOn() const
{
    return lbl_CAPS->property(tag).toString() == QLatin1String("ON");
}

void Form_KeyInput::setCaps(const QString& caption, const QString& state)
{
    lbl_CAPS->setText(caption);
    lbl_CAPS->setProperty(tag, state);
    const QColor colour = state == QLatin1String("ON") ? colours.clrGold : colours.clrWhite;
    lbl_CAPS->setStyleSheet(QStringLiteral("color: %1;").arg(colour.name()));
}

void Form_KeyInput::confirm()
{
    bOK = true;
    sInput = txt_Input->text();
    PanelDialog::done(Accepted);
}

void Form_KeyInput::cancel()
{
    bCancel = true;
    bOK = false;
    sInput.clear();
    // This calls the base done rather than reject, since reject is routed back to cancel.
    PanelDialog::done(Rejected);
}

void Form_KeyInput::reject()
{
    cancel();
}

void Form_KeyInput::showEvent(QShowEvent* event)
{
    Form_Load();
    PanelDialog::showEvent(event);
}

bool Form_KeyInput::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == txt_Input && event->type() == QEvent::KeyRelease) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Only the release of Enter in the text box confirms, once per press since repeats are
        // skipped; returning true keeps txt_Input from handling it.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && !key->isAutoRepeat()) {
            confirm();
            return true;
        }
    }
    return PanelDialog::eventFilter(watched, event);
}

} // namespace ws::ui
