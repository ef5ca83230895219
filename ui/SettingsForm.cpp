#include "ui/SettingsForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

#include <limits>

#include "game/Player.h"
#include "platform/Application.h"
#include "platform/Conversions.h"
#include "platform/RadioGroup.h"
#include "platform/TextOrder.h"
#include "ui/Places.h"

TfSettings::TfSettings(QWidget* parent)
    : ModalForm(parent)
{
    setupUi(this);
    FinishDialogForm(Position::Designed, DesignedTopLeft);

    // The text the player sees is exactly the text that is checked: no
    // completion, no texts added to the lists, no length limit.
    for (QComboBox* box : {cbRed, cbBlue, cbGreen, cbDifficult}) {
        box->setCompleter(nullptr);
        box->lineEdit()->setMaxLength(std::numeric_limits<int>::max());
    }

    connect(cbRed, &QComboBox::editTextChanged, this, GuardedSlot(this, &TfSettings::cbRedChange));
    connect(cbBlue, &QComboBox::editTextChanged, this, GuardedSlot(this, &TfSettings::cbBlueChange));
    connect(cbGreen, &QComboBox::editTextChanged, this, GuardedSlot(this, &TfSettings::cbGreenChange));
    connect(cbDifficult, &QComboBox::editTextChanged, this, GuardedSlot(this, &TfSettings::cbDifficultChange));

    // The group's id of a radio button is its item's index.
    FirstStepGroup->setId(rbPlayer, 0);
    FirstStepGroup->setId(rbComputer, 1);
    FirstStepGroup->setId(rbRandom, 2);
    UseRadioGroupKeys(rgFirstStep);
}

void TfSettings::cbRedChange() { CheckColourCount(cbRed); }
void TfSettings::cbBlueChange() { CheckColourCount(cbBlue); }
void TfSettings::cbGreenChange() { CheckColourCount(cbGreen); }

void TfSettings::CheckColourCount(QComboBox* sender)
{
    if (!ColourCountTextPasses(sender->currentText()))
        sender->setEditText(QStringLiteral("0"));
}

void TfSettings::cbDifficultChange()
{
    if (!DifficultyTextPasses(cbDifficult->currentText()))
        cbDifficult->setEditText(QStringLiteral("5"));
}

bool ColourCountTextPasses(const QString& text)
{
    return OrdinalAtLeast(text, QStringLiteral("0")) && OrdinalAtMost(text, QStringLiteral("3"));
}

bool DifficultyTextPasses(const QString& text)
{
    return OrdinalAtLeast(text, QStringLiteral("1")) && OrdinalAtMost(text, QStringLiteral("5"));
}

bool RunSettingsStep(const TfSettings& dialog, const SettingsTargets& targets)
{
    if (!dialog.cbUseSettings->isChecked())
        return false;
    // Every text is converted before anything changes, so a text that fails
    // leaves the game in progress as the player sees it.
    const int red = StrToInt(dialog.cbRed->currentText());
    const int blue = StrToInt(dialog.cbBlue->currentText());
    const int green = StrToInt(dialog.cbGreen->currentText());
    const int depth = StrToInt(dialog.cbDifficult->currentText());
    targets.firstMover = static_cast<std::int16_t>(dialog.FirstStepGroup->checkedId());
    // Each count is kept as its low 16 bits.
    targets.startRed = static_cast<std::int16_t>(red);
    targets.startBlue = static_cast<std::int16_t>(blue);
    targets.startGreen = static_cast<std::int16_t>(green);
    targets.basket.counts = {targets.startRed, targets.startBlue, targets.startGreen};
    targets.computer.SetDepth(static_cast<std::int16_t>(depth));
    return true;
}
