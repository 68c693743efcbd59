#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <random>
#include <vector>

// One step of a monkey run. The target is chosen when the step runs, from what the window shows
// at that moment (the a-th chip in view, the b-th entry of the open menu), so a step stays
// meaningful when the steps before it are removed while a failing run is shrunk.
struct MonkeyAction {
    enum class Kind {
        commandButton,
        clickChip,
        doubleClickChip,
        rightPressChip,
        closeChip,
        dragChip,
        wheelStrip,
        clickCard,
        dragCard,
        dragGrip,
        clickGrid,
        rightPressCard,
        railButton,
        headerClose,
        addMenu,
        dragHandle,
        clickRow,
        doubleClickRow,
        editRow,
        deleteRow,
        dragRow,
        wheelPanel,
        key,
        historyKey,
        typeLatin,
        typeJapanese,
        tabList,
        resize,
        clickAnywhere,
        rightPressAnywhere,
        answerMenu,
        answerDialog,
        middleClickChip,
        cancelChipDrag,
        tabKey,
        // A finger flicking the tab strip or a panel list, and now and then a tap that stops
        // the glide.
        flickStrip,
        flickPanel,
    };

    Kind kind = Kind::key;
    quint32 a = 0;
    quint32 b = 0;
    quint32 c = 0;

    // "dragCard(1,2,3)": the form in which failing runs are printed and regression cases kept.
    QString toString() const;
    static std::optional<MonkeyAction> parse(const QString& text);

    static QString join(const std::vector<MonkeyAction>& actions);
    // Steps separated by ';'; nullopt when one of them is not understood.
    static std::optional<std::vector<MonkeyAction>> parseList(const QString& text);

    // A random step. Answers to an open menu or dialog come more often while one is open, so
    // every entry and button gets exercised rather than mostly dismissed by chance.
    static MonkeyAction random(std::mt19937_64& rng, bool menuOpen, bool dialogOpen);
};
