#pragma once

#include <QString>
#include <memory>

enum class SplitAxis { horizontal, vertical };

// A node of the pane tree. Code that walks the tree tells leaves from splits by their type.
class PaneNode {
public:
    virtual ~PaneNode() = default;

protected:
    PaneNode() = default;
    PaneNode(const PaneNode&) = default;
    PaneNode& operator=(const PaneNode&) = delete;
};

using PaneNodePtr = std::shared_ptr<const PaneNode>;

class PaneLeaf final : public PaneNode {
public:
    explicit PaneLeaf(QString leafId) : id(std::move(leafId)) {}
    const QString id;
};

class PaneSplit final : public PaneNode {
public:
    PaneSplit(SplitAxis splitAxis, PaneNodePtr firstChild, PaneNodePtr secondChild,
              double splitRatio = 0.5)
        : axis(splitAxis),
          first(std::move(firstChild)),
          second(std::move(secondChild)),
          ratio(splitRatio) {}

    // Keeps the axis; a copy always has the even ratio.
    std::shared_ptr<const PaneSplit> copyWith(PaneNodePtr newFirst, PaneNodePtr newSecond) const;

    const SplitAxis axis;
    const PaneNodePtr first;
    const PaneNodePtr second;
    const double ratio;
};
