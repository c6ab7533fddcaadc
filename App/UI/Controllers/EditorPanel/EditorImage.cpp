#include "UI/Controllers/EditorPanel/EditorImage.h"

#include <QFile>
#include <QPainter>
#include <QSvgRenderer>

EditorImage::EditorImage(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_TransparentForMouseEvents); }

EditorImage::~EditorImage() = default;

void EditorImage::setImageNamed(const QString& name)
{
    name_ = name;
    renderer_.reset();
    const QString path = QStringLiteral(":/images/%1.svg").arg(name);
    // A name is one file of the images folder, never a path.
    if (!name.isEmpty() && !name.contains(u'/') && QFile::exists(path)) {
        auto renderer = std::make_unique<QSvgRenderer>(path);
        if (renderer->isValid())
            renderer_ = std::move(renderer);
    }
    updateGeometry();
    update();
}

bool EditorImage::hasImage() const { return renderer_ != nullptr; }

QSizeF EditorImage::imageSize() const
{
    if (!renderer_)
        return {};
    const QRectF box = renderer_->viewBoxF();
    return box.isEmpty() ? QSizeF(renderer_->defaultSize()) : box.size();
}

QSize EditorImage::sizeHint() const { return imageSize().toSize(); }

void EditorImage::paintEvent(QPaintEvent*)
{
    if (!renderer_)
        return;
    const QSizeF natural = imageSize();
    if (natural.isEmpty() || width() <= 0 || height() <= 0)
        return;
    const QSizeF fitted = natural.scaled(QSizeF(size()), Qt::KeepAspectRatio);
    const QRectF target((width() - fitted.width()) / 2, (height() - fitted.height()) / 2, fitted.width(),
                        fitted.height());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer_->render(&painter, target);
}
