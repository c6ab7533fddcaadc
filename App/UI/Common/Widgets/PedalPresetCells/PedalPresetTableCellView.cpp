/*
 * Builds and lays out the rows of the preset list: one for a slot and one for a running read. A
 * slot row creates its child views once, and setupCell refills them from a record, so one row can
 * show many slots in turn. setupCell also hides the favourite marker, the selection and the drag
 * frame, so the calls that show them have to follow it. Positions are worked out by hand in
 * layoutParts, on a resize and after content changes. A rename comes back from the name editor
 * through orvelTextViewDidChange and goes on to the delegate.
 */
#include "UI/Common/Widgets/PedalPresetCells/PedalPresetTableCellView.h"

#include "UI/Common/Models/EngineView.h"
#include "UI/Common/Widgets/LoaderOverlayView.h"
#include "UI/Common/Style/OrvelColors.h"
#include "UI/Common/Style/OrvelFont.h"
#include "UI/Common/Widgets/OrvelTextField.h"
#include "UI/Common/Support/StringExtensions.h"
#include "UI/Common/Models/UIPedalType.h"
#include "UI/Common/Style/ColorExtensions.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace {

// A plain view that fills itself with one colour.
class FilledView : public QWidget {
public:
    FilledView(QColor color, QWidget* parent) : QWidget(parent), color_(std::move(color))
    {
        // The selection fill covers the whole row; without this it would take the mouse events
        // meant for the row.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), color_); }

private:
    QColor color_;
};

// The active-slot bar: its two right-hand corners rounded by 4.
class ActiveBar : public QWidget {
public:
    explicit ActiveBar(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_TransparentForMouseEvents); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF bar = rect();
        // The radius never exceeds the bar's width. At the width of 4 that layoutParts gives, the
        // radius is 4 and the straight part of the top edge shrinks to nothing.
        const double r = std::min(4.0, bar.width());
        QPainterPath path;
        path.moveTo(bar.topLeft());
        path.lineTo(bar.right() - r, bar.top());
        // Qt measures arc angles counter-clockwise from three o'clock: 90 is the top of the
        // circle, and a sweep of -90 runs clockwise to its right side.
        path.arcTo(QRectF(bar.right() - 2 * r, bar.top(), 2 * r, 2 * r), 90, -90);
        path.lineTo(bar.right(), bar.bottom() - r);
        // From the right side, clockwise to the bottom.
        path.arcTo(QRectF(bar.right() - 2 * r, bar.bottom() - 2 * r, 2 * r, 2 * r), 0, -90);
        path.lineTo(bar.bottomLeft());
        path.closeSubpath();
        painter.fillPath(path, OrvelColors::yellowAccent1());
    }
};

// A small red dot: the slot has edits not yet written.
class ChangedMark : public QWidget {
public:
    explicit ChangedMark(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_TransparentForMouseEvents); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(OrvelColors::redCrl9());
        // The half-pixel inset keeps the smoothed edge inside the widget; a mark of 6 by 6 gets a
        // circle 5 across.
        painter.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    }
};

// The drag-over highlight: a yellow frame.
class FrameView : public QWidget {
public:
    explicit FrameView(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_TransparentForMouseEvents); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setPen(QPen(OrvelColors::yellowAccent1(), 1));
        // The one-pixel pen is centred on its path, so the path is moved in by half a pixel: in a
        // row 264 wide it runs from 0.5 to 263.5. Without that, part of the frame would fall
        // outside the widget.
        painter.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    }
};

OrvelTextField* staticLabel(QWidget* parent, const QFont& font, const QColor& color)
{
    auto* label = new OrvelTextField(parent);
    label->setupAsStaticField();
    label->setFont(font);
    // Only the text colour is changed in the label's own palette, so the transparent base set by
    // the field's constructor is kept.
    QPalette palette = label->palette();
    palette.setColor(QPalette::Text, color);
    label->setPalette(palette);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

using ColorConversion::white;

// Large means no more than "not a DC device". The JQ models are not told apart here; setupCell
// does that with a check of its own.
bool isLargeModel(int pedalType) { return !UIPedalTypeHelper::isDCDevice(uiPedalTypeFromRawValue(pedalType)); }

} // namespace

PedalPresetTableCellView::PedalPresetTableCellView(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_StyledBackground, false);
    // Siblings are stacked in the order they are created, so the fill and the frame made first lie
    // beneath the number, the tag and the name. Moving them further down would draw them over the
    // text.
    selectedView_ = new FilledView(white(selectedAlpha), this);
    selectedView_->setObjectName(QStringLiteral("selectedView"));
    selectorView_ = new FrameView(this);
    selectorView_->setObjectName(QStringLiteral("selectorView"));
    underLineView_ = new FilledView(OrvelColors::underLineColor(), this);
    underLineView_->setObjectName(QStringLiteral("underLineView"));
    leftSelectorView_ = new ActiveBar(this);
    leftSelectorView_->setObjectName(QStringLiteral("leftSelectorView"));

    presetNumberLabel_ = staticLabel(this, OrvelFont::getFont(OrvelFontType::regular, 12), white(0.5));
    presetNumberLabel_->setObjectName(QStringLiteral("presetNumberLabel"));
    engineView_ = new EngineView(this);
    engineView_->setObjectName(QStringLiteral("engineView"));
    engineView_->setAttribute(Qt::WA_TransparentForMouseEvents);

    nameTextView_ = new CustomOrvelTextView(this);
    nameTextView_->setObjectName(QStringLiteral("nameTextView"));
    nameTextView_->setFont(OrvelFont::getFont(OrvelFontType::regular, 14));
    nameTextView_->setColor(Qt::white);
    nameTextView_->setDelegate(this);

    changedView_ = new ChangedMark(this);
    changedView_->setObjectName(QStringLiteral("changedView"));

    favoriteNumberContainer_ = new QWidget(this);
    favoriteNumberContainer_->setObjectName(QStringLiteral("favoriteNumberContainer"));
    // The text stays transparent until setupFavoritePreset gives it the slot's colour.
    favoriteNumberLabel_ =
        staticLabel(favoriteNumberContainer_, OrvelFont::getFont(OrvelFontType::regular, 14), Qt::transparent);
    favoriteNumberLabel_->setObjectName(QStringLiteral("favoriteNumberLabel"));
    favoriteNumberLabel_->setAlignment(Qt::AlignCenter);

    readingLabel_ = new QWidget(this);
    readingLabel_->setObjectName(QStringLiteral("readingLabel"));
    readingProgress_ = new SpinningIndicator(readingLabel_);
    writingLabel_ = new QWidget(this);
    writingLabel_->setObjectName(QStringLiteral("writingLabel"));
    writingProgress_ = new SpinningIndicator(writingLabel_);
    defaultView_ = new QWidget(this);
    defaultView_->setObjectName(QStringLiteral("defaultView"));
    for (QWidget* part : {readingLabel_, writingLabel_, defaultView_})
        part->setAttribute(Qt::WA_TransparentForMouseEvents);

    // Parts that depend on a record or a call start hidden; defaultView_ is left out because idle
    // is the starting state.
    favoriteNumberContainer_->hide();
    changedView_->hide();
    selectedView_->hide();
    selectorView_->hide();
    leftSelectorView_->hide();
    readingLabel_->hide();
    writingLabel_->hide();
    // Qt holds back the resize event of a widget not yet shown, so the parts are placed by a
    // direct call. It comes last because layoutParts uses all of them.
    resize(264, heightCell);
    layoutParts();
}

QString PedalPresetTableCellView::slotLabel(int presetNumber, int pedalType)
{
    if (!isLargeModel(pedalType))
        return DCFormatter::getFormattedPresetSlotNumber(presetNumber);
    const int bank = UIPedalTypeHelper::slotsPerBank(uiPedalTypeFromRawValue(pedalType));
    const int q = presetNumber / bank;
    const int r = presetNumber % bank;
    // The remainder picks one of the letters A to C. A negative number leaves a negative remainder
    // in C++ and, unless that is zero, shows a dash, as does a remainder above 2.
    if (r < 0 || r > 2)
        return QStringLiteral("-");
    // With banks of three, number 7 gives q = 2 and r = 1, shown as "2B"; number 0 is "0A".
    return QString::number(q) + QChar(QLatin1Char('A').unicode() + r);
}

void PedalPresetTableCellView::setupCell(const PedalPresetCellModelPtr& model)
{
    // The record is shared, not copied: makeTitleNameFirstResponder and layoutParts later read
    // whatever it holds by then.
    _model = model;
    favoriteNumberContainer_->hide();
    favoriteNumberContainer_->setToolTip(QString());
    favoriteNumberLabel_->setAccessibleDescription(QString());
    // Without a record only the favourite marker is cleared; the other parts keep their last look.
    if (!model)
        return;
    const UIPedalType type = uiPedalTypeFromRawValue(model->pedalType);
    const bool large = !UIPedalTypeHelper::isDCDevice(type);
    const bool jq = UIPedalTypeHelper::isJQDevice(type);

    // Name.
    nameTextView_->setFont(OrvelFont::getFont(OrvelFontType::regular, 14));
    // A reserved slot shows its name although it counts as empty, and a missing name shows as
    // blank text.
    nameTextView_->setString(model->isEmpty && !model->isReserved ? QStringLiteral("EMPTY")
                                                                  : model->presetName.value_or(QString()));
    // The fading depends on isEmpty alone, so a reserved slot's name is faded as well.
    nameOpacity_ = model->isEmpty ? emptyAlpha : 1.0;
    nameTextView_->setColor(white(nameOpacity_));

    // Engine tag: kept when the record has no engine; hidden for empty slots and the JQ models.
    if (model->engine && model->color)
        engineView_->updateEngine(jq ? QString() : model->engine->toUpper(), *model->color);
    engineView_->setVisible(!model->isEmpty && !jq);

    // The editor's rules for the model's names; an open rename goes unreported.
    nameTextView_->disablePaste = true;
    // DC devices take names unfiltered. For the others exactly one of the two flags below is set,
    // and it selects the character rule.
    nameTextView_->needFilter = large;
    nameTextView_->isKavrinth = large && !jq;
    nameTextView_->isCendralJQ = large && jq;
    nameTextView_->cancelRename();

    presetNumberLabel_->setStringValue(slotLabel(model->presetNumber, model->pedalType));
    changedView_->setVisible(model->isChanged);
    // The active bar is not touched here, so a row given another record keeps it until setActive
    // is called.
    selectedView_->hide();
    selectorView_->hide();
    showState(model->state);
    // The name's left edge depends on whether the slot is empty, so a new record needs a new
    // layout even when the row keeps its size.
    layoutParts();
}

void PedalPresetTableCellView::showState(int state)
{
    // An unknown state changes nothing; the view of the last valid state stays visible.
    if (state < 0 || state > 2)
        return;
    readingLabel_->setVisible(state == 1);
    writingLabel_->setVisible(state == 2);
    defaultView_->setVisible(state == 0);
    // The spinners turn whatever the state; only the views change.
    readingProgress_->startAnimation();
    writingProgress_->startAnimation();
}

void PedalPresetTableCellView::setupFavoritePreset(const UIPresetFavoriteSlot& slot)
{
    favoriteNumberContainer_->show();
    favoriteNumberLabel_->setStringValue(QString::number(slot.favoriteNumber));
    favoriteNumberLabel_->setFont(OrvelFont::getFont(OrvelFontType::regular, 14));
    QPalette palette = favoriteNumberLabel_->palette();
    palette.setColor(QPalette::Text, slot.favoriteColor);
    favoriteNumberLabel_->setPalette(palette);
    // The number alone does not say what it is.
    const QString meaning = favoriteDescription(slot.favoriteNumber);
    favoriteNumberContainer_->setToolTip(meaning);
    favoriteNumberLabel_->setAccessibleDescription(meaning);
}

QString PedalPresetTableCellView::favoriteDescription(int favoriteNumber)
{
    return tr("Favourite preset %1 of the pedal").arg(favoriteNumber);
}

void PedalPresetTableCellView::setSelected(bool selected) { selectedView_->setVisible(selected); }

void PedalPresetTableCellView::setActive(bool active) { leftSelectorView_->setVisible(active); }

void PedalPresetTableCellView::setDragOver(bool dragOver) { selectorView_->setVisible(dragOver); }

void PedalPresetTableCellView::makeTitleNameFirstResponder()
{
    if (!nameTextView_)
        return;
    std::optional<QString> start;
    // For an empty slot the editor is handed a name such as "Preset 7" to start from. The number
    // is the raw presetNumber, not the bank label from slotLabel. A filled slot passes none.
    if (_model && _model->isEmpty)
        start = QStringLiteral("Preset ") + QString::number(_model->presetNumber);
    nameTextView_->startRename(false, start);
}

void PedalPresetTableCellView::orvelTextViewDidChange(const QString& text)
{
    // The row shows the new name at once, but the record is not changed here. Until the delegate's
    // side updates it, another setupCell with the same record brings the old name back.
    nameTextView_->setString(text);
    if (PedalPresetTableCellViewDelegate* receiver = delegate_.get())
        receiver->nodeDidRename(this, text);
}

void PedalPresetTableCellView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutParts();
}

void PedalPresetTableCellView::layoutParts()
{
    const int w = width();
    const int h = height();
    selectedView_->setGeometry(0, 0, w, h);
    selectorView_->setGeometry(0, 0, w, h);
    underLineView_->setGeometry(0, h - 1, w, 1);
    leftSelectorView_->setGeometry(0, 3, 4, h - 6);
    presetNumberLabel_->setGeometry(8, 0, 28, h);
    const QSize engine = EngineView::engineSize.toSize();
    engineView_->setGeometry(34, (h - engine.height()) / 2, engine.width(), engine.height());
    // The right-hand parts are placed from the right edge. In a row 264 wide the name ends at 204,
    // the changed dot starts at 208, the favourite number takes 218 to 238 and the state view 238
    // to 262. In a row too narrow for this, the name's width stops at zero.
    const int right = w - 60;
    const int x = _model && _model->isEmpty ? emptyNameX : nameX;
    // An empty slot's label starts where the tag would be.
    nameTextView_->setGeometry(x, 0, std::max(0, right - x), h);
    changedView_->setGeometry(w - 56, (h - 6) / 2, 6, 6);
    favoriteNumberContainer_->setGeometry(w - 46, 0, 20, h);
    // These coordinates are relative to the container, which is the label's parent.
    favoriteNumberLabel_->setGeometry(0, 0, 20, h);
    for (QWidget* state : {readingLabel_, writingLabel_, defaultView_})
        state->setGeometry(w - 26, (h - 24) / 2, 24, 24);
}

PedalLoaderCellView::PedalLoaderCellView(QWidget* parent)
    : QWidget(parent), spinner_(new SpinningIndicator(this)),
      progress_(staticLabel(this, OrvelFont::getFont(OrvelFontType::regular, 12), white(0.5)))
{
    spinner_->setDisplayedWhenStopped(false);
    progress_->setObjectName(QStringLiteral("progressLabel"));
    // layoutParts gives a hidden label no width, so the spinner is centred alone until there is a
    // count.
    progress_->hide();
    resize(264, PedalPresetTableCellView::heightCell);
}

QString PedalLoaderCellView::progressText(int read, int total)
{
    // With no known total the text is empty, which setProgress turns into a hidden label.
    if (total <= 0)
        return {};
    // The count is held between 0 and the total: 130 read of 128 shows "READING 128 / 128".
    return QStringLiteral("READING %1 / %2").arg(std::clamp(read, 0, total)).arg(total);
}

void PedalLoaderCellView::setProgress(int read, int total)
{
    const QString text = progressText(read, total);
    progress_->setStringValue(text);
    // Visibility is settled before the layout, which reads it to decide how much width the text
    // gets.
    progress_->setVisible(!text.isEmpty());
    layoutParts();
}

// This changes the text only; setLoading(false) is what takes the spinner's room out of the
// layout.
void PedalLoaderCellView::setFailure(const QString& text)
{
    // A size smaller than the count's: the whole sentence fits the row.
    progress_->setFont(OrvelFont::getFont(OrvelFontType::regular, 11));
    progress_->setStringValue(text);
    progress_->setVisible(!text.isEmpty());
    layoutParts();
}

void PedalLoaderCellView::setLoading(bool isLoading)
{
    // layoutParts reads this flag, not the spinner itself, so it has to be set first.
    spinning_ = isLoading;
    layoutParts();
    if (isLoading)
        spinner_->startAnimation();
    else
        spinner_->stopAnimation();
}

void PedalLoaderCellView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutParts();
}

void PedalLoaderCellView::layoutParts()
{
    // The spinner and the count side by side, centred in the row; a stopped
    // read's text alone, centred.
    const int gap = 8;
    // isHidden tells whether the label itself was hidden. isVisible would also be false while the
    // row is not yet on screen, and the text would then get no width. The extra 8 leaves room for
    // the line edit's inner margins.
    const int textWidth =
        progress_->isHidden() ? 0 : QFontMetrics(progress_->font()).horizontalAdvance(progress_->text()) + 8;
    // The gap counts only when both parts are there. In a row 264 wide, a spinner of 16 with a
    // text width of 100 takes 24 + 100, so the spinner starts at 70 and the text at 94.
    const int spinnerWidth = spinning_ ? spinner_->width() + (textWidth > 0 ? gap : 0) : 0;
    const int left = std::max(0, (width() - spinnerWidth - textWidth) / 2);
    spinner_->move(left, (height() - spinner_->height()) / 2);
    // A text wider than the row starts at the left edge when the spinner is off, and its label is
    // cut to the row's width.
    progress_->setGeometry(left + spinnerWidth, 0, std::min(textWidth, width()), height());
}
