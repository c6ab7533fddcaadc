#pragma once

#include <QIcon>

class QLabel;

// The picture of a device model, by its application-mode model code.
class UpdaterStyle {
public:
    // A null icon for a code without a picture (a bootloader's, 0xFFFF).
    static QIcon deviceImage(unsigned fidpid);
    // The picture's own proportions, width over height, read from the
    // picture's file without drawing it; 0 for a code without a picture.
    static double aspectRatio(unsigned fidpid);
};

// A label's device picture. The engine reports the device many times a
// second; the picture is drawn again only when the model, its height or the
// label's screen scale changed since it was last drawn.
class DevicePicture {
public:
    // Shows the model's picture `height` points high, as wide as its
    // proportions make it; false, with the label left as it was, for a model
    // without a picture.
    bool show(QLabel* label, unsigned fidpid, int height);

private:
    unsigned fidpid_ = 0;
    int height_ = 0;
    qreal scale_ = 0;
};
