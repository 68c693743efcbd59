// The layout of a panel list: rows stacked top to bottom at their own heights, reordered as a
// whole in one pass.
#pragma once

#include <QLayout>
#include <QList>
#include <functional>
#include <optional>
#include <vector>

// A QVBoxLayout would serve but costs half as much again per pass in long lists: each geometry
// pass weighs stretch and size policies of every row, and a reorder can only take items out and
// put them back one by one. Rows here have one height and the full width, nothing to weigh.
class PanelColumnLayout : public QLayout {
public:
    PanelColumnLayout(QWidget* parent, int spacing);
    ~PanelColumnLayout() override;

    void addItem(QLayoutItem* item) override;
    int count() const override { return static_cast<int>(items_.size()); }
    QLayoutItem* itemAt(int index) const override { return items_.value(index); }
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    QSize sizeHint() const override { return stackedSize(); }
    QSize minimumSize() const override { return stackedSize(); }
    void invalidate() override;
    void setGeometry(const QRect& rect) override;

    // Puts the given widgets, all already in this layout, in this order; items of widgets not
    // named are dropped. Returns the first position that changed, or none.
    template <typename Widget>
    std::optional<std::size_t> setOrder(const std::vector<Widget*>& order) {
        return setOrder(order.size(), [&order](std::size_t i) -> QWidget* { return order[i]; });
    }

private:
    std::optional<std::size_t> setOrder(std::size_t size,
                                        const std::function<QWidget*(std::size_t)>& at);
    QSize stackedSize() const;

    QList<QLayoutItem*> items_;
    int spacing_;
    mutable std::optional<QSize> cachedSize_;
};
