#include "platform/Appearance.h"

#include <QFont>
#include <QLabel>
#include <QWidget>

void SetCaption(QLabel* label, const QString& text)
{
    label->setText(text);
    label->adjustSize();
}

void SetFontColor(QWidget* control, const QColor& colour)
{
    QPalette palette = control->palette();
    palette.setColor(QPalette::WindowText, colour);
    palette.setColor(QPalette::ButtonText, colour);
    palette.setColor(QPalette::Text, colour);
    control->setPalette(palette);
}

QColor FontColor(const QWidget* control)
{
    return control->palette().color(QPalette::WindowText);
}

void ApplyDesignFonts(QWidget* form)
{
    const auto toPixels = [](QFont font) {
        if (font.pointSizeF() > 0)
            font.setPixelSize(qRound(font.pointSizeF() * 96.0 / 72.0));
        return font;
    };
    form->setFont(toPixels(form->font()));
    for (QWidget* child : form->findChildren<QWidget*>()) {
        if (child->testAttribute(Qt::WA_SetFont))
            child->setFont(toPixels(child->font()));
    }
}

void InstallFontSubstitutes()
{
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"),
                               {QStringLiteral("Liberation Sans"), QStringLiteral("Arial"), QStringLiteral("Helvetica")});
    QFont::insertSubstitutions(QStringLiteral("Times New Roman"),
                               {QStringLiteral("Liberation Serif"), QStringLiteral("Times")});
}
