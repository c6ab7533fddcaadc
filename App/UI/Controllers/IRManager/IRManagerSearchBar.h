#pragma once

#include <QPointer>
#include <QWidget>

class IRManagerSearchBar;
class OrvelButton;
class OrvelTextField;
class QLabel;

class IRManagerSearchBarDelegate {
public:
    virtual ~IRManagerSearchBarDelegate() = default;
    virtual void sort(IRManagerSearchBar* bar) = 0;
    virtual void createFolder(IRManagerSearchBar* bar) = 0;
    // The whole text of the field after each edit of the user's.
    virtual void filter(IRManagerSearchBar* bar, const QString& text) = 0;
};

// The strip over an impulse-response tree: a search field that filters as
// the user types, a sort button, a new-folder button and the folder count.
// Its face is the pedal's (new folder and count) or the computer's (sort).
class IRManagerSearchBar : public QWidget {
    Q_OBJECT
public:
    explicit IRManagerSearchBar(QWidget* parent = nullptr);

    OrvelTextField* searchTextField = nullptr;
    OrvelButton* createFolderButton = nullptr;
    OrvelButton* reorderButton = nullptr;
    QLabel* foldersCountTextField = nullptr;

    void setDelegate(IRManagerSearchBarDelegate* delegate) { delegate_ = delegate; }
    IRManagerSearchBarDelegate* delegate() const { return delegate_; }

    bool showCreateFolderButton() const { return showCreateFolderButton_; }
    // Every assignment applies the face, the same value again too.
    void setShowCreateFolderButton(bool show);

    void sortAction();
    void createFolderAction();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void setupUI();

    IRManagerSearchBarDelegate* delegate_ = nullptr;
    bool showCreateFolderButton_ = true;
};
