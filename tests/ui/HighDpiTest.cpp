// Run at QT_SCALE_FACTOR 1 and 2: every window scales as a whole.
#include <QLabel>
#include <QTest>

#include <optional>

#include "tests/ui/UiTestSupport.h"
#include "platform/CircleShape.h"

namespace {

// Gives the widget's picture in device pixels, with the ratio stored in the image. Its window is
// shown and exposed first. On a timeout the test is marked as failed and a null image returned,
// because qFail does not leave the calling test.
QImage Shot(QWidget* widget)
{
    widget->window()->show();
    if (!QTest::qWaitForWindowExposed(widget->window())) {
        QTest::qFail("the window was not exposed", __FILE__, __LINE__);
        return {};
    }
    return widget->grab().toImage();
}

// Rounds down to the device pixel that contains the point: at ratio 2, y = 18.5 falls in row 37.
QColor PixelAt(const QImage& image, QPointF logical)
{
    const qreal ratio = image.devicePixelRatio();
    return image.pixelColor(qFloor(logical.x() * ratio), qFloor(logical.y() * ratio));
}

// Scales the rectangle to device pixels and stops at the first match. QRect's bottom() and right()
// are inclusive, hence the <=. At ratio 2, a height of 13 from y = 134 covers rows 268 to 293.
template <typename Match>
bool HasPixel(const QImage& image, QRect logical, Match match)
{
    const qreal ratio = image.devicePixelRatio();
    const QRect device(qRound(logical.x() * ratio), qRound(logical.y() * ratio), qRound(logical.width() * ratio),
                       qRound(logical.height() * ratio));
    for (int y = device.top(); y <= device.bottom(); ++y)
        for (int x = device.left(); x <= device.right(); ++x)
            if (match(image.pixelColor(x, y)))
                return true;
    return false;
}

// Exact equality: one pixel fully covered by the colour is enough, while blended edge pixels do
// not count.
bool HasColour(const QImage& image, QRect logical, const QColor& colour)
{
    return HasPixel(image, logical, [&](const QColor& c) { return c == colour; });
}

} // namespace

class HighDpiTest : public ProgramTest {
    Q_OBJECT

private Q_SLOTS:
    void init() { program.emplace(); }
    void cleanup() { program.reset(); }

    void boardKeepsItsLogicalGeometryAndRoundBalls()
    {
        // The expected ratio comes from the environment, not from the image, so a scale factor
        // that Qt did not apply is noticed.
        const qreal ratio = qEnvironmentVariableIsSet("QT_SCALE_FACTOR") ? qgetenv("QT_SCALE_FACTOR").toDouble() : 1.0;
        SetUpGame({2, 0, 3});
        const QImage image = Shot(Form1->centralWidget());
        QCOMPARE(image.devicePixelRatio(), ratio);
        // 259 by 306 logical pixels become 518 by 612 at ratio 2.
        QCOMPARE(image.size(), (QSizeF(259, 306) * ratio).toSize());

        const QColor white(255, 255, 255);
        const QColor fills[] = {QColor(255, 0, 0), QColor(0, 0, 255), QColor(0, 128, 0)};
        const int counts[] = {2, 0, 3};
        for (int c = 0; c < 3; ++c) {
            for (int k = 0; k < 3; ++k) {
                // Columns are 40 apart and rows 35, so the third blue ball has its corner at (100,
                // 53).
                const QRectF ball(20 + 40 * k, 18 + 35 * c, 20, 20);
                // The fill at the centre, the outline on the rim, the face
                // colour in the corner of the ball's square: a round ball.
                QCOMPARE(PixelAt(image, ball.center()), k < counts[c] ? fills[c] : white);
                // Half a logical pixel below the top edge, which is still on the outline at either
                // ratio. Antialiasing blends it, so darkness is tested and not an exact colour.
                const QColor rim = PixelAt(image, {ball.center().x(), ball.top() + 0.5});
                QVERIFY2(rim.lightness() < 80, qPrintable(rim.name()));
                // This point is about 12.7 from the centre, outside the radius of 10; a square
                // ball would cover it.
                QCOMPARE(PixelAt(image, ball.topLeft() + QPointF(1, 1)), Form1->palette().color(QPalette::Window));
            }
        }
    }

    void textScalesWithTheWindow()
    {
        SetUpGame({0, 0, 0});
        const QImage image = Shot(Form1->centralWidget());
        // "Следующий ход" is drawn in the button's middle third.
        QVERIFY(HasPixel(image, QRect(80, 134, 100, 13), [](const QColor& c) { return c.lightness() < 60; }));
        // Move captions in their row colours (antialiased, so near them).
        QVERIFY(HasPixel(image, QRect(152 + 8, 85 + 8, 14, 14),
                         [](const QColor& c) { return c.green() > c.red() + 40 && c.green() > c.blue() + 40; }));
        QVERIFY(HasPixel(image, QRect(152 + 8, 13 + 8, 14, 14),
                         [](const QColor& c) { return c.red() > c.green() + 60 && c.red() > c.blue() + 60; }));
        // The palette holds the exact green, which the blended pixels above can only approximate.
        QCOMPARE(Form1->sbStep7->palette().color(QPalette::Active, QPalette::ButtonText), QColor(0, 128, 0));
    }

    void dialogsScaleAsAWhole()
    {
        // Sizes are in logical pixels; each window comes with a label that must show pure red.
        const struct {
            QWidget* window;
            QSize size;
            QLabel* redLabel;
        } dialogs[] = {
            {OKBottomDlg, {313, 214}, OKBottomDlg->Label1},
            {AboutBox, {298, 213}, AboutBox->ProductName},
            {fSettings, {292, 291}, fSettings->Label1},
        };
        for (const auto& d : dialogs) {
            const QImage image = Shot(d.window);
            QCOMPARE(image.size(), (QSizeF(d.size) * image.devicePixelRatio()).toSize());
            // The picture covers the whole window, so the label's position is converted from its
            // parent's coordinates to the window's.
            const QRect label(d.redLabel->mapTo(d.window, QPoint(0, 0)), d.redLabel->size());
            QVERIFY2(HasColour(image, label, QColor(255, 0, 0)), qPrintable(d.window->objectName()));
            // Hidden again, so that the next dialog is not shown alongside it.
            d.window->hide();
        }
    }
private:
    std::optional<FreshProgram> program;
};

QTEST_MAIN(HighDpiTest)
#include "HighDpiTest.moc"
