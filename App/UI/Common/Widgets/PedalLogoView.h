#pragma once

#include "UI/Common/Models/UIPedalType.h"

#include <QIcon>
#include <QSizeF>
#include <QWidget>

#include <optional>

// The picture of a logo, drawn to fit its rectangle.
class LogoImageView : public QWidget {
    Q_OBJECT
public:
    explicit LogoImageView(QWidget* parent = nullptr) : QWidget(parent) {}

    void setImage(const QIcon& image, const QSizeF& naturalSize);
    const QIcon& image() const { return image_; }
    // The picture's own size; empty without a picture.
    QSizeF naturalSize() const { return naturalSize_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QIcon image_;
    QSizeF naturalSize_;
};

// A model's logo on a small rounded plate in the model's colour.
class PedalLogoView : public QWidget {
    Q_OBJECT
public:
    explicit PedalLogoView(QWidget* parent = nullptr);

    // A value fixes that side of the plate; none leaves it to the
    // surrounding layout. The width first, then the height.
    void setSize(std::optional<double> width, std::optional<double> height);
    // Logo and plate colour of the model; a model without a logo plate
    // changes nothing.
    void setupUI(UIPedalType type);

    QWidget* borderView() const { return borderView_; }
    LogoImageView* logoImageView() const { return logoImageView_; }
    // The image name of the model shown last; empty before any.
    const QString& imageName() const { return imageName_; }

    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void commonInit();
    void layoutLogo();

    LogoImageView* logoImageView_ = nullptr;
    QWidget* borderView_ = nullptr;
    QString imageName_;
};
