#pragma once

#include "UI/Controllers/CentralPedalPanel/CentralPedalModelData.h"
#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/PedalBoard/PedalBoard3D.h"
#include "UI/Common/Support/WeakDelegate.h"

#include <QPointer>
#include <QWidget>

class GestureView;
class QMimeData;

// What the 3D presentation reports to the central panel. Pedal indices are
// places in the panel's own list.
class PedalView3DDelegate {
public:
    virtual ~PedalView3DDelegate() = default;
    virtual void startEditControl() = 0;
    virtual void endEditControl() = 0;
    virtual void controlChangeValue(const QString& id, int indexPedal, qint64 value) = 0;
    // The drop action to show; Qt::IgnoreAction for none.
    virtual Qt::DropAction draggingEntered(const QMimeData* data) = 0;
    virtual void draggingExited(const QMimeData* data) = 0;
    virtual void draggingEnded(const QMimeData* data) = 0;
    virtual bool prepareForDragOperation(const QMimeData* data) = 0;
    virtual bool performDragOperation(const QMimeData* data) = 0;
    virtual void concludeDragOperation(const QMimeData* data) = 0;
    virtual void pedalSelected(int index) = 0;
    // The panel's places of the pedals the board now shows.
    virtual void pedalsInSight(const std::vector<int>& indices) { (void)indices; }
};

// The central panel's 3D presentation: the pedal board, the panel's pedal
// records, one 3D pedal built per record with a 3D body, and the reports of
// the user's edits and drops. Main thread only.
class PedalView3D : public QWidget, public CentralPedalPanelInteractionProtocol, public PedalBoard3DDelegate {
    Q_OBJECT
public:
    // The formats a drop may carry.
    static const QStringList& dropFormats();

    explicit PedalView3D(QWidget* parent = nullptr);

    void setDelegate(PedalView3DDelegate* delegate) { delegate_.set(delegate); }
    PedalView3DDelegate* delegate() const { return delegate_.get(); }
    PedalBoard3D* pedalBoard3DView() const { return board; }
    QWidget* contentView() const { return content; }

    void preareToWork3D(GestureView* viewPort);
    void rotateWorld(float angle);
    // The serial number of the pedal at that place; "" outside the list.
    QString getPedalESN(int index) const;
    const QList<CentralPedalModelData>& pedals() const { return pedals_; }
    bool engineReady() const { return engineReady_; }

    void setPresentationStyle(PedalPresentationStyle style) override;
    void setPedalList(const QList<CentralPedalModelData>& list) override;
    void setCurrentPedal(int index) override;
    void setPedalConnection(int, bool) override {}
    void setUpdatedPedalData(int, const CentralPedalModelData&) override {}
    void setInterfaceInfo(int index, const QMap<QString, qint64>& state) override;
    void setPedalDisplay(int index, const QString& text) override;
    void setSingleParameter(const QString& id, qint64 value, int index, bool isSelected) override;
    void setCurrentStateForPedal(const QMap<QString, qint64>& state, int index) override;
    void setParam12ForPedal(const QStringList& captions, int index) override;
    void userSelectedPedal(int) override {}
    void userUpdateValueParameter(const QString& id, int index, qint64 value) override;
    void viewPortSizeUpdated(const QRectF& rect) override;

    // The board's reports, with its indices turned into the panel's.
    void startEditControl() override;
    void endEditControl() override;
    void controlChangeValue(const QString& id, int pedalIndex, qint64 value) override;
    void pedalSelected(int pedalIndex) override;
    void pedalsInSight(const std::vector<int>& pedalIndices) override;

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void rebuild();
    // Selects the board's pedal `index`, refitting the camera the first time.
    void selectBoardPedal(int index, bool animated);
    // The board's place of the panel's record `index`; none for a record without a 3D body.
    std::optional<int> boardIndex(int index) const;
    int panelIndex(int boardIndex) const;
    bool inList(int index) const { return index >= 0 && index < pedals_.size(); }

    QList<CentralPedalModelData> pedals_;
    WeakDelegate<PedalView3DDelegate> delegate_;
    QWidget* content = nullptr;
    PedalBoard3D* board = nullptr;
    bool engineReady_ = false;
    bool isFirstTimePedalSelect = true;
    // Panel index of each board pedal, in board order.
    QList<int> boardToPanel;
};
