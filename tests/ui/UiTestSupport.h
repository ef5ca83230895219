#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <deque>
#include <functional>
#include <memory>

#include "tests/support/FakeCRandom.h"
#include "ui/AboutForm.h"
#include "ui/Accessibility.h"
#include "ui/Globals.h"
#include "ui/MainForm.h"
#include "ui/Platform.h"
#include "ui/ResultDlg.h"
#include "ui/SettingsForm.h"

// Reaches the main window's private steps.
class TForm1TestAccess {
public:
    static void ShowBalls() { Form1->ShowBalls(); }
    static void UpdateMoveButtons() { Form1->UpdateMoveButtons(); }
    static void LogMove(std::int16_t amount, std::int16_t colour, bool byComputer)
    {
        Form1->LogMove(amount, colour, byComputer);
    }
};

// Ticks "Использовать настройки" and fills the dialog as the player would;
// `firstStep` is the radio group's index.
void UseSettings(const QString& red, const QString& blue, const QString& green, int firstStep,
                 const QString& difficulty = QStringLiteral("5"));

// The four windows, created in the program's order, destroyed at the end.
class TestForms {
public:
    TestForms();
    ~TestForms();

private:
    std::unique_ptr<TForm1> main;
    std::unique_ptr<TAboutBox> about;
    std::unique_ptr<TfSettings> settings;
    std::unique_ptr<TOKBottomDlg> result;
};

// What a modal window showed when it was answered.
struct SeenModal {
    QString caption;
    QString text;
    QString className;
    bool errorIcon = false;
};

// Answers modal windows as they open, one queued answer each. A modal
// window with no answer queued is closed and recorded as unexpected.
class ModalDriver : public QObject {
public:
    using Answer = std::function<void(QWidget*)>;

    ModalDriver();
    ~ModalDriver() override;

    void Expect(Answer answer) { answers.push_back(std::move(answer)); }
    void ExpectClick(const QString& buttonText);
    void ExpectKey(int key);
    void ExpectCloseBox();

    int Pending() const { return static_cast<int>(answers.size()); }
    std::vector<SeenModal> seen;
    int unexpected = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Poll();

    QTimer timer;
    std::deque<Answer> answers;
    // Modal windows shown and not yet answered, in the order they opened.
    std::deque<QPointer<QWidget>> opened;
};

QAbstractButton* FindButton(QWidget* window, const QString& text);

// Clicks a move button the way the player does.
void ClickMove(int index);

#define MIRVOLA_UI_TEST_MAIN(TestClass)                                                                                \
    int main(int argc, char** argv)                                                                                    \
    {                                                                                                                  \
        qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM")); \
        QApplication app(argc, argv);                                                                                  \
        InstallFontSubstitutes();                                                                                      \
        InstallAccessibleInterfaces();                                                                                 \
        TestForms forms;                                                                                               \
        TestClass test;                                                                                                \
        return QTest::qExec(&test, argc, argv);                                                                        \
    }
