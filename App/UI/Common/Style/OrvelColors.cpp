/*
 * Defines the palette's accessors, one function per colour, each generated by a macro around its
 * own function-local static. ORVEL_COLOR takes any expression that yields a QColor, while
 * ORVEL_HEX_COLOR passes six hex digits through ColorConversion first. Because a colour is built
 * when it is first read, initialisers of other static objects can use the palette whatever order
 * the files are initialised in.
 */
#include "UI/Common/Style/OrvelColors.h"

#include "UI/Common/Style/ColorExtensions.h"

// A function-local static: built once, on the first read, also when two
// threads read it first together.
#define ORVEL_COLOR(member, construction)                                                                              \
    const QColor& member()                                                                                             \
    {                                                                                                                  \
        static const QColor color = construction;                                                                      \
        return color;                                                                                                  \
    }
// The hex argument has to be a string literal, since QStringLiteral builds its data at compile
// time and cannot take a variable.
#define ORVEL_HEX_COLOR(member, hex) ORVEL_COLOR(member, ColorConversion::initFrom(QStringLiteral(hex)))

namespace OrvelColors {

namespace PedalColors {
// Some entries share a value, such as cendralColor, moorvaleColor and hathervaneColor with 009AC2.
// Each still has its own static, so changing one leaves the others as they are.
ORVEL_HEX_COLOR(ruvennaColor, "B7BF62")
ORVEL_HEX_COLOR(tessalyColor, "0170C1")
ORVEL_HEX_COLOR(cendralColor, "009AC2")
ORVEL_HEX_COLOR(parrowColor, "8E8D93")
ORVEL_COLOR(osmuthColor, QColor::fromRgbF(0, 0, 0, 1))
ORVEL_HEX_COLOR(nimbrelColor, "B955F2")
ORVEL_HEX_COLOR(wexleyColor, "000000")
ORVEL_HEX_COLOR(dunmarchColor, "525961")
ORVEL_HEX_COLOR(quorColor, "763630")
ORVEL_HEX_COLOR(tobbColor, "EB80A4")
ORVEL_HEX_COLOR(lirraColor, "DDDAD8")
ORVEL_HEX_COLOR(moorvaleColor, "009AC2")
ORVEL_HEX_COLOR(hathervaneColor, "009AC2")
} // namespace PedalColors

// Colours with transparency are built with ORVEL_COLOR, from fractions between 0 and 1 or from
// 8-bit channels, where an alpha of 64 is about a quarter opaque. The commas in such a
// construction are harmless to the macro because they stand inside parentheses. Equal values, such
// as disabledTextColor and whiteDimmed, are kept apart so that each role can change alone.
ORVEL_HEX_COLOR(borderGray, "585858")
ORVEL_HEX_COLOR(clrHalvorn, "4077B6")
ORVEL_HEX_COLOR(darkInList, "16180C")
ORVEL_HEX_COLOR(underLineColor, "2C2D2E")
ORVEL_HEX_COLOR(yellowAccent1, "F0C91F")
ORVEL_HEX_COLOR(redCrl9, "F2556F")
ORVEL_HEX_COLOR(greenCrl10, "8BE450")
ORVEL_HEX_COLOR(accent2, "0F1011")
ORVEL_HEX_COLOR(focusRing, "FFFFFF")
ORVEL_HEX_COLOR(activePanelControl, "1E1F21")
ORVEL_HEX_COLOR(inactivePanelControl, "111315")
ORVEL_HEX_COLOR(folderCellColor, "252A2F")
ORVEL_HEX_COLOR(cancelButtonGray, "38393A")
ORVEL_COLOR(defaultTextColor, QColor::fromRgbF(1, 1, 1, 0.8f))
ORVEL_COLOR(disabledTextColor, QColor::fromRgbF(1, 1, 1, 0.4f))

ORVEL_HEX_COLOR(expressionGreen, "3FBF6A")
ORVEL_HEX_COLOR(expressionRed, "E5484D")
ORVEL_COLOR(knobValueArc, QColor::fromRgbF(0.36f, 0.78f, 0.95f, 1))
ORVEL_COLOR(knobTrack, QColor::fromRgbF(1, 1, 1, 0.1f))
ORVEL_COLOR(knobStroke, QColor::fromRgbF(1, 1, 1, 0.2f))
ORVEL_COLOR(knobBottomEdge, QColor::fromRgbF(0.13f, 0.13f, 0.13f, 1))
ORVEL_COLOR(knobBottomLight, QColor::fromRgbF(0.32f, 0.32f, 0.32f, 1))
ORVEL_COLOR(knobTopDark, QColor::fromRgbF(0.08f, 0.08f, 0.08f, 1))
ORVEL_COLOR(knobTopLight, QColor::fromRgbF(0.28f, 0.28f, 0.28f, 1))
ORVEL_COLOR(assignDimTint, QColor::fromRgbF(0.6f, 0.6f, 0.6f, 0.2f))
ORVEL_COLOR(assignHoverTint, QColor::fromRgbF(0.36f, 0.79f, 0.96f, 1))
ORVEL_COLOR(buttonDefaultOn, QColor::fromRgbF(1, 1, 0, 1))
ORVEL_COLOR(whiteDimmed, QColor::fromRgbF(1, 1, 1, 0.4f))
ORVEL_COLOR(placeholderTextColor, QColor::fromRgbF(1, 1, 1, 0.5f))
ORVEL_COLOR(blackDimmed, QColor::fromRgbF(0, 0, 0, 0.4f))
ORVEL_COLOR(radioDisabledFace, QColor(0x36, 0x37, 0x3A, 64))
ORVEL_COLOR(radioDisabledText, QColor(255, 255, 255, 64))
ORVEL_COLOR(radioValueBackdrop, QColor::fromRgbF(0, 0, 0, 0.3f))
ORVEL_HEX_COLOR(listBodyEdge, "2B2B2B")
ORVEL_HEX_COLOR(listBodyLight, "4A4A4A")
ORVEL_HEX_COLOR(listBodyBand, "333333")

} // namespace OrvelColors
