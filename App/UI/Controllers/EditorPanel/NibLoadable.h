#pragma once

// The editor's views are built in code. Each class that the editor makes by
// name (the editor view, its pages and tab buttons, groups, switchers and the
// control views) lists itself once, when the program starts, under its own
// class name with a function that makes a new one; the made view's objectName
// is that name. A class that is
// not listed gives none, and the builder skips the node that wanted it.

#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class UIEditorView;

namespace NibLoadable {

using Maker = std::function<QWidget*()>;

// Lists `maker` under `className`, replacing an earlier one; an empty maker
// takes the class off the list.
void registerMaker(const QString& className, Maker maker);
bool isRegistered(const QString& className);

// Lists `T` under its own name, made by its default constructor; true. Each
// class the editor makes by name calls it from its registration
// (NibLoadableRegistrations.h).
template <class T>
bool registerClass()
{
    registerMaker(T::nibName(), [] { return new T(); });
    return true;
}

// A new view of the class listed under `className`, parentless; none when
// the class is not listed or its maker gives none.
QWidget* make(const QString& className);

// A new view of `T` made by the maker listed under T's own name; none when
// there is none or it makes a view of another class.
template <class T>
T* createFromNib()
{
    QWidget* made = make(T::nibName());
    if (!made)
        return nullptr;
    if (auto* view = dynamic_cast<T*>(made))
        return view;
    delete made;
    return nullptr;
}

} // namespace NibLoadable

// A control view of the editor: bound to its node once, right after it is made.
class EditorNodeView {
public:
    virtual ~EditorNodeView() = default;
    // `model` is the node's wrapper of its kind; none for a view that takes
    // nothing from its node (the impulse-response button).
    virtual void setup(const std::shared_ptr<UIEditorView>& model) = 0;
};
