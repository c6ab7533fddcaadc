/*
 * Stores a cell's assignment text, keeping an empty text as no value.
 */
#include "UI/Controllers/EditorPanel/Common/Models/AssignEditorControlParameterNew.h"

void AssignEditorControlParameterNew::setAssignValue(const QString& value)
{
    if (value.isEmpty())
        assignValue_.reset();
    else
        assignValue_ = value;
}
