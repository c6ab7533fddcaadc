#include "UI/Common/AppNotifications.h"

void postNotification(const QString& name) { AppNotificationCenter::defaultCenter().post(name); }
