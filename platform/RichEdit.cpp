#include "platform/RichEdit.h"

#include <QMimeData>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>

#include <algorithm>

namespace {

bool IsDropped(QChar c)
{
    return c.category() == QChar::Other_Control && c != u'\t' && c != u'\n' && c != u'\r';
}

// HTML brings control characters as entities too (&#0;): they are taken out
// of the parsed text, its formats kept.
QTextDocumentFragment WithoutControls(const QTextDocumentFragment& fragment)
{
    const QString text = fragment.toRawText();
    if (std::none_of(text.cbegin(), text.cend(), IsDropped))
        return fragment;
    QTextDocument scratch;
    scratch.setUndoRedoEnabled(false);
    QTextCursor cursor(&scratch);
    cursor.insertFragment(fragment);
    for (int position = scratch.characterCount() - 1; position >= 0; --position) {
        if (IsDropped(scratch.characterAt(position))) {
            cursor.setPosition(position);
            cursor.deleteChar();
        }
    }
    return QTextDocumentFragment(&scratch);
}

// The format a paste or drop takes of those offered: the HTML where rich
// text is taken, as Qt's own paste does, else the plain text. Empty where
// none serves.
QString TakenFormat(const QStringList& offered, bool acceptsRichText)
{
    const QString html = QStringLiteral("text/html");
    if (acceptsRichText && offered.contains(html))
        return html;
    for (const QString& text : {QStringLiteral("text/plain;charset=utf-8"), QStringLiteral("text/plain")}) {
        if (offered.contains(text))
            return text;
    }
    return {};
}

} // namespace

RichEdit::RichEdit(QWidget* parent)
    : QTextEdit(parent)
{
}

// By the formats alone: Qt's own asks for the text itself, twice, at every
// move of a drag over the box.
bool RichEdit::canInsertFromMimeData(const QMimeData* source) const
{
    return !TakenFormat(source->formats(), acceptRichText()).isEmpty();
}

void RichEdit::insertFromMimeData(const QMimeData* source)
{
    // The program it comes from is asked once for its formats and once for
    // the one taken, as every question it leaves unanswered costs one of
    // Qt's waits (5 s on X11). QMimeData's hasHtml() and text() would ask
    // for the formats again while they are unknown, and text() asks for
    // UTF-8 and then once more for any text.
    const QString format = TakenFormat(source->formats(), acceptRichText());
    const bool rich = format == QLatin1String("text/html");
    const QString brought = format.isEmpty() ? QString()
        : rich                               ? source->html()
                                             : QString::fromUtf8(source->data(format));
    if (brought.isEmpty())
        return;
    if (brought.size() > MaxInsertLength) {
        Q_EMIT InsertRefused(brought.size());
        return;
    }
    QString plain = brought;
    if (!rich)
        plain.removeIf(IsDropped);
    const QTextDocumentFragment fragment = rich ? WithoutControls(QTextDocumentFragment::fromHtml(brought, document()))
                                                : QTextDocumentFragment::fromPlainText(plain);
    QTextCursor cursor = textCursor();
    cursor.insertFragment(fragment);
    setTextCursor(cursor);
    ensureCursorVisible();
}

QVariant RichEdit::loadResource(int /*type*/, const QUrl& /*name*/)
{
    // Not null: a null answer would have the document read the file itself.
    return QByteArray();
}
