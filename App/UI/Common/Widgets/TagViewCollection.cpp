/*
 * Lays chips out in wrapping rows by replaying the widths of the chips before each one, and hands
 * the resulting height to the owner. Inserting, removing and changing the height or spacing all
 * lead to layoutTag. It relies on the earlier chips in the list being placed already, because it
 * reads the left edge of the one before, so chips must be laid out in list order. Entries whose
 * chip has been destroyed read null and are skipped.
 */
#include "UI/Common/Widgets/TagViewCollection.h"

#include <algorithm>
#include <cmath>

TagViewCollection::TagViewCollection(QWidget* parent) : QWidget(parent) { commonInit(); }

void TagViewCollection::commonInit()
{
    setObjectName(QStringLiteral("TagViewCollection"));
    contentView_ = new QWidget(this);
    contentView_->setObjectName(QStringLiteral("tagContent"));
    contentView_->setGeometry(rect());
}

void TagViewCollection::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    contentView_->setGeometry(rect());
}

void TagViewCollection::setTagHeight(double height)
{
    tagHeight_ = height;
    resetupLayout();
}

void TagViewCollection::setSpacing(double value)
{
    spacing_ = value;
    resetupLayout();
}

void TagViewCollection::resetupLayout()
{
    // The chips are placed again in list order with the new height and spacing.
    std::vector<QPointer<TagView>> listed;
    for (const auto& tag : tags_)
        if (tag)
            listed.push_back(tag);
    // The list is emptied and refilled one chip at a time, so layoutTag sees only chips that
    // already have their new place. Entries whose chip is gone are dropped on the way.
    tags_.clear();
    for (const auto& tag : listed) {
        tag->dynamicConstaintLeft.reset();
        tag->dynamicConstaintTop.reset();
    }
    for (const auto& tag : listed) {
        layoutTag(tag, tag->prefferedWidth());
        tags_.push_back(tag);
    }
}

TagView* TagViewCollection::insertTag(QWidget* content, double tagWidth)
{
    auto* tag = new TagView(contentView_);
    tag->addSubviewToContent(content);
    if (content)
        content->setGeometry(
            QRect(0, 0, static_cast<int>(std::lround(tagWidth)), static_cast<int>(std::lround(tagHeight_))));
    // The chip is not in the list yet, so the walk in layoutTag covers all the others. Its
    // preferred width must be set before the next layout, which reads it from the list.
    layoutTag(tag, tagWidth);
    tag->setPrefferedWidth(tagWidth);
    tag->show();
    tags_.push_back(tag);
    return tag;
}

void TagViewCollection::place(TagView* tag, double width)
{
    tag->setGeometry(QRect(static_cast<int>(std::lround(tag->dynamicConstaintLeft.value_or(0))),
                           static_cast<int>(std::lround(tag->dynamicConstaintTop.value_or(0))),
                           static_cast<int>(std::lround(width)), static_cast<int>(std::lround(tagHeight_))));
    // The content fills the chip, also before a hidden chip hears of its new size.
    const QRect inside(QPoint(0, 0), tag->size());
    tag->content()->setGeometry(inside);
    for (QWidget* piece : tag->content()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        piece->setGeometry(inside);
}

// With 200 available, spacing 8, height 20 and three chips of 80: the first goes to left 0, the
// second to 0 + 80 + 8 = 88. For the third, x has reached 176 and 176 + 80 + 8 exceeds 200, so it
// starts row 2 at left 0, top 28, and the owner is given 28 + 20 + 8 = 56.
void TagViewCollection::layoutTag(TagView* tag, double width)
{
    tag->dynamicConstaintLeft.reset();
    const double available = parentWidget() ? parentWidget()->width() : 0;

    double x = 0;
    int rows = 1;
    TagView* previous = nullptr;
    for (const auto& listed : tags_) {
        // A chip that is being placed again stops the walk at itself, so only those before it
        // count.
        if (listed == tag)
            break;
        if (!listed)
            continue;
        const double chip = listed->prefferedWidth();
        previous = listed;
        if (available - x >= chip + spacing_) {
            x = x + spacing_ + chip;
        } else {
            rows += 1;
            x = chip;
        }
    }

    double left = 0;
    if (available - (x + width + spacing_) >= 0) {
        if (previous)
            left = previous->dynamicConstaintLeft.value_or(0) + previous->prefferedWidth() + spacing_;
    } else {
        rows += 1;
    }
    tag->dynamicConstaintLeft = left;

    const double top = std::max(0.0, (rows - 1) * tagHeight_ + (rows - 1) * spacing_);
    tag->dynamicConstaintTop = top;
    place(tag, width);
    // Each placed chip reports the bottom of its own row, so in a run of layouts the last chip's
    // row decides the height.
    if (heightConstraint)
        setHeightConstant(top + tagHeight_ + spacing_);
}

void TagViewCollection::removeTag(TagView* tag)
{
    const auto found = std::find_if(tags_.begin(), tags_.end(), [tag](const QPointer<TagView>& t) { return t == tag; });
    // A null tag would match an entry whose chip is gone, hence the check beside the search.
    if (!tag || found == tags_.end())
        return;
    // Taken before erase, which invalidates the iterator; afterwards this index names the chip
    // that followed the removed one.
    const auto position = static_cast<std::size_t>(found - tags_.begin());
    tags_.erase(found);
    tag->hide();
    tag->setParent(nullptr);
    // Deferred, as the removal may have been started by the chip's own click handler, which is
    // still running.
    tag->deleteLater();
    if (tags_.empty()) {
        if (heightConstraint)
            setHeightConstant(0);
        return;
    }
    for (std::size_t i = position; i < tags_.size(); ++i)
        if (tags_[i])
            layoutTag(tags_[i], tags_[i]->prefferedWidth());
}

void TagViewCollection::removeAllTagsFromLayer()
{
    // findChildren returns a list of its own, so detaching children does not disturb the loop.
    for (QWidget* child : contentView_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        child->hide();
        child->setParent(nullptr);
        child->deleteLater();
    }
}

void TagViewCollection::clearTagView()
{
    removeAllTagsFromLayer();
    // The chips are deleted later and their QPointers are not null yet, so the list has to be
    // emptied here.
    tags_.clear();
    if (heightConstraint)
        setHeightConstant(0);
}

void TagViewCollection::addHeightConstraint(std::function<void(double)> setHeight, double constant)
{
    heightConstraint = std::move(setHeight);
    setHeightConstant(constant);
}

void TagViewCollection::setHeightConstant(double value)
{
    // Stored before the call, so a callback that asks for heightConstant() gets the new value.
    heightConstant_ = value;
    if (heightConstraint)
        heightConstraint(value);
}
