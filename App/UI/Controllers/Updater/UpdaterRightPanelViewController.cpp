/*
 * Shows the engine's devices as a column of fixed-height rows and turns a click into a selection
 * or a connection alert. reloadData() asks the bridge for the devices and reuses the row widgets,
 * adding one only when the list outgrows them. A click passes through the row to collectionView,
 * where eventFilter() works out the row number and decide() asks the bridge whether that device
 * may be selected. The bridge is held weakly, so each use locks it first and copes with its
 * absence.
 */
#include "UI/Controllers/Updater/UpdaterRightPanelViewController.h"

#include "UI/Common/Style/OrvelFont.h"
#include "UI/Common/Widgets/ViewUtilities.h"
#include "UI/Common/Style/ColorSet.h"
#include "UI/Controllers/Updater/UpdaterStyle.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>

#include <cmath>

// ---- UpdaterDeviceCell

namespace {

constexpr int kRowPictureHeight = 38;

} // namespace

UpdaterDeviceCell::UpdaterDeviceCell(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("UpdaterDeviceCell"));
    setFixedHeight(UpdaterRightPanelViewController::rowHeight);
    image = new QLabel(this);
    image->setObjectName(QStringLiteral("image"));
    name = new QLabel(this);
    name->setObjectName(QStringLiteral("name"));
    name->setFont(OrvelFont::getFont(OrvelFontType::regular, 10));
    name->setAlignment(Qt::AlignCenter);
    QPalette palette = name->palette();
    palette.setColor(QPalette::WindowText, ColorSet::SecondaryText());
    name->setPalette(palette);
    isChainedRibbonView = new QWidget(this);
    isChainedRibbonView->setObjectName(QStringLiteral("isChainedRibbonView"));
    isChainedRibbonView->setAutoFillBackground(true);
    QPalette ribbon = isChainedRibbonView->palette();
    ribbon.setColor(QPalette::Window, ColorSet::Destructive());
    isChainedRibbonView->setPalette(ribbon);
    isChainedRibbonView->hide();
    // The parts let the mouse through to the row, which does not handle it either, so the event
    // goes on to collectionView and its filter.
    for (QWidget* part : {static_cast<QWidget*>(image), static_cast<QWidget*>(name), isChainedRibbonView})
        part->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void UpdaterDeviceCell::configure(const UpdaterDevicePtr& device, int row)
{
    if (!device)
        return;
    index = row;
    name->setText(device->name);
    image->setAccessibleName(QStringLiteral("Picture of the %1").arg(device->name));
    // A ratio of 0 means no picture. The code and width then stay as they were, so that
    // placeImage() keeps a matching pair.
    if (const double ratio = UpdaterStyle::aspectRatio(device->fidpid); ratio > 0) {
        pictureCode_ = device->fidpid;
        widthConstraint = kRowPictureHeight * ratio;
    }
    // One ribbon stands for both conditions; decide() tells them apart when the row is clicked.
    isChainedRibbonView->setVisible(device->isChained || device->isConnectionUnsupported);
    // A reused row often keeps its size and then gets no resize event, so the new picture has to
    // be placed here.
    placeImage();
    update();
}

QString UpdaterDeviceCell::accessibleText() const { return name->text(); }

void UpdaterDeviceCell::placeImage()
{
    // The picture is centred by its rounded width: a ratio of 0.5 gives 38 * 0.5 = 19, and in a
    // row 74 wide it starts at (74 - 19) / 2 = 27.
    const int width = static_cast<int>(std::lround(widthConstraint));
    image->setGeometry((this->width() - width) / 2, 4, width, kRowPictureHeight);
    if (pictureCode_)
        picture_.show(image, *pictureCode_, kRowPictureHeight);
    // The name takes what is left under the picture: 58 - 4 - 38 = 16.
    name->setGeometry(0, 4 + kRowPictureHeight, this->width(),
                      UpdaterRightPanelViewController::rowHeight - 4 - kRowPictureHeight);
    isChainedRibbonView->setGeometry(0, 0, 4, height());
}

void UpdaterDeviceCell::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeImage();
}

void UpdaterDeviceCell::paintEvent(QPaintEvent*)
{
    if (!isSelected)
        return;
    QPainter painter(this);
    QColor selection = ColorSet::Accent();
    selection.setAlphaF(0.15f);
    painter.fillRect(rect(), selection);
}

// ---- UpdaterRightPanelViewController

UpdaterRightPanelViewController::UpdaterRightPanelViewController(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("UpdaterRightPanelViewController"));
    scroll_ = createDefaultScrollView(this);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Made without a parent because setWidget() below hands it to the scroll area, which then owns
    // it.
    collectionView = new QWidget;
    collectionView->setObjectName(QStringLiteral("collectionView"));
    collectionView->setAttribute(Qt::WA_TranslucentBackground);
    collectionView->installEventFilter(this);
    scroll_->setWidget(collectionView);
    scroll_->setWidgetResizable(false);
    createDefaultConstraints(scroll_, this);
}

void UpdaterRightPanelViewController::setupData(const std::shared_ptr<UpdaterViewModelWrapper>& viewModel)
{
    viewModel_ = viewModel;
    reloadData();
}

int UpdaterRightPanelViewController::numberOfRows() const
{
    const auto model = viewModel_.lock();
    return model ? static_cast<int>(model->deviceCount()) : 0;
}

void UpdaterRightPanelViewController::reloadData()
{
    // The lock is held for the whole loop, so the bridge cannot go away between two rows. Without
    // a bridge numberOfRows() gives 0 and the loop never touches the null pointer.
    const auto model = viewModel_.lock();
    const int rows = numberOfRows();
    shownRows_ = 0;
    for (int row = 0; row < rows; ++row) {
        const auto device = model->getDevice(static_cast<std::int32_t>(row));
        // The list may shrink after it was counted. Stopping at the first missing device keeps the
        // shown rows free of gaps, so that shownRows_ bounds the valid indices.
        if (!device)
            break;
        // Rows are visited in order, so a new cell is appended at exactly the index `row`. Cells
        // are never removed here; the surplus is hidden below.
        if (row >= cells_.size()) {
            auto* cell = new UpdaterDeviceCell(collectionView);
            cells_.append(cell);
        }
        UpdaterDeviceCell* cell = cells_[row];
        cell->configure(device, row);
        cell->delegate = this;
        cell->isSelected = row == selectedRow_;
        cell->setGeometry(0, row * rowHeight, columnWidth, rowHeight);
        cell->show();
        ++shownRows_;
    }
    for (int row = shownRows_; row < cells_.size(); ++row)
        cells_[row]->hide();
    // At least as high as the viewport, so a click beneath the last row still lands on this
    // widget: three rows need 174, but in a viewport 400 high it becomes 400.
    collectionView->resize(columnWidth, std::max(shownRows_ * rowHeight, scroll_->viewport()->height()));
}

UpdaterDeviceCell* UpdaterRightPanelViewController::rowView(int row) const
{
    return row >= 0 && row < shownRows_ ? cells_[row] : nullptr;
}

void UpdaterRightPanelViewController::onItemClicked(int clickedRow)
{
    if (clickedRow < 0)
        return;
    decide(clickedRow);
}

void UpdaterRightPanelViewController::onClick(int index) { decide(index); }

void UpdaterRightPanelViewController::decide(int index)
{
    // The list selects any row it is clicked on, a refused one too.
    selectedRow_ = index;
    for (int row = 0; row < shownRows_; ++row) {
        cells_[row]->isSelected = row == index;
        cells_[row]->update();
    }
    const auto model = viewModel_.lock();
    const auto row = static_cast<std::int32_t>(index);
    // The chain check comes first, so a device that fails both checks raises the chain alert.
    // Either refusal returns before the bridge or deviceSelected hears of a selection.
    if (model && model->isDeviceChained(row)) {
        if (auto alert = showAlert)
            alert(UpdaterUI::ConnectionAlertType::chain);
        return;
    }
    if (model && model->isConnectionUnsuported(row)) {
        if (auto alert = showAlert)
            alert(UpdaterUI::ConnectionAlertType::unsupported);
        return;
    }
    if (model)
        model->selectDevice(row);
    // Runs from a copy, so the callback may replace deviceSelected while it runs.
    if (auto selected = deviceSelected)
        selected();
}

bool UpdaterRightPanelViewController::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == collectionView && event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton) {
            const int y = static_cast<int>(mouse->position().y());
            const int row = y / rowHeight;
            // Division rounds towards zero, so y = -10 would give row 0; the test on y rejects a
            // release above the list. With two rows shown, y = 120 gives row 2, which is past the
            // end and becomes -1.
            onItemClicked(y >= 0 && row < shownRows_ ? row : -1);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void UpdaterRightPanelViewController::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), ColorSet::RightPanelBackground());
}
