#include "ui/Platform.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLayout>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QPointer>
#include <QTranslator>
#include <QWidget>

#include <limits>
#include <memory>

namespace {

// The program's message boxes: the text shown as the very characters it
// holds, never read as markup, and the box wide enough that an ordinary
// title bar shows its whole caption beside the title-bar buttons.
class ReportBox : public QMessageBox {
public:
    ReportBox(Icon icon, const QString& caption, const QString& text)
        : QMessageBox(icon, caption, text, QMessageBox::Ok, QApplication::activeWindow())
    {
        setTextFormat(Qt::PlainText);
        // The box takes the width its layout needs when it shows; the button
        // row spans the whole box, so its minimum widens the box.
        if (auto* buttons = findChild<QDialogButtonBox*>()) {
            const QMargins margins = layout()->contentsMargins();
            buttons->setMinimumWidth(TitleBarWidth(caption) - margins.left() - margins.right());
        }
    }

private:
    // Title bars commonly set the caption in bold and centre it between the
    // window's icon and up to three buttons, each about two lines wide: the
    // caption needs the buttons' room on both sides.
    static int TitleBarWidth(const QString& caption)
    {
        QFont titleFont = QApplication::font();
        titleFont.setBold(true);
        const QFontMetrics metrics(titleFont);
        return metrics.horizontalAdvance(caption) + TitleBarRoomInLines * metrics.height();
    }

    static constexpr int TitleBarRoomInLines = 9;
};

} // namespace

Exception::Exception(QString message)
    : message(std::move(message))
    , utf8(this->message.toStdString())
{
}

int StrToInt(const QString& text)
{
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    const qsizetype firstDigit = i;
    // Accumulated as a negative number, which reaches the type's minimum.
    long long value = 0;
    for (; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            break;
        value = value * 10 - (c - u'0');
        if (value < std::numeric_limits<int>::min())
            break;
    }
    const bool valid = i == text.size() && i > firstDigit
        && (negative || value >= -static_cast<long long>(std::numeric_limits<int>::max()));
    if (!valid)
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text));
    return static_cast<int>(negative ? value : -value);
}

QString IntToStr(int value)
{
    return QString::number(value);
}

int MessageBox(const QString& text, const QString& caption, int /*flags: only MB_OK is used*/)
{
    ReportBox box(QMessageBox::NoIcon, caption, text);
    box.exec();
    return mrOk;
}

QString ExceptionReportText(const std::exception& error)
{
    const auto* own = dynamic_cast<const Exception*>(&error);
    QString text = own ? own->Message() : QString::fromUtf8(error.what());
    if (!text.isEmpty() && text.back() > u'.')
        text += u'.';
    return text;
}

void ShowException(const std::exception& error)
{
    ReportBox box(QMessageBox::Critical, QApplication::applicationDisplayName(), ExceptionReportText(error));
    box.exec();
}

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

bool InstallQtTranslations()
{
    // Installed once per application; a second call finds it in place.
    static QPointer<QTranslator> installed;
    if (installed)
        return true;
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(QStringLiteral("qtbase_ru"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))
        || !QCoreApplication::installTranslator(translator.get()))
        return false;
    translator->setParent(QCoreApplication::instance());
    installed = translator.release();
    return true;
}
