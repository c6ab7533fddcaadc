#pragma once

#include <QProgressBar>
#include <QRectF>
#include <QWidget>

#include <utility>

class OrvelTextField;
class QVariantAnimation;

// A spinning indicator of our own, 24 x 24: twelve spokes, the brightest
// turning round.
class SpinningIndicator : public QWidget {
    Q_OBJECT
public:
    explicit SpinningIndicator(QWidget* parent = nullptr);

    void startAnimation();
    void stopAnimation();
    bool isAnimating() const;
    // Stays drawn while stopped; false hides it while it does not turn.
    bool isDisplayedWhenStopped() const { return displayedWhenStopped_; }
    void setDisplayedWhenStopped(bool shown);
    // The spoke drawn brightest, 0 to 11.
    int phase() const { return phase_; }

    QVariantAnimation* animation() const { return animation_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QVariantAnimation* animation_;
    // Started and not stopped: it turns whenever it is on screen, and its
    // timer rests while it is hidden.
    bool turning_ = false;
    int phase_ = 0;
    bool displayedWhenStopped_ = true;
};

// A transparent view over a list, with a spinning indicator in its centre,
// shown while the list waits for its content.
class LoaderOverlayView : public QWidget {
    Q_OBJECT
public:
    explicit LoaderOverlayView(QWidget* parent = nullptr);

    // Covers the container exactly, above its other views, hidden.
    void setupInto(QWidget* continer);
    // Shows or hides the overlay on a later turn of the main loop (also when
    // called on it); from any thread, in the order of the calls.
    void setShown(bool isVisible);

    SpinningIndicator* progressIndicator() const { return progressIndicator_; }
    // A line under the indicator ("Reading file: 45%"); empty hides it. Main thread.
    void setText(const QString& text);
    OrvelTextField* textField() const { return text_; }

private:
    void commonInit();

    SpinningIndicator* progressIndicator_;
    OrvelTextField* text_ = nullptr;
};

// A progress bar with a flat, rounded accent-yellow fill 6 high, centred
// vertically and growing from the left edge. The value counts as a
// percentage whatever the bar's range.
class OrvelProgressIndicator : public QProgressBar {
    Q_OBJECT
public:
    explicit OrvelProgressIndicator(QWidget* parent = nullptr);

    // The fill of a bar of `bounds` at `percent`.
    static QRectF fillRect(const QRectF& bounds, double percent);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The small views the save-as sheet builds its destination rows from.
class CommonViewFactory {
public:
    // A static label on a clear background: regular 14, white at 0.8, spaced 0.7.
    static OrvelTextField* createClearLabel(QWidget* parent = nullptr);

    struct Preset {
        static constexpr int engineSize = 20;
        // A 20 x 20 framed chip and the empty label centred in it, in that order.
        static std::pair<QWidget*, OrvelTextField*> createPresetEngineContainer(QWidget* parent = nullptr);
    };
};
