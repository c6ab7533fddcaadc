#pragma once

#include <QColor>
#include <QIcon>
#include <QWidget>

#include <optional>

// An image drawn at its natural size, centred, optionally tinted: with a
// tint colour every drawn pixel takes that colour and keeps its own alpha.
class OrvelImageView : public QWidget {
    Q_OBJECT
public:
    explicit OrvelImageView(QWidget* parent = nullptr);
    OrvelImageView(const QIcon& image, QSize naturalSize, QWidget* parent = nullptr);

    QIcon image() const { return image_; }
    // A null image draws nothing; the view keeps its size.
    void setImage(const QIcon& image);
    bool hasImage() const { return !image_.isNull(); }

    std::optional<QColor> contentTintColor() const { return tint_; }
    void setContentTintColor(std::optional<QColor> color);

    QSize sizeHint() const override { return natural; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QIcon image_;
    QSize natural{16, 16};
    std::optional<QColor> tint_;
};
