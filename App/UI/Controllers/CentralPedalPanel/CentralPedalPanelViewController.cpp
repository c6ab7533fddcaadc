/*
 * Shows the pedals in a 3D view and connects it to the bridge, the window's overlay and the two
 * style buttons. Reports from the bridge are passed on to the 3D view, while its control moves go
 * through a queue whose worker calls back here to send them by serial number. Drags land on the
 * overlay and are replayed to the 3D view, except the drop, which is settled here. The presenter
 * must be set before any set-up call, and the overlay before the first show; otherwise the program
 * stops.
 */
#include "UI/Controllers/CentralPedalPanel/CentralPedalPanelViewController.h"

#include "SystemLayer/AppNotificationCenter.h"
#include "SystemLayer/AppSettings.h"
#include "UI/Common/Seams/AppNotifications.h"
#include "UI/Common/Widgets/GestureView.h"
#include "UI/Common/Style/LayerStyle.h"
#include "UI/Common/Widgets/OrvelButton.h"
#include "UI/Common/Style/OrvelColors.h"
#include "UI/Common/Models/PasteboardTypes.h"
#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Common/CentralPanelParamProcessorQueue.h"
#include "UI/Controllers/CentralPedalPanel/PedalPresentations/MultiPedalView/MultiPedalView.h"
#include "UI/Controllers/CentralPedalPanel/PedalPresentations/SinglePedalView/SinglePedalView.h"

#include <QCoreApplication>
#include <QDropEvent>
#include <QGraphicsOpacityEffect>
#include <QMimeData>
#include <QShowEvent>

#include <iostream>

namespace {

// The five panel notifications after which the board is centred again.
const QStringList& alignmentNotifications()
{
    static const QStringList names{NotificationName::bottomPanelDidResize, NotificationName::leftPanelDidResize,
                                   NotificationName::rightPanelDidResize, NotificationName::bottomPanelDragging,
                                   NotificationName::panelResizedAnimatedly};
    return names;
}

void makeTransparent(QWidget* view)
{
    // The view takes ownership of the effect. At opacity 0 nothing of it is painted, though it
    // still counts as shown, so show() and hide() in setPresentationStyle keep working on it.
    auto* effect = new QGraphicsOpacityEffect(view);
    effect->setOpacity(0);
    view->setGraphicsEffect(effect);
}

bool isDragEvent(QEvent::Type type)
{
    // Of these four, DragLeave is the only one that is not a QDropEvent, which matters for the
    // casts in eventFilter.
    return type == QEvent::DragEnter || type == QEvent::DragMove || type == QEvent::DragLeave || type == QEvent::Drop;
}

} // namespace

CentralPedalPanelViewController::CentralPedalPanelViewController(QWidget* parent,
                                                                 std::shared_ptr<CentralPanelSleeper> queueSleeper)
    : QWidget(parent), localDragCheck([](const QDropEvent& event) { return event.source() != nullptr; }),
      paramSendingQueue(std::make_unique<CentralPanelParamProcessorQueue>(std::move(queueSleeper)))
{
    setObjectName(QStringLiteral("CentralPedalPanelViewController"));
    singlePedalView = new SinglePedalView(this);
    multiPedalView = new MultiPedalView(this);
    // Created last, so it is stacked above the two flat views that fill the same area.
    pedalView3D = new PedalView3D(this);
    pedalView3D->setObjectName(QStringLiteral("pedalView3D"));
    // Drags that reach the 3D view directly also pass eventFilter, which sets dragIsLocal before
    // the view asks its delegate whether to take them.
    pedalView3D->installEventFilter(this);
}

CentralPedalPanelViewController::~CentralPedalPanelViewController()
{
    // No forwarded change reaches this controller or the bridge from here on.
    paramSendingQueue.reset();
    // The observers registered in loadView capture this controller, so they must not outlive it.
    AppNotificationCenter::defaultCenter().removeObserver(this);
    if (viewPort)
        viewPort->removeEventFilter(this);
}

void CentralPedalPanelViewController::loadView()
{
    if (loaded)
        return;
    if (!presenter)
        qFatal("The central pedal panel has no bridge");
    // Set before the work below, so that a nested call returns at once instead of registering the
    // observers twice.
    loaded = true;
    singlePedalView->setDelegate(this);
    multiPedalView->setDelegate(this);
    pedalView3D->setDelegate(this);
    auto& center = AppNotificationCenter::defaultCenter();
    for (const QString& name : alignmentNotifications())
        center.addObserver(this, name, [this](const AppNotification&) { viewPortSizeUpdated(); });
    adapter = presenter->getAdapter();
    if (!adapter)
        qFatal("The central pedal panel has no adapter");
    adapter->setDelegate(this);
    makeTransparent(singlePedalView);
    makeTransparent(multiPedalView);
    // The queue's worker calls in; the queue ends first when this controller goes.
    paramSendingQueue->setCallback([this](int pedalIndex, const std::string& id, std::int64_t value) {
        userUpdateValueParameter(QString::fromStdString(id), pedalIndex, value);
    });
    placeViews();
}

void CentralPedalPanelViewController::setupViewPort(GestureView* overlay)
{
    loadView();
    // A second call moves the filter from the old overlay to the new one. A null overlay just
    // detaches the old one, and viewPortSizeUpdated then does nothing.
    if (viewPort)
        viewPort->removeEventFilter(this);
    viewPort = overlay;
    if (!viewPort)
        return;
    // The overlay lies over the pedals: what is dragged onto it is meant for them.
    viewPort->setAcceptDrops(true);
    viewPort->installEventFilter(this);
}

void CentralPedalPanelViewController::placedInWindow(const WindowPlace& place)
{
    loadView();
    setupViewPort(place.overlay);
    setupPresentationButtons(place.singlePedalButton, place.multiPedalButton);
}

void CentralPedalPanelViewController::setupPresentationButtons(OrvelButton* singleModButton,
                                                               OrvelButton* multiModButton)
{
    loadView();
    if (!singleModButton || !multiModButton)
        qFatal("The central pedal panel's presentation buttons are missing");
    singlePedalButton = singleModButton;
    multiPedalButton = multiModButton;
    singlePedalButton->setAlternateImage(QIcon(QStringLiteral(":/images/icon-pedal-single-off.svg")));
    multiPedalButton->setAlternateImage(QIcon(QStringLiteral(":/images/icon-pedal-multi-off.svg")));
    for (OrvelButton* button : {singleModButton, multiModButton}) {
        setIbCornerRadius(button, 6);
        setIbBorderWidth(button, 1);
        setIbBorderColor(button, OrvelColors::accent2());
        setIbBackgroundColor(button, OrvelColors::activePanelControl());
    }
    connect(singlePedalButton, &QPushButton::clicked, this, [this] { singlePedalButtonClicked(); });
    connect(multiPedalButton, &QPushButton::clicked, this, [this] { mulitiPedalButoonClicked(); });
    // With no stored style the panel opens with a single pedal. The buttons are already assigned
    // here, so the call below sets their toggle state too.
    const auto stored = AppSettings::centralPanel::getPedalPresentationStyle();
    setPresentationStyle(stored.value_or(PedalPresentationStyle::single));
}

// ---- from the bridge -------------------------------------------------------------

void CentralPedalPanelViewController::setPedalList(const QList<CentralPedalModelData>& list)
{
    {
        // The lock covers only the rebuilding of the serial numbers and is released before the 3D
        // view takes the list, so the worker never waits for the view. Entry i belongs to the
        // pedal at place i of the list.
        std::lock_guard lock(esnMutex);
        pedalESNs.clear();
        for (const auto& record : list)
            pedalESNs.push_back(record.esn);
    }
    pedalView3D->setPedalList(list);
}

void CentralPedalPanelViewController::setCurrentPedal(int index) { pedalView3D->setCurrentPedal(index); }

void CentralPedalPanelViewController::setPresentationStyle(PedalPresentationStyle style)
{
    // A value other than single or multi clears currentPedalView and leaves both flat views as
    // they were, but it is still saved and passed to the 3D view.
    switch (style) {
    case PedalPresentationStyle::single:
        currentPedalView = singlePedalView;
        break;
    case PedalPresentationStyle::multi:
        currentPedalView = multiPedalView;
        break;
    default:
        currentPedalView = nullptr;
        break;
    }
    AppSettings::centralPanel::savePedalPresentationStyle(style);
    updatePedalPresentationButtons(style);
    if (style == PedalPresentationStyle::single) {
        singlePedalView->show();
        multiPedalView->hide();
    } else if (style == PedalPresentationStyle::multi) {
        singlePedalView->hide();
        multiPedalView->show();
    }
    pedalView3D->setPresentationStyle(style);
}

void CentralPedalPanelViewController::updatePedalPresentationButtons(PedalPresentationStyle style)
{
    // The bridge can report a style before the window has handed over its buttons, and the
    // QPointers turn null when the buttons are destroyed. Either way there is nothing to toggle.
    if (!singlePedalButton || !multiPedalButton)
        return;
    switch (style) {
    case PedalPresentationStyle::single:
        singlePedalButton->setToggleState(true);
        multiPedalButton->setToggleState(false);
        break;
    case PedalPresentationStyle::multi:
        singlePedalButton->setToggleState(false);
        multiPedalButton->setToggleState(true);
        break;
    default:
        std::cout << "WARNING: default case in updatePedalPresentationButtons()" << std::endl;
        break;
    }
}

void CentralPedalPanelViewController::setSingleParameter(const QString& id, qint64 value, int index, bool isSelected)
{
    pedalView3D->setSingleParameter(id, value, index, isSelected);
}

void CentralPedalPanelViewController::setCurrentStateForPedal(const QMap<QString, qint64>& state, int index)
{
    pedalView3D->setCurrentStateForPedal(state, index);
}

void CentralPedalPanelViewController::setParam12ForPedal(const QStringList& captions, int index)
{
    pedalView3D->setParam12ForPedal(captions, index);
}

void CentralPedalPanelViewController::setPedalDisplay(int index, const QString& text)
{
    pedalView3D->setPedalDisplay(index, text);
}

void CentralPedalPanelViewController::setInterfaceInfo(int index, const QMap<QString, qint64>& state)
{
    pedalView3D->setInterfaceInfo(index, state);
}

// The board takes the active control and does nothing with it.
void CentralPedalPanelViewController::activeControlUpdated(const QString&, qint64) {}

// ---- the 3D view's reports --------------------------------------------------------

void CentralPedalPanelViewController::startEditControl()
{
    if (presenter)
        presenter->startEditControl();
}

void CentralPedalPanelViewController::endEditControl()
{
    if (presenter)
        presenter->endEditControl();
}

void CentralPedalPanelViewController::controlChangeValue(const QString& id, int indexPedal, qint64 value)
{
    // Only the pedal's place is queued. Its serial number is looked up when the worker calls
    // userUpdateValueParameter, against the list held at that moment.
    paramSendingQueue->enqueue(indexPedal, id.toStdString(), value);
}

bool CentralPedalPanelViewController::isRefusedDrag(const QMimeData* data) const
{
    // dragIsLocal is the answer eventFilter stored for the latest enter, move or drop, so this
    // check depends on the filter having seen the event first.
    if (!data || !dragIsLocal)
        return true;
    const int rows = PasteboardTypes::itemCount(*data);
    if (rows <= 0)
        return true;
    // One folder among several rows refuses the whole drag. A row that has no folder flag counts
    // as not being a folder.
    for (int row = 0; row < rows; ++row)
        if (PasteboardTypes::boolean(*data, PasteboardTypes::isFolder, row).value_or(false))
            return true;
    return false;
}

Qt::DropAction CentralPedalPanelViewController::draggingEntered(const QMimeData* data)
{
    return isRefusedDrag(data) ? Qt::IgnoreAction : Qt::MoveAction;
}

bool CentralPedalPanelViewController::prepareForDragOperation(const QMimeData* data) { return !isRefusedDrag(data); }

void CentralPedalPanelViewController::concludeDragOperation(const QMimeData*)
{
    // What was dropped is known to the core's drag store.
    if (adapter)
        adapter->drop();
}

void CentralPedalPanelViewController::pedalSelected(int index)
{
    // The adapter is held by QPointer, so a selection made after it has been destroyed is ignored.
    if (adapter)
        adapter->selectPedal(index);
}

void CentralPedalPanelViewController::pedalsInSight(const std::vector<int>& indices)
{
    if (presenter)
        presenter->pedalsInSight(indices);
}

void CentralPedalPanelViewController::singlePedalButtonClicked()
{
    // The click changes nothing on screen itself. The view and the buttons switch when the style
    // comes back through setPresentationStyle.
    if (presenter)
        presenter->singlePresentationStyleClick();
}

void CentralPedalPanelViewController::mulitiPedalButoonClicked()
{
    if (presenter)
        presenter->multiPresentationStyleClick();
}

void CentralPedalPanelViewController::worldRotation(double sliderValue)
{
    // A slider at 50 gives -10 degrees, and one at 100 gives -20.
    pedalView3D->rotateWorld(static_cast<float>(sliderValue / 100.0 * -20.0));
}

void CentralPedalPanelViewController::userUpdateValueParameter(const QString& id, int pedalIndex, qint64 value)
{
    // Runs on the queue's worker while the main thread may be replacing the list. The serial
    // number is copied out under the lock, and the lock is released before the presenter is
    // called, so setPedalList is not held up by the sending.
    QString esn;
    {
        std::lock_guard lock(esnMutex);
        if (pedalIndex < 0 || pedalIndex >= static_cast<int>(pedalESNs.size()))
            return;
        esn = pedalESNs[static_cast<std::size_t>(pedalIndex)];
    }
    if (presenter)
        presenter->sendParameterChange(id, static_cast<std::int32_t>(value), esn);
}

// ---- arrangement on screen ----------------------------------------------------------

double CentralPedalPanelViewController::viewPortOffset(const QRectF& frame, double boardWidth)
{
    // For a board 1000 wide and a viewport at x 300 with width 600, the right margin is 100 and
    // the result 150 - 50 = 100. Equal margins give 0, and a wider right margin gives a negative
    // offset.
    const double rightMargin = boardWidth - frame.width() - frame.x();
    return frame.x() / 2 - rightMargin / 2;
}

void CentralPedalPanelViewController::viewPortSizeUpdated()
{
    // Panel notifications are observed from loadView on, so they can arrive before an overlay is
    // set.
    if (!viewPort)
        return;
    const QRectF frame = viewPort->geometry();
    pedalView3D->viewPortSizeUpdated(frame);
    // The offset is stored first because placeViews reads it; the board gets the same value once
    // the view is in place.
    offset_ = viewPortOffset(frame, pedalView3D->pedalBoard3DView()->width());
    placeViews();
    pedalView3D->pedalBoard3DView()->setOffset(offset_);
}

void CentralPedalPanelViewController::placeViews()
{
    // The flat views fill the panel and ignore the offset. For the 3D view the cast drops the
    // fraction: an offset of 12.5 puts it at x = -12.
    const QRect area = rect();
    singlePedalView->setGeometry(area);
    multiPedalView->setGeometry(area);
    // The 3D view is as wide as the panel, shifted left by the offset.
    pedalView3D->setGeometry(QRect(static_cast<int>(-offset_), 0, area.width(), area.height()));
}

void CentralPedalPanelViewController::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Uses the last offset as it stands; only viewPortSizeUpdated works out a new one.
    placeViews();
}

void CentralPedalPanelViewController::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The 3D set-up runs on the first show only; later shows stop here.
    if (!once)
        return;
    if (!viewPort)
        qFatal("The central pedal panel has no viewport");
    once = false;
    // The view is prepared for 3D work before it is turned to its starting angle, and the board is
    // centred last, from the overlay's geometry at this first show.
    pedalView3D->preareToWork3D(viewPort);
    pedalView3D->rotateWorld(initialWorldAngle);
    viewPortSizeUpdated();
}

bool CentralPedalPanelViewController::eventFilter(QObject* watched, QEvent* event)
{
    const auto type = event->type();
    if (!isDragEvent(type))
        return QWidget::eventFilter(watched, event);
    // A leave event carries no drop data and must not be cast, so it keeps the last answer. An
    // empty check function counts as not local, which refuses the drag. The copies sent to the 3D
    // view below pass through this line as well.
    if (type != QEvent::DragLeave)
        dragIsLocal = localDragCheck && localDragCheck(*static_cast<QDropEvent*>(event));
    // Drags over the overlay go on to the 3D view beneath it, as an event of
    // its own whose answer comes back to the overlay's.
    if (watched != viewPort.data() || forwardingDrag)
        return QWidget::eventFilter(watched, event);
    // A refused drop is ignored and skips the conclusion, but draggingEnded follows in both cases.
    // Returning true keeps the overlay from handling the drop a second time.
    if (type == QEvent::Drop) {
        // Qt hands a drop to the widget that took the drag, the overlay: the
        // 3D view's drop steps run here, with this controller as its delegate.
        auto* drop = static_cast<QDropEvent*>(event);
        const QMimeData* data = drop->mimeData();
        if (prepareForDragOperation(data) && performDragOperation(data)) {
            drop->setDropAction(Qt::MoveAction);
            drop->accept();
            concludeDragOperation(data);
        } else {
            drop->ignore();
        }
        draggingEnded(data);
        return true;
    }
    // The 3D view has this same filter, so the event sent to it comes back through here. While the
    // flag is set it is let through to the view and not forwarded again. sendEvent returns only
    // after delivery, so the flag can be cleared straight afterwards.
    forwardingDrag = true;
    if (type == QEvent::DragLeave) {
        QDragLeaveEvent leave;
        QCoreApplication::sendEvent(pedalView3D, &leave);
    } else {
        auto* original = static_cast<QDropEvent*>(event);
        // The two widgets have different origins, so the point goes through global coordinates.
        // With the overlay at global x 300 and the 3D view at 100, x 10 on the overlay becomes 210
        // in the view.
        const QPointF at = pedalView3D->mapFromGlobal(viewPort->mapToGlobal(original->position()));
        std::unique_ptr<QDropEvent> copy;
        if (type == QEvent::DragEnter)
            copy = std::make_unique<QDragEnterEvent>(at.toPoint(), original->possibleActions(), original->mimeData(),
                                                     original->buttons(), original->modifiers());
        else
            copy = std::make_unique<QDragMoveEvent>(at.toPoint(), original->possibleActions(), original->mimeData(),
                                                    original->buttons(), original->modifiers());
        copy->setDropAction(original->proposedAction());
        // The copy starts out refused, so a 3D view that does not answer counts as a refusal.
        copy->ignore();
        QCoreApplication::sendEvent(pedalView3D, copy.get());
        // The action and the acceptance are copied back because Qt reads the answer from the
        // overlay's event, not from the copy.
        original->setDropAction(copy->dropAction());
        original->setAccepted(copy->isAccepted());
    }
    forwardingDrag = false;
    return true;
}
