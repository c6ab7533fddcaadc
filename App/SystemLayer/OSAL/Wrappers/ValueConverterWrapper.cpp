#include "SystemLayer/OSAL/Wrappers/ValueConverterWrapper.h"

QString ValueConverterWrapper::translateValueForParamId(const QString& paramId, int value) const
{
    return QString::fromStdString(converter_.translate(paramId.toStdString(), value));
}
