#pragma once
// Tells a screen reader about a change that no focus change tells it: the object that has the
// focus stays the same, but where it stands or what it shows has changed.

#include <QAccessible>
#include <QWidget>

class QString;

// Qt 6.4 has no announcement event, and the name and description changes that its AT-SPI bridge
// sends carry the object instead of the new text, which Orca 43 cannot speak. What a screen reader
// does speak is a notification that appears; so the announcer is an invisible child with the
// accessible role of a notification, named by the text, that appears anew for each announcement. It
// takes no space, no input and no focus.
class AccessibleAnnouncer : public QWidget {
    Q_OBJECT
public:
    explicit AccessibleAnnouncer(QWidget* parent);

    // The announcer named `name` that speaks for `speaker`, made on first use. It is a child of
    // the speaker's window rather than of the speaker: a list or a table whose accessible
    // children are its items does not list a child widget of its own, so an announcer inside it
    // would stand at no index in its parent for a client walking up from the announcement, and
    // listing it would count it among the items. The window lists every child widget.
    static AccessibleAnnouncer& of(const QWidget& speaker, const QString& name);

    // Says `text` once; an announcement that is still being read gives way to the newer one.
    void announce(const QString& text);
};

// The accessible factory that makes every announcer a notification, which installAccessibility()
// installs.
QAccessible::InterfaceFactory announcerAccessibleFactory();
