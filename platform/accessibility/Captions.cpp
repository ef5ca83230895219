#include "platform/accessibility/Captions.h"

#include <QLabel>
#include <QWidget>

QString WithoutMnemonic(const QString& text)
{
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'&') {
            if (++i == text.size())
                break;
        }
        result += text[i];
    }
    return result;
}

QString LabelText(const QWidget* widget)
{
    for (const QLabel* label : widget->window()->findChildren<QLabel*>()) {
        if (label->buddy() == widget) {
            QString text = WithoutMnemonic(label->text()).trimmed();
            if (text.endsWith(u':'))
                text.chop(1);
            return text;
        }
    }
    return {};
}
