#pragma once

#include <QProxyStyle>

// The application's style: Fusion, with the flat buttons of the design
// lit while the pointer is over them and their images dimmed while they
// are disabled (Fusion gives a flat button no hover look, and its disabled
// image of a white icon is white again), and a ring round the control that
// has the keyboard focus (Fusion marks focus faintly or not at all, and not
// on the controls this application paints itself).
class OrvelStyle : public QProxyStyle {
    Q_OBJECT
public:
    OrvelStyle();

    // Makes this the application's style; nothing without a widget application.
    static void install();

    // How much white a hovered flat button gets over its face, and how
    // opaque a disabled button's image is drawn.
    static constexpr double hoverAlpha = 0.12;
    static constexpr double disabledImageOpacity = 0.3;
    // The focus ring's width. It lies over its control's edge, inside it, so
    // that a control filling its panel (a table) shows it all round too.
    static constexpr int focusRingWidth = 2;

    // Whether `widget` gets the ring when it has the focus: a control that
    // Tab reaches, shown, in an application running this style.
    static bool takesFocusRing(const QWidget* widget);

    void polish(QWidget* widget) override;
    using QProxyStyle::polish;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
    int styleHint(StyleHint hint, const QStyleOption* option = nullptr, const QWidget* widget = nullptr,
                  QStyleHintReturn* returnData = nullptr) const override;
    QPixmap generatedIconPixmap(QIcon::Mode mode, const QPixmap& pixmap, const QStyleOption* option) const override;

private:
    // The control's own rectangle within its focus frame's.
    QRect ringRect(const QRect& frame) const;
};
