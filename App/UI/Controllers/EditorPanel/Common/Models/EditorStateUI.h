#pragma once

#include <QtGlobal>

#include <optional>

// The view layer's copy of the editor's first three modes; the heel and toe
// set-up modes have no case.
enum class EditorStateUI : qint64 {
    normal = 0,
    assignP1 = 1,
    assignP2 = 2,
};

// The case with that raw value; none for anything but 0, 1 and 2.
inline std::optional<EditorStateUI> makeEditorStateUI(qint64 rawValue)
{
    if (rawValue < 0 || rawValue > 2)
        return std::nullopt;
    return static_cast<EditorStateUI>(rawValue);
}
