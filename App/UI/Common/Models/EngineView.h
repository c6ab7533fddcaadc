#pragma once

#include <QColor>
#include <QObject>
#include <QSizeF>
#include <QString>
#include <QWidget>

class OrvelTextField;

// The view layer's record of one engine of a model. Sets and lists of engines
// compare them by identity; isEqualTo compares their values.
class UIEngine : public QObject {
    Q_OBJECT
public:
    UIEngine(QString titleWord, QString fullName, int value, QColor color, QObject* parent = nullptr);

    // Title words, full names, numbers and colours equal, in that order.
    bool isEqualTo(const UIEngine& other) const;

    // The short title drawn in the tag, such as "S".
    QString titleWord;
    // The full name shown in lists, such as "Studio".
    QString fullName;
    // The engine's number in its model's catalogue.
    int value = 0;
    QColor color = Qt::transparent;
};

// The small square tag of an engine: its short title, upper-cased, in the
// engine's colour, inside a thin grey frame.
class EngineView : public QWidget {
    Q_OBJECT
public:
    explicit EngineView(QWidget* parent = nullptr);

    // The size a tag is built with; 23 x 23 unless changed.
    static QSizeF engineSize;

    // An empty title folds the tag into a grey bar 1 wide and 23 high.
    void updateEngine(const QString& title, const QColor& color);

    OrvelTextField* engineLabel() const { return engineLabel_; }
    QWidget* container() const { return container_; }
    QWidget* box() const { return box_; }
    // The container's size as the tag holds it.
    QSizeF containerSize() const { return size_; }

private:
    void commonInit();
    void addContent();
    void nameEmptyTag();
    void setContainerSize(const QSizeF& size);

    OrvelTextField* engineLabel_ = nullptr;
    QWidget* container_ = nullptr;
    QWidget* box_ = nullptr;
    QSizeF size_;
};
