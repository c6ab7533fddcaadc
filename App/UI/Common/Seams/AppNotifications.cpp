/*
 * Shorthand for posting a bare notification on the default centre.
 */
#include "UI/Common/Seams/AppNotifications.h"

void postNotification(const QString& name) { AppNotificationCenter::defaultCenter().post(name); }
