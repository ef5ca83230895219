/*
 * Puts a form in a light palette while the desktop's theme is dark, and offers helpers for its
 * captions, text colours and fonts. KeepDesignedColours attaches a watcher to the form, which sets
 * the palette at once and again on each change of the application's palette. The watcher and
 * DesignedPalette share one test for darkness, so a light theme passes through both untouched. The
 * remaining functions hold no state and act directly on the widget or the font tables.
 */
#include "platform/Appearance.h"

#include <QApplication>
#include <QEvent>
#include <QFont>
#include <QLabel>
#include <QWidget>

namespace {

// A dark theme: some text lighter than the ground it is drawn on.
bool LightTextOnDarkGrounds(const QPalette& palette)
{
    // Strictly lighter: text and ground of equal lightness do not count as dark. One such pair of
    // the three is enough.
    const auto lighter = [&](QPalette::ColorRole text, QPalette::ColorRole ground) {
        return palette.color(text).lightness() > palette.color(ground).lightness();
    };
    return lighter(QPalette::WindowText, QPalette::Window) || lighter(QPalette::Text, QPalette::Base)
        || lighter(QPalette::ButtonText, QPalette::Button);
}

// Follows the desktop's palette for one form.
class DesignedColours : public QObject {
public:
    explicit DesignedColours(QWidget* designedForm)
        : QObject(designedForm)
        , form(designedForm)
    {
        // The application hears of every change of the desktop's palette,
        // the forms inside a window only of their own.
        qApp->installEventFilter(this);
        // The main window's client area paints its own ground, so that it
        // can differ from the menu bar's.
        if (!form->isWindow())
            form->setAutoFillBackground(true);
        // No event announces the palette already in force, so the first one is applied here.
        Apply();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == qApp && event->type() == QEvent::ApplicationPaletteChange)
            Apply();
        // Only listens: true would keep the event from the application itself.
        return false;
    }

private:
    void Apply()
    {
        // Asks for the application's palette, not form->palette(), which would hold the colours
        // set here last time and hide the desktop's.
        const QPalette desktop = QApplication::palette(form);
        // An empty palette leaves the form to inherit the desktop's.
        form->setPalette(LightTextOnDarkGrounds(desktop) ? DesignedPalette(desktop) : QPalette());
    }

    QWidget* form;
};

} // namespace

QPalette DesignedPalette(const QPalette& desktop)
{
    if (!LightTextOnDarkGrounds(desktop))
        return desktop;
    const QColor face(240, 240, 240);
    const QColor dark = face.darker(150);
    const QColor mid = face.darker(130);
    // 240 lightened by 150 percent would be 360, past 255, so the light shade comes out white;
    // dark is 240 / 1.5 = 160.
    QPalette designed(Qt::black, face, face.lighter(150), dark, mid, Qt::black, Qt::white);
    designed.setColor(QPalette::Button, face);
    designed.setColor(QPalette::Midlight, mid.lighter(110));
    designed.setColor(QPalette::Shadow, dark.darker(135));
    QColor placeholder(Qt::black);
    placeholder.setAlpha(128);
    designed.setColor(QPalette::PlaceholderText, placeholder);
    // A barred control's text fades into the face.
    const QColor disabledText(190, 190, 190);
    // Must follow the calls without a group, which write the disabled colours too.
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        designed.setColor(QPalette::Disabled, role, disabledText);
    designed.setColor(QPalette::Disabled, QPalette::Base, face);
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        for (QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
            designed.setBrush(group, role, desktop.brush(group, role));
    }
    return designed;
}

void KeepDesignedColours(QWidget* form)
{
    // The form owns the watcher as its QObject parent and deletes it.
    new DesignedColours(form);
}

void SetCaption(QLabel* label, const QString& text)
{
    label->setText(text);
    label->adjustSize();
}

void SetFontColor(QWidget* control, const QColor& colour)
{
    // Starts from a copy so that the other roles survive; the colour goes to disabled text as
    // well.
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
    // 8 points become 8 * 96 / 72 = 10.67, rounded to 11 pixels. A font already in pixels reports
    // -1 points and stays, so a second call changes nothing.
    const auto toPixels = [](QFont font) {
        if (font.pointSizeF() > 0)
            font.setPixelSize(qRound(font.pointSizeF() * 96.0 / 72.0));
        return font;
    };
    form->setFont(toPixels(form->font()));
    const auto children = form->findChildren<QWidget*>();
    for (QWidget* child : children) {
        // Children without a font of their own inherit the form's; setting one would cut them off
        // from later changes.
        if (child->testAttribute(Qt::WA_SetFont))
            child->setFont(toPixels(child->font()));
    }
}

void InstallFontSubstitutes()
{
    // Substitutes are tried in the order listed.
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"),
                               {QStringLiteral("Liberation Sans"), QStringLiteral("Arial"), QStringLiteral("Helvetica")});
    QFont::insertSubstitutions(QStringLiteral("Times New Roman"),
                               {QStringLiteral("Liberation Serif"), QStringLiteral("Times")});
}
