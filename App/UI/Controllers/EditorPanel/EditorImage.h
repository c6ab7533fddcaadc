#pragma once

#include <QString>
#include <QWidget>

#include <memory>

class QSvgRenderer;

// One of the application's images (":/images/<name>.svg"), drawn scaled to
// fit the view while keeping its proportions, centred. Its hint is the
// image's own size; without an image it draws nothing and hints no size.
// The views of one name draw from one parsed document.
class EditorImage : public QWidget {
    Q_OBJECT
public:
    explicit EditorImage(QWidget* parent = nullptr);
    ~EditorImage() override;

    // A name with no image leaves the view empty.
    void setImageNamed(const QString& name);
    bool hasImage() const;
    QString imageName() const { return name_; }
    // The image's own size; empty without one.
    QSizeF imageSize() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString name_;
    std::shared_ptr<QSvgRenderer> renderer_;
};
