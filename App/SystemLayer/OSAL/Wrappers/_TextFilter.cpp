#include "SystemLayer/OSAL/Wrappers/_TextFilter.h"

#include "Utils/TextFilter.h"

bool _TextFilter::isCharacterValid(const QString& text, bool isCendralJQ) const
{
    const QByteArray bytes = text.toUtf8();
    return TextFilter::isCharacterValid(bytes.isEmpty() ? '\0' : bytes.front(), isCendralJQ);
}
