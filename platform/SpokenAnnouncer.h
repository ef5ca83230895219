#pragma once

#include <QString>
#include <QWidget>

// Has a screen reader speak a short text unprompted, without moving the
// focus or touching any control's text. Qt has announcements from 6.8 on,
// and there it posts one. Before 6.8 (Debian 12 has 6.4), it stands in for
// them: a screen reader such as Orca speaks an object with the
// notification role when it is shown, so the announcer is such an object,
// an empty child of the window shown anew with each text.
class SpokenAnnouncer : public QWidget {
    Q_OBJECT

public:
    explicit SpokenAnnouncer(QWidget* parent);

    void Announce(const QString& text);
};
