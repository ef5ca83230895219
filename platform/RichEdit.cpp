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

} // namespace

RichEdit::RichEdit(QWidget* parent)
    : QTextEdit(parent)
{
}

void RichEdit::insertFromMimeData(const QMimeData* source)
{
    // The HTML where rich text is taken, as Qt's own paste does, else the
    // plain text.
    const bool rich = acceptRichText() && source->hasHtml();
    const QString brought = rich ? source->html() : source->text();
    if (brought.isNull())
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
