#pragma once

#include <cstdint>

#include "platform/ModalForm.h"
#include "ui_SettingsForm.h"

class Basket;
class Player;

// The settings dialog: start counts, first mover and difficulty for the
// games to come. It only holds and checks its texts; a new game reads its
// controls, each a public member by its name in the form.
class TfSettings : public ModalForm, public Ui::TfSettings {
    Q_OBJECT

public:
    explicit TfSettings(QWidget* parent = nullptr);

    // The radio group's selection: 0 the player, 1 the computer, 2 random.
    int FirstStepIndex() const;

    // The change handlers of the four combo boxes.
    void cbRedChange();
    void cbBlueChange();
    void cbGreenChange();
    void cbDifficultChange();

private:
    void CheckColourCount(QComboBox* sender);
    // Only the selected radio button is a tab stop.
    void KeepTabStopOnSelection();
};

// What the settings step of a new game writes.
struct SettingsTargets {
    std::int16_t& firstMover;
    std::int16_t& startRed;
    std::int16_t& startBlue;
    std::int16_t& startGreen;
    Basket& basket;
    Player& computer;
};

// The settings step of a new game: when the dialog's check box is ticked,
// the first mover, the start counts (their low 16 bits, unchecked) and the
// computer's depth (refused silently outside 1..10) come from the dialog,
// and it returns true. A text that is no whole number throws EConvertError
// (the first such text, in the order red, blue, green, difficulty) before
// anything has changed.
bool RunSettingsStep(const TfSettings& dialog, const SettingsTargets& targets);

// The dialog's rules for its texts, in ordinal order: a start count passes
// from "0" to "3", the difficulty from "1" to "5".
bool ColourCountTextPasses(const QString& text);
bool DifficultyTextPasses(const QString& text);

extern TfSettings* fSettings;
