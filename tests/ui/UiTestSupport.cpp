#include "tests/ui/UiTestSupport.h"

#include <QKeyEvent>
#include <QMessageBox>
#include <QRadioButton>

TestForms::TestForms()
{
    main = std::make_unique<TForm1>();
    Form1 = main.get();
    about = std::make_unique<TAboutBox>();
    AboutBox = about.get();
    settings = std::make_unique<TfSettings>();
    fSettings = settings.get();
    result = std::make_unique<TOKBottomDlg>();
    OKBottomDlg = result.get();
}

TestForms::~TestForms()
{
    Form1 = nullptr;
    AboutBox = nullptr;
    fSettings = nullptr;
    OKBottomDlg = nullptr;
}

void UseSettings(const QString& red, const QString& blue, const QString& green, int firstStep, const QString& difficulty)
{
    fSettings->cbUseSettings->setChecked(true);
    fSettings->cbRed->setEditText(red);
    fSettings->cbBlue->setEditText(blue);
    fSettings->cbGreen->setEditText(green);
    fSettings->cbDifficult->setEditText(difficulty);
    QRadioButton* buttons[] = {fSettings->rbPlayer, fSettings->rbComputer, fSettings->rbRandom};
    buttons[firstStep]->setChecked(true);
}

QAbstractButton* FindButton(QWidget* window, const QString& text)
{
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
        if (button->text().remove(u'&') == text || button->objectName() == text)
            return button;
    }
    return nullptr;
}

void ClickMove(int index)
{
    QTest::mouseClick(Form1->MoveButtons[index], Qt::LeftButton);
}

ModalDriver::ModalDriver()
{
    timer.setInterval(2);
    connect(&timer, &QTimer::timeout, this, &ModalDriver::Poll);
    timer.start();
    qApp->installEventFilter(this);
}

ModalDriver::~ModalDriver()
{
    qApp->removeEventFilter(this);
}

bool ModalDriver::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(watched);
        if (widget->isWindow() && widget->isModal())
            opened.emplace_back(widget);
    }
    return false;
}

void ModalDriver::ExpectClick(const QString& buttonText)
{
    Expect([buttonText](QWidget* window) {
        if (QAbstractButton* button = FindButton(window, buttonText))
            button->click();
        else
            window->close();
    });
}

void ModalDriver::ExpectKey(int key)
{
    Expect([key](QWidget* window) {
        QWidget* target = window->focusWidget() ? window->focusWidget() : window;
        QTest::keyClick(target, static_cast<Qt::Key>(key));
    });
}

void ModalDriver::ExpectCloseBox()
{
    Expect([](QWidget* window) { window->close(); });
}

void ModalDriver::Poll()
{
    while (!opened.empty() && (!opened.front() || !opened.front()->isVisible()))
        opened.pop_front();
    if (opened.empty())
        return;
    QWidget* window = opened.front();
    if (QApplication::activeModalWidget() != window)
        return;
    opened.pop_front();
    SeenModal seenModal{window->windowTitle(), {}, QString::fromLatin1(window->metaObject()->className())};
    if (auto* box = qobject_cast<QMessageBox*>(window)) {
        seenModal.text = box->text();
        seenModal.errorIcon = box->icon() == QMessageBox::Critical;
    }
    seen.push_back(seenModal);
    if (answers.empty()) {
        ++unexpected;
        window->close();
        return;
    }
    Answer answer = std::move(answers.front());
    answers.pop_front();
    answer(window);
}
