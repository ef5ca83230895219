// The windows' fixed text colours against what they are drawn on, rendered
// under dark desktop palettes: every window gives them the light grounds
// they were designed against, and a light desktop keeps its own colours.
#include <QAbstractTextDocumentLayout>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>

#include <cmath>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "tests/ui/UiTestSupport.h"

namespace {

// WCAG's relative luminance and contrast ratio.
double Luminance(const QColor& c)
{
    const auto linear = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
}

double Contrast(const QColor& a, const QColor& b)
{
    const double la = Luminance(a);
    const double lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Whether the pixel, drawn over the ground, shows the colour: it lies on
// the way from the ground to the colour, at least half of the way.
bool ShowsColour(const QColor& pixel, const QColor& ground, const QColor& colour)
{
    const double from[] = {ground.redF(), ground.greenF(), ground.blueF()};
    const double to[] = {colour.redF(), colour.greenF(), colour.blueF()};
    const double at[] = {pixel.redF(), pixel.greenF(), pixel.blueF()};
    double along = 0;
    double length = 0;
    for (int i = 0; i < 3; ++i) {
        along += (at[i] - from[i]) * (to[i] - from[i]);
        length += (to[i] - from[i]) * (to[i] - from[i]);
    }
    if (length == 0)
        return false;
    const double share = along / length;
    double off = 0;
    for (int i = 0; i < 3; ++i)
        off = std::max(off, std::abs(at[i] - (from[i] + share * (to[i] - from[i]))));
    return share >= 0.5 && off <= 16.0 / 255;
}

// The usual minimum for text. A fixed colour keeps at least what it has on
// a light desktop where that is less: red and fuchsia, as the design fixes
// them, reach only 4.0:1 and 3.1:1 even on white, and a pressed button's
// face is drawn darker than the rest.
constexpr double UsualMinimum = 4.5;
// Rounding in the renders.
constexpr double Tolerance = 0.02;

// One text as it was drawn: its colour, and the lowest contrast between
// that colour and what lies behind any of its pixels.
struct Reading {
    QString where;
    QColor colour;
    double contrast = 0;
    QColor ground;
    // Some pixel of the text shows its colour itself.
    bool drawn = false;
};

QImage Render(QWidget* window)
{
    return window->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

QRect DeviceRect(const QWidget* control, const QImage& image)
{
    const qreal ratio = image.devicePixelRatio();
    const QRect logical(control->mapTo(control->window(), QPoint(0, 0)), control->size());
    return QRect(qRound(logical.x() * ratio), qRound(logical.y() * ratio), qRound(logical.width() * ratio),
                 qRound(logical.height() * ratio));
}

// The text's pixels are those that change when the text is taken away;
// what lies behind each of them is the render without the text.
Reading ReadControlText(const QString& where, QWidget* control, const QColor& colour,
                        const std::function<void(bool)>& showText)
{
    QWidget* window = control->window();
    const QImage with = Render(window);
    showText(false);
    const QImage without = Render(window);
    showText(true);
    Reading reading{where, colour, 1e9, {}, false};
    const QRect area = DeviceRect(control, with);
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor text = with.pixelColor(x, y);
            const QColor ground = without.pixelColor(x, y);
            if (text == ground)
                continue;
            if (ShowsColour(text, ground, colour))
                reading.drawn = true;
            if (const double c = Contrast(colour, ground); c < reading.contrast) {
                reading.contrast = c;
                reading.ground = ground;
            }
        }
    }
    return reading;
}

template <typename Control>
Reading ReadCaption(const QString& where, Control* control, std::optional<QColor> fixedColour = std::nullopt)
{
    const QColor colour = fixedColour ? *fixedColour : control->palette().color(control->foregroundRole());
    const QString text = control->text();
    return ReadControlText(where, control, colour, [&](bool show) { control->setText(show ? text : QString()); });
}

Reading ReadComboText(const QString& where, QComboBox* box)
{
    // The box's own check would put its text back at once.
    const QSignalBlocker quiet(box);
    const QString text = box->currentText();
    return ReadControlText(where, box, box->palette().color(QPalette::Text), [&](bool show) { box->setEditText(show ? text : QString()); });
}

// The history's lines in view, each against the box's ground beside it.
void ReadHistoryLines(std::vector<Reading>& readings)
{
    QTextEdit* box = Form1->reHistory;
    const QImage image = Render(Form1);
    const qreal ratio = image.devicePixelRatio();
    const QPoint origin = box->viewport()->mapTo(Form1, QPoint(0, 0));
    const int scroll = box->verticalScrollBar()->value();
    QAbstractTextDocumentLayout* layout = box->document()->documentLayout();
    for (QTextBlock block = box->document()->begin(); block.isValid(); block = block.next()) {
        if (block.text().isEmpty())
            continue;
        const QRectF line = layout->blockBoundingRect(block).translated(origin.x(), origin.y() - scroll);
        if (line.top() < origin.y() || line.bottom() > origin.y() + box->viewport()->height())
            continue;
        const QRect device(qRound(line.x() * ratio), qRound(line.y() * ratio), qRound(line.width() * ratio),
                           qRound(line.height() * ratio));
        const QColor ground = image.pixelColor(device.right() - 2, device.center().y());
        const QColor colour = block.begin().fragment().charFormat().foreground().color();
        Reading reading{QStringLiteral("history: ") + block.text(), colour, Contrast(colour, ground), ground, false};
        for (int y = device.top(); y <= device.bottom() && !reading.drawn; ++y)
            for (int x = device.left(); x <= device.right() && !reading.drawn; ++x)
                reading.drawn = ShowsColour(image.pixelColor(x, y), ground, colour);
        readings.push_back(reading);
    }
}

void ShowWindow(QWidget* window)
{
    window->show();
    if (!QTest::qWaitForWindowExposed(window))
        qWarning("window not exposed");
}

// Every text of the four windows: the fixed colours and the forms' own
// texts, in the states a game shows them in.
std::vector<Reading> ReadAllTexts()
{
    std::vector<Reading> readings;
    const QColor rowColours[] = {clRed, clBlue, clGreen};

    ShowWindow(Form1);
    // No move chosen yet, as when a game starts.
    Form1->MoveButtonGroup->setExclusive(false);
    for (QToolButton* button : Form1->MoveButtons)
        button->setChecked(false);
    Form1->MoveButtonGroup->setExclusive(true);
    SetUpGame({0, 0, 0});
    for (int i = 0; i < MoveCount; ++i)
        readings.push_back(ReadCaption(QStringLiteral("move button %1").arg(Form1->MoveButtons[i]->objectName()),
                                       Form1->MoveButtons[i], rowColours[i / 3]));
    for (int c = 0; c < 3; ++c) {
        ClickMove(c * 3);
        readings.push_back(ReadCaption(QStringLiteral("move button %1, pressed").arg(Form1->MoveButtons[c * 3]->objectName()),
                                       Form1->MoveButtons[c * 3], rowColours[c]));
    }
    readings.push_back(ReadCaption(QStringLiteral("Следующий ход"), Form1->bNextStep));

    Form1->N2Click();
    TForm1TestAccess::History().LogMove(1, Red, false);
    TForm1TestAccess::History().LogMove(2, Blue, true);
    TForm1TestAccess::History().LogMove(3, Green, false);
    TForm1TestAccess::History().WriteBanner(Outcome::PlayerWon);
    TForm1TestAccess::History().WriteBanner(Outcome::ComputerWon);
    Form1->reHistory->verticalScrollBar()->setValue(0);
    ReadHistoryLines(readings);
    Form1->reHistory->verticalScrollBar()->setValue(Form1->reHistory->verticalScrollBar()->maximum());
    ReadHistoryLines(readings);

    ShowWindow(fSettings);
    readings.push_back(ReadCaption(QStringLiteral("settings: Красных"), fSettings->Label1, clRed));
    readings.push_back(ReadCaption(QStringLiteral("settings: Синих"), fSettings->Label2, clBlue));
    readings.push_back(ReadCaption(QStringLiteral("settings: Зелёных"), fSettings->Label3, clGreen));
    for (QLabel* label : {fSettings->Label4, fSettings->Label5})
        readings.push_back(ReadCaption(QStringLiteral("settings: ") + label->text(), label));
    for (QAbstractButton* button :
         std::initializer_list<QAbstractButton*>{fSettings->rbPlayer, fSettings->rbComputer, fSettings->rbRandom,
                                                 fSettings->cbUseSettings})
        readings.push_back(ReadCaption(QStringLiteral("settings: ") + button->text(), button));
    // Boxes without the focus, whose caret would count as text.
    readings.push_back(ReadComboText(QStringLiteral("settings: cbGreen"), fSettings->cbGreen));
    readings.push_back(ReadComboText(QStringLiteral("settings: cbDifficult"), fSettings->cbDifficult));
    fSettings->hide();

    ShowWindow(OKBottomDlg);
    OKBottomDlg->SetOutcome(Outcome::PlayerWon);
    readings.push_back(ReadCaption(QStringLiteral("result: Вы выиграли!"), OKBottomDlg->Label1, clRed));
    OKBottomDlg->SetOutcome(Outcome::ComputerWon);
    readings.push_back(ReadCaption(QStringLiteral("result: Вы проиграли."), OKBottomDlg->Label1, clBlack));
    readings.push_back(ReadCaption(QStringLiteral("result: Хотите сыграть ещё раз?"), OKBottomDlg->Label2, clNavy));
    for (QPushButton* button : {OKBottomDlg->OKBtn, OKBottomDlg->CancelBtn})
        readings.push_back(ReadCaption(QStringLiteral("result: ") + button->text(), button));
    OKBottomDlg->hide();

    ShowWindow(AboutBox);
    readings.push_back(ReadCaption(QStringLiteral("About: Мирвола"), AboutBox->ProductName, clRed));
    for (QLabel* label : {AboutBox->Version, AboutBox->Copyright})
        readings.push_back(ReadCaption(QStringLiteral("About: ") + label->text(), label));
    readings.push_back(ReadCaption(QStringLiteral("About: OK"), AboutBox->OKButton));
    AboutBox->hide();
    return readings;
}

void PrintReadings(const QString& title, const std::vector<Reading>& readings)
{
    qInfo("%s", qPrintable(title));
    for (const Reading& r : readings)
        qInfo("  %-40s %s on %s  %5.2f:1%s", qPrintable(r.where), qPrintable(r.colour.name()),
              qPrintable(r.ground.name()), r.contrast, r.drawn ? "" : "  (colour not seen)");
}

// Qt's Fusion colours for a dark appearance, which its GTK 3 theme gives
// under Adwaita:dark.
QPalette FusionDark()
{
    const QColor window(50, 50, 50);
    const QColor text(240, 240, 240);
    QPalette p(text, window, window.lighter(150), window.darker(150), window.darker(130), text, window.darker(140));
    p.setColor(QPalette::Button, window);
    p.setColor(QPalette::Highlight, QColor(48, 140, 198));
    p.setColor(QPalette::HighlightedText, text);
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, QColor(130, 130, 130));
    return p;
}

// qt6ct's "darker" colour scheme.
QPalette Qt6ctDarker()
{
    QPalette p;
    const struct {
        QPalette::ColorRole role;
        QRgb active;
    } roles[] = {
        {QPalette::WindowText, 0xffffff}, {QPalette::Button, 0x424245},  {QPalette::Light, 0x979797},
        {QPalette::Midlight, 0x5e5c5b},   {QPalette::Dark, 0x302f2e},    {QPalette::Mid, 0x4a4947},
        {QPalette::Text, 0xffffff},       {QPalette::BrightText, 0xffffff}, {QPalette::ButtonText, 0xffffff},
        {QPalette::Base, 0x3d3d3d},       {QPalette::Window, 0x222020},  {QPalette::Shadow, 0xe7e4e0},
        {QPalette::Highlight, 0x12608a},  {QPalette::HighlightedText, 0xf9f9f9},
    };
    for (const auto& r : roles)
        p.setColor(r.role, QColor(r.active));
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, QColor(0x808080));
    return p;
}

// Qt's own Fusion colours, where no desktop theme gives any.
QPalette FusionLight()
{
    const QColor window(239, 239, 239);
    QPalette p(Qt::black, window, window.lighter(150), window.darker(150), window.darker(130), Qt::black, Qt::white);
    p.setColor(QPalette::Button, window);
    p.setColor(QPalette::Highlight, QColor(48, 140, 198));
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, QColor(190, 190, 190));
    return p;
}

// A light theme of other colours than Qt's own: GTK 3's Adwaita.
QPalette AdwaitaLight()
{
    const QColor window(246, 245, 244);
    const QColor text(46, 52, 54);
    QPalette p(text, window, Qt::white, window.darker(150), window.darker(130), text, Qt::white);
    p.setColor(QPalette::Button, window);
    return p;
}

// As a desktop's change of theme reaches the program: Qt hands the new
// colours on to the windows' controls in events of its own.
void SetDesktopPalette(const QPalette& palette)
{
    QApplication::setPalette(palette);
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

bool IsDark(const QPalette& palette)
{
    return palette.color(QPalette::Window).lightness() < palette.color(QPalette::WindowText).lightness();
}

// The windows whose grounds are their own: the main window's client area
// and the three dialogs.
std::vector<QWidget*> Forms()
{
    return {Form1->centralWidget(), AboutBox, fSettings, OKBottomDlg};
}

} // namespace

class ContrastTest : public ProgramTest {
    Q_OBJECT

private Q_SLOTS:
    // Under MIRVOLA_EXPECT_DARK_DESKTOP the desktop's theme must be a dark
    // one, so a theme that failed to load cannot pass for a checked one.
    void initTestCase()
    {
        desktop = QApplication::palette();
        if (qEnvironmentVariableIsSet("MIRVOLA_EXPECT_DARK_DESKTOP") && !IsDark(desktop))
            QFAIL(qPrintable(QStringLiteral("the desktop's theme is not dark: window %1, text %2")
                                 .arg(desktop.color(QPalette::Window).name(), desktop.color(QPalette::WindowText).name())));
    }
    void cleanup()
    {
        program.reset();
        SetDesktopPalette(desktop);
    }

    // Made under a dark palette, or turned dark while the game runs.
    void fixedTextsReadableOnDarkDesktops_data()
    {
        QTest::addColumn<QPalette>("palette");
        QTest::addColumn<bool>("atStart");
        QTest::newRow("Fusion dark, at start") << FusionDark() << true;
        QTest::newRow("Fusion dark, while running") << FusionDark() << false;
        QTest::newRow("qt6ct darker, at start") << Qt6ctDarker() << true;
        if (IsDark(desktop))
            QTest::newRow("this desktop's own") << desktop << true;
    }

    void fixedTextsReadableOnDarkDesktops()
    {
        QFETCH(QPalette, palette);
        QFETCH(bool, atStart);
        SetDesktopPalette(FusionLight());
        program.emplace();
        std::map<QString, double> onLight;
        for (const Reading& r : ReadAllTexts()) {
            const auto [seen, added] = onLight.try_emplace(r.where, r.contrast);
            seen->second = std::min(seen->second, r.contrast);
        }
        if (atStart)
            program.reset();
        SetDesktopPalette(palette);
        if (atStart)
            program.emplace();
        // The menu bar and its menus keep the desktop's colours.
        QCOMPARE(Form1->menuBar()->palette().color(QPalette::Window), palette.color(QPalette::Window));

        const std::vector<Reading> readings = ReadAllTexts();
        PrintReadings(QString::fromLatin1(QTest::currentDataTag()), readings);
        double lowestPlayable = 1e9;
        for (const Reading& r : readings) {
            QVERIFY2(onLight.count(r.where), qPrintable(r.where));
            const double required = std::min(UsualMinimum, onLight[r.where]) - Tolerance;
            QVERIFY2(r.contrast >= required, qPrintable(QStringLiteral("%1: %2 on %3, %4:1, on a light desktop %5:1")
                                                            .arg(r.where, r.colour.name(), r.ground.name())
                                                            .arg(r.contrast, 0, 'f', 2)
                                                            .arg(onLight[r.where], 0, 'f', 2)));
            QVERIFY2(r.drawn, qPrintable(r.where + QStringLiteral(": not drawn in ") + r.colour.name()));
            if (r.where.startsWith(QLatin1String("move button")))
                lowestPlayable = std::min(lowestPlayable, r.contrast);
        }
        // A barred move's digit is fainter than every playable one.
        SetUpGame({3, 3, 3});
        for (QToolButton* button : Form1->MoveButtons) {
            const Reading barred = ReadCaption(QStringLiteral("barred"), button);
            QVERIFY2(barred.contrast < lowestPlayable,
                     qPrintable(QStringLiteral("%1: %2 on %3, %4:1")
                                    .arg(button->objectName(), barred.colour.name(), barred.ground.name())
                                    .arg(barred.contrast, 0, 'f', 2)));
        }
    }

    // The light grounds themselves: the usual minimum for every fixed colour
    // on the face of forms and buttons and on the edit boxes' white, less
    // only for red and fuchsia, which no light ground lifts to it.
    void designedGroundsCarryTheFixedColours()
    {
        const QPalette designed = DesignedPalette(FusionDark());
        const struct {
            QPalette::ColorRole ground;
            QColor colour;
            double required;
        } cases[] = {
            {QPalette::Window, clBlue, 4.5},  {QPalette::Window, clGreen, 4.5}, {QPalette::Window, clNavy, 4.5},
            {QPalette::Window, clBlack, 4.5}, {QPalette::Window, clRed, 3.5},   {QPalette::Button, clBlue, 4.5},
            {QPalette::Button, clGreen, 4.5}, {QPalette::Button, clRed, 3.5},   {QPalette::Base, clBlue, 4.5},
            {QPalette::Base, clGreen, 4.5},   {QPalette::Base, clBlack, 4.5},   {QPalette::Base, clRed, 3.9},
            {QPalette::Base, clFuchsia, 3.1},
        };
        for (const auto& c : cases) {
            const double contrast = Contrast(c.colour, designed.color(c.ground));
            QVERIFY2(contrast >= c.required, qPrintable(QStringLiteral("%1 on %2: %3:1")
                                                            .arg(c.colour.name(), designed.color(c.ground).name())
                                                            .arg(contrast, 0, 'f', 2)));
        }
        QCOMPARE(designed.color(QPalette::WindowText), QColor(Qt::black));
        QCOMPARE(designed.color(QPalette::Text), QColor(Qt::black));
        QCOMPARE(designed.color(QPalette::ButtonText), QColor(Qt::black));
        // The theme's highlight stays.
        QCOMPARE(designed.color(QPalette::Highlight), FusionDark().color(QPalette::Highlight));
    }

    // Before any colour is set, the history writes in the window text it
    // was designed with.
    void historyStartsInTheDesignedWindowText()
    {
        SetDesktopPalette(FusionDark());
        program.emplace();
        QCOMPARE(Form1->reHistory->currentCharFormat().foreground().color(), QColor(Qt::black));
        Form1->N2Click();
        QCOMPARE(HistoryLinesSince(0).at(0).Colour(), QColor(Qt::black));
    }

    // A light desktop keeps its theme's colours in every window, also after
    // a spell of dark.
    void lightDesktopsKeepTheirColours_data()
    {
        QTest::addColumn<QPalette>("palette");
        QTest::newRow("Qt's own") << FusionLight();
        QTest::newRow("Adwaita") << AdwaitaLight();
        if (!IsDark(desktop))
            QTest::newRow("this desktop's own") << desktop;
    }

    void lightDesktopsKeepTheirColours()
    {
        QFETCH(QPalette, palette);
        SetDesktopPalette(palette);
        program.emplace();
        const auto keepsTheme = [&] {
            for (QWidget* form : Forms()) {
                for (int role = 0; role < QPalette::NColorRoles; ++role) {
                    const auto r = static_cast<QPalette::ColorRole>(role);
                    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
                        if (form->palette().color(g, r) != QApplication::palette(form).color(g, r))
                            return false;
                    }
                }
            }
            return true;
        };
        QVERIFY(keepsTheme());
        SetDesktopPalette(FusionDark());
        QVERIFY(!keepsTheme());
        SetDesktopPalette(palette);
        QVERIFY(keepsTheme());
    }

private:
    QPalette desktop;
    std::optional<FreshProgram> program;
};

QTEST_MAIN(ContrastTest)
#include "ContrastTest.moc"
