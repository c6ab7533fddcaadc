#pragma once

#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/PedalBoard/PedalLayoutCustomizer.h"
#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/PedalBoard/PositionSettings3D.h"
#include "UI/Common/Widgets/GestureView.h"
#include "UI/Common/Support/WeakDelegate.h"

#include "Graph3D/Graph3D.h"

#include <QPointer>
#include <QRectF>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace G3D {
class Camera;
class EngineOutputView;
class Scene;
} // namespace G3D

class QLabel;

// What the board reports of the user's edits.
class PedalBoard3DDelegate {
public:
    virtual ~PedalBoard3DDelegate() = default;
    virtual void startEditControl() = 0;
    virtual void endEditControl() = 0;
    virtual void controlChangeValue(const QString& id, int pedalIndex, qint64 value) = 0;
    virtual void pedalSelected(int pedalIndex) = 0;
    // The board's pedals the camera now shows, in board order; told when it
    // changes. A pedal whose lamps blink counts when one of them is on screen.
    virtual void pedalsInSight(const std::vector<int>& pedalIndices) { (void)pedalIndices; }
};

// The user's pedals as a row of 3D models: the engine and its view, the
// scene with one pedal object per pedal, the arrangement, the camera and the
// light, the selection with its animation, and the pointer input that the
// gesture view over it hands on. Main thread only.
class PedalBoard3D : public QWidget, public GestureViewDelegate {
    Q_OBJECT
public:
    // Seconds; only differences count.
    using Clock = std::function<double()>;

    static constexpr const char* SelectKey = "SelectPedalCalculation";
    static constexpr const char* ScrollKey = "ScrollPedalCalculation";
    static constexpr const char* ViewPortKey = "viewPortUpdate";
    static constexpr double animationTime = 0.33;
    static constexpr double scrollTime = 0.2;
    static constexpr glm::vec3 defaultCameraRotation{1.5f, 0, 0};

    explicit PedalBoard3D(QWidget* parent = nullptr);
    // Takes its three per-frame actions away.
    ~PedalBoard3D() override;

    void setDelegate(PedalBoard3DDelegate* delegate) { delegate_.set(delegate); }
    PedalBoard3DDelegate* delegate() const { return delegate_.get(); }
    void setClock(Clock clock) { clock_ = std::move(clock); }
    // Where the engine comes from; the system's device unless a test says otherwise.
    void setEngineConfig(G3D::Graph3D::Config config) { config_ = std::move(config); }

    void setupViewPort(GestureView* viewPort);
    // Starts the engine; false when this computer offers no OpenGL 3.3.
    bool preareToWork3D();
    void updateLayout();
    void reloadData(const QList<Pedal3DPtr>& pedals);
    void selectPedal(int index, bool animated = false);
    int getSelectedIndex() const { return pedalLayout.getCurrentSelectedIndex(); }
    void setPresentationStyle(PedalPresentationStyle style) { pedalLayout.updateStyle(style); }
    void updateView();
    // The camera follows the view port's frame at the next frame (once the
    // board has had its first pedals); nothing runs per frame otherwise.
    void updateCameraViewPort();
    void updateCurrentStateForPedal(const QMap<QString, qint64>& state, int index);
    void updateParam12ForPedal(const QStringList& captions, int index);
    void setSingleParameter(const QString& id, qint64 value, int index, bool flag);
    void setParameterAssignIfNeeded(const QString&, qint64, qint64) {}
    void setPedalDisplay(int index, const QString& text);
    void setWorldAngle(float angle);
    void setOffset(double offset) { offset_ = offset; }
    // Applies the requested camera placement and commits.
    void updateValues();
    void animatedUpdate(const glm::vec3& target);
    void animatedCameraUpdateSelector();
    void animatedScrollSelector();
    void updateLight();
    // The debug light controls: a slider's value / 100 for the position.
    void setLightX(float value);
    void setLightY(float value);
    void setLightZ(float value);
    void setLightDirectionX(float value);
    void setLightDirectionY(float value);
    void setLightDirectionZ(float value);

    // The pointer, in window points with y up.
    void mouseDown(QPointF startPoint) override;
    void mouseUp(QPointF endPoint) override;
    void scrollWheel(ScrollSource source, double scrollingDelta) override;
    void touchesBegan(QPointF) override {}
    void touchesEnded(QPointF) override {}
    void touchesMoved(QPointF) override {}
    void translation(QPointF startPoint, double x, double y) override;

    // The per-frame viewport step.
    void calculateCameraViewPort();
    // The pedals whose bodies meet the drawable (with a small margin), in
    // board order; every pedal while the camera moves or before it is placed.
    // A pedal with blinking lamps counts by them instead: when a lamp or its
    // glow meets the drawable.
    std::vector<int> pedalsInSightNow() const;

    const QList<Pedal3DPtr>& pedalList() const { return pedalList_; }
    bool is3DAvailable() const { return is3DAvailable_; }
    G3D::Graph3D* engine() const { return engine_.get(); }
    G3D::EngineOutputView* metalView() const { return metalView_; }
    QWidget* contentView() const { return contentView_; }
    // The note the content view shows when there is no 3D.
    QLabel* unavailableLabel() const { return unavailableNote; }
    std::shared_ptr<G3D::Scene> currentScene() const;
    std::shared_ptr<G3D::Camera> currentCamera() const;
    std::optional<int> selectedPedalIndex() const { return selectedPedalIndex_; }
    int selectedPedalID() const { return selectedPedalID_; }

    CameraSettings cameraSettings;
    LightSettings lightSettings;
    PedalLayoutCustomizer pedalLayout;

private:
    struct Calculator {
        float difX = 0;
        float startPoint = 0;
        double animationTime = 0;
        float finalX = 0;
        double startTime = 0;
        bool linear = false;
    };

    void engineCommit();
    // A commit of what changed on one pedal: the engine looks at its nodes alone.
    void engineCommit(const G3D::ShapeObject& pedal);
    // A commit of what the pointer changed on the pedal it pressed.
    void engineCommitInteracted();
    void removeOldObjects();
    void addPedal(G3D::Scene& scene, const Pedal3DPtr& pedal);
    void startScroll(float targetX);
    // Tells the engine whether the camera is on its way (a selection's or a scroll's move).
    void updateMotion();
    // A window point (y up) in the output view's own points, y up.
    QPointF boardPoint(QPointF windowPoint) const;
    bool objectHitTest(const G3D::ShapeObject& object, const G3D::Camera& camera, QPointF point) const;
    // Tells the texture library how wide the camera now draws each pedal's
    // body, so that a top or a bottom drawn wider than its uploaded level is
    // loaded from a larger one (a pedal brought near in the one-pedal view of
    // a large window). A body out of sight keeps its images at
    // outOfSightImageWidth only: its levels come back in the frame that
    // brings it into sight (a move's frame, before it is drawn). `sightOnly` (the camera placed anew, the view resized,
    // the list replaced) changes only what comes into or goes out of sight.
    // True when an image's width was changed.
    bool fitBodyImages(bool sightOnly = false);
    double now() const { return clock_(); }
    int reportedIndex() const { return interactedPedalIndex.value_or(-1); }
    void report(const QString& id, qint64 value);
    void updateDebugLight();
    // Tells the delegate the pedals in sight when they are not those told last.
    void reportPedalsInSight();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    std::optional<std::vector<int>> reportedSight_;

    WeakDelegate<PedalBoard3DDelegate> delegate_;
    Clock clock_;
    G3D::Graph3D::Config config_;
    std::shared_ptr<Control3DObject> interactedControl;
    std::optional<int> interactedPedalIndex;
    std::shared_ptr<Control3DObject> activeLedButton;
    std::shared_ptr<Control3DObject> activeFootswitch;
    double startTime = 0;
    std::optional<qint64> currentValueWhenEditing;
    QWidget* contentView_ = nullptr;
    QLabel* unavailableNote = nullptr;
    bool needUpdateCameraViewPort = false;
    // Set by the first reloadData: from then on a view port update is looked at.
    bool viewPortFollowed_ = false;
    std::optional<int> selectedPedalIndex_;
    int selectedPedalID_ = -1;
    QPointer<GestureView> viewPort;
    double offset_ = 0;
    QList<Pedal3DPtr> pedalList_;
    // The text each pedal's display shows, by the display it was given to:
    // a text announced again draws no frame.
    struct ShownDisplay {
        std::weak_ptr<PedalDisplay> display;
        QString text;
    };
    std::map<int, ShownDisplay> shownDisplays_;
    G3D::EngineOutputView* metalView_ = nullptr;
    std::unique_ptr<G3D::Graph3D> engine_;
    bool is3DAvailable_ = false;
    QRectF lastViewPortFrame;
    bool skipRemovingOld = false;
    std::optional<Calculator> positionCalculator;
    std::optional<Calculator> scrollPositionCalculator;
    // The drawn width (0 for none) each image had when its bodies went out
    // of sight, given back when one comes into sight again.
    std::map<std::string, int> heldOutOfSight_;
    bool selectionMoving_ = false;
    bool scrollMoving_ = false;
    glm::vec3 lightPosition{0, 1, 0};
    glm::vec3 lightDirection{0, 1, 0};
};
