/*
 * Turns captions into what a screen reader should say, and finds or sets widgets' names from their
 * labels.
 */
#include "platform/accessibility/Captions.h"

#include <QLabel>
#include <QWidget>

QString WithoutMnemonic(const QString& text)
{
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // The mark is skipped and the character after it kept unseen: "&File" gives "File", "A&&B"
        // gives "A&B", and a lone "&" at the end is dropped.
        if (text[i] == u'&') {
            if (++i == text.size())
                break;
        }
        result += text[i];
    }
    return result;
}

QString LabelReadAloud(const QString& text)
{
    QString aloud = WithoutMnemonic(text).trimmed();
    if (aloud.endsWith(u':'))
        aloud = aloud.chopped(1).trimmed();
    return aloud;
}

QString LabelText(const QWidget* widget)
{
    const auto labels = widget->window()->findChildren<QLabel*>();
    for (const QLabel* label : labels) {
        if (label->buddy() == widget)
            return LabelReadAloud(label->text());
    }
    return {};
}

void NameLabelsAsReadAloud(QWidget* form)
{
    const auto labels = form->findChildren<QLabel*>();
    for (QLabel* label : labels) {
        // A name set already is kept.
        if (label->accessibleName().isEmpty() && label->text().trimmed().endsWith(u':'))
            label->setAccessibleName(LabelReadAloud(label->text()));
    }
}
