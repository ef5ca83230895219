#pragma once

// How the forms look: the colour constants, captions that size themselves,
// the colour of a control's text, and fonts designed in points at 96 pixels
// per inch.
#include <QColor>
#include <QString>

class QLabel;
class QWidget;

inline const QColor clRed{255, 0, 0};
inline const QColor clBlue{0, 0, 255};
inline const QColor clGreen{0, 128, 0};
inline const QColor clWhite{255, 255, 255};
inline const QColor clBlack{0, 0, 0};
inline const QColor clFuchsia{255, 0, 255};
inline const QColor clNavy{0, 0, 128};

// A label's caption; the label fits itself to the text, its left edge fixed.
void SetCaption(QLabel* label, const QString& text);
// The colour of a control's text.
void SetFontColor(QWidget* control, const QColor& colour);
QColor FontColor(const QWidget* control);

// Fixes the form's point-sized fonts in pixels, so every form keeps its
// designed proportions on any screen (high-DPI scaling then scales the
// whole form).
void ApplyDesignFonts(QWidget* form);

// Stands metric-compatible installed faces in for the forms' faces where
// those are missing.
void InstallFontSubstitutes();
