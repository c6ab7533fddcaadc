#pragma once

#include "UI/Common/Widgets/TagView.h"
#include "UI/Common/Support/WeakDelegate.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class TagViewCollection;

class TagViewCollectionDelegate {
public:
    virtual ~TagViewCollectionDelegate() = default;
    virtual void tagViewClicked(TagViewCollection* collection) = 0;
};

// A chip area: wraps pieces of content into chips of one height and lays
// them out left to right in rows that wrap at the width of the area's parent.
// The owner's height for the area follows the rows through the callback given
// to `addHeightConstraint`. Chips move only when inserted and when a chip
// before them is removed.
class TagViewCollection : public QWidget {
    Q_OBJECT
public:
    explicit TagViewCollection(QWidget* parent = nullptr);

    void setDelegate(TagViewCollectionDelegate* delegate) { delegate_.set(delegate); }
    TagViewCollectionDelegate* delegate() const { return delegate_.get(); }

    double tagHeight() const { return tagHeight_; }
    void setTagHeight(double height);
    double spacing() const { return spacing_; }
    void setSpacing(double spacing);

    // Wraps `content` into a new chip `tagWidth` wide, after the others.
    TagView* insertTag(QWidget* content, double tagWidth);
    // Removes that chip and moves the chips after it; another changes nothing.
    void removeTag(TagView* tag);
    void clearTagView();
    // From now on `setHeight` is given the area's height, at once with `constant`.
    void addHeightConstraint(std::function<void(double)> setHeight, double constant = 0);
    // The height last given to the owner; none before `addHeightConstraint`.
    std::optional<double> heightConstant() const { return heightConstant_; }

    const std::vector<QPointer<TagView>>& tags() const { return tags_; }
    QWidget* contentView() const { return contentView_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void commonInit();
    void resetupLayout();
    void layoutTag(TagView* tag, double width);
    void removeAllTagsFromLayer();
    void setHeightConstant(double value);
    // The chip's frame from its place and size.
    void place(TagView* tag, double width);

    WeakDelegate<TagViewCollectionDelegate> delegate_;
    double tagHeight_ = 20;
    double spacing_ = 8;
    std::function<void(double)> heightConstraint;
    std::optional<double> heightConstant_;
    QWidget* contentView_ = nullptr;
    std::vector<QPointer<TagView>> tags_;
};
