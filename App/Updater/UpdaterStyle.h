#pragma once

#include <QIcon>
#include <QSizeF>

// The picture of a device model, by its application-mode model code.
class UpdaterStyle {
public:
    // A null icon for a code without a picture (a bootloader's, 0xFFFF).
    static QIcon deviceImage(unsigned fidpid);
    // The picture's own proportions, width over height; 0 for a null icon.
    static double aspectRatio(const QIcon& image);
};
