/*
 * Lets the operator type a stand-by projector code in which Enter, Tab and Backspace are
 * characters of the code. StandbyCodeEdit never edits itself: every key, paste, input-method
 * commit or stray text change is turned into single characters and passed to onCharacter. The
 * dialog hands each character to DunaStandby::Codes::add, and when add returns text the dialog
 * appends it to m_shown. It then shows m_shown in the field and the codes' tokens in the read-only
 * line. The field is written only through showText, and any other change is undone, with the added
 * tail retyped.
 */
#include "panels/duna/TForm_register_code_standby_projector.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

using DunaStandby::Message;

// --- the code field -----------------------------------------------------------------------------

StandbyCodeEdit::StandbyCodeEdit(QWidget *parent) : QLineEdit(parent)
{
    // Editing the field by other means than typing would show what the codes do not hold.
    setContextMenuPolicy(Qt::NoContextMenu);
    setDragEnabled(false);
    setAcceptDrops(false);
    // Catches text that reaches the field other than through keys, such as from the accessibility
    // interface, so textWritten can turn it into typed characters.
    connect(this, &QLineEdit::textChanged, this, &StandbyCodeEdit::textWritten);
}

void StandbyCodeEdit::showText(const QString &text)
{
    m_shown = text;
    // Without the blocker, setText would emit textChanged and textWritten would take the owner's
    // own text as typing.
    const QSignalBlocker block(this);
    setText(text);
}

bool StandbyCodeEdit::event(QEvent *event)
{
    // Tab is a character of the code, not a move to the next control (Shift+Tab still moves).
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Only a bare Tab (the keypad flag is allowed) is consumed, and it is consumed even when
        // onCharacter is unset. Shift+Tab reaches QLineEdit::event and moves the focus.
        if (key->key() == Qt::Key_Tab && !(key->modifiers() & ~Qt::KeypadModifier)) {
            if (onCharacter)
                onCharacter(u'\t');
            return true;
        }
    }
    return QLineEdit::event(event);
}

void StandbyCodeEdit::keyPressEvent(QKeyEvent *event)
{
    // With no owner attached, keys go up to the parent and the field stays unchanged.
    if (!onCharacter) {
        event->ignore();
        return;
    }
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        onCharacter(u'\r');
        return;
    case Qt::Key_Backspace:
        onCharacter(u'\b');
        return;
    default:
        break;
    }
    // A paste is typed character by character, so a pasted CR LF becomes a single Enter (see
    // typeText).
    if (event->matches(QKeySequence::Paste)) {
        typeText(QGuiApplication::clipboard()->text());
        return;
    }
    const QString text = event->text();
    // Every character must be at least 0x20 and not DEL. For example, Ctrl+A yields the text 0x01
    // and is passed up to the dialog.
    const bool printable = !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) {
        return c.unicode() >= 0x20 && c.unicode() != 0x7F;
    });
    if (!printable) {
        event->ignore(); // Escape, shortcuts and moves are the dialog's
        return;
    }
    typeText(text);
}

void StandbyCodeEdit::inputMethodEvent(QInputMethodEvent *event)
{
    // Only the committed string is typed, and the preedit text is not shown in the field.
    typeText(event->commitString());
    event->accept();
}

// Text as a series of keys: a line break is Enter (once for CR LF), other control characters
// have no key and are dropped.
void StandbyCodeEdit::typeText(const QString &text)
{
    if (!onCharacter)
        return;
    // previous pairs a CR with the LF that follows it: "a\r\nb" gives a, CR, b, while a lone "\n"
    // also gives CR.
    char32_t previous = 0;
    for (char32_t c : text.toUcs4()) {
        if (c == u'\n' && previous == u'\r') {
            previous = c;
            continue;
        }
        previous = c;
        if (c == u'\r' || c == u'\n')
            onCharacter(u'\r');
        else if (c == u'\t')
            onCharacter(u'\t');
        else if (c >= 0x20 && c != 0x7F)
            onCharacter(c > 0xFFFF ? char16_t(0xFFFF) : char16_t(c));
    }
}

void StandbyCodeEdit::textWritten(const QString &text)
{
    if (text == m_shown)
        return;
    // Only text that extends what is shown counts as typed. For example, if "AB" is shown and
    // "ABC" arrives, "C" is typed; if "XB" arrives, nothing is typed. In both cases the field goes
    // back to "AB" before typing, so the owner appends to the restored text.
    const QString added = text.startsWith(m_shown) ? text.mid(m_shown.size()) : QString();
    showText(m_shown);
    typeText(added);
}

// --- the dialog ---------------------------------------------------------------------------------

TForm_register_code_standby_projector::TForm_register_code_standby_projector(
    DunaStandby::Codes &codes, QWidget *parent)
    : QDialog(parent), m_codes(codes)
{
    setObjectName(QStringLiteral("Form_register_code_standby_projector"));
    setWindowTitle(QStringLiteral("Register code stand-by projector"));
    auto *column = new QVBoxLayout(this);
    m_code = new StandbyCodeEdit(this);
    m_code->setObjectName(QStringLiteral("Memo_code"));
    m_code->setAccessibleName(QStringLiteral("Code"));
    // Every character from the field goes through the codes, and the field shows only what the
    // codes accept.
    m_code->onCharacter = [this](char16_t c) { typeCharacter(c); };
    m_tokens = new QLineEdit(this);
    m_tokens->setObjectName(QStringLiteral("Edit_tokens"));
    m_tokens->setAccessibleName(QStringLiteral("Typed characters"));
    m_tokens->setReadOnly(true);
    // ClickFocus takes the token line out of the Tab chain, and the code field consumes Tab
    // anyway.
    m_tokens->setFocusPolicy(Qt::ClickFocus);
    column->addWidget(m_code);
    column->addWidget(m_tokens);

    auto *buttons = new QHBoxLayout;
    auto button = [&](const QString &caption, const QString &name) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(name);
        b->setAutoDefault(false); // Enter is a character of the code
        buttons->addWidget(b);
        return b;
    };
    QPushButton *ok = button(QStringLiteral("OK"), QStringLiteral("Button_OK"));
    QPushButton *clear = button(QStringLiteral("clear"), QStringLiteral("Button_clear"));
    QPushButton *cancel = button(QStringLiteral("Cancel"), QStringLiteral("Button_Cancel"));
    column->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(clear, &QPushButton::clicked, this,
            &TForm_register_code_standby_projector::clearClicked);
    // The width is set to 520 and the height follows the layout's hint.
    resize(520, sizeHint().height());
}

void TForm_register_code_standby_projector::startEditing(Message message)
{
    setWindowTitle(message == Message::On
                       ? QStringLiteral("Register code stand by projector: Message ON  (50 "
                                        "Characters maximum)")
                       : QStringLiteral("Register code stand by projector: Message OFF  (50 "
                                        "Characters maximum)"));
    // m_shown is emptied before showCodes, so the field starts empty even if the codes still held
    // something.
    m_shown.clear();
    showCodes();
    m_code->setFocus();
}

void TForm_register_code_standby_projector::typeCharacter(char16_t character)
{
    // add returns no text when it rejects the character, and then the field stays as it was.
    if (const auto shown = m_codes.add(character, DunaStandby::Codes::Origin::Typed))
        appendShown(*shown);
}

void TForm_register_code_standby_projector::appendShown(const QString &text)
{
    m_shown += text;
    showCodes();
}

void TForm_register_code_standby_projector::showCodes()
{
    // While the codes are empty, the field is emptied as well, so after "clear" it does not keep
    // characters appended earlier.
    if (m_codes.count() == 0)
        m_shown.clear();
    m_code->showText(m_shown);
    m_tokens->setText(m_codes.tokens());
}
