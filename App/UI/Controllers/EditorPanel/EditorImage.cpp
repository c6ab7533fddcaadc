#include "UI/Controllers/EditorPanel/EditorImage.h"

#include "UI/Common/Support/MainThreadTable.h"

#include <QFile>
#include <QPainter>
#include <QSvgRenderer>

namespace {

// The parsed image of the name, none when there is no such image.
std::shared_ptr<QSvgRenderer> loadImage(const QString& name)
{
    const QString path = QStringLiteral(":/images/%1.svg").arg(name);
    // A name is one file of the images folder, never a path.
    if (name.isEmpty() || name.contains(u'/') || !QFile::exists(path))
        return nullptr;
    auto renderer = std::make_shared<QSvgRenderer>(path);
    return renderer->isValid() ? renderer : nullptr;
}

// The same, parsed once per name: an editor has dozens of views of a few
// images, and parsing a file costs more than the rest of making its view.
std::shared_ptr<QSvgRenderer> sharedImage(const QString& name)
{
    auto* table = mainThreadTable<QString, std::shared_ptr<QSvgRenderer>>();
    if (!table)
        return loadImage(name);
    if (const auto found = table->constFind(name); found != table->constEnd())
        return *found;
    auto renderer = loadImage(name);
    table->insert(name, renderer);
    return renderer;
}

} // namespace

EditorImage::EditorImage(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_TransparentForMouseEvents); }

EditorImage::~EditorImage() = default;

void EditorImage::setImageNamed(const QString& name)
{
    name_ = name;
    renderer_ = sharedImage(name);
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
