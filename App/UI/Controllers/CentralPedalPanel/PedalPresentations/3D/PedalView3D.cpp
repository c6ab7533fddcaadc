/*
 * Keeps the panel's pedal records and the pedals built for the 3D board in step, although the two
 * lists can differ in length. Calls from the panel carry panel indices and go down through
 * boardIndex(); the board's reports come back through panelIndex() and on to the delegate, if
 * there is one. Both translations read boardToPanel, which rebuild() replaces. Pedals are built
 * only once preareToWork3D() has succeeded; a list set before that is stored and gets built by the
 * next setPedalList() or setPresentationStyle().
 */
#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/PedalView3D.h"

#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Models/Pedal3DFactory.h"
#include "UI/Common/Widgets/GestureView.h"
#include "UI/Common/Widgets/ViewUtilities.h"

#include <QDragEnterEvent>
#include <QMimeData>

namespace {

// The models whose pedals show their display text: Tessaly, Parrow, Cendral, Cendral JQ, Parrow JQ.
bool showsDisplayText(UIPedalType type)
{
    switch (static_cast<int>(type)) {
    case 2:
    case 3:
    case 5:
    case 20:
    case 28:
        return true;
    default:
        return false;
    }
}

bool carriesDropFormat(const QMimeData* data)
{
    if (!data)
        return false;
    for (const QString& format : PedalView3D::dropFormats())
        if (data->hasFormat(format))
            return true;
    return false;
}

} // namespace

const QStringList& PedalView3D::dropFormats()
{
    static const QStringList formats{QStringLiteral("orvel.pedalType"),      QStringLiteral("text/plain"),
                                     QStringLiteral("orvel.tableViewIndex"), QStringLiteral("orvel.isFolder"),
                                     QStringLiteral("orvel.isBackup"),       QStringLiteral("orvel.selectionSize")};
    return formats;
}

PedalView3D::PedalView3D(QWidget* parent) : QWidget(parent)
{
    content = new QWidget(this);
    createDefaultConstraints(content, this);
    board = new PedalBoard3D(content);
    createDefaultConstraints(board, content);
    board->setDelegate(this);
    setAcceptDrops(true);
}

// The flag goes up only when the board's preparation succeeds. Until then setPedalList() stores
// its list without building pedals, and viewport changes leave the camera alone.
void PedalView3D::preareToWork3D(GestureView* viewPort)
{
    board->setupViewPort(viewPort);
    if (!board->preareToWork3D())
        return;
    board->updateLayout();
    board->updateCameraViewPort();
    engineReady_ = true;
}

void PedalView3D::rotateWorld(float angle) { board->setWorldAngle(angle); }

QString PedalView3D::getPedalESN(int index) const { return inList(index) ? pedals_[index].esn : QString(); }

// With three records of which the middle one has no 3D body, boardToPanel is {0, 2}: panel index 2
// gives board index 1, and panel index 1 gives none.
std::optional<int> PedalView3D::boardIndex(int index) const
{
    const auto found = boardToPanel.indexOf(index);
    return found < 0 ? std::nullopt : std::optional<int>(static_cast<int>(found));
}

// The reverse lookup; an index off the board, such as the -1 of an empty selection, gives -1.
int PedalView3D::panelIndex(int index) const
{
    return index >= 0 && index < boardToPanel.size() ? boardToPanel[index] : -1;
}

void PedalView3D::setPedalList(const QList<CentralPedalModelData>& list)
{
    pedals_ = list;
    if (engineReady_)
        rebuild();
}

void PedalView3D::rebuild()
{
    QList<Pedal3DPtr> built;
    QList<int> places;
    for (int i = 0; i < pedals_.size(); ++i) {
        const auto& record = pedals_[i];
        const auto type = initFromUIPedalType(record.pedalType);
        if (!type)
            continue;
        auto pedal = Pedal3DFactory::createPedal(*type, record.fidpid, record.controlParameters);
        pedal->setBlinkingLamps(record.blinkingLamps);
        if (showsDisplayText(record.pedalType) && pedal->display())
            pedal->display()->changeState(record.displayText);
        built.append(pedal);
        places.append(i);
    }
    // Replaced before the reload, so a report the board makes meanwhile is already translated by
    // the new list. `built` and `places` grow together, which lets the loop below find the record
    // of each pedal.
    boardToPanel = places;
    board->reloadData(built);
    for (int i = 0; i < built.size(); ++i)
        built[i]->updateCurrentState(pedals_[places[i]].currentState);
}

void PedalView3D::setPresentationStyle(PedalPresentationStyle style)
{
    board->setPresentationStyle(style);
    if (!engineReady_)
        return;
    board->updateView();
    // Read before the rebuild, which hands the board a new set of pedals. The records stay the
    // same, so the board index still means the same pedal afterwards.
    const int selected = board->getSelectedIndex();
    rebuild();
    selectBoardPedal(selected, false);
}

// Only the first selection refits the camera, and any index uses it up, even -1.
void PedalView3D::selectBoardPedal(int index, bool animated)
{
    board->selectPedal(index, animated);
    if (isFirstTimePedalSelect)
        board->updateCameraViewPort();
    isFirstTimePedalSelect = false;
}

// The flag is read here before selectBoardPedal() clears it, so the first selection is not
// animated and later ones are.
void PedalView3D::setCurrentPedal(int index)
{
    // A record without a 3D body selects nothing on the board.
    selectBoardPedal(boardIndex(index).value_or(-1), !isFirstTimePedalSelect);
}

void PedalView3D::setPedalDisplay(int index, const QString& text)
{
    if (!inList(index))
        return;
    // Stored even for a record without a 3D body; rebuild() takes the text from here.
    pedals_[index].displayText = text;
    if (const auto place = boardIndex(index))
        board->setPedalDisplay(*place, text);
}

void PedalView3D::setInterfaceInfo(int index, const QMap<QString, qint64>& state)
{
    if (!inList(index))
        return;
    if (const auto place = boardIndex(index))
        board->updateCurrentStateForPedal(state, *place);
}

void PedalView3D::setCurrentStateForPedal(const QMap<QString, qint64>& state, int index)
{
    if (const auto place = boardIndex(index))
        board->updateCurrentStateForPedal(state, *place);
    // Kept in the record as well, unlike in setInterfaceInfo(), since rebuild() sets up new pedals
    // from it.
    if (inList(index))
        pedals_[index].currentState = state;
}

void PedalView3D::setParam12ForPedal(const QStringList& captions, int index)
{
    if (!inList(index))
        return;
    if (const auto place = boardIndex(index))
        board->updateParam12ForPedal(captions, *place);
}

void PedalView3D::setSingleParameter(const QString& id, qint64 value, int index, bool isSelected)
{
    if (const auto place = boardIndex(index))
        board->setSingleParameter(id, value, *place, isSelected);
    // Only an id already in the stored state is updated; an unknown one reaches the board but is
    // not added to the record.
    if (inList(index) && pedals_[index].currentState.contains(id))
        pedals_[index].currentState[id] = value;
}

void PedalView3D::userUpdateValueParameter(const QString& id, int index, qint64 value)
{
    if (auto* receiver = delegate())
        receiver->controlChangeValue(id, index, value);
}

void PedalView3D::viewPortSizeUpdated(const QRectF&)
{
    if (engineReady_)
        board->updateCameraViewPort();
}

void PedalView3D::startEditControl()
{
    if (auto* receiver = delegate())
        receiver->startEditControl();
}

void PedalView3D::endEditControl()
{
    if (auto* receiver = delegate())
        receiver->endEditControl();
}

void PedalView3D::controlChangeValue(const QString& id, int pedalIndex, qint64 value)
{
    userUpdateValueParameter(id, panelIndex(pedalIndex), value);
}

// A board index with no record reaches the delegate as -1, whereas pedalsInSight() drops it.
void PedalView3D::pedalSelected(int pedalIndex)
{
    if (auto* receiver = delegate())
        receiver->pedalSelected(panelIndex(pedalIndex));
}

void PedalView3D::pedalsInSight(const std::vector<int>& pedalIndices)
{
    std::vector<int> places;
    for (const int index : pedalIndices)
        if (const int place = panelIndex(index); place >= 0)
            places.push_back(place);
    if (auto* receiver = delegate())
        receiver->pedalsInSight(places);
}

void PedalView3D::dragEnterEvent(QDragEnterEvent* event)
{
    if (!carriesDropFormat(event->mimeData())) {
        event->ignore();
        return;
    }
    const Qt::DropAction action = delegate() ? delegate()->draggingEntered(event->mimeData()) : Qt::MoveAction;
    if (action == Qt::IgnoreAction) {
        event->ignore();
        return;
    }
    event->setDropAction(action);
    event->accept();
}

void PedalView3D::dragMoveEvent(QDragMoveEvent* event)
{
    // acceptProposedAction() also sets the drop action to the proposed one, so the move has to be
    // set after it.
    event->acceptProposedAction();
    event->setDropAction(Qt::MoveAction);
}

void PedalView3D::dragLeaveEvent(QDragLeaveEvent* event)
{
    // A leave event carries no data, so both calls pass null.
    if (auto* receiver = delegate()) {
        receiver->draggingExited(nullptr);
        receiver->draggingEnded(nullptr);
    }
    event->accept();
}

void PedalView3D::dropEvent(QDropEvent* event)
{
    auto* receiver = delegate();
    const QMimeData* data = event->mimeData();
    // The chain stops at the first refusal: nothing is performed unless prepared, nor concluded
    // unless performed. draggingEnded() follows in either case.
    const bool done = receiver && receiver->prepareForDragOperation(data) && receiver->performDragOperation(data);
    if (done) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
        receiver->concludeDragOperation(data);
    } else {
        event->ignore();
    }
    if (receiver)
        receiver->draggingEnded(data);
}
