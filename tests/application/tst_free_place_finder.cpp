#include <QSignalSpy>
#include <QtTest>
#include <limits>
#include <random>

#include "application/board_builder.h"
#include "application/controllers/free_place_finder.h"
#include "application/literal_first_fit.h"
#include "application/seedable_workspace_controller.h"

namespace {

constexpr qint64 kMax = std::numeric_limits<qint64>::max();
constexpr qint64 kLimit = LiteralFirstFit::kLimit;

enum class BoardKind { scattered, beyondTheEdge, hugeAndTiny, fullRows, noFreePlace, oneHole };

// Random boards of items that do not overlap, shaped to reach the corners of the placement:
// the last scanned column and row, items past them, the far end of the integer range, rows
// with no room for a 2 × 2 item, and boards with no room at all.
class RandomBoard {
public:
    explicit RandomBoard(quint64 seed) : random_(seed) {}

    std::vector<DockedItemPtr> make(BoardKind kind) {
        items_.clear();
        switch (kind) {
            case BoardKind::scattered:
                scattered();
                break;
            case BoardKind::beyondTheEdge:
                beyondTheEdge();
                break;
            case BoardKind::hugeAndTiny:
                hugeAndTiny();
                break;
            case BoardKind::fullRows:
                fullRows();
                break;
            case BoardKind::noFreePlace:
                tile(0, 0, kLimit + 1, kLimit + 1);
                break;
            case BoardKind::oneHole:
                oneHole();
                break;
        }
        std::shuffle(items_.begin(), items_.end(), random_);
        if (kind == BoardKind::noFreePlace || kind == BoardKind::oneHole) {
            // Largest first: the places are the same, and the literal scan, which tests nearly
            // every place of these boards, finds the item over a place after a few tests.
            std::stable_sort(items_.begin(), items_.end(), [](const auto& a, const auto& b) {
                return a->w * a->h > b->w * b->h;
            });
        }
        return items_;
    }

private:
    qint64 between(qint64 lo, qint64 hi) {
        return std::uniform_int_distribution<qint64>(lo, hi)(random_);
    }

    // Adds the item unless it overlaps one already there.
    bool tryAdd(qint64 x, qint64 y, qint64 w, qint64 h) {
        const DockedItem candidate{QString(), x, y, w, h, QString()};
        for (const auto& item : items_) {
            if (LiteralFirstFit::overlaps(*item, candidate)) {
                return false;
            }
        }
        items_.push_back(std::make_shared<const DockedItem>(
            DockedItem{QString::number(BoardBuilder::kFirstId + static_cast<qint64>(items_.size())),
                       x, y, w, h, QStringLiteral("Item %1").arg(items_.size() + 1)}));
        return true;
    }

    void scattered() {
        const qint64 n = between(0, 300);
        const qint64 width = between(4, 120);
        for (qint64 i = 0; i < n; ++i) {
            tryAdd(between(0, width), between(0, 12), between(1, 4), between(1, 4));
        }
    }

    void beyondTheEdge() {
        for (qint64 i = 0; i < 60; ++i) {
            switch (between(0, 3)) {
                case 0:
                    tryAdd(between(990, 1010), between(0, 6), between(1, 3), between(1, 3));
                    break;
                case 1:
                    tryAdd(between(0, 1010), between(990, 1010), between(1, 3), between(1, 3));
                    break;
                case 2:
                    tryAdd(kMax - between(1, 5), between(0, 4), between(1, 1), 1);
                    break;
                default:
                    tryAdd(between(0, 8), kMax - 3, 2, 3);
                    break;
            }
        }
        // Row 0 blocked up to the last columns, so the answer sits at the right edge or below.
        for (qint64 x = 0; x < 996; x += 3) {
            tryAdd(x, between(0, 1), 2, 1);
        }
    }

    void hugeAndTiny() {
        for (qint64 i = 0; i < 40; ++i) {
            if (between(0, 5) == 0) {
                const qint64 x = between(0, 1200);
                const qint64 y = between(0, 1200);
                tryAdd(x, y, between(1, kMax - x), between(1, kMax - y));
            } else {
                tryAdd(between(0, 30), between(0, 30), 1, 1);
            }
        }
    }

    // Rows with the full width covered, a few with one-column gaps (too narrow), then room.
    void fullRows() {
        const qint64 rows = between(1, 40);
        qint64 y = 0;
        while (y < rows) {
            const qint64 h = between(1, 3);
            qint64 x = 0;
            while (x <= kLimit) {
                const qint64 w = between(1, 80);
                tryAdd(x, y, w, h);
                x += w + (between(0, 9) == 0 ? 1 : 0);
            }
            y += h;
        }
        if (between(0, 1) == 0) {
            tryAdd(0, y, between(1, 997), 1);  // a partly covered row under the full ones
        }
    }

    // Covers [x, x + w) × [y, y + h) with items of random sizes (cuts across the longer side).
    void tile(qint64 x, qint64 y, qint64 w, qint64 h) {
        // Mostly large pieces, so that the literal scan of a board stays affordable.
        if ((w <= 300 && h <= 300 && between(0, 1) == 0) || (w <= 40 && h <= 40) ||
            (w < 4 || h < 4)) {
            tryAdd(x, y, w, h);
            return;
        }
        if (w >= h) {
            const qint64 cut = between(1, w - 1);
            tile(x, y, cut, h);
            tile(x + cut, y, w - cut, h);
        } else {
            const qint64 cut = between(1, h - 1);
            tile(x, y, w, cut);
            tile(x, y + cut, w, h - cut);
        }
    }

    // A full board with the items around one 2 × 2 spot taken away.
    void oneHole() {
        tile(0, 0, kLimit + 1, kLimit + 1);
        const bool lastPlace = between(0, 3) == 0;
        const qint64 hx = lastPlace ? kLimit - 1 : between(0, kLimit - 1);
        const qint64 hy = lastPlace ? kLimit - 1 : between(0, kLimit - 1);
        std::erase_if(items_, [&](const DockedItemPtr& item) {
            return LiteralFirstFit::overlaps(*item, hx, hy, 2, 2);
        });
    }

    std::mt19937_64 random_;
    std::vector<DockedItemPtr> items_;
};

QString describe(const std::optional<FreePlaceFinder::Place>& place) {
    return place ? QStringLiteral("(%1, %2)").arg(place->x).arg(place->y) : QStringLiteral("none");
}

QString describe(const std::optional<LiteralFirstFit::Place>& place) {
    return place ? QStringLiteral("(%1, %2)").arg(place->x).arg(place->y) : QStringLiteral("none");
}

}  // namespace

Q_DECLARE_METATYPE(BoardKind)

class FreePlaceFinderTest : public QObject {
    Q_OBJECT

private slots:
    void addDefaultItemPlacesWhereTheLiteralScanDoes_data();
    void addDefaultItemPlacesWhereTheLiteralScanDoes();
    void otherSizesAndLimits();
    void tiledBoardIsWhatRepeatedAddsBuild();
};

void FreePlaceFinderTest::addDefaultItemPlacesWhereTheLiteralScanDoes_data() {
    QTest::addColumn<BoardKind>("kind");
    QTest::addColumn<quint64>("seed");
    const auto rows = [](const char* name, BoardKind kind, quint64 boards) {
        for (quint64 seed = 1; seed <= boards; ++seed) {
            QTest::addRow("%s %llu", name, seed) << kind << seed;
        }
    };
    rows("scattered", BoardKind::scattered, 60);
    rows("beyond the edge", BoardKind::beyondTheEdge, 30);
    rows("huge and tiny", BoardKind::hugeAndTiny, 40);
    rows("full rows", BoardKind::fullRows, 40);
    // The literal scan tests every place of these against many items: a few boards suffice.
    rows("no free place", BoardKind::noFreePlace, 6);
    rows("one hole", BoardKind::oneHole, 12);
}

// The same board through the finder and through the command, against one literal scan.
void FreePlaceFinderTest::addDefaultItemPlacesWhereTheLiteralScanDoes() {
    QFETCH(BoardKind, kind);
    QFETCH(quint64, seed);
    const auto items = RandomBoard(seed).make(kind);
    const auto expected = LiteralFirstFit::scan(items);
    const auto found = FreePlaceFinder::find(items, 2, 2, kLimit);
    QCOMPARE(describe(found), describe(expected));
    if (kind == BoardKind::noFreePlace) {
        QVERIFY(!expected);
    }

    SeedableWorkspaceController controller;
    const auto before = BoardBuilder::state(items, QStringLiteral("7"));
    controller.install(before);
    QSignalSpy changed(&controller, &StateNotifier::changed);
    controller.addDefaultItem();
    const auto& after = controller.state();
    if (!expected) {
        QCOMPARE(after, before);
        QCOMPARE(changed.count(), 0);
        return;
    }
    QCOMPARE(changed.count(), 1);
    QCOMPARE(after->items->size(), items.size() + 1);
    for (size_t i = 0; i < items.size(); ++i) {
        QCOMPARE((*after->items)[i], items[i]);
    }
    const auto& added = *after->items->back();
    QCOMPARE(added.x, expected->x);
    QCOMPARE(added.y, expected->y);
    QCOMPARE(added.w, qint64{2});
    QCOMPARE(added.h, qint64{2});
    QCOMPARE(added.title, QStringLiteral("Item %1").arg(items.size() + 1));
    QCOMPARE(after->activeItemId, std::optional<QString>(added.id));
    QCOMPARE(before->items->size(), items.size());
}

void FreePlaceFinderTest::otherSizesAndLimits() {
    // Small limits keep the literal scan cheap, so many shapes and boards can be compared.
    std::mt19937_64 random(99);
    const auto between = [&random](qint64 lo, qint64 hi) {
        return std::uniform_int_distribution<qint64>(lo, hi)(random);
    };
    for (int round = 0; round < 3000; ++round) {
        const qint64 limit = between(0, 24);
        const qint64 w = between(1, 5);
        const qint64 h = between(1, 5);
        std::vector<DockedItemPtr> items;
        const qint64 n = between(0, 30);
        for (qint64 i = 0; i < n; ++i) {
            // Overlapping items are allowed here: the finder must not rely on a valid board.
            const qint64 x = between(0, 3) == 0 ? kMax - between(1, 4) : between(-6, 28);
            items.push_back(std::make_shared<const DockedItem>(DockedItem{
                QString(), x, between(-6, 28), between(1, 6), between(1, 6), QString()}));
        }
        const auto expected = LiteralFirstFit::scan(items, w, h, limit);
        const auto found = FreePlaceFinder::find(items, w, h, limit);
        if (describe(found) != describe(expected)) {
            QFAIL(qPrintable(QStringLiteral("round %1: %2 instead of %3")
                                 .arg(round)
                                 .arg(describe(found), describe(expected))));
        }
    }
}

void FreePlaceFinderTest::tiledBoardIsWhatRepeatedAddsBuild() {
    // The benchmarks time adds on tiled boards instead of building them by adds.
    const qint64 n = 520;  // crosses into the second row pair
    WorkspaceController controller;
    for (qint64 i = 0; i < n; ++i) {
        controller.addDefaultItem();
    }
    const auto tiled = BoardBuilder::tiled(n);
    const auto& built = *controller.state()->items;
    QCOMPARE(built.size(), tiled.size());
    for (size_t i = 0; i < tiled.size(); ++i) {
        QCOMPARE(built[i]->x, tiled[i]->x);
        QCOMPARE(built[i]->y, tiled[i]->y);
        QCOMPARE(built[i]->title, tiled[i]->title);
    }
    // 500 × 500 of them fill every place.
    auto full = BoardBuilder::tiled(250'000);
    QVERIFY(!FreePlaceFinder::find(full, 2, 2, kLimit));
    full.pop_back();
    const auto last = FreePlaceFinder::find(full, 2, 2, kLimit);
    QVERIFY(last && last->x == 998 && last->y == 998);
}

QTEST_GUILESS_MAIN(FreePlaceFinderTest)
#include "tst_free_place_finder.moc"
