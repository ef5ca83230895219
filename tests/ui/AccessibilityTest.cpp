#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QTextEdit>
#include <QToolButton>
#include <QtTest>

#include "tests/ui/UiTestSupport.h"
#include "ui/CircleShape.h"

namespace {

QAccessibleInterface* Accessible(QWidget* widget)
{
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
    if (!face)
        qFatal("no accessible interface for %s", qPrintable(widget->objectName()));
    return face;
}

QString NameOf(QWidget* widget)
{
    return Accessible(widget)->text(QAccessible::Name);
}

} // namespace

class AccessibilityTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QAccessible::setActive(true);
        Form1->show();
        QVERIFY(QTest::qWaitForWindowExposed(Form1));
    }

    void everyControlHasARussianName()
    {
        const QList<QWidget*> windows{Form1, fSettings, OKBottomDlg, AboutBox};
        for (QWidget* window : windows) {
            for (QWidget* control : window->findChildren<QWidget*>()) {
                const bool takesPart = qobject_cast<QAbstractButton*>(control) || qobject_cast<QComboBox*>(control)
                    || qobject_cast<QTextEdit*>(control) || qobject_cast<CircleShape*>(control)
                    || qobject_cast<QLabel*>(control);
                // Qt's own helpers (the menu bar's overflow button) are not ours to name.
                if (!takesPart || control->objectName() == QLatin1String("Comments")
                    || control->objectName().startsWith(QLatin1String("qt_")))
                    continue;
                const QString name = NameOf(control);
                QVERIFY2(!name.isEmpty(), qPrintable(control->objectName()));
                const bool cyrillic = std::any_of(name.begin(), name.end(), [](QChar c) { return c.script() == QChar::Script_Cyrillic; });
                QVERIFY2(cyrillic || name == QLatin1String("OK"), qPrintable(control->objectName() + u' ' + name));
            }
        }
    }

    void comboBoxesAreLabelledByTheirLabels()
    {
        const auto labels = Accessible(fSettings->cbRed)->relations(QAccessible::Label);
        QVERIFY(!labels.isEmpty());
        QCOMPARE(labels.front().first->text(QAccessible::Name), QStringLiteral("Красных"));
    }

    void ballsSayTheirColourAndWhetherTheyAreThere()
    {
        GameBasket.counts = {1, 0, 3};
        TForm1TestAccess::ShowBalls();
        QCOMPARE(NameOf(Form1->Shape1), QStringLiteral("красный шар 1: есть"));
        QCOMPARE(NameOf(Form1->Shape2), QStringLiteral("красный шар 2: нет"));
        QCOMPARE(NameOf(Form1->Shape4), QStringLiteral("синий шар 1: нет"));
        QCOMPARE(NameOf(Form1->Shape9), QStringLiteral("зелёный шар 3: есть"));
    }

    void moveButtonsSayTheirMoveAndState()
    {
        GameBasket.counts = {0, 2, 0};
        TForm1TestAccess::ShowBalls();
        TForm1TestAccess::UpdateMoveButtons();
        QCOMPARE(NameOf(Form1->sbStep1), QStringLiteral("добавить 1 красный"));
        QCOMPARE(NameOf(Form1->sbStep5), QStringLiteral("добавить 2 синих"));
        QCOMPARE(NameOf(Form1->sbStep9), QStringLiteral("добавить 3 зелёных"));
        QVERIFY(Accessible(Form1->sbStep5)->state().disabled);
        QVERIFY(!Accessible(Form1->sbStep4)->state().disabled);
        QVERIFY(Accessible(Form1->sbStep4)->state().checkable);
    }

    void aScreenReaderCanPlay()
    {
        GameBasket.counts = {0, 0, 0};
        TForm1TestAccess::ShowBalls();
        TForm1TestAccess::UpdateMoveButtons();
        QAccessibleInterface* move = Accessible(Form1->sbStep3);
        QAccessibleActionInterface* actions = move->actionInterface();
        QVERIFY(actions);
        QVERIFY(actions->actionNames().contains(QAccessibleActionInterface::pressAction())
                || actions->actionNames().contains(QAccessibleActionInterface::toggleAction()));
        const QString action = actions->actionNames().contains(QAccessibleActionInterface::toggleAction())
            ? QAccessibleActionInterface::toggleAction()
            : QAccessibleActionInterface::pressAction();
        actions->doAction(action);
        QVERIFY(Form1->sbStep3->isChecked());
        QVERIFY(Accessible(Form1->sbStep3)->state().checked);
        QCOMPARE(Form1->sbStep3->focusPolicy(), Qt::NoFocus);

        // The press is animated: the click lands a moment later.
        Accessible(Form1->bNextStep)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QAccessibleTextInterface* text = Accessible(Form1->reHistory)->textInterface();
        QVERIFY(text);
        QTRY_VERIFY(text->text(0, text->characterCount()).contains(QStringLiteral("Вы : 3 красный(х)")));
        QCOMPARE(GameBasket.counts[Red], std::int16_t{3});
    }
};

MIRVOLA_UI_TEST_MAIN(AccessibilityTest)
#include "AccessibilityTest.moc"
