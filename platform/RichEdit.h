#pragma once

#include <QTextEdit>

class QMimeData;

// The text box of a rich text, as the history is: a QTextEdit whose pastes
// and drops cost a bounded time and bring nothing a screen reader or the
// file system would choke on.
// - Qt 6.4 lays out an inserted text at once, at about a third of a second
//   a megabyte: longer than MaxInsertLength, a paste or drop is refused, the
//   text unchanged, and InsertRefused tells of it.
// - A paste or drop keeps no control character but tabs and line breaks, as
//   typing enters none: Qt's AT-SPI bridge hands a screen reader the text as
//   a D-Bus string, which ends at the first NUL.
// - An image or style sheet that pasted HTML names is never read from a
//   file: /dev/zero or a pipe would never end.
// - The program a paste or drop comes from is asked for its formats and
//   then for the one taken, once each, and a drag over the box for its
//   formats alone: one that never answers holds the game for one of Qt's
//   waits, and nothing is pasted.
class RichEdit : public QTextEdit {
    Q_OBJECT

public:
    explicit RichEdit(QWidget* parent = nullptr);

    // In UTF-16 units of the text or HTML that a paste or drop brings.
    static constexpr qsizetype MaxInsertLength = 256 * 1024;

Q_SIGNALS:
    void InsertRefused(qsizetype length);

protected:
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
    QVariant loadResource(int type, const QUrl& name) override;
};
